// The game's pure rules: type names, the pointer angle, the stir and shake
// recogniser and the recipe's speed-up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gesture.h"
#include "recipeScroll.h"
#include "type.h"

namespace {

// Owns one recogniser for the length of a test, so it is freed even when an ASSERT leaves the test
// early.
struct Gesture {
    gesture* g = nullptr;
    Gesture() { EXPECT_EQ(gesture_getNew(&g), LMQRV_OK); }
    ~Gesture() { gesture_free(&g); }
    std::vector<int> report() {
        // Filled with -1, which is no type value, so a slot left unwritten shows up. The slots are
        // counter-clockwise, clockwise, vertical and horizontal.
        std::vector<int> r(4, -1);
        EXPECT_EQ(gesture_getCurrentGesture(r.data(), g), LMQRV_OK);
        return r;
    }
};

// Samples around the screen centre, `turns` turns, positive counter-clockwise
// on the screen (y grows downward).
void circle(gesture* g, double turns, int steps) {
    // Takes steps + 1 samples, since the first only sets the starting point at (110, 60). The y
    // term is subtracted because screen y grows downward.
    for (int i = 0; i <= steps; i++) {
        double a = 2 * M_PI * turns * i / steps;
        gesture_sample(g, 80 + (int)std::lround(30 * std::cos(a)), 60 - (int)std::lround(30 * std::sin(a)));
    }
}

}  // namespace

TEST(Type, NamesCompareExactly) {
    const struct {
        const char* name;
        lmqRV rv;
        int type;
    } cases[] = {{"cauldron", LMQRV_OK, 0},        {"rat_tail", LMQRV_OK, 1},       {"mushroom", LMQRV_OK, 8},
                 {"rotate_cw", LMQRV_OK, 9},       {"move_vertical", LMQRV_OK, 13}, {"Eye", LMQRV_INVALID_INDEX, 99},
                 {"eye ", LMQRV_INVALID_INDEX, 99}, {"", LMQRV_INVALID_INDEX, 99}};
    for (const auto& c : cases) {
        // Starts at 99 so that the failing cases also prove the out-parameter is left untouched.
        int type = 99;
        EXPECT_EQ(type_getHandle(&type, c.name), c.rv) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }
    int type = 99;
    EXPECT_EQ(type_getHandle(&type, nullptr), LMQRV_ARGUMENTS_BAD);
}

TEST(Gesture, AngleRunsCounterClockwiseFromTheRight) {
    const struct {
        int x, y;
        double angle;
    } cases[] = {{80, 60, 4.7123889}, {80, 10, 1.5707963}, {80, 100, 4.7123889}, {130, 60, 0.0},
                 {20, 60, 3.1415926}, {90, 50, 0.7853981}, {70, 50, 2.3561944}, {70, 70, 3.9269907},
                 {90, 70, 5.4977870}};
    for (const auto& c : cases) EXPECT_NEAR(gesture_angle(c.x, c.y), c.angle, 1e-6) << c.x << "," << c.y;
}

TEST(Gesture, MoreThanOneTurnIsAStir) {
    const struct {
        // The 0.9 and 1.1 cases bracket the full turn from both sides, and the slot for the
        // opposite direction must stay at T_NONE.
        double turns;
        int ccw, cw;
    } cases[] = {{1.1, T_ROTATE_CCW, T_NONE}, {-1.1, T_NONE, T_ROTATE_CW}, {0.9, T_NONE, T_NONE}, {-0.9, T_NONE, T_NONE}};
    for (const auto& c : cases) {
        Gesture g;
        circle(g.g, c.turns, 80);
        std::vector<int> r = g.report();
        EXPECT_EQ(r[0], c.ccw) << c.turns;
        EXPECT_EQ(r[1], c.cw) << c.turns;
    }
}

TEST(Gesture, TurningBackFourTimesForgetsTheTurn) {
    Gesture g;
    // Half a turn leaves the pointer at (50, 60), with a rotation of about pi, hence the bound of
    // 3.0.
    circle(g.g, 0.5, 20);
    EXPECT_GT(g.g->rotation, 3.0);
    // Holding still never resets it.
    for (int i = 0; i < 10; i++) gesture_sample(g.g, g.g->lastX, g.g->lastY);
    EXPECT_GT(g.g->rotation, 3.0);
    // Three samples against the turn are tolerated, the fourth resets.
    int x = g.g->lastX, y = g.g->lastY;  // left of the centre: moving up turns clockwise
    const int back[][2] = {{x, y - 3}, {x, y - 6}, {x, y - 9}};
    for (const auto& p : back) gesture_sample(g.g, p[0], p[1]);
    EXPECT_GT(g.g->rotation, 3.0);
    gesture_sample(g.g, x, y - 12);
    EXPECT_EQ(g.g->rotation, 0.0);
}

TEST(Gesture, ShakesNeedBothDirections) {
    Gesture g;
    // x stays at 40, so the movement is purely vertical: 20 pixels up here, then 40 down below.
    const int up[] = {60, 50, 40};
    for (int y : up) gesture_sample(g.g, 40, y);
    std::vector<int> r = g.report();
    EXPECT_EQ(r[2], T_NONE) << "only up so far";
    gesture_sample(g.g, 40, 60);
    gesture_sample(g.g, 40, 80);
    r = g.report();
    EXPECT_EQ(r[2], T_MOVE_VERTICAL);
    EXPECT_EQ(r[3], T_NONE);

    ASSERT_EQ(gesture_reset(g.g), LMQRV_OK);
    // A reset must clear what was recognised as well as the movement in progress.
    EXPECT_EQ(g.report(), (std::vector<int>{T_NONE, T_NONE, T_NONE, T_NONE}));
    // Runs right, left and right again at a fixed y.
    const int sideways[] = {20, 40, 60, 30, 0, 30, 60};
    for (int x : sideways) gesture_sample(g.g, x, 100);
    EXPECT_EQ(g.report()[3], T_MOVE_HORIZONTAL);
}

TEST(Recipe, ScrollSpeedsUpOnePixelPerSecondEverySecond) {
    // No tilemaps are needed, because recipeScroll_advance touches only y and speed.
    recipeScroll s = {};
    s.y = 64;
    s.speed = -8;
    // At 60 steps per second: 17, 17, 16 ms.
    const int pattern[] = {17, 17, 16};
    int step = 0, firstOpen = -1;
    // Going from -8 to -64 at one per second takes 56 seconds; the 57th shows that the speed then
    // holds.
    for (int t = 0; t < 57 * 60; t++) {
        int y = recipeScroll_advance(&s, pattern[t % 3]);
        // The same bound recipeScroll_update uses before it starts reading steps.
        if (firstOpen < 0 && y <= 51) firstOpen = step;
        step++;
        if (t == 10 * 60 - 1) {
            EXPECT_NEAR(s.speed, -18.0, 0.05);
        }
    }
    // The column has 12 pixels to cover: 8t + t*t/2 = 12 gives t of about 1.38 seconds.
    EXPECT_NEAR(firstOpen / 60.0, 1.4, 0.1);
    EXPECT_LE(s.speed, -64.0);
    // The speed may overshoot the limit by less than the longest step, 17 ms.
    EXPECT_GT(s.speed, -64.0 - 0.017);
}
