/*
 * lmqFPSCounter: two rows of diagnostics over the backbuffer: measured
 * update and draw counts of the last second against the configured rates,
 * time spent in update steps since the last counter draw and time spent so
 * far in the current draw pass. Drawn with a bitmap-font spriteset.
 */
#ifndef LMQ_FPS_COUNTER_H
#define LMQ_FPS_COUNTER_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

struct stLMQFPSCounter {
    lmqSpriteset* pSset;     /* font, borrowed; NULL until initialised */
    int x;
    int y;
    int firstTile;           /* tile of "!" in the font */
    unsigned int drawInit;   /* ms: start of the current draw pass */
    int drawCount;           /* draw passes of the last completed second */
    int drawAcc;             /* since the last roll-over; saturates */
    unsigned int updateInit; /* ms: start of the current update step */
    unsigned int updateTime; /* ms in update steps since the last counter draw */
    int updateCount;
    int updateAcc;           /* saturates */
    unsigned int lastTime;   /* ms of the last roll-over */
};

LMQ_API extern const int sizeofLMQFPSCounter;

LMQ_API lmqRV lmqFPSCounter_getNew(lmqFPSCounter** ppCtx);
LMQ_API lmqRV lmqFPSCounter_free(lmqFPSCounter** ppCtx);
LMQ_API lmqRV lmqFPSCounter_init(lmqFPSCounter* pCtx, lmqSpriteset* pSset, int firstTile);
LMQ_API lmqRV lmqFPSCounter_setPosition(lmqFPSCounter* pCtx, int x, int y);
LMQ_API lmqRV lmqFPSCounter_updateBegin(lmqFPSCounter* pCtx);
LMQ_API lmqRV lmqFPSCounter_updateEnd(lmqFPSCounter* pCtx);
LMQ_API lmqRV lmqFPSCounter_initDraw(lmqFPSCounter* pCtx);
LMQ_API lmqRV lmqFPSCounter_draw(lmqFPSCounter* pCounter, lmqCtx* pCtx);

LMQ_EXTERN_C_END

#endif
