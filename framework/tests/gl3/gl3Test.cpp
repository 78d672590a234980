/*
 * OpenGL 3 test support (see gl3Test.h).
 */
#include "gl3Test.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <Lumaq/lmqCamera.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq_int/lmqCtx.h>

namespace gl3test {

namespace {

/* GL's rows start at the bottom; pictures start at the top. */
vtest::Picture readPixels(int width, int height) {
    std::vector<unsigned char> rgba((size_t)width * height * 4);
    // The offsets below assume rows of exactly width * 4 bytes. An alignment of 8 left set
    // elsewhere would pad a 161-pixel row from 644 to 648.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Also reports an error that was already pending before this read, such as one left by the
    // scene.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    vtest::Picture pic;
    pic.width = width;
    pic.height = height;
    pic.rgb.resize((size_t)width * height * 3);
    for (int y = 0; y < height; y++) {
        // For height 120, picture row 0 comes from GL row 119. The copy below drops alpha.
        const unsigned char* pRow = &rgba[(size_t)(height - 1 - y) * width * 4];
        for (int x = 0; x < width; x++) {
            for (int c = 0; c < 3; c++) pic.rgb[((size_t)y * width + x) * 3 + c] = pRow[x * 4 + c];
        }
    }
    return pic;
}

}  // namespace

lmqCtx* newContext(int wndWidth, int wndHeight) {
    lmqCtx* ctx = vtest::newContext();
    // The backend has to be set before a window opens. With wndWidth 0 no window is opened, which
    // leaves showScene free to set a backend of its own.
    EXPECT_EQ(lmq_setVideoBackend(ctx, LMQ_VIDEO_GL3), LMQRV_OK);
    if (wndWidth > 0) EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, wndWidth, wndHeight, 0, 0), LMQRV_OK);
    return ctx;
}

lmqVideoGL3* videoOf(lmqCtx* ctx) {
    // An unchecked cast: valid only while the context's video object belongs to the OpenGL 3
    // backend.
    return (lmqVideoGL3*)ctx->pVideo;
}

vtest::Picture readBackbuffer(lmqCtx* ctx) {
    lmqVideoGL3* pV = videoOf(ctx);
    // GL_FRAMEBUFFER binds for both drawing and reading, so framebuffer 0 is bound again after the
    // read. The size is the backbuffer's, not the window's.
    lmqGL_glBindFramebuffer(GL_FRAMEBUFFER, pV->bbFbo);
    vtest::Picture pic = readPixels(pV->c.bbufWidth, pV->c.bbufHeight);
    lmqGL_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pic;
}

vtest::Picture readWindow(lmqCtx* ctx) {
    lmqVideoGL3* pV = videoOf(ctx);
    int w = 0;
    int h = 0;
    // Asks for the size in pixels, which can differ from the window size on high-DPI displays.
    SDL_GL_GetDrawableSize(pV->c.pSDLWindow, &w, &h);
    // Must come before glReadBuffer, which acts on the bound framebuffer; GL_BACK is valid only
    // for the default one.
    lmqGL_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    vtest::Picture pic = readPixels(w, h);
    glReadBuffer(GL_BACK);
    return pic;
}

vtest::Picture readShownWindow(lmqCtx* ctx) {
    // The function table tells which backend is active, so the cast in videoOf is reached only for
    // an OpenGL 3 record.
    if (ctx->videoFuncs.lmqVideo_getDrawInfo == &lmqVideo_GL3_getDrawInfo) return readWindow(ctx);
    lmqVideoCommon* pC = lmqVideoShared_common(ctx->pVideo);
    SDL_Renderer* pRenderer = SDL_GetRenderer(pC->pSDLWindow);
    vtest::Picture pic;
    EXPECT_EQ(SDL_GetRendererOutputSize(pRenderer, &pic.width, &pic.height), 0);
    pic.rgb.resize((size_t)pic.width * pic.height * 3);
    // SDL returns the top row first, so no flip is needed here. The pitch of width * 3 matches the
    // tightly packed rgb array.
    EXPECT_EQ(SDL_RenderReadPixels(pRenderer, nullptr, SDL_PIXELFORMAT_RGB24, pic.rgb.data(), pic.width * 3), 0)
        << SDL_GetError();
    return pic;
}

