/*
 * lmqVideo_opengl3_batch: tile batching of the OpenGL 3 backend. A tile is not
 * drawn when it is asked for: it becomes one 24-byte record in a mapped
 * region of the instance buffer, which the sprite vertex shader reads as an
 * integer buffer texture. A batch is drawn by one instanced draw of the tile
 * quad when the texture changes, when its region is full, or at the end of
 * the frame. The buffer is a ring of regions that a frame's batches use in
 * turn, so a region being written is never the one just handed to GL.
 *
 * Depends on: the GL 3 entry points, lmqSpriteset (texture and tile size),
 * the record and drain of lmqVideo_opengl3_int.
 */
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq_int/lmqLogLine.h>

#include "lmqVideo_opengl3_int.h"

namespace {

constexpr GLbitfield kMapFlags = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;

lmqVideoGL3* gl3(lmqVideo* pVideo) {
    return (lmqVideoGL3*)pVideo;
}

GLsizeiptr regionBytes(const lmqVideoGL3* pCtx) {
    return (GLsizeiptr)pCtx->maxObjects * LMQ_GL3_RECORD_BYTES;
}

/* A frame cut short left its region mapped; mapping it again would fail
   every later frame, so the old mapping is let go first. */
void releaseLeftoverMapping(lmqVideoGL3* pCtx) {
    if (!pCtx->pInstanceData) return;
    lmqGL_glBindBuffer(GL_TEXTURE_BUFFER, pCtx->instanceBuf);
    lmqGL_glUnmapBuffer(GL_TEXTURE_BUFFER);
    pCtx->pInstanceData = nullptr;
    (void)lmqVideo_GL3_checkErrors(pCtx);
}

void resetBatchState(lmqVideoGL3* pCtx) {
    pCtx->curBuffer = 0;
    pCtx->pLastTexture = nullptr;
    pCtx->numObjects = 0;
    pCtx->pInstanceData = nullptr;
    lmqVideoShared_beginFrameCount(pCtx);
    pCtx->lastBatchCount = pCtx->batchCount;
    pCtx->batchCount = 0;
}

/* The texture switch is a step of queueing a tile: its lines name drawTile. */
constexpr const char* kDrawTileName = "lmqVideo_GL3_drawTile";

/* The sprite program samples the new texture from unit 0 and scales tile
   coordinates by its size. */
lmqRV bindBatchTexture(lmqVideoGL3* pCtx, stLMQTexture* pTex) {
    lmqGL_glUniform2f((GLint)pCtx->sprUnfTexDimensions, (float)pTex->width, (float)pTex->height);
    LMQ_GL3_DRAIN_AS(pCtx, kDrawTileName);
    lmqGL_glActiveTexture(GL_TEXTURE0);
    LMQ_GL3_DRAIN_AS(pCtx, kDrawTileName);
    glBindTexture(GL_TEXTURE_2D, pTex->texture);
    LMQ_GL3_DRAIN_AS(pCtx, kDrawTileName);
    lmqGL_glUniform1i((GLint)pCtx->sprUnfTexture, 0);
    LMQ_GL3_DRAIN_AS(pCtx, kDrawTileName);
    return LMQRV_OK;
}

/* A new texture ends the batch of the old one; the tile's caller adds no line
   of its own. The batch names its texture only once that texture is bound:
   after a refused switch the next tile of it tries again instead of being
   drawn from whatever the unit still holds. A bind refused half-way leaves
   the unit and the sizes unknown: no texture is then trusted as bound. */
lmqRV switchTexture(lmqVideoGL3* pCtx, stLMQTexture* pTex) {
    lmqLog* pLog = pCtx->c.pLog;
    if (pCtx->numObjects > 0) LMQ_CHECK_LOG_AS(pLog, kDrawTileName, lmqVideo_GL3_drawInstances(pCtx));
    lmqRV rv = bindBatchTexture(pCtx, pTex);
    pCtx->pLastTexture = rv == LMQRV_OK ? pTex : nullptr;
    return rv;
}

void writeRecord(lmqVideoGL3* pCtx, int x, int y, int isFlipped, int tileW, int tileH, int tile) {
    int32_t* pRec = pCtx->pInstanceData + (size_t)pCtx->numObjects * LMQ_GL3_RECORD_WORDS;
    pRec[0] = x;
    pRec[1] = y;
    /* the shader mirrors by 1 - 2 * flag: any request to mirror becomes 1 */
    pRec[2] = isFlipped ? 1 : 0;
    pRec[3] = tileW;
    pRec[4] = tileH;
    pRec[5] = tile;
    pCtx->numObjects++;
}

}  // namespace

