/*
 * lmqEvent_bkend: the event pump. It owns the game-controller slots (a
 * slot's index is the controller's port) and drains the SDL event queue into
 * the context: quit, window resizes, keyboard, mouse, controllers and the
 * frame tick that drives the loop's accumulators.
 */
#ifndef LMQ_EVENT_BKEND_H
#define LMQ_EVENT_BKEND_H

#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

LMQ_API extern const int sizeofLMQEvent;

/* A zeroed event context / free it (*ppCtx NULL after). The framework
   context owns one (lmq_getEventCtx); lmq_handleEvents drives it. */
LMQ_API lmqRV lmqEvent_getNew(lmqEvent** ppCtx);
LMQ_API lmqRV lmqEvent_free(lmqEvent** ppCtx);
/* Starts controller support, binds every connected controller and prepares the frame tick. */
LMQ_API lmqRV lmqEvent_init(lmqEvent* pEvent, lmqCtx* pCtx);
/* Closes every bound controller and releases the slots. */
LMQ_API lmqRV lmqEvent_clean(lmqEvent* pCtx);
/* Kept for older games: does not wait. */
LMQ_API lmqRV lmqEvent_waitEvent(lmqEvent* pCtx);
/* Drains the SDL event queue; a failing event leaves the later ones queued. */
LMQ_API lmqRV lmqEvent_processQueued(lmqEvent* pEv, lmqCtx* pCtx);
/* Queues one frame tick. */
LMQ_API lmqRV lmqEvent_pushTimeEvent(lmqEvent* pCtx);

LMQ_EXTERN_C_END

#endif
