/*
 * lmqWindow: the context's calls for the window over a fixed-size
 * backbuffer, display modes, textures, frame drawing, numbers and the FPS
 * counter. Each forwards to the context's video backend after its own checks.
 * Colours are 0xAARRGGBB, colour keys 0xRRGGBB; texture handles are indices.
 */
#ifndef LMQ_WINDOW_H
#define LMQ_WINDOW_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

/* display modes; the first query creates the video object */
LMQ_API lmqRV lmq_queryResolutions(int* pCount, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getResolution(int* pWidth, int* pHeight, int* pRefRate, lmqCtx* pCtx, int index);

/* window set-up; also creates the camera the size of the backbuffer */
LMQ_API lmqRV lmq_initGameWindow(lmqCtx* pCtx, int bufWidth, int bufHeight, int wndWidth, int wndHeight,
                                 int isUserResizable, int useVsync);
LMQ_API lmqRV lmq_initGameFullScreen(lmqCtx* pCtx, int bufWidth, int bufHeight, int resIndex, int isUserResizable,
                                     int useVsync);

/* window changes */
LMQ_API lmqRV lmq_setDimensions(lmqCtx* pCtx, int width, int height);
LMQ_API lmqRV lmq_setFullscreen(lmqCtx* pCtx);
LMQ_API lmqRV lmq_setWindowed(lmqCtx* pCtx);
LMQ_API lmqRV lmq_setResolution(lmqCtx* pCtx, int resIndex);
LMQ_API lmqRV lmq_setBackground(lmqCtx* pCtx, int color);

/* backbuffer */
LMQ_API lmqRV lmq_getBackbufferDimensions(int* pWidth, int* pHeight, lmqCtx* pCtx);
LMQ_API lmqRV lmq_windowToBackbuffer(int* pX, int* pY, lmqCtx* pCtx);

/* textures, owned by the backend */
LMQ_API lmqRV lmq_loadTexture(int* pIndex, lmqCtx* pCtx, const char* pFilename, int filenameLen, int colorKey);
LMQ_API lmqRV lmq_getTexture(stLMQTexture** ppTex, lmqCtx* pCtx, int index);
LMQ_API lmqRV lmq_getTextureDimensions(int* pWidth, int* pHeight, lmqCtx* pCtx, stLMQTexture* pTex);

/* frame drawing */
LMQ_API lmqRV lmq_drawBegin(lmqCtx* pCtx);
/* backbuffer pixels, no camera applied; a negative tile draws nothing */
LMQ_API lmqRV lmq_drawTile(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped);
/* an outline in world coordinates */
LMQ_API lmqRV lmq_drawRect(lmqCtx* pCtx, int x, int y, int width, int height, unsigned char red,
                           unsigned char green, unsigned char blue);
LMQ_API lmqRV lmq_drawEnd(lmqCtx* pCtx);

/* FPS counter and numbers */
LMQ_API lmqRV lmq_initFPSCounter(lmqCtx* pCtx, lmqSpriteset* pSset, int firstTile);
LMQ_API lmqRV lmq_setFPSCounterPos(lmqCtx* pCtx, int x, int y);
LMQ_API lmqRV lmq_showFPSCounter(lmqCtx* pCtx);
LMQ_API lmqRV lmq_hideFPSCounter(lmqCtx* pCtx);
LMQ_API lmqRV lmq_fpsCounterUpdateBegin(lmqCtx* pCtx);
LMQ_API lmqRV lmq_fpsCounterUpdateEnd(lmqCtx* pCtx);
/* exactly `res` digits (at least one), a minus glyph first for negatives */
LMQ_API lmqRV lmq_drawNumber(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int num, int res, int firstTile);
LMQ_API lmqRV lmq_drawRenderInfo(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int firstTile);

LMQ_EXTERN_C_END

#endif
