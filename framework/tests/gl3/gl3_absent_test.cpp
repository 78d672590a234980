/*
 * The library built without the OpenGL 3 backend refuses to choose it and
 * keeps the SDL2 renderer.
 */
#include <gtest/gtest.h>

#include <Lumaq/lumaq.h>

TEST(Gl3Absent, ChoosingOpenGl3IsNotImplementedAndKeepsSdl2) {
    lmqCtx* ctx = nullptr;
    ASSERT_EQ(lmq_getNew(&ctx), LMQRV_OK);
    for (int bkend = LMQ_VIDEO_GL3; bkend < LMQ_VIDEO_MAX; bkend++) {
        EXPECT_EQ(lmq_setVideoBackend(ctx, (lmqVideoBackend)bkend), LMQRV_FUNCTION_NOT_IMPLEMENTED) << bkend;
    }
    EXPECT_EQ(lmq_setVideoBackend(ctx, LMQ_VIDEO_MAX), LMQRV_ARGUMENTS_BAD);
    /* the SDL2 table is still there: a window opens on the headless renderer */
    ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
    EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, 320, 240, 0, 0), LMQRV_OK);
    EXPECT_EQ(lmq_setVideoBackend(ctx, LMQ_VIDEO_SDL2), LMQRV_ALREADY_INITIALIZED);
    lmq_free(&ctx);
}
