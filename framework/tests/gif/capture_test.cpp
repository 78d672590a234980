// Capture through the context on the SDL2 renderer (dummy driver): snapshot
// and recording requests, the frames lmq_drawEnd stores, polling, and the
// written file compared with the backbuffer as ImageMagick decodes it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqCtx.h>

#include "gifTest.h"
#include "lmqTest.h"
#include "videoTest.h"

namespace {

// Captures known frames and compares the finished GIF with the backbuffer. A request only sets
// takeSnapshot; the frames are stored by lmq_drawEnd() inside drawFrame(), and once enough are
// stored the export runs on a worker while pollUntilDone() waits for it. newCaptureContext() sets
// the draw rate first, because a request without it is refused. The other tests poll too early, or
// free the context while the export may still run.
lmqCtx* newCaptureContext() {
    lmqCtx* ctx = vtest::newWindowContext();
    EXPECT_EQ(lmq_setStateFrameRate(ctx, 60, 60), LMQRV_OK);
    EXPECT_EQ(lmq_setBackground(ctx, (int)0xff204060u), LMQRV_OK);
    return ctx;
}

// A frame whose corners differ, so a turned or mirrored picture shows.
lmqRV drawFrame(lmqCtx* ctx, int shift = 0) {
    lmqRV rv = lmq_drawBegin(ctx);
    if (rv == LMQRV_OK) rv = lmq_drawRect(ctx, 0, 0, 1, 1, 255, 0, 0);
    // With shift 0 the green block covers x 150 to 159 and y 100 to 119, right into the
    // bottom-right corner. A larger shift moves it left, so that frames can be told apart.
    if (rv == LMQRV_OK) rv = lmq_drawRect(ctx, 150 - shift, 100, 10, 20, 0, 255, 0);
    // The step that stores the frame, so a capture error surfaces as this function's result.
    if (rv == LMQRV_OK) rv = lmq_drawEnd(ctx);
    return rv;
}

// Row by row from the top left as 0xRRGGBB, the layout of giftest::magickPixels(), so whole
// pictures can be compared at once.
std::vector<uint32_t> backbufferPixels(lmqCtx* ctx) {
    vtest::Picture pic = vtest::readBackbuffer(ctx);
    std::vector<uint32_t> px;
    for (int y = 0; y < pic.height; y++)
        for (int x = 0; x < pic.width; x++) {
            vtest::Rgb c = pic.at(x, y);
            px.push_back(((uint32_t)c.r << 16) | ((uint32_t)c.g << 8) | c.b);
        }
    return px;
}

lmqRV pollUntilDone(lmqCtx* ctx) {
    lmqRV rv = LMQRV_FALSE;
    // Gives up after 5000 tries of about 1 ms and then returns LMQRV_FALSE, so a stuck export
    // fails the test and does not hang it.
    for (int i = 0; i < 5000 && rv == LMQRV_FALSE; i++) {
        rv = lmq_didExportGif(ctx);
        if (rv == LMQRV_FALSE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return rv;
}

}  // namespace

TEST(Capture, RequestChecks) {
    lmqCtx* ctx = vtest::newWindowContext();
    EXPECT_EQ(lmq_didExportGif(ctx), LMQRV_TRUE) << "no capture was ever requested";
    EXPECT_EQ(lmq_snapshot(nullptr, "a.gif", 5, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_snapshot(ctx, nullptr, 5, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_snapshot(ctx, "a.gif", 0, 1), LMQRV_ARGUMENTS_BAD);
    // the frame delay needs the draw rate
    EXPECT_EQ(lmq_snapshot(ctx, "a.gif", 5, 1), LMQRV_ACC_NOT_INITIALIZED);
    EXPECT_EQ(ctx->takeSnapshot, 0);
    EXPECT_EQ(lmq_free(&ctx), LMQRV_OK);

    lmqCtx* fresh = nullptr;
    ASSERT_EQ(lmq_getNew(&fresh), LMQRV_OK);
    EXPECT_EQ(lmq_snapshot(fresh, "a.gif", 5, 1), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_recordGif(fresh, 100, "a.gif", 5, 1), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_didExportGif(fresh), LMQRV_NOT_INITIALIZED);
    lmq_free(&fresh);
}

TEST(Capture, StillSnapshotShowsTheBackbuffer) {
    lmqCtx* ctx = newCaptureContext();
    ASSERT_EQ(lmq_snapshot(ctx, "shot.gif", 8, 1), LMQRV_OK);
    EXPECT_EQ(lmq_snapshot(ctx, "other.gif", 9, 1), LMQRV_OPERATION_ACTIVE);
    EXPECT_EQ(lmq_recordGif(ctx, 100, "other.gif", 9, 1), LMQRV_OPERATION_ACTIVE);
    // The refused recording must not turn the pending snapshot into an animation.
    EXPECT_EQ(ctx->isAnimation, 0);
    ASSERT_EQ(drawFrame(ctx), LMQRV_OK);
    EXPECT_EQ(ctx->takeSnapshot, 0) << "the export started with the first finished frame";
    // Read before anything else is drawn, while the backbuffer still shows the captured frame.
    std::vector<uint32_t> expected = backbufferPixels(ctx);
    EXPECT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
    // The poll that reported success also collected the capture, so there is nothing left to ask
    // about.
    EXPECT_EQ(lmq_didExportGif(ctx), LMQRV_GIF_OPERATION_NOT_ACTIVE);

    std::string file = lmqtest::userDir() + "shot.gif";
    EXPECT_EQ(giftest::magickFrames(file), (std::vector<std::string>{"160 120 0"}));
    std::vector<uint32_t> shown = giftest::magickPixels(file);
    ASSERT_EQ(shown.size(), 160u * 120u);
    EXPECT_EQ(shown[0], 0xff0000u) << "the top-left pixel stays at the top left";
    // Index 119 * 160 + 159 = 19199 is the last pixel, at the bottom right.
    EXPECT_EQ(shown[119 * 160 + 159], 0x00ff00u);
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(std::filesystem::exists(lmqtest::userDir() + "gifFrame_0"));
    // collected: a new request is possible, here with the name as given
    std::string exact = lmqtest::dataHome() + "/exact.gif";
    ASSERT_EQ(lmq_snapshot(ctx, exact.c_str(), (int)exact.size(), 0), LMQRV_OK);
    ASSERT_EQ(drawFrame(ctx, 40), LMQRV_OK);
    EXPECT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
    EXPECT_EQ(giftest::magickPixels(exact), backbufferPixels(ctx));
    lmq_free(&ctx);
}

TEST(Capture, RecordingStoresOneFramePerDrawStep) {
    lmqCtx* ctx = newCaptureContext();
    ASSERT_EQ(lmq_recordGif(ctx, 1000, "anim.gif", 8, 1), LMQRV_OK);
    EXPECT_EQ(ctx->isAnimation, 1);
    int frames = 0;
    // takeSnapshot drops to 0 when the requested time is recorded. The limit of 100 ends the loop
    // if that never happens.
    while (ctx->takeSnapshot && frames < 100) {
        // A step at 60 a second lasts 16 or 17 ms, so adding 17 ms makes one due in every pass.
        ASSERT_EQ(lmq_updateAccumulators(ctx, 17), LMQRV_OK);
        ASSERT_EQ(drawFrame(ctx, frames), LMQRV_OK);
        frames++;
    }
    // 60 steps of the pattern 17, 17, 16 make exactly 1000 ms
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(ctx->isAnimation, 0);
    std::vector<uint32_t> last = backbufferPixels(ctx);
    EXPECT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
    std::string file = lmqtest::userDir() + "anim.gif";
    // GIF delays count hundredths of a second, and 2 is the nearest to 16.7 ms.
    EXPECT_EQ(giftest::magickFrames(file), std::vector<std::string>(60, "160 120 2"));
    // Frame numbers start at 0, so 59 is the last frame and must equal what is still in the
    // backbuffer.
    EXPECT_EQ(giftest::magickPixels(file, 59), last);
    lmq_free(&ctx);
}

TEST(Capture, PollWhilePendingEndsTheCaptureEarly) {
    lmqCtx* ctx = newCaptureContext();
    ASSERT_EQ(lmq_snapshot(ctx, "early.gif", 9, 1), LMQRV_OK);
    // Ends the capture before a single frame was stored.
    EXPECT_EQ(lmq_didExportGif(ctx), LMQRV_TRUE);
    // the request stays pending, but the exporter no longer takes frames
    EXPECT_EQ(drawFrame(ctx), LMQRV_GIF_OPERATION_NOT_ACTIVE);
    EXPECT_EQ(ctx->takeSnapshot, 1);
    EXPECT_EQ(vtest::countLines(vtest::logTexts(), "Assert failed with code 76 (\"GIF operation not active\")"), 1);
    // Since takeSnapshot is still set, a new request is refused. Callers should poll only after it
    // has dropped to 0.
    EXPECT_EQ(lmq_snapshot(ctx, "early.gif", 9, 1), LMQRV_OPERATION_ACTIVE);
    lmq_free(&ctx);
}

TEST(Capture, CleanWaitsForTheExport) {
    lmqCtx* ctx = newCaptureContext();
    ASSERT_EQ(lmq_recordGif(ctx, 100, "closing.gif", 11, 1), LMQRV_OK);
    // Six frames are enough for 100 ms, and 20 is only a limit against an endless loop.
    for (int i = 0; i < 20 && ctx->takeSnapshot; i++) {
        ASSERT_EQ(lmq_updateAccumulators(ctx, 17), LMQRV_OK);
        ASSERT_EQ(drawFrame(ctx, i), LMQRV_OK);
    }
    ASSERT_EQ(ctx->takeSnapshot, 0);
    // No poll comes before this, so lmq_free() itself has to wait for the worker. Otherwise the
    // file parsed next could be incomplete.
    EXPECT_EQ(lmq_free(&ctx), LMQRV_OK);
    giftest::File f = giftest::parse(lmqtest::readFile(lmqtest::userDir() + "closing.gif"));
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(f.frames.size(), 6u);  // 17 + 17 + 16 + 17 + 17 + 16 = 100
    // the worker borrows the title strings that the clean-up releases
    ASSERT_EQ(f.commentBlocks.size(), 3u);
    EXPECT_EQ(std::string(f.commentBlocks[1].begin(), f.commentBlocks[1].end()), "organization");
    EXPECT_EQ(std::string(f.commentBlocks[2].begin(), f.commentBlocks[2].end()), "base");
}
