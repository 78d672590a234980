/*
 * Frame animation: frame timing at 17 ms steps, looping and finishing, the
 * zero-delay rate, check order, and counters that must not run away.
 */
#include <gtest/gtest.h>

#include <climits>

#include <Lumaq_int/lmqAnimation_int.h>

#include "toolkitFakes.h"

namespace {

// Runs frame animations on a fake time source and checks the shown frame, the change and loop
// flags and the counters after each update. The fixture resets the shared fake world before a test
// and takes an environment from it, which updateWith uses to read the step time. An animation must
// be initialised before it is updated or read, and cleaned before it is initialised again. Some
// tests write fields directly to reach states that would take too many updates. The wrapper frees
// its animation at scope exit.
struct Anim {
    lmqAnimation* p = nullptr;
    Anim() { EXPECT_EQ(lmqAnimation_getNew(&p), LMQRV_OK); }
    ~Anim() { lmqAnimation_free(&p); }
};

int frameOf(lmqAnimation* p) {
    int f = -1;
    EXPECT_EQ(lmqAnimation_getFrame(&f, p), LMQRV_OK);
    return f;
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        env = fake::env();
    }
    // Held by value, so a test can copy it and clear the context in the copy without disturbing
    // its own calls.
    lmqToolkitEnv env;
};

// Ten frames per second means 100 ms per frame. Six steps of 17 ms give 102, so the frame changes
// at step 6 and 2 ms carry over. The totals 204 at step 12 and 306 at step 18 pass the next two
// borders, and the third change wraps to the first frame.
TEST_F(AnimationTest, ThreeFramesAtTenPerSecondLoopAtStepEighteen) {
    int frames[] = {20, 21, 22};
    Anim a;
    ASSERT_EQ(lmqAnimation_init(a.p, frames, 3, 10, 1), LMQRV_OK);
    for (int step = 1; step <= 20; step++) {
        ASSERT_EQ(lmqAnimation_updateWith(a.p, &env), LMQRV_OK);
        int expected = step < 6 ? 20 : step < 12 ? 21 : step < 18 ? 22 : 20;
        EXPECT_EQ(frameOf(a.p), expected) << "step " << step;
        bool changes = step == 6 || step == 12 || step == 18;
        // The "just" flags hold for one update only, while didLoop stays true from the first wrap
        // on.
        EXPECT_EQ(lmqAnimation_didJustChangeFrame(a.p), changes ? LMQRV_TRUE : LMQRV_FALSE) << step;
        EXPECT_EQ(lmqAnimation_didJustLoop(a.p), step == 18 ? LMQRV_TRUE : LMQRV_FALSE) << step;
        EXPECT_EQ(lmqAnimation_didLoop(a.p), step >= 18 ? LMQRV_TRUE : LMQRV_FALSE) << step;
    }
    EXPECT_EQ(a.p->accTime, 340 - 300) << "time carries over past each frame";
    EXPECT_EQ(lmqAnimation_didFinish(a.p), LMQRV_ARGUMENTS_BAD) << "a looping animation never finishes";
}

// After the 18th step the wrap is counted but the index stays on the last frame. The loop count
// thus doubles as the finished mark of a non-looping animation.
TEST_F(AnimationTest, NonLoopingAnimationStopsOnItsLastFrame) {
    int frames[] = {20, 21, 22};
    Anim a;
    ASSERT_EQ(lmqAnimation_init(a.p, frames, 3, 10, 0), LMQRV_OK);
    for (int step = 1; step <= 18; step++) ASSERT_EQ(lmqAnimation_updateWith(a.p, &env), LMQRV_OK);
    EXPECT_EQ(a.p->index, 2);
    EXPECT_EQ(frameOf(a.p), 22);
    EXPECT_EQ(lmqAnimation_didFinish(a.p), LMQRV_TRUE);
    EXPECT_EQ(lmqAnimation_didJustLoop(a.p), LMQRV_TRUE);
    int acc = a.p->accTime;
    EXPECT_EQ(lmqAnimation_updateWith(a.p, &env), LMQRV_ANIMATION_ALREADY_FINISHED);
    EXPECT_EQ(lmqAnimation_didJustLoop(a.p), LMQRV_TRUE) << "a refused update leaves the flags";
    EXPECT_EQ(a.p->accTime, acc);
    // Reset makes a finished animation usable again by clearing the loop count that marked it as
    // done.
    ASSERT_EQ(lmqAnimation_reset(a.p), LMQRV_OK);
    EXPECT_EQ(lmqAnimation_didFinish(a.p), LMQRV_FALSE);
    EXPECT_EQ(lmqAnimation_didJustChangeFrame(a.p), 0) << "neither true nor false after a reset";
    EXPECT_EQ(lmqAnimation_didJustLoop(a.p), LMQRV_FALSE);
}