/* ---- the ring ------------------------------------------------------------ */

int lmqVideoGL3_regionTiles(int maxBufferTexels, int numBuffers) {
    int tiles = LMQ_GL3_REGION_TILES;
    /* two texels per record */
    if ((long long)2 * tiles * numBuffers > maxBufferTexels) tiles = (maxBufferTexels / 2) / numBuffers;
    return tiles;
}

/* The ring is made by the backbuffer creation: its lines name that operation. */
constexpr const char* kCreateBackbufferName = "lmqVideo_GL3_createBackbuffer";

lmqRV lmqVideo_GL3_createRing(lmqVideoGL3* pCtx) {
    lmqLog* pLog = pCtx->c.pLog;
    pCtx->numBuffers = LMQ_GL3_REGIONS;
    pCtx->maxObjects = LMQ_GL3_REGION_TILES;
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &limit);
    LMQ_GL3_DRAIN_AS(pCtx, kCreateBackbufferName);
    pCtx->maxObjects = lmqVideoGL3_regionTiles(limit, pCtx->numBuffers);
    /* a region that holds no record could never take a tile */
    LMQ_ASSERT_LOG_AS(pLog, kCreateBackbufferName, pCtx->maxObjects >= 1, LMQRV_INTERNAL_ERROR);

    lmqGL_glGenBuffers(1, &pCtx->instanceBuf);
    LMQ_GL3_DRAIN_AS(pCtx, kCreateBackbufferName);
    LMQ_ASSERT_LOG_AS(pLog, kCreateBackbufferName, pCtx->instanceBuf != 0, LMQRV_INTERNAL_ERROR);
    lmqGL_glBindBuffer(GL_TEXTURE_BUFFER, pCtx->instanceBuf);
    LMQ_GL3_DRAIN_AS(pCtx, kCreateBackbufferName);
    lmqGL_glBufferData(GL_TEXTURE_BUFFER, regionBytes(pCtx) * pCtx->numBuffers, nullptr, GL_STREAM_DRAW);
    LMQ_GL3_DRAIN_AS(pCtx, kCreateBackbufferName);

    glGenTextures(1, &pCtx->instanceTex);
    LMQ_GL3_DRAIN_AS(pCtx, kCreateBackbufferName);
    LMQ_ASSERT_LOG_AS(pLog, kCreateBackbufferName, pCtx->instanceTex != 0, LMQRV_INTERNAL_ERROR);
    glBindTexture(GL_TEXTURE_BUFFER, pCtx->instanceTex);
    LMQ_GL3_DRAIN_AS(pCtx, kCreateBackbufferName);
    lmqGL_glTexBuffer(GL_TEXTURE_BUFFER, GL_RGB32I, pCtx->instanceBuf);
    LMQ_GL3_DRAIN_AS(pCtx, kCreateBackbufferName);
    return LMQRV_OK;
}

/* ---- mapping and flushing -------------------------------------------------- */

lmqRV lmqVideo_GL3_getInstanceData(lmqVideoGL3* pCtx) {
    lmqLog* pLog = pCtx->c.pLog;
    lmqGL_glBindBuffer(GL_TEXTURE_BUFFER, pCtx->instanceBuf);
    LMQ_GL3_DRAIN(pCtx);
    void* pMapped = lmqGL_glMapBufferRange(GL_TEXTURE_BUFFER, (GLintptr)pCtx->curBuffer * regionBytes(pCtx),
                                           regionBytes(pCtx), kMapFlags);
    pCtx->pInstanceData = (int32_t*)pMapped;
    LMQ_GL3_DRAIN(pCtx);
    LMQ_ASSERT_LOG(pLog, pCtx->pInstanceData != nullptr, LMQRV_INTERNAL_ERROR);
    return LMQRV_OK;
}

