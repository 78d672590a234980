/*
 * cauldron: a sprite on the 64-pixel tiles whose collision box is just the
 * pot's mouth, placed from its object-file entry.
 */
#include "cauldron.h"

#include <cstdlib>

#include <Lumaq/lumaq.h>

#include "global.h"
#include "type.h"

// Makes, places, draws and frees the cauldron's sprite and plays its explosion. The scene loader
// calls cauldron_getNew and then cauldron_init, which shows frame 8 and registers the four frames
// below as an animation. cauldron_doExplode starts that animation by the index kept in anim, while
// update and draw forward to the sprite with the shared context.
static int pCauldronAnim[] = {9, 10, 11, 12};

lmqRV cauldron_getNew(cauldron** ppCauldron) {
    if (!ppCauldron) return LMQRV_ARGUMENTS_BAD;
    cauldron* c = (cauldron*)calloc(1, sizeof(cauldron));
    if (!c) return LMQRV_ALLOC_FAILED;
    lmqRV rv = lmqSprite_getNew(&c->pSpr);
    // On failure the memory goes back and *ppCauldron is left untouched, so the caller never sees
    // a cauldron without a sprite.
    if (rv != LMQRV_OK) {
        free(c);
        return rv;
    }
    *ppCauldron = c;
    return LMQRV_OK;
}

// Reports success whatever happens: a failed step leaves the set-up where it
// stopped, and the scene goes on without that part of the cauldron.
lmqRV cauldron_init(cauldron* pCauldron, lmqParser* pParser) {
    if (!pCauldron || !pParser) return LMQRV_OK;
    int x = 0, y = 0, w = 0, h = 0, type = -1;
    char* pName = NULL;
    if (lmqParser_getPos(&x, &y, pParser) != LMQRV_OK) return LMQRV_OK;
    if (lmqParser_getDimensions(&w, &h, pParser) != LMQRV_OK) return LMQRV_OK;
    if (lmqParser_getIngameType(&pName, pParser) != LMQRV_OK) return LMQRV_OK;
    if (type_getHandle(&type, pName) != LMQRV_OK || type != T_CAULDRON) return LMQRV_OK;
    // Subtracting h turns a bottom edge into a top edge: y 100 with h 64 gives 36. Sideways the
    // 20-wide box sits centred on the tile, as 22 + 20 + 22 = 64.
    if (lmqSprite_init(pCauldron->pSpr, x, y - h, 20, 18, pGfx->pSset64, -22, -19, pCauldron, T_CAULDRON) !=
        LMQRV_OK)
        return LMQRV_OK;
    if (lmqSprite_setFrame(pCauldron->pSpr, 8) != LMQRV_OK) return LMQRV_OK;
    lmqSprite_addAnimation(&pCauldron->anim, pCauldron->pSpr, pCauldronAnim, 4, 16, 0);
    return LMQRV_OK;
}

lmqRV cauldron_doExplode(cauldron* pCauldron) {
    if (!pCauldron) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqSprite_playAnimation(pCauldron->pSpr, pCauldron->anim);
    pCauldron->anim = -1;
    return rv;
}

lmqRV cauldron_update(cauldron* pCauldron) {
    if (!pCauldron) return LMQRV_ARGUMENTS_BAD;
    return lmqSprite_update(pCauldron->pSpr, pGame->pCtx);
}

lmqRV cauldron_draw(cauldron* pCauldron) {
    if (!pCauldron) return LMQRV_ARGUMENTS_BAD;
    return lmqSprite_draw(pCauldron->pSpr, pGame->pCtx);
}

lmqRV cauldron_isOverlapping(cauldron* pCauldron, lmqSprite* pSpr) {
    if (!pCauldron) return LMQRV_ARGUMENTS_BAD;
    return lmqSprite_isOverlaping(pCauldron->pSpr, pSpr);
}

void cauldron_free(cauldron** ppCauldron) {
    // An empty pointer is accepted because gs_loadEntry calls this before the first cauldron
    // exists.
    if (!ppCauldron || !*ppCauldron) return;
    if ((*ppCauldron)->pSpr) lmqSprite_free(&(*ppCauldron)->pSpr);
    free(*ppCauldron);
    *ppCauldron = NULL;
}
