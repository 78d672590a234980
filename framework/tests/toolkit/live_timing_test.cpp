/*
 * The exported update calls of objects, animations and sprites on a live
 * context: they step by the context's fixed update step, and pass its
 * failures on unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <Lumaq/lmqAccumulator.h>
#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqCtx.h>
#include <Lumaq_int/lmqSprite_int.h>

namespace {

// Runs the exported update calls against a real context, where the elapsed time comes from the
// update accumulator. The fixture makes and initializes a context but sets no frame rate, so timed
// updates fail until a test calls lmq_setStateFrameRate, directly or through fixSteps. The
// stepping tests then compare positions and frames with the milliseconds that went by, while the
// failure test leaves the rate unset and reads the error codes.
struct LiveToolkit : ::testing::Test {
    lmqCtx* ctx = nullptr;
    void SetUp() override {
        lmq_getNew(&ctx); /* may report the video table missing: only the record matters */
        ASSERT_NE(nullptr, ctx);
        ASSERT_EQ(LMQRV_OK, lmq_init(ctx, "organization", 12, "base", 4));
    }
    void TearDown() override {
        // TearDown also runs when SetUp stops at a fatal assertion, so ctx may still be null here.
        if (ctx) lmq_free(&ctx);
    }
    // The frame rate comes first, because the accumulators count as uninitialized without it. The
    // second call then makes the update step a constant length instead of the 17, 17, 16 pattern
    // of 60 fps.
    void fixSteps(int ms) {
        ASSERT_EQ(LMQRV_OK, lmq_setStateFrameRate(ctx, 60, 60));
        ASSERT_EQ(LMQRV_OK, lmqAccumulator_setTime(ctx->pUpdateAcc, ms, 1));
    }
};

TEST_F(LiveToolkit, ObjectsAndAnimationsAdvanceByTheFixedStep) {
    fixSteps(17);
    lmqObject* obj = nullptr;
    ASSERT_EQ(LMQRV_OK, lmqObject_getNew(&obj));
    ASSERT_EQ(LMQRV_OK, lmqObject_init(obj, 0, 0, 16, 16, nullptr, 1));
    ASSERT_EQ(LMQRV_OK, lmqObject_setVelocity(obj, 1000, -1000));
    ASSERT_EQ(LMQRV_OK, lmqObject_update(obj, ctx));
    int x, y;
    lmqObject_getPosition(&x, &y, obj);
    EXPECT_EQ(17, x);
    EXPECT_EQ(-17, y);
    lmqObject_free(&obj);

    int frames[] = {4, 5, 6};
    lmqAnimation* anim = nullptr;
    ASSERT_EQ(LMQRV_OK, lmqAnimation_getNew(&anim));
    ASSERT_EQ(LMQRV_OK, lmqAnimation_init(anim, frames, 3, 10, 1));
    int changedAt = 0;
    // At 10 fps a frame lasts 100 ms: five steps make 85 ms and the sixth makes 102 ms. The loop
    // ends at the first change, and changedAt stays 0 if none comes.
    for (int step = 1; step <= 6 && !changedAt; step++) {
        ASSERT_EQ(LMQRV_OK, lmqAnimation_update(anim, ctx));
        if (lmqAnimation_didJustChangeFrame(anim) == LMQRV_TRUE) changedAt = step;
    }
    EXPECT_EQ(6, changedAt);
    lmqAnimation_free(&anim);
}

TEST_F(LiveToolkit, SpritesFollowTheRealStepPattern) {
    ASSERT_EQ(LMQRV_OK, lmq_setStateFrameRate(ctx, 60, 60));
    lmqSprite* spr = nullptr;
    char sset = 0;
    ASSERT_EQ(LMQRV_OK, lmqSprite_getNew(&spr));
    ASSERT_EQ(LMQRV_OK, lmqSprite_init(spr, 0, 0, 8, 8, reinterpret_cast<lmqSpriteset*>(&sset), 0, 0, nullptr, 0));
    ASSERT_EQ(LMQRV_OK, lmqSprite_setHorizontalVelocity(spr, 1000));
    int data[] = {2, 20, 1, 7, 8};
    ASSERT_EQ(LMQRV_OK, lmqSprite_addAnimations(spr, data, 5));
    ASSERT_EQ(LMQRV_OK, lmqSprite_playAnimation(spr, 0));
    int total = 0;
    for (int step = 0; step < 6; step++) {
        // The accumulators must advance before the time is read, and the sprite update then uses
        // that same step. At 1000 pixels a second one millisecond is one pixel, so dx has to equal
        // the summed milliseconds.
        ASSERT_EQ(LMQRV_OK, lmq_updateAccumulators(ctx, 17));
        int ms = 0;
        ASSERT_EQ(LMQRV_OK, lmq_getElapsedTime(&ms, ctx));
        total += ms;
        ASSERT_EQ(LMQRV_OK, lmqSprite_update(spr, ctx));
        EXPECT_NEAR(spr->pObject->dx, total, 1e-9) << "step " << step;
    }
    EXPECT_EQ(100, total) << "two cycles of 17, 17, 16";
    int frame = -1;
    lmqSprite_getFrame(&frame, spr);
    /* 20 fps is 50 ms a frame: exactly 50 ms after three steps is not yet
       past it, so 100 ms bring one change only. */
    EXPECT_EQ(8, frame);
    lmqSprite_free(&spr);
}

TEST_F(LiveToolkit, TimingFailuresArePassedOn) {
    lmqObject* obj = nullptr;
    lmqObject_getNew(&obj);
    lmqObject_init(obj, 0, 0, 16, 16, nullptr, 1);
    // The context is initialized but has no frame rate yet, so the failure comes from the
    // accumulator.
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, lmqObject_update(obj, ctx));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqObject_update(obj, nullptr));
    int frames[] = {1, 2};
    lmqAnimation* anim = nullptr;
    lmqAnimation_getNew(&anim);
    lmqAnimation_init(anim, frames, 2, 5, 1);
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, lmqAnimation_update(anim, ctx));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqSprite_update(nullptr, ctx));

    lmqCtx* cold = nullptr;
    lmq_getNew(&cold);
    ASSERT_NE(nullptr, cold);
    // This context was created but not initialized, which is reported differently from a missing
    // frame rate.
    EXPECT_EQ(LMQRV_NOT_INITIALIZED, lmqObject_update(obj, cold));
    lmq_free(&cold);
    lmqAnimation_free(&anim);
    lmqObject_free(&obj);
}

}  // namespace
