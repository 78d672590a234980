/*
 * assets: loads everything the scene draws and plays. The atlas is cut into
 * square tiles of six sizes over one texture; the song is rendered to PCM at
 * load time by the framework.
 */
#include "assets.h"

#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lumaq.h>

#include "global.h"

lmqRV assets_load(void) {
    lmqCtx* pCtx = pGame->pCtx;
    lmqRV rv = lmq_loadTexture(&pGfx->texIndex, pCtx, "gfx/atlas.bmp", 13, 0xff00ff);
    lmqSpriteset** const spritesets[] = {&pGfx->pSset2,  &pGfx->pSset4,  &pGfx->pSset8,
                                         &pGfx->pSset16, &pGfx->pSset32, &pGfx->pSset64};
    int side = 2;
    for (lmqSpriteset** ppSset : spritesets) {
        if (rv != LMQRV_OK) return rv;
        rv = lmq_createSpritesetCached(ppSset, pCtx, pGfx->texIndex, side, side);
        side *= 2;
    }
    if (rv != LMQRV_OK) return rv;
    return lmq_loadAudio(&pAudio->song, pCtx, "mml/song.mml", 12);
}
