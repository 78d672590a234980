/*
 * lmqAccumulator: fixed-rate step counting. A rate that does not divide 1000
 * is approximated by a short cycle of whole-millisecond steps in which one
 * step is one millisecond longer or shorter than the others. Sums are kept
 * in 64 bits and saturated, since a stalled loop or a large caller value can
 * push them past the int range. Depends only on the C library.
 */
#include <Lumaq/lmqAccumulator.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

const int sizeofLMQAccumulator = (int)sizeof(lmqAccumulator);

namespace {

int saturatedAdd(int a, int b) {
    int64_t sum = (int64_t)a + (int64_t)b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return (int)sum;
}

bool isConfigured(const lmqAccumulator* pCtx) { return pCtx->delay > 0; }

/* Chooses the cycle for a rate below 1000: B = whole step, E = steps of
   B + 1 that would overshoot one second, R = the remaining steps. */
lmqRV computePattern(int* pDelay, int* pDelayOff, int* pProportion, int fps) {
    int base = 1000 / fps;
    int longSteps = (base + 1) * fps - 1000;
    int shortSteps = fps - longSteps;
    if (longSteps > fps || longSteps < 1) return LMQRV_INTERNAL_ERROR;
    if (longSteps == fps) {
        /* the rate divides 1000; checked first so that shortSteps below is never 0 */
        *pProportion = 1;
        *pDelay = base;
        *pDelayOff = base;
    } else if (longSteps < shortSteps) {
        *pProportion = fps / longSteps;
        *pDelay = base + 1;
        *pDelayOff = base;
    } else {
        *pProportion = fps / shortSteps;
        *pDelay = base;
        *pDelayOff = base + 1;
    }
    return LMQRV_OK;
}

int lengthOfStepAt(const lmqAccumulator* pCtx, int position) {
    return position != 0 ? pCtx->delay : pCtx->delayOff;
}

lmqRV checkQuery(const void* pOut, const lmqAccumulator* pCtx) {
    if (!pCtx || !pOut) return LMQRV_ARGUMENTS_BAD;
    if (!isConfigured(pCtx)) return LMQRV_ACC_NOT_INITIALIZED;
    return LMQRV_OK;
}

}  // namespace

lmqRV lmqAccumulator_getNew(lmqAccumulator** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    *ppCtx = (lmqAccumulator*)calloc(1, sizeof(lmqAccumulator));
    return *ppCtx ? LMQRV_OK : LMQRV_ALLOC_FAILED;
}

lmqRV lmqAccumulator_free(lmqAccumulator** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    free(*ppCtx);
    *ppCtx = nullptr;
    return LMQRV_OK;
}

lmqRV lmqAccumulator_setFPS(lmqAccumulator* pCtx, int fps, int maxFrames) {
    if (!pCtx || fps <= 0 || maxFrames <= 0) return LMQRV_ARGUMENTS_BAD;
    if (fps >= 1000) return LMQRV_ACC_FPS_TOO_HIGH;
    int delay = 0, delayOff = 0, proportion = 0;
    lmqRV rv = computePattern(&delay, &delayOff, &proportion, fps);
    if (rv != LMQRV_OK) return rv;
    pCtx->fps = fps;
    pCtx->delay = delay;
    pCtx->delayOff = delayOff;
    pCtx->delayProportion = proportion;
    pCtx->maxFrames = maxFrames;
    pCtx->accElapsed = -delay;
    return LMQRV_OK;
}

lmqRV lmqAccumulator_setTime(lmqAccumulator* pCtx, int delay, int maxFrames) {
    if (!pCtx || delay <= 0 || maxFrames <= 0) return LMQRV_ARGUMENTS_BAD;
    pCtx->delayProportion = 1;
    pCtx->delay = delay;
    pCtx->delayOff = delay;
    pCtx->accFrames = 0;
    pCtx->maxFrames = maxFrames;
    pCtx->fps = 1000 / delay;
    pCtx->accElapsed = -delay;
    return LMQRV_OK;
}

lmqRV lmqAccumulator_getFPS(int* pFps, lmqAccumulator* pCtx) {
    lmqRV rv = checkQuery(pFps, pCtx);
    if (rv != LMQRV_OK) return rv;
    *pFps = pCtx->fps;
    return LMQRV_OK;
}

lmqRV lmqAccumulator_checkFrames(int* pFrames, lmqAccumulator* pCtx) {
    lmqRV rv = checkQuery(pFrames, pCtx);
    if (rv != LMQRV_OK) return rv;
    *pFrames = pCtx->accFrames;
    return LMQRV_OK;
}

lmqRV lmqAccumulator_getFrames(int* pFrames, lmqAccumulator* pCtx) {
    lmqRV rv = checkQuery(pFrames, pCtx);
    if (rv != LMQRV_OK) return rv;
    /* steps above the cap are dropped: a long stall must not replay every step */
    *pFrames = pCtx->accFrames < pCtx->maxFrames ? pCtx->accFrames : pCtx->maxFrames;
    pCtx->accFrames = 0;
    return LMQRV_OK;
}

lmqRV lmqAccumulator_getDelay(int* pDelay, lmqAccumulator* pCtx) {
    lmqRV rv = checkQuery(pDelay, pCtx);
    if (rv != LMQRV_OK) return rv;
    *pDelay = lengthOfStepAt(pCtx, pCtx->accDelays);
    return LMQRV_OK;
}

lmqRV lmqAccumulator_reset(lmqAccumulator* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->accFrames = 0;
    return LMQRV_OK;
}

lmqRV lmqAccumulator_update(lmqAccumulator* pCtx, int ms) {
    if (!pCtx || ms <= 0) return LMQRV_ARGUMENTS_BAD;
    if (!isConfigured(pCtx)) return LMQRV_ACC_NOT_INITIALIZED;
    pCtx->accElapsed = saturatedAdd(pCtx->accElapsed, ms);
    if (pCtx->accElapsed > 0) {
        /* one step per call at most: the surplus stays and is caught up call by call */
        pCtx->accDelays = (pCtx->accDelays + 1) % pCtx->delayProportion;
        pCtx->accElapsed -= lengthOfStepAt(pCtx, pCtx->accDelays);
        pCtx->accFrames = saturatedAdd(pCtx->accFrames, 1);
    }
    return LMQRV_OK;
}
