/*
 * The loop protocol on a live context: step lengths seen by the game, at
 * most one update and one draw step per pass, and the refused set-ups.
 */
#include <Lumaq/lmqAccumulator.h>

#include <vector>

#include "eventsTestSupport.h"

// Runs the game loop in real time and checks the rules it keeps. lmq_handleEvents() brings in the
// elapsed time, after which lmq_isUpdating() and lmq_isDrawing() return LMQRV_TRUE once for each
// step that is due. The other tests cover calls made before the rates are set, refused rates, an
// event that fails inside a step, and the release of the loop's objects.
TEST_F(LiveContext, LoopRunsFixedStepsOnePerPass) {
    ASSERT_EQ(LMQRV_OK, lmq_setFPS(ctx, 60));
    ASSERT_EQ(LMQRV_OK, lmq_setStateFrameRate(ctx, 60, 60));
    int ups = 0, dps = 0;
    ASSERT_EQ(LMQRV_OK, lmq_getStateFrameRate(&ups, &dps, ctx));
    EXPECT_EQ(60, ups);
    EXPECT_EQ(60, dps);
    // The limit is a tenth of the update rate and at least 1: 60 gives 6, 120 gives 12, and 5
    // gives 1.
    EXPECT_EQ(6, ctx->pUpdateAcc->maxFrames);

    std::vector<int> lengths;
    Uint32 end = SDL_GetTicks() + 250;
    while (SDL_GetTicks() < end) {
        ASSERT_EQ(LMQRV_OK, lmq_handleEvents(ctx));
        int updates = 0, draws = 0;
        while (lmq_isUpdating(ctx) == LMQRV_TRUE) {
            int ms = 0;
            // Has to be read inside the step, because whole milliseconds make the length vary from
            // step to step.
            ASSERT_EQ(LMQRV_OK, lmq_getElapsedTime(&ms, ctx));
            lengths.push_back(ms);
            updates++;
        }
        while (lmq_isDrawing(ctx) == LMQRV_TRUE) draws++;
        EXPECT_LE(updates, 1);
        EXPECT_LE(draws, 1);
    }
    // 250 ms at 60 steps a second are 15 steps, and 12 leaves room for a slow machine.
    ASSERT_GE(lengths.size(), 12u);
    for (size_t i = 0; i + 3 <= lengths.size(); i += 1) {
        int sum = lengths[i] + lengths[i + 1] + lengths[i + 2];
        EXPECT_EQ(50, sum) << i; /* any three consecutive steps: 17 + 17 + 16 */
    }
    float f = 0;
    double d = 0;
    ASSERT_EQ(LMQRV_OK, lmq_getElapsedTimef(&f, ctx));
    ASSERT_EQ(LMQRV_OK, lmq_getElapsedTimed(&d, ctx));
    // The same last step, converted from milliseconds to seconds.
    EXPECT_FLOAT_EQ(lengths.back() / 1000.0f, f);
    EXPECT_DOUBLE_EQ(lengths.back() / 1000.0, d);
}

TEST_F(LiveContext, LoopCallsBeforeTheRatesAreSet) {
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmq_handleEvents(ctx)); /* no throttle yet */
    ASSERT_EQ(LMQRV_OK, lmq_setFPS(ctx, 60));
    // Lets the clock move on, since a tick of 0 ms would not reach the missing accumulators.
    SDL_Delay(2);
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, lmq_handleEvents(ctx));
    int ms = 0;
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, lmq_getElapsedTime(&ms, ctx));
    int ups = 0, dps = 0;
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, lmq_getStateFrameRate(&ups, &dps, ctx));
    // Without accumulators both queries answer false and not with an error, so the inner loops
    // simply do not run.
    EXPECT_EQ(LMQRV_FALSE, lmq_isUpdating(ctx));
    EXPECT_EQ(LMQRV_FALSE, lmq_isDrawing(ctx));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmq_setFPS(ctx, 0));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmq_updateAccumulators(ctx, 0));
}

TEST_F(LiveContext, StateFrameRateChecks) {
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmq_setStateFrameRate(ctx, 0, 60));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmq_setStateFrameRate(ctx, 60, -1));
    // Bad rates are refused before any accumulator is created.
    EXPECT_EQ(nullptr, ctx->pUpdateAcc);
    ASSERT_EQ(LMQRV_OK, lmq_setStateFrameRate(ctx, 5, 30));
    EXPECT_EQ(1, ctx->pUpdateAcc->maxFrames);
    ASSERT_EQ(LMQRV_OK, lmq_setStateFrameRate(ctx, 120, 30));
    EXPECT_EQ(12, ctx->pUpdateAcc->maxFrames);
    EXPECT_EQ(1, ctx->pDrawAcc->maxFrames);
    EXPECT_EQ(LMQRV_ACC_FPS_TOO_HIGH, lmq_setStateFrameRate(ctx, 60, 1000));
    // A failure also removes the working pair from the call before, so the two accumulators exist
    // together or not at all.
    EXPECT_EQ(nullptr, ctx->pUpdateAcc);
    EXPECT_EQ(nullptr, ctx->pDrawAcc);
    int ms = 0;
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, lmq_getElapsedTime(&ms, ctx));
}

TEST_F(LiveContext, FailedDrainStillCountsTheStep) {
    ASSERT_EQ(LMQRV_OK, lmq_setFPS(ctx, 60));
    ASSERT_EQ(LMQRV_OK, lmq_setStateFrameRate(ctx, 60, 60));
    // Makes one update step pending by hand, without waiting for time to pass.
    ctx->updateFrames = 1;
    SDL_Event ev = {};
    ev.type = SDL_CONTROLLERAXISMOTION;
    ev.caxis.which = 999;
    SDL_PushEvent(&ev);
    // lmq_isUpdating() drains the events itself and returns their error in place of LMQRV_TRUE.
    // The step is used up all the same, so a loop that calls again does not get stuck on it.
    EXPECT_EQ(LMQRV_CONTROLLER_INVALID_ID, lmq_isUpdating(ctx));
    EXPECT_EQ(0, ctx->updateFrames);
    EXPECT_EQ(LMQRV_FALSE, lmq_isUpdating(ctx));
}

TEST_F(LiveContext, CleanUpReleasesTheLoopObjects) {
    ASSERT_EQ(LMQRV_OK, lmq_setFPS(ctx, 60));
    ASSERT_EQ(LMQRV_OK, lmq_setStateFrameRate(ctx, 60, 60));
    // Releases what the context holds but not the context, which TearDown() still frees.
    ASSERT_EQ(LMQRV_OK, lmq_clean(ctx));
    EXPECT_EQ(nullptr, ctx->pUpdateAcc);
    EXPECT_EQ(nullptr, ctx->pDrawAcc);
    EXPECT_EQ(nullptr, ctx->pEvent);
    EXPECT_EQ(nullptr, ctx->pInput);
    EXPECT_EQ(nullptr, ctx->pTimer);
}
