// Window events reach the window calls: the pointer follows mouse motion in
// backbuffer pixels through the letterbox, and a resize is applied.
#include "eventsTestSupport.h"

#include <Lumaq/lmqInput.h>
#include <Lumaq/lmqWindow.h>

namespace {

struct WindowEvents : LiveContext {
    void SetUp() override {
        LiveContext::SetUp();
        ASSERT_EQ(LMQRV_OK, lmq_initGameWindow(ctx, 160, 120, 700, 480, 1, 0));
    }
    void pushMotion(int x, int y) {
        SDL_Event ev = {};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = x;
        ev.motion.y = y;
        ASSERT_EQ(1, SDL_PushEvent(&ev));
    }
    std::pair<int, int> pointer() {
        int x = -1, y = -1;
        EXPECT_EQ(LMQRV_OK, lmqInput_getPointerPosition(&x, &y, input()));
        return {x, y};
    }
};

}  // namespace

TEST_F(WindowEvents, MotionSetsThePointerInBackbufferPixels) {
    // 700 x 480 shows the backbuffer 4 times enlarged, 30 pixels in from the left.
    const struct {
        int wx, wy, bx, by;
    } cases[] = {{30, 0, 0, 0}, {30 + 4 * 80, 4 * 60, 80, 60}, {30 + 4 * 159 + 3, 4 * 119 + 3, 159, 119},
                 {30 + 4 * 10 + 1, 4 * 20 + 2, 10, 20}};
    for (const auto& c : cases) {
        pushMotion(c.wx, c.wy);
        ASSERT_EQ(LMQRV_OK, drain());
        EXPECT_EQ(pointer(), std::make_pair(c.bx, c.by)) << c.wx << "," << c.wy;
    }
}

TEST_F(WindowEvents, ResizeIsAppliedToTheWindow) {
    SDL_Event ev = {};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_RESIZED;
    ev.window.windowID = 0;
    ev.window.data1 = 800;
    ev.window.data2 = 600;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
    ASSERT_EQ(LMQRV_OK, drain());
    int w = 0, h = 0;
    ASSERT_EQ(LMQRV_OK, ctx->videoFuncs.lmqVideo_getDimensions(&w, &h, ctx->pVideo));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(800, 600));
    // The letterbox follows: 800 x 600 shows it 5 times enlarged from 0, 0.
    pushMotion(400, 300);
    ASSERT_EQ(LMQRV_OK, drain());
    EXPECT_EQ(pointer(), std::make_pair(80, 60));
}
