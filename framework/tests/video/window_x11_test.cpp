// Under a real X server: the fullscreen round trip keeps the windowed size.
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL.h>

#include <Lumaq/lumaq.h>
#include <Lumaq/core/lmqEvent_bkend.h>
#include <Lumaq_int/lmqCtx.h>

#include "../../src/core/video/lmqVideo_shared.h"
#include "videoTest.h"

namespace {

struct Box {
    int x, y, w, h, zoom;
    bool operator==(const Box& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h && zoom == o.zoom;
    }
};
Box letterbox(lmqCtx* ctx) {
    lmqVideoCommon* c = lmqVideoShared_common(ctx->pVideo);
    return Box{c->scrPosX, c->scrPosY, c->scrWidth, c->scrHeight, c->scrZoom};
}

}  // namespace

// A real window manager reports the switch to fullscreen as a resize; the
// windowed size must survive the framework's event pump handling it.
TEST(WindowX11, FullscreenRoundTripKeepsTheWindowedSize) {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
    lmqCtx* ctx = vtest::newContext();
    ASSERT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, 480, 1, 0), LMQRV_OK);
    ASSERT_EQ(lmq_setFullscreen(ctx), LMQRV_OK);
    lmqEvent* events = nullptr;
    ASSERT_EQ(lmq_getEventCtx(&events, ctx), LMQRV_OK);
    for (int i = 0; i < 20; i++) {
        SDL_Delay(10);
        ASSERT_EQ(lmqEvent_processQueued(events, ctx), LMQRV_OK);
    }
    ASSERT_EQ(lmq_setWindowed(ctx), LMQRV_OK);
    EXPECT_EQ(letterbox(ctx), (Box{0, 0, 640, 480, 4}));
    int w = 0, h = 0;
    EXPECT_EQ(ctx->videoFuncs.lmqVideo_getDimensions(&w, &h, ctx->pVideo), LMQRV_OK);
    EXPECT_EQ(w * 10000 + h, 6400480);
    lmq_free(&ctx);
}
