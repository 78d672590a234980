/*
 * lmqVideo_shared: every window and texture rule the video backends share.
 * Start-up and display modes, window creation and clamping, the letterbox
 * that scales the backbuffer by a whole factor, resizing, resolution and
 * fullscreen switching, pointer conversion, background colour and texture
 * slots live here once; a backend keeps only its drawing surfaces and plugs
 * them in through lmqVideoHooks.
 *
 * Depends on: SDL2 (windows, display modes), the log, files and the BMP
 * decoder of the framework core.
 *
 * Each backend record starts with an lmqVideoCommon, so the opaque lmqVideo
 * of any backend can be read as its common part.
 */
#ifndef LMQ_VIDEO_SHARED_H
#define LMQ_VIDEO_SHARED_H

#include <SDL.h>
#include <Lumaq_int/core/lmqVideo_bkend.h>
#include <Lumaq_int/lmqLogLine.h>

/* A failed SDL call of start-up or window creation: the error line, then
 * SDL's own reason on a line of its own, so a missing display or driver is
 * named in game.log instead of only "Internal error". */
#define LMQ_ASSERT_SDL_AS(pLog, func, cond, code)                                                      \
    do {                                                                                                \
        if (!(cond)) {                                                                                  \
            lmqRV lmqCode_ = (code);                                                                    \
            (void)LMQ_LOG_ERROR_AS(pLog, func, lmqCode_);                                               \
            (void)LMQ_LOG_PROGRESS_AS(pLog, func, lmqLog_error, "SDL error: %s\n", SDL_GetError());     \
            return lmqCode_;                                                                            \
        }                                                                                               \
    } while (0)

/* One definition for every backend: the SDL2 renderer fills pTexture, the
 * OpenGL 3 backend its texture name. */
struct stLMQTexture {
    union {
        SDL_Texture* pTexture;
        unsigned int texture;
    };
    int width;
    int height;
};

/* Where display modes come from; tests replace it to fake a display. */
typedef struct stLMQVideoModeSource {
    int (*countModes)(void* pUser);
    /* 0 on success, like SDL's own mode query */
    int (*getMode)(void* pUser, int index, SDL_DisplayMode* pMode);
    void* pUser;
} lmqVideoModeSource;

typedef struct stLMQVideoCommon {
    lmqLog* pLog;
    SDL_Window* pSDLWindow;
    int devWidth;
    int devHeight;
    int wndWidth;
    int wndHeight;
    int curResolution;
    int isFullscreen;
    int resCount;
    int bbufWidth;
    int bbufHeight;
    int scrWidth;
    int scrHeight;
    int scrPosX;
    int scrPosY;
    int scrZoom;
    int totalNumObjects;
    int lastNumObjects;
    lmqTexture_genericArray pTextures;
    const lmqVideoModeSource* pModes;
    int startedVideo; /* this object started SDL's video subsystem */
} lmqVideoCommon;

typedef struct stLMQLetterbox {
    int posX;
    int posY;
    int width;
    int height;
    int zoom;
} lmqLetterbox;

typedef struct stLMQColor {
    unsigned char alpha;
    unsigned char red;
    unsigned char green;
    unsigned char blue;
} lmqColor;

/* What differs per backend. Every hook gets the backend's own record. */
typedef struct stLMQVideoHooks {
    Uint32 windowFlags;                                 /* added to every window, e.g. OpenGL */
    lmqRV (*createSurfaces)(lmqVideo* pVideo, int vsync); /* renderer or context + backbuffer */
    void (*releaseSurfaces)(lmqVideo* pVideo);
    int (*hasBackbuffer)(lmqVideo* pVideo);
    void (*onLetterbox)(lmqVideo* pVideo);              /* after a new letterbox was committed */
    void (*storeBackground)(lmqVideo* pVideo, const lmqColor* pColor);
    int storesBackgroundFirst;                          /* store before the log line */
    lmqRV (*createTexture)(lmqVideo* pVideo, stLMQTexture* pTex, int width, int height,
                           const unsigned char* pPixels);
    void (*releaseTexture)(lmqVideo* pVideo, stLMQTexture* pTex);
    lmqRV (*prepareWindow)(lmqVideo* pVideo);          /* optional: just before the window is made */
    int createTextureLogs; /* createTexture logs its own failures: the slot adds no line of its own */
    /* The backend's own names of the steps shared here: their lines name them. */
    const char* pCreateWindowName; /* the common window creation step */
    const char* pLetterboxName;    /* the letterbox computation */
    const char* pInitTextureName;  /* texture size checks and creation */
    /* Table operations the creation steps go through, so their lines name them. */
    lmqRV (*setBackgroundColor)(lmqVideo* pVideo, int color);
    lmqRV (*setResolution)(lmqVideo* pVideo, int index);
} lmqVideoHooks;

