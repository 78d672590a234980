/*
 * lmqAnimation: plays a borrowed list of tile indexes at a fixed frame rate,
 * once or in a loop, advanced by the context's fixed update step in
 * milliseconds.
 *
 * Animation record arrays, the shared input format of sprites, groups and
 * tilemaps, are flat int arrays of records laid out as
 *   numFrames, fps, doLoop, tile 0, ..., tile numFrames - 1
 * one after the other.
 */
#ifndef LMQ_ANIMATION_H
#define LMQ_ANIMATION_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQAnimation lmqAnimation;

LMQ_API extern const int sizeofLMQAnimation;

LMQ_API lmqRV lmqAnimation_getNew(lmqAnimation** ppCtx);
LMQ_API lmqRV lmqAnimation_free(lmqAnimation** ppCtx);
LMQ_API lmqRV lmqAnimation_init(lmqAnimation* pCtx, int* pData, int numFrames, int fps, int doLoop);
LMQ_API lmqRV lmqAnimation_clean(lmqAnimation* pCtx);
LMQ_API lmqRV lmqAnimation_update(lmqAnimation* pAnim, lmqCtx* pCtx);
LMQ_API lmqRV lmqAnimation_reset(lmqAnimation* pCtx);
LMQ_API lmqRV lmqAnimation_getFrame(int* pFrame, lmqAnimation* pCtx);
LMQ_API lmqRV lmqAnimation_didLoop(lmqAnimation* pCtx);
LMQ_API lmqRV lmqAnimation_didJustLoop(lmqAnimation* pCtx);
LMQ_API lmqRV lmqAnimation_didJustChangeFrame(lmqAnimation* pCtx);
LMQ_API lmqRV lmqAnimation_didFinish(lmqAnimation* pCtx);

LMQ_EXTERN_C_END

#endif
