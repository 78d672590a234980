/*
 * lmqToolkitEnv: the handful of context services the toolkit's per-step
 * work needs (step length, camera, tile size, tile drawing), gathered in one
 * table. The exported update and draw calls fill it from the context; tests
 * fill it with recording stand-ins, so the stepping and drawing rules run
 * without a window. The slots have the signatures of the context calls they
 * stand for.
 */
#ifndef LMQ_TOOLKIT_ENV_H
#define LMQ_TOOLKIT_ENV_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQToolkitEnv {
    lmqCtx* pCtx;
    /* length of the current update step */
    lmqRV (*getElapsedTime)(int* pElapsed, lmqCtx* pCtx);
    lmqRV (*getElapsedTimed)(double* pElapsed, lmqCtx* pCtx);
    /* camera */
    lmqRV (*getCamera)(lmqCamera** ppCam, lmqCtx* pCtx);
    lmqRV (*getCameraPosition)(int* pX, int* pY, lmqCtx* pCtx);
    lmqRV (*isSpriteInsideCamera)(lmqCtx* pCtx, lmqSprite* pSpr);
    lmqRV (*cameraIsSpriteInside)(lmqCamera* pCam, lmqSprite* pSpr);
    /* spritesets and drawing */
    lmqRV (*spritesetGetDimension)(int* pWidth, int* pHeight, lmqSpriteset* pSset);
    lmqRV (*drawTile)(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped);
    /* size of the view, for tilemaps that draw only what it shows */
    lmqRV (*getCameraDimensions)(int* pWidth, int* pHeight, lmqCtx* pCtx);
} lmqToolkitEnv;

/* The table over a live context: every slot bound to its context call. */
lmqToolkitEnv lmqToolkitEnv_ofContext(lmqCtx* pCtx);

LMQ_EXTERN_C_END

#endif
