/*
 * OpenGL 3 test support (see gl3Test.h).
 */
#include "gl3Test.h"

#include <gtest/gtest.h>

#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq_int/lmqCtx.h>

namespace gl3test {

namespace {

/* GL's rows start at the bottom; pictures start at the top. */
vtest::Picture readPixels(int width, int height) {
    std::vector<unsigned char> rgba((size_t)width * height * 4);
    // Rows must be exactly width * 4 bytes apart for the row arithmetic below, whatever alignment
    // was set before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    vtest::Picture pic;
    pic.width = width;
    pic.height = height;
    pic.rgb.resize((size_t)width * height * 3);
    for (int y = 0; y < height; y++) {
        // With a height of 120, picture row 0 is taken from GL row 119 and row 119 from GL row 0.
        const unsigned char* pRow = &rgba[(size_t)(height - 1 - y) * width * 4];
        for (int x = 0; x < width; x++) {
            // Alpha is read but dropped, since a picture holds three bytes per pixel.
            for (int c = 0; c < 3; c++) pic.rgb[((size_t)y * width + x) * 3 + c] = pRow[x * 4 + c];
        }
    }
    return pic;
}

}  // namespace

lmqCtx* newContext(int wndWidth, int wndHeight) {
    lmqCtx* ctx = vtest::newContext();
    EXPECT_EQ(lmq_setVideoBackend(ctx, LMQ_VIDEO_GL3), LMQRV_OK);
    // A zero width leaves the window to the test. EXPECT is used because ASSERT cannot return from
    // a function that has a result.
    if (wndWidth > 0) EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, wndWidth, wndHeight, 0, 0), LMQRV_OK);
    return ctx;
}

lmqVideoGL3* videoOf(lmqCtx* ctx) {
    // The cast holds only for a context whose backend is OpenGL 3.
    return (lmqVideoGL3*)ctx->pVideo;
}

vtest::Picture readBackbuffer(lmqCtx* ctx) {
    lmqVideoGL3* pV = videoOf(ctx);
    lmqGL_glBindFramebuffer(GL_FRAMEBUFFER, pV->bbFbo);
    vtest::Picture pic = readPixels(pV->c.bbufWidth, pV->c.bbufHeight);
    // Goes back to the window's framebuffer so that the read leaves no binding to the backbuffer
    // behind.
    lmqGL_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pic;
}

vtest::Picture readWindow(lmqCtx* ctx) {
    lmqVideoGL3* pV = videoOf(ctx);
    int w = 0;
    int h = 0;
    // Asks for the size in pixels, which is what glReadPixels counts in.
    SDL_GL_GetDrawableSize(pV->c.pSDLWindow, &w, &h);
    lmqGL_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    vtest::Picture pic = readPixels(w, h);
    glReadBuffer(GL_BACK);
    return pic;
}

lmqSpriteset* loadSpriteset(lmqCtx* ctx, const std::string& name, const std::vector<unsigned char>& bmp, int w,
                            int h, int colorKey) {
    // The file must exist before the load below, whose texture index then feeds the spriteset.
    vtest::writeAsset(name, bmp);
    std::string file = vtest::asset(name);
    int index = -1;
    EXPECT_EQ(lmq_loadTexture(&index, ctx, file.c_str(), (int)file.size(), colorKey), LMQRV_OK);
    lmqSpriteset* pSset = nullptr;
    EXPECT_EQ(lmq_createSpritesetCached(&pSset, ctx, index, w, h), LMQRV_OK);
    return pSset;
}

}  // namespace gl3test
