/*
 * lmqTimer_bkend: the loop throttle and the millisecond clock. The throttle
 * sleeps at most 1 ms per call, only to keep a game's loop from spinning;
 * the accumulators decide which steps run. Backed by SDL's tick counter.
 */
#ifndef LMQ_TIMER_BKEND_H
#define LMQ_TIMER_BKEND_H

#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

struct stLMQTimer {
    unsigned int desiredDelay; /* loop period in ms; 0 for rates above 1000 */
    unsigned int lastTime;     /* tick count read at the previous wait */
    int accTime;               /* ms accumulated and not yet consumed */
};

/* Creates the timer when *ppCtx is NULL; on an existing one only the period changes. */
LMQ_API lmqRV lmqTimer_init(lmqTimer** ppCtx, int fps);
/* Frees the timer if there is one and sets *ppCtx to NULL. */
LMQ_API lmqRV lmqTimer_free(lmqTimer** ppCtx);
/* One throttle step: sleeps 1 ms while less than one loop period has
   passed, else takes one period off; never waits longer. */
LMQ_API lmqRV lmqTimer_wait(lmqTimer* pCtx);
/* SDL's millisecond tick count. */
LMQ_API lmqRV lmqTimer_getCurTimeMs(unsigned int* pTime);

LMQ_EXTERN_C_END

#endif
