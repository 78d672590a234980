/*
 * lmqVideo_opengl3_int: the OpenGL 3 backend's record and the steps its two
 * source files share: the GL error drain, program building, the backbuffer
 * and its instance ring, and tile batching. Tests reach these directly.
 *
 * Depends on: lmqVideo_shared (the common record), the entry points of
 * lmqVideo_opengl3_glFuncs.
 */
#ifndef LMQ_VIDEO_OPENGL3_INT_H
#define LMQ_VIDEO_OPENGL3_INT_H

#include <stdint.h>

#include "../lmqVideo_shared.h"
#include "lmqVideo_opengl3.h"
#include "lmqVideo_opengl3_glFuncs.h"

typedef struct stLMQVideoGL3 {
    lmqVideoCommon c; /* window, modes, letterbox, draw counts, textures */
    SDL_GLContext pGLCtx;
    float worldMatrix[16]; /* backbuffer pixels to clip space, column-major */
    GLint logSize;
    char* pInfoLog; /* the last shader compiler log */
    GLuint sprProgram;
    GLuint sprUnfTransformMatrix;
    GLuint sprUnfTexDimensions;
    GLuint sprUnfTexture;
    GLuint sprUnfInstanceData;
    GLuint sprUnfDataOffset;
    GLuint bbProgram;
    GLuint bbUnfTexture;
    /* the instance ring: numBuffers regions of maxObjects records each */
    GLuint instanceTex;
    GLuint instanceBuf;
    int32_t batchCount;
    int32_t curBuffer;
    int32_t lastBatchCount;
    int32_t numBuffers;
    int32_t numObjects;
    int32_t maxObjects;
    int32_t* pInstanceData; /* the mapped current region, NULL when none */
    GLuint meshVbo;
    GLuint meshIbo;
    GLuint meshVao;
    GLuint bbVbo;
    GLuint bbIbo;
    GLuint bbVao;
    GLuint bbTex;
    GLuint bbFbo; /* non-zero once the backbuffer exists */
    stLMQTexture* pLastTexture; /* texture of the current batch, borrowed */
    float bgRed;
    float bgGreen;
    float bgBlue;
    float bgAlpha;
    int hasTranslucentTexels; /* a loaded texture has alpha other than 0 and 255 */
    int isFrameBgOpaque;      /* the backbuffer was cleared to an opaque colour */
} lmqVideoGL3;

enum {
    LMQ_GL3_REGIONS = 3,
    LMQ_GL3_REGION_TILES = 8192,
    LMQ_GL3_RECORD_WORDS = 6, /* x, y, flip | width, height, tile */
    LMQ_GL3_RECORD_BYTES = LMQ_GL3_RECORD_WORDS * 4,
    LMQ_GL3_MAX_ERROR_READS = 32,
};

/* Reads the GL error queue empty (at most LMQ_GL3_MAX_ERROR_READS errors),
   one info line per error; 7 when any. */
lmqRV lmqVideo_GL3_checkErrors(lmqVideoGL3* pCtx);

/* Test seams, not exported: NULL restores SDL's swap interval and GL's error
   queue. */
typedef int (*lmqVideoGL3_swapIntervalSetter)(int interval);
typedef GLenum (*lmqVideoGL3_errorReader)(void);
void lmqVideo_GL3_setSwapIntervalSetter(lmqVideoGL3_swapIntervalSetter setter);
void lmqVideo_GL3_setErrorReader(lmqVideoGL3_errorReader reader);

/* textures: RGBA bytes, top row first, into a new GL texture; whether any
   alpha byte lies strictly between 0 and 255 */
lmqRV lmqVideoGL3_initTexture(lmqVideo* pVideo, stLMQTexture* pTex, int width, int height,
                              const unsigned char* pPixels);
int lmqVideoGL3_hasTranslucentTexels(const unsigned char* pPixels, int width, int height);

/* programs */
GLuint lmqVideo_GL3_compileShader(lmqVideoGL3* pCtx, GLenum type, const char* pStr);
lmqRV lmqVideo_GL3_glcreateProgram(GLuint* pProg, lmqVideoGL3* pCtx, const char* pVShader, const char* pFShader);
lmqRV lmqVideo_GL3_loadShaders(lmqVideoGL3* pCtx);
void lmqVideo_GL3_deletePrograms(lmqVideoGL3* pCtx);

/* backbuffer, quads and ring */
lmqRV lmqVideo_GL3_createBackbuffer(lmqVideoGL3* pCtx, int width, int height);
void lmqVideo_GL3_deleteBackbuffer(lmqVideoGL3* pCtx);

/* tile batching */
int lmqVideoGL3_regionTiles(int maxBufferTexels, int numBuffers);
lmqRV lmqVideo_GL3_createRing(lmqVideoGL3* pCtx);
lmqRV lmqVideo_GL3_getInstanceData(lmqVideoGL3* pCtx);
lmqRV lmqVideo_GL3_drawInstances(lmqVideoGL3* pCtx);
lmqRV lmqVideo_GL3_drawBegin(lmqVideo* pVideo);
lmqRV lmqVideo_GL3_drawTile(lmqVideo* pVideo, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped);

/* After a GL call: a pending error fails the step with a logged 7. */
#define LMQ_GL3_DRAIN(pCtx) \
    LMQ_ASSERT_LOG((pCtx)->c.pLog, lmqVideo_GL3_checkErrors(pCtx) == LMQRV_OK, LMQRV_INTERNAL_ERROR)
/* The same in a step of operation `func`: the line names that operation. */
#define LMQ_GL3_DRAIN_AS(pCtx, func) \
    LMQ_ASSERT_LOG_AS((pCtx)->c.pLog, (func), lmqVideo_GL3_checkErrors(pCtx) == LMQRV_OK, LMQRV_INTERNAL_ERROR)

#endif