static inline lmqVideoCommon* lmqVideoShared_common(lmqVideo* pVideo) {
    return (lmqVideoCommon*)pVideo;
}

/* Every operation below that logs takes, last, the name of the backend's
 * table operation that called it (its __func__): the lines name that
 * operation, or the backend's name of a step it owns (see lmqVideoHooks). */

/* start-up and release */
lmqRV lmqVideoShared_startVideo(lmqVideo* pVideo, lmqLog* pLog, const char* pFunc);
void lmqVideoShared_stopVideo(lmqVideo* pVideo);
lmqRV lmqVideoShared_setModeSource(lmqVideo* pVideo, const lmqVideoModeSource* pModes);
void lmqVideoShared_freeTextures(lmqVideo* pVideo, const lmqVideoHooks* pHooks);

/* display modes */
lmqRV lmqVideoShared_countResolutions(int* pCount, lmqVideo* pVideo, const char* pFunc);
lmqRV lmqVideoShared_getResolution(int* pWidth, int* pHeight, int* pRefRate, lmqVideo* pVideo, int index,
                                  const char* pFunc);
const char* lmqVideoShared_formatName(Uint32 format);

/* window */
lmqRV lmqVideoShared_initWindow(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int width, int height,
                                int bbufWidth, int bbufHeight, const char* pName, int isUserResizable,
                                int vsync, const char* pFunc);
lmqRV lmqVideoShared_initWindowFullscreen(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int resolution,
                                          int bbufWidth, int bbufHeight, const char* pName,
                                          int isUserResizable, int vsync, const char* pFunc);
lmqRV lmqVideoShared_setDimensions(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int width, int height,
                                   const char* pFunc);
lmqRV lmqVideoShared_getDimensions(int* pWidth, int* pHeight, lmqVideo* pVideo, const char* pFunc);
lmqRV lmqVideoShared_setFullscreen(lmqVideo* pVideo, const lmqVideoHooks* pHooks, const char* pFunc);
lmqRV lmqVideoShared_setWindowed(lmqVideo* pVideo, const lmqVideoHooks* pHooks, const char* pFunc);
lmqRV lmqVideoShared_setResolution(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int index, const char* pFunc);

/* letterbox: pure computation, then the logged commit */
lmqRV lmqVideoShared_computeLetterbox(lmqLetterbox* pOut, int width, int height, int bbufWidth,
                                      int bbufHeight);
lmqRV lmqVideoShared_applyLetterbox(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int width, int height);

/* backbuffer queries and colour */
lmqRV lmqVideoShared_getBackbufferDimensions(int* pWidth, int* pHeight, lmqVideo* pVideo, const char* pFunc);
lmqRV lmqVideoShared_windowToBackbuffer(int* pX, int* pY, lmqVideo* pVideo, const lmqVideoHooks* pHooks,
                                        const char* pFunc);
void lmqVideoShared_splitColor(lmqColor* pOut, int color);
lmqRV lmqVideoShared_setBackgroundColor(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int color,
                                        const char* pFunc);
void lmqVideoShared_beginFrameCount(lmqVideo* pVideo);

/* textures */
lmqRV lmqVideoShared_loadTexture(int* pTex, lmqVideo* pVideo, const lmqVideoHooks* pHooks, lmqFile* pFile,
                                 int colorKey, const char* pFunc);
lmqRV lmqVideoShared_getTexture(stLMQTexture** ppTexture, lmqVideo* pVideo, int handle, lmqLog* pLog,
                               const char* pFunc);
lmqRV lmqVideoShared_getTextureDimensions(int* pWidth, int* pHeight, stLMQTexture* pTexture);

#endif
