/*
 * object: hover, grab, drag and drop of one ingredient. Only one item is
 * held at a time; a drop over the cauldron is judged by the recipe.
 */
#include "object.h"

#include <cstdlib>

#include <Lumaq/lmqInput.h>
#include <Lumaq/lumaq.h>

#include "cauldron.h"
#include "global.h"
#include "recipeScroll.h"
#include "type.h"

// Gives each type a pair of tiles, an even one at rest and the odd one after it when highlighted:
// an eye (3) rests on 356 and lights up on 357. recipeScroll.cpp uses the same formula, so both
// must change together.
static int object_iconOf(int type) { return 350 + 2 * type; }

// True only when every bit in bits is set in state; other bits in state do not matter.
static bool object_isState(int state, int bits) { return (state & bits) == bits; }

lmqRV object_getNew(object** ppObject) {
    if (!ppObject) return LMQRV_ARGUMENTS_BAD;
    object* o = (object*)calloc(1, sizeof(object));
    if (!o) return LMQRV_ALLOC_FAILED;
    // calloc left pSpr null. The caller's pointer is written only once the sprite exists, so on
    // failure it keeps its old value.
    lmqRV rv = lmqSprite_getNew(&o->pSpr);
    if (rv != LMQRV_OK) {
        free(o);
        return rv;
    }
    *ppObject = o;
    return LMQRV_OK;
}

// Like the cauldron's, reports success and stops where a call failed.
lmqRV object_init(object* pObject, lmqParser* pParser) {
    if (!pObject || !pParser) return LMQRV_OK;
    int x = 0, y = 0, w = 0, h = 0, type = -1;
    char* pName = NULL;
    if (lmqParser_getPos(&x, &y, pParser) != LMQRV_OK) return LMQRV_OK;
    if (lmqParser_getDimensions(&w, &h, pParser) != LMQRV_OK) return LMQRV_OK;
    if (lmqParser_getIngameType(&pName, pParser) != LMQRV_OK) return LMQRV_OK;
    if (type_getHandle(&type, pName) != LMQRV_OK) return LMQRV_OK;
    // The entry's y is the bottom edge while the sprite is placed by its top, hence y - h. An
    // entry at y 40 with height 16 rests at 24.
    if (lmqSprite_init(pObject->pSpr, x, y - h, w, h, pGfx->pSset8, 0, 0, pObject, type) != LMQRV_OK)
        return LMQRV_OK;
    if (lmqSprite_setFrame(pObject->pSpr, object_iconOf(type)) != LMQRV_OK) return LMQRV_OK;
    pObject->homeX = x;
    pObject->homeY = y - h;
    pObject->type = type;
    return LMQRV_OK;
}

// Ends the drag, has the recipe judge the item if it overlaps the cauldron, and puts it back home
// whether it was right or wrong.
static lmqRV object_drop(object* pObject) {
    // Cleared before anything can fail, so an error from the overlap test still leaves nothing
    // held.
    pGlobal->isDragging = 0;
    pGlobal->pDragged = NULL;
    lmqRV rv = cauldron_isOverlapping(pGlobal->pCauldron, pObject->pSpr);
    // LMQRV_TRUE and LMQRV_FALSE are answers here; any other code is an error.
    if (rv != LMQRV_TRUE && rv != LMQRV_FALSE) return rv;
    // The answer is not needed: the scroll records the outcome itself in gotItem or didFail.
    if (rv == LMQRV_TRUE) recipeScroll_isExpectedItem(pGlobal->pScroll, pObject->type);
    return lmqSprite_setPosition(pObject->pSpr, pObject->homeX, pObject->homeY);
}

lmqRV object_update(object* pObject) {
    if (!pObject) return LMQRV_ARGUMENTS_BAD;
    lmqInput* pInput = NULL;
    lmqRV rv = lmq_getInput(&pInput, pGame->pCtx);
    if (rv != LMQRV_OK) return rv;
    int px = 0, py = 0, tile = 0;
    rv = lmqInput_getPointerPosition(&px, &py, pInput);
    if (rv == LMQRV_OK) rv = lmqSprite_getFrame(&tile, pObject->pSpr);
    // Clears last update's highlight. A held item stays unlit, because the hover branch below is
    // skipped while isDragging is set.
    if (rv == LMQRV_OK) rv = lmqSprite_setFrame(pObject->pSpr, tile & ~1);
    if (rv != LMQRV_OK) return rv;
    const int button = pButton[BUTTON_POINTER].state;
    // isDragging is shared by all objects, so of two overlapping items the one updated first takes
    // the grab.
    if (!pGlobal->isDragging) {
        rv = lmqSprite_isPointInside(pObject->pSpr, px, py);
        if (rv != LMQRV_TRUE && rv != LMQRV_FALSE) return rv;
        if (rv == LMQRV_TRUE) {
            lmqSprite_setFrame(pObject->pSpr, tile | 1);
            if (object_isState(button, lmqInput_justPressed)) {
                int sx = 0, sy = 0;
                rv = lmqSprite_getPosition(&sx, &sy, pObject->pSpr);
                if (rv != LMQRV_OK) return rv;
                pGlobal->isDragging = 1;
                pGlobal->pDragged = pObject;
                // Keeps the grabbed spot under the pointer: sprite at 20, pointer at 25 gives -5,
                // and moving the pointer to 40 puts the sprite at 35.
                pObject->grabOffX = sx - px;
                pObject->grabOffY = sy - py;
            }
        }
    }
    // Also true in the update that made the grab, where the offset yields the sprite's current
    // position and nothing jumps.
    if (pGlobal->pDragged == pObject) {
        if (object_isState(button, lmqInput_justReleased)) {
            // The item is not moved to the pointer first, so the overlap is tested where the
            // previous update left it.
            rv = object_drop(pObject);
        } else {
            rv = lmqSprite_setPosition(pObject->pSpr, px + pObject->grabOffX, py + pObject->grabOffY);
        }
        if (rv != LMQRV_OK) return rv;
    }
    return lmqSprite_update(pObject->pSpr, pGame->pCtx);
}

lmqRV object_draw(object* pObject) {
    if (!pObject) return LMQRV_ARGUMENTS_BAD;
    return lmqSprite_draw(pObject->pSpr, pGame->pCtx);
}

void object_free(object** ppObject) {
    if (!ppObject || !*ppObject) return;
    if ((*ppObject)->pSpr) lmqSprite_free(&(*ppObject)->pSpr);
    free(*ppObject);
    *ppObject = NULL;
}
