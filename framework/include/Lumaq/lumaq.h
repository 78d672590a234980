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
/* window, textures, spritesets, camera, drawing */
#include <Lumaq/lmqWindow.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqCamera.h>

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
