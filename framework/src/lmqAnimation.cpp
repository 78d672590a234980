/*
 * lmqAnimation: a borrowed list of tile indexes played at a fixed rate, once
 * or in a loop, advanced by the fixed update step in milliseconds. A frame
 * lasts just over its delay: the frame changes once the accumulated time is
 * strictly greater than the delay. Never logs.
 * Depends on the environment table for the step length (lmqToolkitEnv).
 */
#include <Lumaq_int/lmqAnimation_int.h>

#include <climits>
#include <cstdlib>
#include <cstring>

const int sizeofLMQAnimation = (int)sizeof(lmqAnimation);

lmqRV lmqAnimation_getNew(lmqAnimation** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqAnimation* pAnim = (lmqAnimation*)calloc(1, sizeof(lmqAnimation));
    if (!pAnim) return LMQRV_ALLOC_FAILED;
    *ppCtx = pAnim;
    return LMQRV_OK;
}

lmqRV lmqAnimation_free(lmqAnimation** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqAnimation_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

lmqRV lmqAnimation_init(lmqAnimation* pCtx, int* pData, int numFrames, int fps, int doLoop) {
    /* A one-frame animation never changes frame, so any rate will do. */
    if (!pCtx || !pData || numFrames <= 0 || (fps <= 0 && numFrames != 1)) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pData) return LMQRV_ANIMATION_ALREADY_INITIALIZED;
    pCtx->pData = pData;
    pCtx->numFrames = numFrames;
    pCtx->doLoop = doLoop;
    pCtx->delay = fps > 0 ? 1000 / fps : 0;
    pCtx->fps = fps;
    return lmqAnimation_reset(pCtx);
}

lmqRV lmqAnimation_clean(lmqAnimation* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    memset(pCtx, 0, sizeof(*pCtx));
    return LMQRV_OK;
}

lmqRV lmqAnimation_reset(lmqAnimation* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pData) return LMQRV_ANIMATION_NOT_INITIALIZED;
    pCtx->accTime = 0;
    pCtx->index = 0;
    pCtx->loopCount = 0;
    pCtx->justChangedFrame = (lmqRV)0; /* neither true nor false until the first update */
    pCtx->justLooped = LMQRV_FALSE;
    return LMQRV_OK;
}

static bool isFinished(const lmqAnimation* pAnim) {
    return !pAnim->doLoop && pAnim->loopCount > 0;
}

lmqRV lmqAnimation_checkUpdatable(lmqAnimation* pAnim) {
    if (!pAnim) return LMQRV_ARGUMENTS_BAD;
    if (!pAnim->pData) return LMQRV_ANIMATION_NOT_INITIALIZED;
    if (isFinished(pAnim)) return LMQRV_ANIMATION_ALREADY_FINISHED;
    return LMQRV_OK;
}

static void passEndOfList(lmqAnimation* pAnim) {
    if (pAnim->loopCount < INT_MAX) pAnim->loopCount++;
    pAnim->justLooped = LMQRV_TRUE;
    /* A finished animation stays on its last frame. */
    pAnim->index = pAnim->doLoop ? 0 : pAnim->numFrames - 1;
}

static void nextFrame(lmqAnimation* pAnim) {
    pAnim->index++;
    pAnim->justChangedFrame = LMQRV_TRUE;
    if (pAnim->index >= pAnim->numFrames) passEndOfList(pAnim);
}

/* Accumulated time is added in 64 bits and pinned to the int range, so no
   step can wrap the counter. */
lmqRV lmqAnimation_advance(lmqAnimation* pAnim, int ms) {
    if (!pAnim) return LMQRV_ARGUMENTS_BAD;
    pAnim->justLooped = LMQRV_FALSE;
    pAnim->justChangedFrame = LMQRV_FALSE;
    long long acc = (long long)pAnim->accTime + ms;
    pAnim->accTime = acc > INT_MAX ? INT_MAX : (acc < INT_MIN ? INT_MIN : (int)acc);
    while (pAnim->accTime > pAnim->delay) {
        nextFrame(pAnim);
        if (pAnim->delay == 0) {
            /* One frame per update: the time is spent, not hoarded. */
            pAnim->accTime = 0;
            break;
        }
        pAnim->accTime -= pAnim->delay;
    }
    return LMQRV_OK;
}

lmqRV lmqAnimation_updateWith(lmqAnimation* pAnim, const lmqToolkitEnv* pEnv) {
    if (!pEnv || !pEnv->pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqAnimation_checkUpdatable(pAnim);
    if (rv != LMQRV_OK) return rv;
    int ms = 0;
    rv = pEnv->getElapsedTime(&ms, pEnv->pCtx);
    if (rv != LMQRV_OK) return rv;
    return lmqAnimation_advance(pAnim, ms);
}

lmqRV lmqAnimation_getFrame(int* pFrame, lmqAnimation* pCtx) {
    if (!pFrame || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pData) return LMQRV_ANIMATION_NOT_INITIALIZED;
    if (pCtx->index < 0 || pCtx->index >= pCtx->numFrames) return LMQRV_INVALID_INDEX;
    *pFrame = pCtx->pData[pCtx->index];
    return LMQRV_OK;
}

lmqRV lmqAnimation_didLoop(lmqAnimation* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    return pCtx->loopCount > 0 ? LMQRV_TRUE : LMQRV_FALSE;
}

lmqRV lmqAnimation_didJustLoop(lmqAnimation* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    return pCtx->justLooped;
}

lmqRV lmqAnimation_didJustChangeFrame(lmqAnimation* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    return pCtx->justChangedFrame;
}

lmqRV lmqAnimation_didFinish(lmqAnimation* pCtx) {
    if (!pCtx || pCtx->doLoop) return LMQRV_ARGUMENTS_BAD;
    return pCtx->loopCount > 0 ? LMQRV_TRUE : LMQRV_FALSE;
}
