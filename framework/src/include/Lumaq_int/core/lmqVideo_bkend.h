/*
 * lmqVideo_bkend: the table of video operations that the context calls for
 * every window, resolution, drawing and texture request. A backend fills all
 * 24 slots through its loader (lmqVideo_SDL2_loadFunctions,
 * lmqVideo_GL3_loadFunctions); the context never talks to a graphics API.
 */
#ifndef LMQ_VIDEO_BKEND_H
#define LMQ_VIDEO_BKEND_H

#include <Lumaq/lumaq.h>
#include <Lumaq/core/lmqFile_bkend.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQVideoFuncs {
    /* lifetime of the video object */
    lmqRV (*lmqVideo_init)(lmqVideo** ppVideo, lmqLog* pLog);
    lmqRV (*lmqVideo_free)(lmqVideo** ppVideo);
    /* display modes */
    lmqRV (*lmqVideo_countResolutions)(int* pCount, lmqVideo* pVideo);
    lmqRV (*lmqVideo_getResolution)(int* pWidth, int* pHeight, int* pRefRate, lmqVideo* pVideo, int index);
    /* window */
    lmqRV (*lmqVideo_initWindow)(lmqVideo* pVideo, int width, int height, int bbufWidth, int bbufHeight,
                                 const char* pName, int isUserResizable, int vsync);
    lmqRV (*lmqVideo_initWindowFullscreen)(lmqVideo* pVideo, int resolution, int bbufWidth, int bbufHeight,
                                           const char* pName, int isUserResizable, int vsync);
    lmqRV (*lmqVideo_setDimensions)(lmqVideo* pVideo, int width, int height);
    lmqRV (*lmqVideo_getDimensions)(int* pWidth, int* pHeight, lmqVideo* pVideo);
    lmqRV (*lmqVideo_setFullscreen)(lmqVideo* pVideo);
    lmqRV (*lmqVideo_setWindowed)(lmqVideo* pVideo);
    lmqRV (*lmqVideo_setResolution)(lmqVideo* pVideo, int index);
    /* backbuffer */
    lmqRV (*lmqVideo_getBackbufferDimensions)(int* pWidth, int* pHeight, lmqVideo* pVideo);
    lmqRV (*lmqVideo_windowToBackbuffer)(int* pX, int* pY, lmqVideo* pVideo);
    lmqRV (*lmqVideo_setBackgroundColor)(lmqVideo* pVideo, int color);
    /* drawing a frame */
    lmqRV (*lmqVideo_drawBegin)(lmqVideo* pVideo);
    lmqRV (*lmqVideo_drawTile)(lmqVideo* pVideo, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped);
    lmqRV (*lmqVideo_drawRectangle)(lmqVideo* pVideo, int x, int y, int width, int height, int color);
    lmqRV (*lmqVideo_drawFillRectangle)(lmqVideo* pVideo, int x, int y, int width, int height, int color);
    lmqRV (*lmqVideo_getBackbufferData)(unsigned char* pData, int* pLen, lmqVideo* pVideo);
    lmqRV (*lmqVideo_drawEnd)(lmqVideo* pVideo);
    lmqRV (*lmqVideo_getDrawInfo)(int* pBatched, int* pNum, lmqVideo* pVideo);
    /* textures */
    lmqRV (*lmqVideo_loadTexture)(int* pTex, lmqVideo* pVideo, lmqFile* pFile, int colorKey);
    lmqRV (*lmqVideo_getTexture)(stLMQTexture** ppTexture, lmqVideo* pVideo, int handle, lmqLog* pLog);
    lmqRV (*lmqVideo_getTextureDimensions)(int* pWidth, int* pHeight, stLMQTexture* pTexture);
} lmqVideoFuncs;

/* Texture objects never move: spritesets keep borrowed pointers to them. */
typedef struct stLMQTexture_genericArray {
    stLMQTexture** arr;
    int len;  /* slots created */
    int used; /* slots handed out; a handle is a slot index */
} lmqTexture_genericArray;

/* Backend loaders: overwrite all 24 slots; nothing else happens. */
LMQ_API lmqRV lmqVideo_SDL2_loadFunctions(lmqVideoFuncs* pCtx);
/* Draw counts of the previous frame (also reachable through the table). */
LMQ_API lmqRV lmqVideo_SDL2_getDrawInfo(int* pBatched, int* pNum, lmqVideo* pVideo);

LMQ_EXTERN_C_END

#endif
