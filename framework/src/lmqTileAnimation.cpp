/*
 * lmqTileAnimation: animated tiles of a tilemap. Steps are appended from
 * frame lists; lmqTilemap_recacheAnimations links each step to the one that
 * continues its chain and starts one running animation per cell whose tile
 * begins a step, so the per-step update only follows cached indexes and
 * never searches or allocates. Cells change in the map's own tile array.
 * Depends on the tilemap record and the step length from the context.
 */
#include <climits>

#include <Lumaq_int/lmqTilemap_int.h>

#define LMQ_TILEANIM_MS_PER_SECOND 1000

/* ---- records ---- */

lmqRV lmqTileAnimationInfo_getNew(lmqTileAnimationInfo** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqTileAnimationInfo* pInfo = (lmqTileAnimationInfo*)calloc(1, sizeof(lmqTileAnimationInfo));
    if (!pInfo) return LMQRV_ALLOC_FAILED;
    *ppCtx = pInfo;
    return LMQRV_OK;
}

lmqRV lmqTileAnimationInfo_free(lmqTileAnimationInfo** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

lmqRV lmqTileAnimation_getNew(lmqTileAnimation** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqTileAnimation* pAnim = (lmqTileAnimation*)calloc(1, sizeof(lmqTileAnimation));
    if (!pAnim) return LMQRV_ALLOC_FAILED;
    *ppCtx = pAnim;
    return LMQRV_OK;
}

lmqRV lmqTileAnimation_free(lmqTileAnimation** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

/* ---- steps ---- */

lmqRV lmqTilemap_addTileAnimation(lmqTilemap* pCtx, int tile, int delay, int nextTile) {
    if (!pCtx || tile < 0 || delay < 1 || nextTile < 0 || tile == nextTile) return LMQRV_ARGUMENTS_BAD;
    lmqTileAnimationInfo* pInfo = NULL;
    LMQ_CHECK(lmqTilemap_prepareNext(&pInfo, &pCtx->pTAnimInfos, lmqTileAnimationInfo_getNew));
    pInfo->tile = tile;
    pInfo->delay = delay;
    pInfo->nextTile = nextTile;
    /* Linked by the next recache; until then it continues nothing. */
    pInfo->nextTileIndex = -1;
    pCtx->pTAnimInfos.used++;
    return LMQRV_OK;
}

lmqRV lmqTilemap_addAnimation(lmqTilemap* pCtx, const int* pData, int numFrames, int fps, int doLoop) {
    if (!pCtx || !pData || numFrames < 2 || fps < 1) return LMQRV_ARGUMENTS_BAD;
    int delay = LMQ_TILEANIM_MS_PER_SECOND / fps;
    for (int i = 0; i + 1 < numFrames; i++) LMQ_CHECK(lmqTilemap_addTileAnimation(pCtx, pData[i], delay, pData[i + 1]));
    if (doLoop) LMQ_CHECK(lmqTilemap_addTileAnimation(pCtx, pData[numFrames - 1], delay, pData[0]));
    return LMQRV_OK;
}

#define LMQ_TILEANIM_RECORD_HEADER 3

lmqRV lmqTilemap_addAnimations(lmqTilemap* pCtx, const int* pData, int dataLen) {
    if (!pCtx || !pData || dataLen < 5) return LMQRV_ARGUMENTS_BAD;
    long long pos = 0;
    while (pos < dataLen) {
        /* A record must fit whole: its header and every frame it announces. */
        if (pos + LMQ_TILEANIM_RECORD_HEADER > dataLen) return LMQRV_ARGUMENTS_BAD;
        int numFrames = pData[pos];
        if (numFrames < 0 || pos + LMQ_TILEANIM_RECORD_HEADER + numFrames > dataLen) return LMQRV_ARGUMENTS_BAD;
        LMQ_CHECK(lmqTilemap_addAnimation(pCtx, pData + pos + LMQ_TILEANIM_RECORD_HEADER, numFrames,
                                          pData[pos + 1], pData[pos + 2]));
        pos += LMQ_TILEANIM_RECORD_HEADER + numFrames;
    }
    return LMQRV_OK;
}

/* Index of the first step that begins with `tile`, or -1. */
static int lmqTilemap_findStep(const lmqTilemap* pCtx, int tile) {
    for (unsigned int i = 0; i < pCtx->pTAnimInfos.used; i++)
        if (pCtx->pTAnimInfos.arr[i]->tile == tile) return (int)i;
    return -1;
}

static void lmqTilemap_linkSteps(lmqTilemap* pCtx) {
    for (unsigned int i = 0; i < pCtx->pTAnimInfos.used; i++) {
        lmqTileAnimationInfo* pInfo = pCtx->pTAnimInfos.arr[i];
        pInfo->nextTileIndex = lmqTilemap_findStep(pCtx, pInfo->nextTile);
    }
}

static lmqRV lmqTilemap_startAnimation(lmqTilemap* pCtx, int cell, int step) {
    lmqTileAnimation* pAnim = NULL;
    LMQ_CHECK(lmqTilemap_prepareNext(&pAnim, &pCtx->pTAnims, lmqTileAnimation_getNew));
    pAnim->index = cell;
    pAnim->delay = pCtx->pTAnimInfos.arr[step]->delay;
    pAnim->infoIndex = step;
    pCtx->pTAnims.used++;
    return LMQRV_OK;
}

lmqRV lmqTilemap_recacheAnimations(lmqTilemap* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pSset) return LMQRV_TILEMAP_NOT_INITIALIZED;
    if (pCtx->pTAnimInfos.used == 0) return LMQRV_TILEMAP_NO_TILEANIM;
    pCtx->pTAnims.used = 0;
    lmqTilemap_linkSteps(pCtx);
    int cells = pCtx->widthInTiles * pCtx->heightInTiles;
    for (int cell = 0; cell < cells; cell++) {
        int step = lmqTilemap_findStep(pCtx, pCtx->pData[cell]);
        if (step >= 0) LMQ_CHECK(lmqTilemap_startAnimation(pCtx, cell, step));
    }
    return LMQRV_OK;
}

/* ---- per update step ---- */

/* A running animation that no longer fits the map or the steps (the map
   was resized since the last recache) is left alone rather than followed
   out of bounds. */
static bool lmqTilemap_isAnimationValid(const lmqTilemap* pCtx, const lmqTileAnimation* pAnim) {
    long long cells = (long long)pCtx->widthInTiles * pCtx->heightInTiles;
    return pAnim->index >= 0 && pAnim->index < cells && pAnim->infoIndex >= 0 &&
           (unsigned int)pAnim->infoIndex < pCtx->pTAnimInfos.used;
}

/* Several steps can pass in one update; the time left over carries on. */
static void lmqTilemap_advanceAnimation(lmqTilemap* pCtx, lmqTileAnimation* pAnim, int elapsed) {
    long long delay = (long long)pAnim->delay - elapsed;
    while (delay <= 0) {
        const lmqTileAnimationInfo* pStep = pCtx->pTAnimInfos.arr[pAnim->infoIndex];
        pCtx->pData[pAnim->index] = pStep->nextTile;
        if (pStep->nextTileIndex < 0 || (unsigned int)pStep->nextTileIndex >= pCtx->pTAnimInfos.used) {
            pAnim->index = -1;
            break;
        }
        pAnim->infoIndex = pStep->nextTileIndex;
        delay += pCtx->pTAnimInfos.arr[pAnim->infoIndex]->delay;
    }
    pAnim->delay = delay < INT_MIN ? INT_MIN : (int)delay;
}

lmqRV lmqTilemap_updateWith(lmqTilemap* pTMap, const lmqToolkitEnv* pEnv) {
    if (!pEnv || !pEnv->pCtx || !pTMap) return LMQRV_ARGUMENTS_BAD;
    if (!pTMap->pSset) return LMQRV_TILEMAP_NOT_INITIALIZED;
    if (pTMap->pTAnims.used == 0) return LMQRV_OK;
    int elapsed = 0;
    LMQ_CHECK(pEnv->getElapsedTime(&elapsed, pEnv->pCtx));
    for (unsigned int i = 0; i < pTMap->pTAnims.used; i++) {
        lmqTileAnimation* pAnim = pTMap->pTAnims.arr[i];
        if (pAnim->index == -1 || !lmqTilemap_isAnimationValid(pTMap, pAnim)) continue;
        lmqTilemap_advanceAnimation(pTMap, pAnim, elapsed);
    }
    return LMQRV_OK;
}
