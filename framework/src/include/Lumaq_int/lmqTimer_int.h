/*
 * lmqTimer_int: the throttle's arithmetic as a function of the current tick
 * count, so that wrap-around and long stalls can be checked without waiting.
 */
#ifndef LMQ_TIMER_INT_H
#define LMQ_TIMER_INT_H

#include <Lumaq/core/lmqTimer_bkend.h>

LMQ_EXTERN_C_BEGIN

/* Accounts the time up to now; 1 when the loop should sleep 1 ms, else 0. */
int lmqTimer_advanceTo(lmqTimer* pCtx, unsigned int now);

LMQ_EXTERN_C_END

#endif