vtest::Picture showScene(lmqCtx* ctx, lmqVideoBackend backend, int wndWidth, int wndHeight,
                         const std::function<void(lmqCtx*)>& scene) {
    vtest::Picture pic;
    EXPECT_EQ(lmq_setVideoBackend(ctx, backend), LMQRV_OK);
    EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, wndWidth, wndHeight, 0, 0), LMQRV_OK);
    // If no window came up, the scene is skipped and the empty picture is returned, after the
    // failed expectation has been recorded.
    if (ctx->pVideo && lmqVideoShared_common(ctx->pVideo)->pSDLWindow) {
        scene(ctx);
        pic = readShownWindow(ctx);
    }
    // Freed through the active backend's own table, since the record differs by backend. This must
    // follow the read, which needs the window.
    if (ctx->pVideo) EXPECT_EQ(ctx->videoFuncs.lmqVideo_free(&ctx->pVideo), LMQRV_OK);
    if (ctx->pCamera) EXPECT_EQ(lmqCamera_free(&ctx->pCamera), LMQRV_OK);
    return pic;
}

// Pass an empty *pWhere: positions are appended to it, while a size mismatch overwrites it.
int countDifferences(const vtest::Picture& a, const vtest::Picture& b, std::string* pWhere) {
    if (a.width != b.width || a.height != b.height) {
        *pWhere = "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
                  std::to_string(b.width) + "x" + std::to_string(b.height);
        // The larger area counts as different: 160x120 against 161x121 gives 19481.
        return std::max(a.width * a.height, b.width * b.height);
    }
    int n = 0;
    for (int y = 0; y < a.height; y++) {
        for (int x = 0; x < a.width; x++) {
            if (a.at(x, y) == b.at(x, y)) continue;
            // Only the first four positions are listed, but n keeps counting.
            if (n++ < 4) *pWhere += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
        }
    }
    return n;
}

// Writes the fixture to disk first because lmq_loadTexture takes a file name. EXPECT is used since
// a fatal ASSERT can't be used in a function that returns a value.
static int loadTextureAsset(lmqCtx* ctx, const std::string& name, const std::vector<unsigned char>& bmp,
                            int colorKey) {
    vtest::writeAsset(name, bmp);
    std::string file = vtest::asset(name);
    int index = -1;
    EXPECT_EQ(lmq_loadTexture(&index, ctx, file.c_str(), (int)file.size(), colorKey), LMQRV_OK);
    return index;
}

lmqSpriteset* loadOwnSpriteset(lmqCtx* ctx, const std::string& name, const std::vector<unsigned char>& bmp, int w,
                               int h, int colorKey) {
    int index = loadTextureAsset(ctx, name, bmp, colorKey);
    lmqSpriteset* pSset = nullptr;
    EXPECT_EQ(lmqSpriteset_getNew(&pSset), LMQRV_OK);
    // Builds the spriteset in two steps on the cached texture index, and the caller owns the
    // result.
    EXPECT_EQ(lmqSpriteset_initCached(pSset, ctx, index, w, h), LMQRV_OK);
    return pSset;
}

lmqSpriteset* loadSpriteset(lmqCtx* ctx, const std::string& name, const std::vector<unsigned char>& bmp, int w,
                            int h, int colorKey) {
    int index = loadTextureAsset(ctx, name, bmp, colorKey);
    lmqSpriteset* pSset = nullptr;
    // Here the library creates the spriteset in one call, so pSset starts as null and is filled in
    // by it.
    EXPECT_EQ(lmq_createSpritesetCached(&pSset, ctx, index, w, h), LMQRV_OK);
    return pSset;
}

}  // namespace gl3test
