// The camera: dead-zone following, world clamping (a small world stays
// centred), screen-to-world bounds, the box test, and the context calls.
#include <gtest/gtest.h>

#include <climits>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqCamera_int.h>

#include "videoTest.h"

namespace {

// A 160 x 120 view over a 320 x 240 world with the dead zone (60, 40, 40, 40).
lmqCamera followingCamera() {
    // Filled in by hand, so these tests need no context or window. World and dead zone start out
    // equal to the view, and the two setters then bring in the values under test.
    lmqCamera cam{};
    cam.viewWidth = 160;
    cam.viewHeight = 120;
    cam.worldWidth = 160;
    cam.worldHeight = 120;
    cam.deadWidth = 160;
    cam.deadHeight = 120;
    EXPECT_EQ(lmqCamera_setWorldDimensions(&cam, 320, 240), LMQRV_OK);
    EXPECT_EQ(lmqCamera_setDeadzone(&cam, 60, 40, 40, 40), LMQRV_OK);
    return cam;
}

}  // namespace

// The zone covers screen x 60 to 100 and y 40 to 80. A point past its far edge pulls the camera
// until it lies on that edge: 200 - 100 = 100 and 100 - 80 = 20. For (310, 230) this gives (210,
// 150), which the world limits to (160, 120). The clamped rows report LMQRV_CAMERA_DIDNT_MOVE
// although the position changed, so callers cannot take that code to mean an unchanged camera.
TEST(Camera, FollowsThroughTheDeadZone) {
    struct Case {
        int fromX, fromY, pointX, pointY;
        lmqRV rv;
        int x, y;
    } cases[] = {
        {0, 0, 200, 100, LMQRV_CAMERA_MOVED, 100, 20},
        {100, 20, 200, 100, LMQRV_CAMERA_DIDNT_MOVE, 100, 20},
        {0, 0, 310, 230, LMQRV_CAMERA_DIDNT_MOVE, 160, 120},  // clamped last
        {0, 0, 90, 70, LMQRV_CAMERA_DIDNT_MOVE, 0, 0},        // inside the dead zone
        {0, 0, 100, 60, LMQRV_CAMERA_DIDNT_MOVE, 0, 0},       // exactly on its edge
        {160, 120, INT_MIN, INT_MIN, LMQRV_CAMERA_DIDNT_MOVE, 0, 0},
        {0, 0, INT_MAX, INT_MAX, LMQRV_CAMERA_DIDNT_MOVE, 160, 120},
    };
    for (const Case& c : cases) {
        // A new camera per row, so no row starts from the position the previous one reached.
        lmqCamera cam = followingCamera();
        cam.x = c.fromX;
        cam.y = c.fromY;
        EXPECT_EQ(lmqCamera_centerAtPoint(&cam, c.pointX, c.pointY), c.rv) << c.pointX << "," << c.pointY;
        EXPECT_EQ(cam.x, c.x) << c.pointX;
        EXPECT_EQ(cam.y, c.y) << c.pointY;
    }
}

TEST(Camera, WorldSmallerThanTheViewStaysCentred) {
    lmqCamera cam = followingCamera();
    ASSERT_EQ(lmqCamera_setWorldDimensions(&cam, 100, 240), LMQRV_OK);
    // (100 - 160) / 2 = -30, set by lmqCamera_setWorldDimensions itself before any centring call.
    EXPECT_EQ(cam.x, -30);
    // The points run from x = 50 to 113 and cross the dead zone's right edge at 70, so the
    // following rule is at work and must still lose to the centring.
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(lmqCamera_centerAtPoint(&cam, 50 + i * 7, 60), LMQRV_CAMERA_DIDNT_MOVE);
        EXPECT_EQ(cam.x, -30) << "stable over every centring call";
    }
    // Without a world the world is the view: centring never moves it.
    lmqCamera fresh{};
    fresh.viewWidth = fresh.worldWidth = fresh.deadWidth = 160;
    fresh.viewHeight = fresh.worldHeight = fresh.deadHeight = 120;
    lmqCamera_centerAtPoint(&fresh, 1000, -1000);
    // Checks both coordinates in one comparison.
    EXPECT_EQ(fresh.x * 1000 + fresh.y, 0);
}

TEST(Camera, DeadZoneAndWorldCodes) {
    lmqCamera cam = followingCamera();
    EXPECT_EQ(lmqCamera_setDeadzone(&cam, 0, 0, 161, 10), LMQRV_CAMERA_INVALID_WIDTH);
    EXPECT_EQ(lmqCamera_setDeadzone(&cam, 0, 0, 10, 121), LMQRV_CAMERA_INVALID_HEIGHT);
    // Offset plus width exceeds int here, so the sum has to be judged without wrapping into a
    // small or negative number.
    EXPECT_EQ(lmqCamera_setDeadzone(&cam, INT_MAX, 0, INT_MAX, 10), LMQRV_CAMERA_INVALID_WIDTH);
    EXPECT_EQ(lmqCamera_setDeadzone(&cam, -1, 0, 10, 10), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqCamera_setDeadzone(&cam, 0, 0, 5, 5), LMQRV_OK);
    EXPECT_EQ(cam.deadWidth, 2);
    EXPECT_EQ(lmqCamera_setWorldDimensions(&cam, 0, 10), LMQRV_ARGUMENTS_BAD);
    // All fields are zero, and that is the state the calls report as not initialized. A null
    // camera gets a different code.
    lmqCamera bare{};
    EXPECT_EQ(lmqCamera_setWorldDimensions(&bare, 10, 10), LMQRV_CAMERA_NOT_INITIALIZED);
    EXPECT_EQ(lmqCamera_centerAtPoint(&bare, 0, 0), LMQRV_CAMERA_NOT_INITIALIZED);
    EXPECT_EQ(lmqCamera_centerAtPoint(nullptr, 0, 0), LMQRV_ARGUMENTS_BAD);
}

