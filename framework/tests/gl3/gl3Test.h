/*
 * OpenGL 3 test support: a context on the OpenGL 3 backend with a window over
 * a 160 x 120 backbuffer, its backend record, and pixels read back from the
 * backbuffer framebuffer or the window with glReadPixels.
 */
#ifndef LMQ_GL3_TEST_H
#define LMQ_GL3_TEST_H

#include <functional>
#include <string>

#include "../../src/core/video/opengl3/lmqVideo_opengl3_int.h"
#include "videoTest.h"

namespace gl3test {

/* lmq_init, the OpenGL 3 backend, and (unless wndWidth is 0) a window. */
lmqCtx* newContext(int wndWidth = 640, int wndHeight = 480);
lmqVideoGL3* videoOf(lmqCtx* ctx);

/* The backbuffer framebuffer, top row first, as RGB. */
vtest::Picture readBackbuffer(lmqCtx* ctx);
/* The window's last presented frame, top row first: read from the back
   buffer, which Mesa's software drivers keep across a swap (reading the
   front buffer gives nothing under Xvfb). */
vtest::Picture readWindow(lmqCtx* ctx);

/* The window of either backend after its last frame, top row first: the
   SDL2 backend's through its renderer, the OpenGL 3 backend's as readWindow. */
vtest::Picture readShownWindow(lmqCtx* ctx);
/* Opens a window of the given size over a 160 x 120 backbuffer on the
   backend, runs the scene (its frames and textures), reads the window and
   closes the video object again, so one context can show the same scene on
   both backends. */
vtest::Picture showScene(lmqCtx* ctx, lmqVideoBackend backend, int wndWidth, int wndHeight,
                         const std::function<void(lmqCtx*)>& scene);
/* Pixels that differ between two pictures of one size (all of them when the
   sizes differ); the first few are described in *pWhere. */
int countDifferences(const vtest::Picture& a, const vtest::Picture& b, std::string* pWhere);

/* A spriteset of the scene's own (freed by the caller with lmqSpriteset_free)
   of w x h tiles over a freshly loaded BMP fixture. */
lmqSpriteset* loadOwnSpriteset(lmqCtx* ctx, const std::string& name, const std::vector<unsigned char>& bmp, int w,
                               int h, int colorKey = 0xff00ff);

/* A spriteset of w x h tiles over a freshly loaded BMP fixture. */
lmqSpriteset* loadSpriteset(lmqCtx* ctx, const std::string& name, const std::vector<unsigned char>& bmp, int w,
                            int h, int colorKey = 0xff00ff);

}  // namespace gl3test

#endif
