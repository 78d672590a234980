/*
 * lumaq: the framework context and its context-level calls. A game holds one
 * lmqCtx, made with lmq_getNew and lmq_init, and drives everything from its
 * own loop through the calls below.
 */
#ifndef LUMAQ_H
#define LUMAQ_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqLog.h>
#include <Lumaq/lmqString.h>
#include <Lumaq/lmqInput.h>
/* window, textures, spritesets, camera, drawing */
#include <Lumaq/lmqWindow.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqCamera.h>
/* sound */
#include <Lumaq/lmqAudio.h>

LMQ_EXTERN_C_BEGIN

typedef enum enLMQVideoBackend {
    LMQ_VIDEO_SDL2 = 0,
    LMQ_VIDEO_GL3 = 1,
    LMQ_VIDEO_GLES2 = 2,
    LMQ_VIDEO_GLES3 = 3,
    LMQ_VIDEO_WGL = 4,
    LMQ_VIDEO_MAX = 5
} lmqVideoBackend;

LMQ_API extern const int sizeofLMQCtx;

/* lifecycle */
LMQ_API lmqRV lmq_getNew(lmqCtx** ppCtx);
LMQ_API lmqRV lmq_free(lmqCtx** ppCtx);
LMQ_API lmqRV lmq_setVideoBackend(lmqCtx* pCtx, lmqVideoBackend bkend);
LMQ_API lmqRV lmq_init(lmqCtx* pCtx, const char* pOrg, int orgLen, const char* pName, int nameLen);
LMQ_API lmqRV lmq_clean(lmqCtx* pCtx);

/* title and paths */
LMQ_API lmqRV lmq_setTitle(lmqCtx* pCtx, const char* pOrg, int orgLen, const char* pName, int nameLen);
LMQ_API lmqRV lmq_getTitle(char** ppOrg, char** ppTitle, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getBinaryPath(lmqString** ppStr, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getLocalPath(lmqString** ppLocalPath, lmqCtx* pCtx);

/* accessors: the context keeps ownership */
LMQ_API lmqRV lmq_getLogger(lmqLog** ppLog, lmqCtx* pCtx);

/* ---- events, input and the frame loop ---- */
LMQ_API lmqRV lmq_getEventCtx(lmqEvent** ppEvent, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getInput(lmqInput** ppInput, lmqCtx* pCtx);
LMQ_API lmqRV lmq_addVirtualKey(int* pHandle, lmqCtx* pCtx);
LMQ_API lmqRV lmq_bindInput(lmqCtx* pCtx, int handle, lmqInputIface key);
LMQ_API lmqRV lmq_bindGamepadInput(lmqCtx* pCtx, int handle, lmqInputIface button, int port);
LMQ_API lmqRV lmq_resetInput(lmqCtx* pCtx);
LMQ_API lmqRV lmq_getKeyState(lmqInputState* pState, int* pNum, lmqCtx* pCtx, int handle);
/* Key configuration: answers LMQRV_WAITING until an input is pressed. */
LMQ_API lmqRV lmq_getLastPressed(lmqInputIface* pIface, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getLastPort(int* pPort, lmqCtx* pCtx);

LMQ_API lmqRV lmq_setFPS(lmqCtx* pCtx, int fps);
LMQ_API lmqRV lmq_setRawFPS(lmqCtx* pCtx, int fps);
LMQ_API lmqRV lmq_setStateFrameRate(lmqCtx* pCtx, int ups, int dps);
LMQ_API lmqRV lmq_getStateFrameRate(int* pUps, int* pDps, lmqCtx* pCtx);
LMQ_API lmqRV lmq_setQuitFlag(lmqCtx* pCtx);
LMQ_API lmqRV lmq_didGetQuitFlag(lmqCtx* pCtx);
/* One loop pass: throttle, frame tick, event drain, steps due. */
LMQ_API lmqRV lmq_handleEvents(lmqCtx* pCtx);
LMQ_API lmqRV lmq_isUpdating(lmqCtx* pCtx);
LMQ_API lmqRV lmq_isDrawing(lmqCtx* pCtx);
/* Length of the current update step (ms, or seconds for the f and d forms). */
LMQ_API lmqRV lmq_getElapsedTime(int* pElapsed, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getElapsedTimef(float* pElapsed, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getElapsedTimed(double* pElapsed, lmqCtx* pCtx);
LMQ_API lmqRV lmq_updateAccumulators(lmqCtx* pCtx, int ms);

/* ---- capture of the backbuffer as GIF files ---- */
/* A still image of the next finished frame, written by a worker thread. */
LMQ_API lmqRV lmq_snapshot(lmqCtx* pCtx, const char* pFilepath, int len, int useLocalPath);
/* An animation of the next ms milliseconds of drawn frames. */
LMQ_API lmqRV lmq_recordGif(lmqCtx* pCtx, int ms, const char* pFilepath, int len, int useLocalPath);
/* LMQRV_FALSE while the file is written; LMQRV_TRUE once, when it is done. */
LMQ_API lmqRV lmq_didExportGif(lmqCtx* pCtx);

/* kept for older games: they do nothing */
LMQ_API lmqRV lmq_initAll(void);
LMQ_API lmqRV lmq_setDefaultTexture(lmqCtx* pCtx, int index);
LMQ_API lmqRV lmq_drawLoadCachedTexture(lmqCtx* pCtx, int iTex);
LMQ_API lmqRV lmq_drawLoadTexture(lmqCtx* pCtx, stLMQTexture* pTex);
LMQ_API lmqRV lmq_issueFrame(lmqCtx* pCtx);
LMQ_API lmqRV lmq_waitFrame(lmqCtx* pCtx);

/* process-wide SDL start-up guard */
LMQ_API lmqRV lmqBackend_init(void);
LMQ_API lmqRV lmqBackend_finalize(void);

LMQ_EXTERN_C_END

#endif
