/*
 * lmqTimer: the loop throttle over SDL's tick counter and delay. Each wait
 * adds the ticks since the previous one to a backlog; while the backlog holds
 * a whole loop period, one period is taken off and the loop runs on at once,
 * otherwise it sleeps a single millisecond. The backlog is saturated so a
 * stall of any length keeps it positive (a wrapped backlog would stop the
 * sleeps for good). Depends on SDL2's timer calls.
 */
#include <Lumaq/core/lmqTimer_bkend.h>
#include <Lumaq_int/lmqTimer_int.h>

#include <SDL.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

int addToBacklog(int accTime, unsigned int ms) {
    int64_t sum = (int64_t)accTime + (int64_t)ms;
    return sum > INT_MAX ? INT_MAX : (int)sum;
}

}  // namespace

int lmqTimer_advanceTo(lmqTimer* pCtx, unsigned int now) {
    /* unsigned difference: a wrap of the 32-bit tick counter does no harm */
    pCtx->accTime = addToBacklog(pCtx->accTime, now - pCtx->lastTime);
    pCtx->lastTime = now;
    if ((unsigned int)pCtx->accTime + 1u < pCtx->desiredDelay) return 1;
    pCtx->accTime -= (int)pCtx->desiredDelay;
    return 0;
}

lmqRV lmqTimer_init(lmqTimer** ppCtx, int fps) {
    if (!ppCtx || fps <= 0) return LMQRV_ARGUMENTS_BAD;
    if (!*ppCtx) {
        *ppCtx = (lmqTimer*)calloc(1, sizeof(lmqTimer));
        if (!*ppCtx) return LMQRV_ALLOC_FAILED;
    }
    (*ppCtx)->desiredDelay = 1000u / (unsigned int)fps;
    return LMQRV_OK;
}

lmqRV lmqTimer_free(lmqTimer** ppCtx) {
    if (!ppCtx) return LMQRV_ARGUMENTS_BAD;
    free(*ppCtx);
    *ppCtx = nullptr;
    return LMQRV_OK;
}

lmqRV lmqTimer_wait(lmqTimer* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    /* the tick is read before the sleep, so the sleep itself is counted next time */
    if (lmqTimer_advanceTo(pCtx, SDL_GetTicks())) SDL_Delay(1);
    return LMQRV_OK;
}

lmqRV lmqTimer_getCurTimeMs(unsigned int* pTime) {
    if (!pTime) return LMQRV_ARGUMENTS_BAD;
    *pTime = SDL_GetTicks();
    return LMQRV_OK;
}