lmqRV lmqVideo_GL3_drawInstances(lmqVideoGL3* pCtx) {
    lmqLog* pLog = pCtx->c.pLog;
    lmqGL_glBindBuffer(GL_TEXTURE_BUFFER, pCtx->instanceBuf);
    lmqGL_glUnmapBuffer(GL_TEXTURE_BUFFER);
    pCtx->pInstanceData = nullptr;
    lmqGL_glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, pCtx->numObjects);
    if (lmqVideo_GL3_checkErrors(pCtx) != LMQRV_OK) {
        /* the records went with the unmapped region: start the batch afresh,
           so a full region is never written past its end */
        pCtx->numObjects = 0;
        (void)LMQ_LOG_ERROR(pLog, LMQRV_INTERNAL_ERROR);
        return LMQRV_INTERNAL_ERROR;
    }
    pCtx->numObjects = 0;
    pCtx->batchCount++;
    pCtx->curBuffer++;
    if (pCtx->curBuffer >= pCtx->numBuffers) pCtx->curBuffer = 0;
    lmqGL_glUniform1i((GLint)pCtx->sprUnfDataOffset, pCtx->curBuffer * pCtx->maxObjects);
    LMQ_GL3_DRAIN(pCtx);
    return LMQRV_OK;
}

/* ---- frame start and tiles -------------------------------------------------- */

lmqRV lmqVideo_GL3_drawBegin(lmqVideo* pVideo) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoGL3* pCtx = gl3(pVideo);
    lmqLog* pLog = pCtx->c.pLog;
    LMQ_ASSERT_LOG(pLog, pCtx->bbFbo != 0, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    releaseLeftoverMapping(pCtx);

    glClearColor(pCtx->bgRed, pCtx->bgGreen, pCtx->bgBlue, pCtx->bgAlpha);
    LMQ_GL3_DRAIN(pCtx);
    /* a colour set later in the frame does not change what this clear left */
    pCtx->isFrameBgOpaque = pCtx->bgAlpha == 1.0f;
    lmqGL_glBindFramebuffer(GL_FRAMEBUFFER, pCtx->bbFbo);
    LMQ_GL3_DRAIN(pCtx);
    glClear(GL_COLOR_BUFFER_BIT);
    LMQ_GL3_DRAIN(pCtx);
    lmqGL_glUseProgram(pCtx->sprProgram);
    LMQ_GL3_DRAIN(pCtx);
    glViewport(0, 0, pCtx->c.bbufWidth, pCtx->c.bbufHeight);
    LMQ_GL3_DRAIN(pCtx);
    lmqGL_glBindVertexArray(pCtx->meshVao);
    LMQ_GL3_DRAIN(pCtx);
    lmqGL_glEnableVertexAttribArray(0);
    LMQ_GL3_DRAIN(pCtx);

    resetBatchState(pCtx);

    lmqGL_glActiveTexture(GL_TEXTURE1);
    LMQ_GL3_DRAIN(pCtx);
    lmqGL_glBindBuffer(GL_TEXTURE_BUFFER, pCtx->instanceBuf);
    LMQ_GL3_DRAIN(pCtx);
    glBindTexture(GL_TEXTURE_BUFFER, pCtx->instanceTex);
    LMQ_GL3_DRAIN(pCtx);
    lmqGL_glUniform1i((GLint)pCtx->sprUnfInstanceData, 1);
    LMQ_GL3_DRAIN(pCtx);
    lmqGL_glUniform1i((GLint)pCtx->sprUnfDataOffset, 0);
    LMQ_GL3_DRAIN(pCtx);
    return LMQRV_OK;
}

lmqRV lmqVideo_GL3_drawTile(lmqVideo* pVideo, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoGL3* pCtx = gl3(pVideo);
    lmqLog* pLog = pCtx->c.pLog;
    LMQ_ASSERT_LOG(pLog, pSset != nullptr, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, tile >= 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pCtx->bbFbo != 0, LMQRV_BACKBUFFER_NOT_INITIALIZED);

    stLMQTexture* pTex = nullptr;
    LMQ_CHECK_LOG(pLog, lmqSpriteset_getTexture(&pTex, pSset));
    /* spritesets over one texture object share their batches */
    if (pTex != pCtx->pLastTexture) LMQ_CHECK(switchTexture(pCtx, pTex));
    int tileW = 0;
    int tileH = 0;
    LMQ_CHECK_LOG(pLog, lmqSpriteset_getDimension(&tileW, &tileH, pSset));
    if (!pCtx->pInstanceData) LMQ_CHECK_LOG(pLog, lmqVideo_GL3_getInstanceData(pCtx));
    LMQ_ASSERT_LOG(pLog, pCtx->numObjects < pCtx->maxObjects, LMQRV_INTERNAL_ERROR);

    writeRecord(pCtx, x, y, isFlipped, tileW, tileH, tile);
    if (pCtx->numObjects == pCtx->maxObjects) LMQ_CHECK_LOG(pLog, lmqVideo_GL3_drawInstances(pCtx));
    pCtx->c.totalNumObjects++;
    return LMQRV_OK;
}
