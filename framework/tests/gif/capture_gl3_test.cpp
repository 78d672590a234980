// Capture on the OpenGL 3 backend, which cannot read its backbuffer back:
// the request fails and nothing stays pending, neither in the context nor
// in the exporter (needs an X server).
#include <gtest/gtest.h>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqCtx.h>

TEST(CaptureGl3, SnapshotIsRefusedAndLeavesNothingPending) {
    lmqCtx* ctx = nullptr;
    ASSERT_EQ(lmq_getNew(&ctx), LMQRV_OK);
    ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
    ASSERT_EQ(lmq_setVideoBackend(ctx, LMQ_VIDEO_GL3), LMQRV_OK);
    ASSERT_EQ(lmq_initGameWindow(ctx, 160, 120, 320, 240, 0, 0), LMQRV_OK);
    ASSERT_EQ(lmq_setStateFrameRate(ctx, 60, 60), LMQRV_OK);
    EXPECT_EQ(lmq_snapshot(ctx, "gl.gif", 6, 1), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(ctx->takeSnapshot, 0);
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    EXPECT_EQ(lmq_drawEnd(ctx), LMQRV_OK) << "no capture is served";
    // the refused request gave the exporter's capture back: nothing to
    // report as exported, and a new request meets the same refusal
    EXPECT_EQ(lmq_didExportGif(ctx), LMQRV_GIF_OPERATION_NOT_ACTIVE);
    EXPECT_EQ(lmq_snapshot(ctx, "gl.gif", 6, 1), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(lmq_recordGif(ctx, 100, "gl.gif", 6, 1), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(ctx->isAnimation, 0);
    lmq_free(&ctx);
}
