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

/* A zeroed animation / free it (*ppCtx NULL afterwards). Sprites make their
   own (lmqSprite_addAnimation). */
LMQ_API lmqRV lmqAnimation_getNew(lmqAnimation** ppCtx);
LMQ_API lmqRV lmqAnimation_free(lmqAnimation** ppCtx);
/* Binds numFrames tiles of pData (borrowed: it must outlive the animation)
   played at fps frames per second, looping when doLoop is non-zero, and
   resets. LMQRV_ANIMATION_ALREADY_INITIALIZED: clean first to reuse. */
LMQ_API lmqRV lmqAnimation_init(lmqAnimation* pCtx, int* pData, int numFrames, int fps, int doLoop);
LMQ_API lmqRV lmqAnimation_clean(lmqAnimation* pCtx);
/* Advances by the update step's length; LMQRV_ANIMATION_ALREADY_FINISHED
   once a non-looping animation has ended. */
LMQ_API lmqRV lmqAnimation_update(lmqAnimation* pAnim, lmqCtx* pCtx);
/* Back to the first frame, flags cleared. */
LMQ_API lmqRV lmqAnimation_reset(lmqAnimation* pCtx);
/* The tile of the current frame. */
LMQ_API lmqRV lmqAnimation_getFrame(int* pFrame, lmqAnimation* pCtx);
/* Predicates: looped at least once; looped in the last update; changed
   frame in the last update (0 right after a reset); a non-looping animation
   has ended (LMQRV_ARGUMENTS_BAD for a looping one). */
LMQ_API lmqRV lmqAnimation_didLoop(lmqAnimation* pCtx);
LMQ_API lmqRV lmqAnimation_didJustLoop(lmqAnimation* pCtx);
LMQ_API lmqRV lmqAnimation_didJustChangeFrame(lmqAnimation* pCtx);
LMQ_API lmqRV lmqAnimation_didFinish(lmqAnimation* pCtx);

LMQ_EXTERN_C_END

#endif
