/*
 * lmqAccumulator: turns measured milliseconds into whole fixed-rate steps.
 * Step lengths follow a repeating pattern of whole milliseconds (60 per
 * second: 17, 17, 16), so a game advances by exactly the configured rate
 * without ever reading a clock itself. Pure arithmetic, no dependencies.
 */
#ifndef LMQ_ACCUMULATOR_H
#define LMQ_ACCUMULATOR_H

#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

struct stLMQAccumulator {
    int fps;             /* configured steps per second */
    int accElapsed;      /* ms toward the next step; starts at minus one step */
    int accDelays;       /* position in the pattern, 0 .. delayProportion - 1 */
    int delay;           /* ordinary step length; not positive = unconfigured */
    int delayOff;        /* the one step per cycle that differs */
    int delayProportion; /* pattern length in steps */
    int accFrames;       /* steps counted since the last fetch */
    int maxFrames;       /* most steps one fetch hands out */
};

LMQ_API extern const int sizeofLMQAccumulator;

/* A zeroed, unconfigured accumulator / free it. The context keeps two (the
   update and draw rates of lmq_setStateFrameRate). */
LMQ_API lmqRV lmqAccumulator_getNew(lmqAccumulator** ppCtx);
LMQ_API lmqRV lmqAccumulator_free(lmqAccumulator** ppCtx);
/* fps steps per second (below 1000, else LMQRV_ACC_FPS_TOO_HIGH), at most
   maxFrames handed out per fetch. */
LMQ_API lmqRV lmqAccumulator_setFPS(lmqAccumulator* pCtx, int fps, int maxFrames);
/* Every step exactly `delay` ms. */
LMQ_API lmqRV lmqAccumulator_setTime(lmqAccumulator* pCtx, int delay, int maxFrames);
/* The configured rate; LMQRV_ACC_NOT_INITIALIZED before setFPS or setTime,
   as for the calls below. */
LMQ_API lmqRV lmqAccumulator_getFPS(int* pFps, lmqAccumulator* pCtx);
/* Steps counted so far, without cap and without resetting. */
LMQ_API lmqRV lmqAccumulator_checkFrames(int* pFrames, lmqAccumulator* pCtx);
/* Steps due (capped at maxFrames); the count starts again from 0. */
LMQ_API lmqRV lmqAccumulator_getFrames(int* pFrames, lmqAccumulator* pCtx);
/* Length in ms of the step counted last. */
LMQ_API lmqRV lmqAccumulator_getDelay(int* pDelay, lmqAccumulator* pCtx);
/* Drops the steps counted so far. */
LMQ_API lmqRV lmqAccumulator_reset(lmqAccumulator* pCtx);
/* Adds ms and counts at most one step. */
LMQ_API lmqRV lmqAccumulator_update(lmqAccumulator* pCtx, int ms);

LMQ_EXTERN_C_END

#endif