// The bounds apply to the point before the camera is added: at camera (160, 120) the point (10,
// 10) becomes (170, 130), beyond 160 x 120, and is still accepted. The converted values are
// written even when the point is refused, and a sum past INT_MAX stays at INT_MAX.
TEST(Camera, ScreenToWorldJudgesTheScreenPoint) {
    struct Case {
        int camX, camY, x, y;
        lmqRV rv;
        int wx, wy;
    } cases[] = {
        {160, 120, 10, 10, LMQRV_OK, 170, 130},
        {0, 0, 160, 120, LMQRV_OK, 160, 120},  // bounds inclusive
        {0, 0, 161, 0, LMQRV_CAMERA_POINTER_OUT_OF_SCREEN, 161, 0},
        {0, 0, -1, 0, LMQRV_CAMERA_POINTER_OUT_OF_SCREEN, -1, 0},
        {160, 0, INT_MAX, 0, LMQRV_CAMERA_POINTER_OUT_OF_SCREEN, INT_MAX, 0},  // saturates
    };
    for (const Case& c : cases) {
        lmqCamera cam = followingCamera();
        cam.x = c.camX;
        cam.y = c.camY;
        // The call overwrites its arguments, so copies go in and the row stays intact for the
        // messages.
        int x = c.x, y = c.y;
        EXPECT_EQ(lmqCamera_screenToWorld(&x, &y, &cam), c.rv) << c.x;
        EXPECT_EQ(x, c.wx) << c.x;
        EXPECT_EQ(y, c.wy) << c.x;
    }
}

// The view spans x 100 to 260 and y 50 to 170. A box at y = 42 with height 8 ends on 50 and
// counts; one at 171 starts past 170 and does not. Positions are long long so that a value such as
// INT_MAX + 50 arrives unwrapped. The INT_MIN row ends at INT_MIN + INT_MAX = -1, left of the
// view.
TEST(Camera, BoxTestCountsTouchingEdges) {
    lmqCamera cam = followingCamera();
    cam.x = 100;
    cam.y = 50;
    struct Case {
        long long x, y;
        int w, h;
        lmqRV rv;
    } cases[] = {
        {92, 60, 8, 8, LMQRV_TRUE},    // ends exactly at the left edge
        {91, 60, 8, 8, LMQRV_FALSE},
        {260, 60, 8, 8, LMQRV_TRUE},   // starts exactly at the right edge
        {261, 60, 8, 8, LMQRV_FALSE},
        {120, 42, 8, 8, LMQRV_TRUE},
        {120, 171, 8, 8, LMQRV_FALSE},
        {(long long)INT_MAX + 50, 60, 8, 8, LMQRV_FALSE},
        {INT_MIN, 60, INT_MAX, 8, LMQRV_FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(lmqCamera_isBoxInside(&cam, c.x, c.y, c.w, c.h), c.rv) << c.x << "," << c.y;
    lmqCamera bare{};
    EXPECT_EQ(lmqCamera_isBoxInside(&bare, 0, 0, 1, 1), LMQRV_CAMERA_NOT_INITIALIZED);
}

// The context has no camera until lmq_initGameWindow makes one. That camera goes with the context,
// while the one from lmqCamera_getNew must be freed by the test.
TEST(Camera, ContextCallsAndLifetime) {
    lmqCtx* ctx = vtest::newContext();
    lmqCamera* cam = nullptr;
    int x = 0, y = 0;
    EXPECT_EQ(lmq_getCamera(&cam, ctx), LMQRV_CAMERA_NOT_INITIALIZED);
    EXPECT_EQ(lmq_getCameraPosition(&x, &y, ctx), LMQRV_CAMERA_NOT_INITIALIZED);
    EXPECT_EQ(lmq_getCamera(&cam, nullptr), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, 480, 0, 0), LMQRV_OK);
    ASSERT_EQ(lmq_getCamera(&cam, ctx), LMQRV_OK);
    EXPECT_EQ(lmqCamera_getNew(&cam), LMQRV_ARGUMENTS_BAD) << "a set pointer is refused, not leaked";
    lmqCamera* other = nullptr;
    ASSERT_EQ(lmqCamera_getNew(&other), LMQRV_OK);
    // The limit is the 160 x 120 game size, not the 640 x 480 window.
    EXPECT_EQ(lmqCamera_init(other, ctx, 161, 120), LMQRV_CAMERA_INVALID_WIDTH);
    EXPECT_EQ(lmqCamera_init(other, ctx, 160, 121), LMQRV_CAMERA_INVALID_HEIGHT);
    EXPECT_EQ(lmqCamera_init(other, ctx, 0, 120), LMQRV_ARGUMENTS_BAD);
    // The three refused calls must leave the camera uninitialized.
    EXPECT_EQ(lmqCamera_getDimensions(&x, &y, other), LMQRV_CAMERA_NOT_INITIALIZED);
    lmqCamera_free(&other);
    EXPECT_EQ(other, nullptr);
    lmq_free(&ctx);
}