// A single frame accepts rate 0, and 2000 per second gives 1000 / 2000 = 0 in whole milliseconds.
// Both mean one frame per update, with the elapsed time discarded instead of stored.
TEST_F(AnimationTest, ZeroDelayAdvancesOneFramePerUpdateWithoutHoardingTime) {
    struct Case {
        int numFrames, fps, doLoop;
    } cases[] = {{1, 0, 1}, {3, 2000, 1}};
    for (const Case& c : cases) {
        int frames[] = {5, 6, 7};
        Anim a;
        ASSERT_EQ(lmqAnimation_init(a.p, frames, c.numFrames, c.fps, c.doLoop), LMQRV_OK);
        EXPECT_EQ(a.p->delay, 0);
        for (int step = 1; step <= 7; step++) {
            ASSERT_EQ(lmqAnimation_updateWith(a.p, &env), LMQRV_OK);
            EXPECT_EQ(frameOf(a.p), frames[step % c.numFrames]) << c.fps << " step " << step;
            // True for the single frame as well: stepping from the only frame back to itself
            // counts as a change.
            EXPECT_EQ(lmqAnimation_didJustChangeFrame(a.p), LMQRV_TRUE);
            EXPECT_EQ(a.p->accTime, 0);
        }
        // Three frames wrap at steps 3 and 6, so seven updates give 7 / 3 = 2 loops; a single
        // frame wraps on each of the seven.
        EXPECT_EQ(a.p->loopCount, 7 / c.numFrames);
    }

    int single = 9;
    Anim once;
    // With no delay and no looping, the first update already finishes the animation.
    ASSERT_EQ(lmqAnimation_init(once.p, &single, 1, 0, 0), LMQRV_OK);
    ASSERT_EQ(lmqAnimation_updateWith(once.p, &env), LMQRV_OK);
    EXPECT_EQ(lmqAnimation_didJustLoop(once.p), LMQRV_TRUE);
    EXPECT_EQ(lmqAnimation_didFinish(once.p), LMQRV_TRUE);
    EXPECT_EQ(frameOf(once.p), 9);
}

TEST_F(AnimationTest, CountersSaturate) {
    int frames[] = {1, 2};
    Anim a;
    ASSERT_EQ(lmqAnimation_init(a.p, frames, 2, 2000, 1), LMQRV_OK);
    a.p->loopCount = INT_MAX - 1;
    // Two frames at zero delay wrap on every second update, so six updates try to add three loops
    // where only one more fits.
    for (int i = 0; i < 6; i++) ASSERT_EQ(lmqAnimation_updateWith(a.p, &env), LMQRV_OK);
    EXPECT_EQ(a.p->loopCount, INT_MAX);
    EXPECT_EQ(lmqAnimation_didLoop(a.p), LMQRV_TRUE);

    Anim slow;
    ASSERT_EQ(lmqAnimation_init(slow.p, frames, 2, 1, 1), LMQRV_OK);
    slow.p->accTime = INT_MAX - 5;
    // Adding 1000 to INT_MAX - 5 would overflow int. The total has to be clamped before the 1000
    // ms frame delay is compared with it.
    ASSERT_EQ(lmqAnimation_advance(slow.p, 1000), LMQRV_OK);
    EXPECT_GT(slow.p->accTime, 0) << "no wrap to a negative total";
}

