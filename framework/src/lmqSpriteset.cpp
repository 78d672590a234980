/*
 * lmqSpriteset: tile geometry over one cached texture. The record is checked
 * and filled here; the context pool that owns spritesets is in lumaq.cpp.
 * Nothing is logged: codes go back to the caller.
 *
 * Depends on: the context's texture calls (lmq_getTexture,
 * lmq_getTextureDimensions), lmqUtils_isPow2.
 */
#include <stdlib.h>

#include <Lumaq/lumaq.h>
#include <Lumaq/lmqSpriteset.h>

// Divides one of a context's textures into a grid of equal tiles and turns a tile number into the
// pixel where that tile starts. A record is zeroed when allocated and must pass
// lmqSpriteset_initCached before the getters answer; until then they return
// LMQRV_SPRITESET_NOT_INITIALIZED. The getters read only the stored geometry and make no texture
// calls.
const int sizeofLMQSpriteset = (int)sizeof(lmqSpriteset);

lmqRV lmqSpriteset_getNew(lmqSpriteset** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqSpriteset* pSset = (lmqSpriteset*)calloc(1, sizeof(lmqSpriteset));
    if (!pSset) return LMQRV_ALLOC_FAILED;
    *ppCtx = pSset;
    return LMQRV_OK;
}

lmqRV lmqSpriteset_free(lmqSpriteset** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    // Only the record is freed; the texture it points to is not released here.
    free(*ppCtx);
    *ppCtx = nullptr;
    return LMQRV_OK;
}

static lmqRV checkTileSize(int tileWidth, int tileHeight) {
    if (lmqUtils_isPow2(tileWidth) != LMQRV_TRUE) return LMQRV_SPRITESET_INVALID_WIDTH;
    if (lmqUtils_isPow2(tileHeight) != LMQRV_TRUE) return LMQRV_SPRITESET_INVALID_HEIGHT;
    return LMQRV_OK;
}

// Every check comes before the first write, so a failed call leaves the geometry of an earlier
// successful one in place.
lmqRV lmqSpriteset_initCached(lmqSpriteset* pSset, lmqCtx* pCtx, int index, int tileWidth, int tileHeight) {
    if (!pSset || !pCtx || index < 0 || tileWidth < 1 || tileHeight < 1) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = checkTileSize(tileWidth, tileHeight);
    if (rv != LMQRV_OK) return rv;
    stLMQTexture* pTex = nullptr;
    int width = 0;
    int height = 0;
    rv = lmq_getTexture(&pTex, pCtx, index);
    if (rv != LMQRV_OK) return rv;
    rv = lmq_getTextureDimensions(&width, &height, pCtx, pTex);
    if (rv != LMQRV_OK) return rv;
    // At least one whole tile must fit each way. That keeps columns above 0, which
    // lmqSpriteset_getPosition divides by.
    if (width < tileWidth) return LMQRV_SPRITESET_INVALID_WIDTH;
    if (height < tileHeight) return LMQRV_SPRITESET_INVALID_HEIGHT;
    /* whole divisions: pixels past the last whole column or row belong to no tile */
    pSset->columns = width / tileWidth;
    pSset->rows = height / tileHeight;
    // A 100 by 64 texture with 32 by 32 tiles gives 3 columns, 2 rows and 6 tiles.
    pSset->tileCount = pSset->columns * pSset->rows;
    pSset->texWidth = width;
    pSset->texHeight = height;
    pSset->tileWidth = tileWidth;
    pSset->tileHeight = tileHeight;
    pSset->pTex = pTex;
    return LMQRV_OK;
}

static int isInitialised(const lmqSpriteset* pSset) {
    // Records start zeroed and a stored tile width is at least 1, so a positive width marks a
    // completed initialisation.
    return pSset->tileWidth > 0;
}

lmqRV lmqSpriteset_getDimension(int* pWidth, int* pHeight, lmqSpriteset* pCtx) {
    if (!pWidth || !pHeight || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!isInitialised(pCtx)) return LMQRV_SPRITESET_NOT_INITIALIZED;
    *pWidth = pCtx->tileWidth;
    *pHeight = pCtx->tileHeight;
    return LMQRV_OK;
}

lmqRV lmqSpriteset_getPosition(int* pX, int* pY, lmqSpriteset* pCtx, int tile) {
    if (!pX || !pY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!isInitialised(pCtx)) return LMQRV_SPRITESET_NOT_INITIALIZED;
    // Tiles count row by row from 0. With 3 columns of 32 by 32 tiles, tile 4 is column 1, row 1,
    // so it starts at 32, 32.
    if (tile < 0 || tile >= pCtx->tileCount) return LMQRV_INVALID_INDEX;
    *pX = (tile % pCtx->columns) * pCtx->tileWidth;
    *pY = (tile / pCtx->columns) * pCtx->tileHeight;
    return LMQRV_OK;
}

lmqRV lmqSpriteset_getTexture(stLMQTexture** ppTex, lmqSpriteset* pCtx) {
    if (!ppTex || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!isInitialised(pCtx)) return LMQRV_SPRITESET_NOT_INITIALIZED;
    *ppTex = pCtx->pTex;
    return LMQRV_OK;
}