TEST_F(AnimationTest, InitRefusesBadArgumentsBeforeARebind) {
    int frames[] = {1, 2};
    Anim a;
    // Rate 0 is refused for two frames, as there is no frame time to derive; a single frame has
    // nothing to time.
    EXPECT_EQ(lmqAnimation_init(a.p, frames, 2, 0, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAnimation_init(a.p, nullptr, 2, 5, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAnimation_init(a.p, frames, 0, 5, 1), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqAnimation_init(a.p, frames, 2, 5, 1), LMQRV_OK);
    EXPECT_EQ(a.p->delay, 200);
    // The animation is already bound here, so this code proves that bad arguments are reported
    // before the existing binding.
    EXPECT_EQ(lmqAnimation_init(a.p, frames, 2, 0, 1), LMQRV_ARGUMENTS_BAD) << "5 before 73";
    EXPECT_EQ(lmqAnimation_init(a.p, frames, 2, 5, 1), LMQRV_ANIMATION_ALREADY_INITIALIZED);
    // Cleaning drops the binding but keeps the object, which makes the next init legal.
    ASSERT_EQ(lmqAnimation_clean(a.p), LMQRV_OK);
    EXPECT_EQ(lmqAnimation_init(a.p, frames, 1, -3, 0), LMQRV_OK) << "a single frame takes any rate";
}

TEST_F(AnimationTest, UpdateChecksComeBeforeTheTimeRead) {
    int frames[] = {1, 2};
    Anim a;
    // With the time read failing from the start, any other code returned below proves that its
    // check ran earlier.
    fake::world().timeRv = LMQRV_ACC_NOT_INITIALIZED;
    lmqToolkitEnv noCtx = env;
    noCtx.pCtx = nullptr;
    EXPECT_EQ(lmqAnimation_updateWith(nullptr, &noCtx), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAnimation_updateWith(nullptr, &env), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAnimation_updateWith(a.p, &env), LMQRV_ANIMATION_NOT_INITIALIZED);
    int f;
    EXPECT_EQ(lmqAnimation_getFrame(&f, a.p), LMQRV_ANIMATION_NOT_INITIALIZED);
    EXPECT_EQ(lmqAnimation_reset(a.p), LMQRV_ANIMATION_NOT_INITIALIZED);
    ASSERT_EQ(lmqAnimation_init(a.p, frames, 2, 5, 0), LMQRV_OK);
    EXPECT_EQ(lmqAnimation_updateWith(a.p, &env), LMQRV_ACC_NOT_INITIALIZED) << "the time read's code";
    // A non-looping animation with one loop counted is finished, and that is found before the
    // failing time read.
    a.p->loopCount = 1;
    EXPECT_EQ(lmqAnimation_updateWith(a.p, &env), LMQRV_ANIMATION_ALREADY_FINISHED);
    // Only indexes 0 and 1 exist, so getFrame has to check the index before it reads the frame
    // list.
    a.p->index = 5;
    EXPECT_EQ(lmqAnimation_getFrame(&f, a.p), LMQRV_INVALID_INDEX);
}

TEST(Animation, LifecycleRefusesSetAndNullPointers) {
    lmqAnimation* p = nullptr;
    ASSERT_EQ(lmqAnimation_getNew(&p), LMQRV_OK);
    EXPECT_EQ(lmqAnimation_getNew(&p), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAnimation_getFrame(nullptr, p), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAnimation_didLoop(nullptr), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqAnimation_free(&p), LMQRV_OK);
    // The first free must have cleared the pointer; otherwise this would be a second release of
    // the same memory.
    EXPECT_EQ(lmqAnimation_free(&p), LMQRV_ARGUMENTS_BAD);
}

}  // namespace
