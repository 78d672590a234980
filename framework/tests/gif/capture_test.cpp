// Capture through the context on the SDL2 renderer (dummy driver): snapshot
// and recording requests, the frames lmq_drawEnd stores, polling, and the
// written file compared with the backbuffer as ImageMagick decodes it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <dlfcn.h>
#include <sys/resource.h>

#include <csignal>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqCtx.h>
#include <Lumaq_int/lmqGifExporter_int.h>

#include "gifTest.h"
#include "lmqTest.h"
#include "videoTest.h"

namespace {
// Export threads still to be refused by the SDL_CreateThread below.
std::atomic<int> refuseGifThreads{0};
}  // namespace

// Stands in front of SDL's own: refuses the export worker while asked to,
// so a failed thread start can be provoked; every other call passes on.
extern "C" SDL_Thread* SDL_CreateThread(SDL_ThreadFunction fn, const char* name, void* data) {
    using Create = SDL_Thread* (*)(SDL_ThreadFunction, const char*, void*);
    // RTLD_NEXT asks for the next definition of the symbol after this one in the search order; an
    // ordinary lookup could find this very function again and recurse without end. The static
    // keeps the result, so the lookup runs once.
    static Create real = (Create)dlsym(RTLD_NEXT, "SDL_CreateThread");
    // The name is tested for null before strcmp, since SDL allows unnamed threads. Each refusal
    // uses up one count, so a test that sets the counter to 1 sees one failed start and then a
    // working one.
    if (name && strcmp(name, "Lumaq_gif_thread") == 0 && refuseGifThreads.load() > 0) {
        refuseGifThreads--;
        // A null return is SDL's sign of a failed start, and callers may ask SDL_GetError for the
        // reason, so a text is set as SDL itself would do.
        SDL_SetError("thread start refused by the test");
        return nullptr;
    }
    return real(fn, name, data);
}

namespace {

// Sets the draw rate that capture requests depend on: without it they are refused with
// LMQRV_ACC_NOT_INITIALIZED, as RequestChecks shows. The checks are EXPECT because the ASSERT
// macros return without a value and do not compile in a function that returns a pointer.
lmqCtx* newCaptureContext() {
    lmqCtx* ctx = vtest::newWindowContext();
    EXPECT_EQ(lmq_setStateFrameRate(ctx, 60, 60), LMQRV_OK);
    EXPECT_EQ(lmq_setBackground(ctx, (int)0xff204060u), LMQRV_OK);
    return ctx;
}

// A frame whose corners differ, so a turned or mirrored picture shows.
lmqRV drawFrame(lmqCtx* ctx, int shift = 0) {
    // The chain stops at the first failing call and returns its code, so a capture error from
    // lmq_drawEnd reaches the test unchanged. With shift 0 the green rectangle covers x 150 to 159
    // and y 100 to 119, and so the bottom-right pixel; a larger shift moves it left and makes
    // frames distinguishable.
    lmqRV rv = lmq_drawBegin(ctx);
    if (rv == LMQRV_OK) rv = lmq_drawRect(ctx, 0, 0, 1, 1, 255, 0, 0);
    if (rv == LMQRV_OK) rv = lmq_drawRect(ctx, 150 - shift, 100, 10, 20, 0, 255, 0);
    if (rv == LMQRV_OK) rv = lmq_drawEnd(ctx);
    return rv;
}

// Pixels are listed row by row from the top left and packed as 0xRRGGBB, so pure red gives
// 0xff0000. This matches the layout of giftest::magickPixels, which lets the two vectors be
// compared directly. Call it before the next draw, or it reads a later picture than the captured
// one.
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

std::vector<std::string> frameFiles() { return giftest::frameFiles(lmqtest::userDir()); }

// Lines of this process's log with the given code's assertion text, logged
// under `func`.
int assertLinesUnder(const std::string& func, int code) {
    std::string text = "Assert failed with code " + std::to_string(code);
    int count = 0;
    for (const lmqtest::LogLine& line : lmqtest::logLines())
        if (line.text.find(text) != std::string::npos && line.func == func) count++;
    return count;
}

// Polls until the answer is something other than LMQRV_FALSE, so an error ends the wait too and is
// returned. After 5000 polls with 1 ms sleeps, at least five seconds, it gives up and returns
// LMQRV_FALSE. The LMQRV_TRUE answer also collects the export: a further poll gets
// LMQRV_GIF_OPERATION_NOT_ACTIVE.
lmqRV pollUntilDone(lmqCtx* ctx) {
    lmqRV rv = LMQRV_FALSE;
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
    // This context has no draw rate yet, so the LMQRV_ARGUMENTS_BAD answers also show that the
    // arguments are checked before the rate.
    EXPECT_EQ(lmq_snapshot(nullptr, "a.gif", 5, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_snapshot(ctx, nullptr, 5, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_snapshot(ctx, "a.gif", 0, 1), LMQRV_ARGUMENTS_BAD);
    // the frame delay needs the draw rate; the refused request starts
    // nothing, so it is refused the same way again
    EXPECT_EQ(lmq_snapshot(ctx, "a.gif", 5, 1), LMQRV_ACC_NOT_INITIALIZED);
    EXPECT_EQ(ctx->takeSnapshot, 0);
    EXPECT_EQ(lmq_didExportGif(ctx), LMQRV_GIF_OPERATION_NOT_ACTIVE);
    EXPECT_EQ(lmq_snapshot(ctx, "a.gif", 5, 1), LMQRV_ACC_NOT_INITIALIZED);
    EXPECT_EQ(lmq_free(&ctx), LMQRV_OK);

    lmqCtx* fresh = nullptr;
    ASSERT_EQ(lmq_getNew(&fresh), LMQRV_OK);
    // A context that was created but not initialised has its own code, distinct from bad arguments
    // and from a missing draw rate.
    EXPECT_EQ(lmq_snapshot(fresh, "a.gif", 5, 1), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_recordGif(fresh, 100, "a.gif", 5, 1), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_didExportGif(fresh), LMQRV_NOT_INITIALIZED);
    lmq_free(&fresh);
}

TEST(Capture, StillSnapshotShowsTheBackbuffer) {
    lmqCtx* ctx = newCaptureContext();
    // The last argument 1 places the file in the per-user directory; the request further down
    // passes 0 and a full path instead.
    ASSERT_EQ(lmq_snapshot(ctx, "shot.gif", 8, 1), LMQRV_OK);
    EXPECT_EQ(lmq_snapshot(ctx, "other.gif", 9, 1), LMQRV_OPERATION_ACTIVE);
    EXPECT_EQ(lmq_recordGif(ctx, 100, "other.gif", 9, 1), LMQRV_OPERATION_ACTIVE);
    // The refused recording must not turn the pending still into an animation.
    EXPECT_EQ(ctx->isAnimation, 0);
    ASSERT_EQ(drawFrame(ctx), LMQRV_OK);
    EXPECT_EQ(ctx->takeSnapshot, 0) << "the export started with the first finished frame";
    std::vector<uint32_t> expected = backbufferPixels(ctx);
    EXPECT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
    EXPECT_EQ(lmq_didExportGif(ctx), LMQRV_GIF_OPERATION_NOT_ACTIVE);

    std::string file = lmqtest::userDir() + "shot.gif";
    EXPECT_EQ(giftest::magickFrames(file), (std::vector<std::string>{"160 120 0"}));
    std::vector<uint32_t> shown = giftest::magickPixels(file);
    // Asserted rather than expected, because the indexing below would run past the end of a
    // shorter vector. The last index used is 119 * 160 + 159 = 19199, the final one of 19200.
    ASSERT_EQ(shown.size(), 160u * 120u);
    EXPECT_EQ(shown[0], 0xff0000u) << "the top-left pixel stays at the top left";
    EXPECT_EQ(shown[119 * 160 + 159], 0x00ff00u);
    // An exact match is possible because the picture has only a few flat colours, well within the
    // 256 that a GIF palette can hold.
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
    // The last lmq_drawEnd of the recording clears takeSnapshot and so ends the loop; the bound of
    // 100 keeps a recording that never finishes from hanging the test.
    while (ctx->takeSnapshot && frames < 100) {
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
    EXPECT_EQ(giftest::magickFrames(file), std::vector<std::string>(60, "160 120 2"));
    // Frames count from 0, so 59 is the last of 60. Each frame was drawn with a different shift,
    // so a match here also shows that the last picture was not swapped with a neighbour.
    EXPECT_EQ(giftest::magickPixels(file, 59), last);
    lmq_free(&ctx);
}

TEST(Capture, PollWhilePendingAnswersFalse) {
    lmqCtx* ctx = newCaptureContext();
    ASSERT_EQ(lmq_snapshot(ctx, "early.gif", 9, 1), LMQRV_OK);
    EXPECT_EQ(lmq_didExportGif(ctx), LMQRV_FALSE) << "no frame stored yet";
    ASSERT_EQ(drawFrame(ctx), LMQRV_OK);
    EXPECT_EQ(ctx->takeSnapshot, 0);
    std::vector<uint32_t> still = backbufferPixels(ctx);
    EXPECT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
    EXPECT_EQ(giftest::magickPixels(lmqtest::userDir() + "early.gif"), still);

    // a recording polled after every frame goes on to its end
    ASSERT_EQ(lmq_recordGif(ctx, 100, "polled.gif", 10, 1), LMQRV_OK);
    int frames = 0;
    while (ctx->takeSnapshot && frames < 20) {
        ASSERT_EQ(lmq_updateAccumulators(ctx, 17), LMQRV_OK);
        ASSERT_EQ(drawFrame(ctx, frames), LMQRV_OK);
        frames++;
        // Polls only while the recording is pending. After the last frame the export is running,
        // and a poll could already answer LMQRV_TRUE and collect it, leaving
        // LMQRV_GIF_OPERATION_NOT_ACTIVE for pollUntilDone below.
        if (ctx->takeSnapshot) {
            EXPECT_EQ(lmq_didExportGif(ctx), LMQRV_FALSE) << "frame " << frames;
        }
    }
    EXPECT_EQ(frames, 6);
    std::vector<uint32_t> last = backbufferPixels(ctx);
    EXPECT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
    std::string file = lmqtest::userDir() + "polled.gif";
    EXPECT_EQ(giftest::magickFrames(file), std::vector<std::string>(6, "160 120 2"));
    EXPECT_EQ(giftest::magickPixels(file, 5), last);
    EXPECT_EQ(frameFiles(), std::vector<std::string>());
    // An earlier poll that had ended the capture would show up here, as later frames would have no
    // active operation to join.
    EXPECT_EQ(assertLinesUnder("lmq_drawEnd", LMQRV_GIF_OPERATION_NOT_ACTIVE), 0);
    lmq_free(&ctx);
}

TEST(Capture, StillRetriesItsExportAfterAFailedThreadStart) {
    lmqCtx* ctx = newCaptureContext();
    ASSERT_EQ(lmq_snapshot(ctx, "retry.gif", 9, 1), LMQRV_OK);
    refuseGifThreads = 1;
    EXPECT_EQ(drawFrame(ctx), LMQRV_INTERNAL_ERROR);
    EXPECT_EQ(ctx->takeSnapshot, 1) << "the request stays pending";
    // Read before the next draw, which moves the green rectangle by 40 pixels: the file must show
    // this first picture, not the one on screen when the export finally starts.
    std::vector<uint32_t> requested = backbufferPixels(ctx);
    ASSERT_EQ(drawFrame(ctx, 40), LMQRV_OK) << "the export is tried again, no frame is added";
    EXPECT_EQ(ctx->takeSnapshot, 0);
    EXPECT_EQ(ctx->pGif->frameCount, 1);
    EXPECT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
    std::string file = lmqtest::userDir() + "retry.gif";
    EXPECT_EQ(giftest::magickFrames(file), (std::vector<std::string>{"160 120 0"}));
    EXPECT_EQ(giftest::magickPixels(file), requested) << "the frame of the request";
    EXPECT_EQ(assertLinesUnder("lmq_drawEnd", LMQRV_INTERNAL_ERROR), 1);
    EXPECT_EQ(assertLinesUnder("lmq_drawEnd", LMQRV_GIF_TOO_MANY_FRAMES), 0);
    lmq_free(&ctx);
}

TEST(Capture, AnimationKeepsRecordingAfterAFailedThreadStart) {
    lmqCtx* ctx = newCaptureContext();
    ASSERT_EQ(lmq_recordGif(ctx, 50, "again.gif", 9, 1), LMQRV_OK);
    refuseGifThreads = 1;
    std::vector<lmqRV> results;
    while (ctx->takeSnapshot && results.size() < 10) {
        ASSERT_EQ(lmq_updateAccumulators(ctx, 17), LMQRV_OK);
        results.push_back(drawFrame(ctx, (int)results.size()));
    }
    // 17 + 17 + 16 = 50: the third frame's export fails, the fourth's starts
    EXPECT_EQ(results, (std::vector<lmqRV>{LMQRV_OK, LMQRV_OK, LMQRV_INTERNAL_ERROR, LMQRV_OK}));
    EXPECT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
    // Unlike a still, a recording stores a further frame along with the retry, so the file holds
    // all four frames rather than the three that the time asked for.
    EXPECT_EQ(giftest::magickFrames(lmqtest::userDir() + "again.gif").size(), 4u);
    lmq_free(&ctx);
}

TEST(Capture, RecordingTimeAtOrBelowOneStepStoresTwoFrames) {
    lmqCtx* ctx = newCaptureContext();
    struct Case {
        int ms;
        std::vector<lmqRV> results; /* of each lmq_drawEnd until the export started */
    };
    // With the time used up after one step, the first lmq_drawEnd stores its frame but reports
    // LMQRV_GIF_TOO_MANY_FRAMES and stays pending; the second adds a frame and the export starts.
    const std::vector<lmqRV> oneStep = {LMQRV_GIF_TOO_MANY_FRAMES, LMQRV_OK};
    // steps are 16 or 17 ms in the pattern 17, 17, 16, wherever it stands
    const Case cases[] = {{INT_MIN, oneStep},
                          {INT_MIN + 1, oneStep},
                          {-1, oneStep},
                          {0, oneStep},
                          {1, oneStep},
                          {16, oneStep},
                          {18, {LMQRV_OK, LMQRV_OK}},
                          {32, {LMQRV_OK, LMQRV_OK}},
                          {35, {LMQRV_OK, LMQRV_OK, LMQRV_OK}},
                          {50, {LMQRV_OK, LMQRV_OK, LMQRV_OK}}};
    // Two neighbouring steps make 33 or 34 ms and any three make 50. So 18 and 32 outlast one step
    // but not two, while 35 and 50 need a third. Results for 17 or 34 would depend on where the
    // pattern stands, which carries over from case to case because the context is shared.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ms);
        ASSERT_EQ(lmq_recordGif(ctx, k.ms, "short.gif", 9, 1), LMQRV_OK);
        std::vector<lmqRV> results;
        while (ctx->takeSnapshot && results.size() < 5) {
            ASSERT_EQ(lmq_updateAccumulators(ctx, 17), LMQRV_OK);
            results.push_back(drawFrame(ctx, (int)results.size()));
            // The remaining time stops at zero instead of going negative. For INT_MIN a plain
            // subtraction of the step would overflow.
            EXPECT_GE(ctx->animationTime, 0);
        }
        EXPECT_EQ(results, k.results);
        // The export must be collected before the next case, whose request would otherwise be
        // refused as LMQRV_OPERATION_ACTIVE.
        ASSERT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
        giftest::File f = giftest::parse(lmqtest::readFile(lmqtest::userDir() + "short.gif"));
        EXPECT_EQ(f.error, "");
        EXPECT_EQ(f.frames.size(), k.results.size() < 2 ? 2u : k.results.size());
    }
    // the longest time records on; the clean-up gives its frames up
    ASSERT_EQ(lmq_recordGif(ctx, INT_MAX, "long.gif", 8, 1), LMQRV_OK);
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(lmq_updateAccumulators(ctx, 17), LMQRV_OK);
        ASSERT_EQ(drawFrame(ctx, i), LMQRV_OK);
    }
    EXPECT_EQ(ctx->takeSnapshot, 1);
    EXPECT_EQ(ctx->animationTime, INT_MAX - 50) << "three steps of the pattern";
    EXPECT_EQ(frameFiles().size(), 3u);
    lmq_free(&ctx);
    EXPECT_EQ(frameFiles(), std::vector<std::string>());
    EXPECT_FALSE(std::filesystem::exists(lmqtest::userDir() + "long.gif"));
}

TEST(Capture, FailedPathCopyReleasesTheRequest) {
    lmqCtx* ctx = newCaptureContext();
    const int kept = ctx->saveFilenameLen;
    // This makes the request fail part-way, after its arguments were accepted. The exporter must
    // then be released again, or the second attempt would answer LMQRV_OPERATION_ACTIVE instead of
    // the same refusal.
    ctx->saveFilenameLen = 0;  // the per-user directory text cannot be copied
    EXPECT_EQ(lmq_snapshot(ctx, "path.gif", 8, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(assertLinesUnder("lmq_snapshot", LMQRV_ARGUMENTS_BAD), 1) << "logged under the operation";
    EXPECT_EQ(ctx->takeSnapshot, 0);
    EXPECT_EQ(lmq_didExportGif(ctx), LMQRV_GIF_OPERATION_NOT_ACTIVE);
    EXPECT_EQ(lmq_snapshot(ctx, "path.gif", 8, 1), LMQRV_ARGUMENTS_BAD) << "the same refusal again";
    ctx->saveFilenameLen = kept;
    ASSERT_EQ(lmq_snapshot(ctx, "path.gif", 8, 1), LMQRV_OK);
    ASSERT_EQ(drawFrame(ctx), LMQRV_OK);
    EXPECT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
    EXPECT_EQ(giftest::magickPixels(lmqtest::userDir() + "path.gif"), backbufferPixels(ctx));
    lmq_free(&ctx);
}

TEST(Capture, FullFrameFilesFailTheFrameNotTheCapture) {
    lmqCtx* ctx = newCaptureContext();
    ASSERT_EQ(lmq_recordGif(ctx, 100, "limited.gif", 11, 1), LMQRV_OK);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore{}, oldAction{};
    ignore.sa_handler = SIG_IGN;
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process. With the
    // signal ignored, the write fails with an error that the capture code can report.
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &oldAction), 0);
    rlimit limit = old;
    // Only the soft limit is lowered, so it can be raised again afterwards. One frame takes 160 *
    // 120 * 3 = 57600 bytes and is cut off part-way.
    limit.rlim_cur = 30000;  // room for the log, not for one 57600-byte frame
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    lmqRV cut = drawFrame(ctx);
    // The limit goes back before the signal action, so that no write can meet the low limit while
    // SIGXFSZ is deadly again. Both are restored before the checks, since the limit holds for the
    // whole process.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &oldAction, nullptr);
    EXPECT_EQ(cut, LMQRV_FILE_WRITE_ERROR);
    EXPECT_EQ(ctx->pGif->frameCount, 0);
    EXPECT_EQ(frameFiles(), std::vector<std::string>());
    EXPECT_EQ(assertLinesUnder("lmq_drawEnd", LMQRV_FILE_WRITE_ERROR), 1);
    // the recording goes on with the next frames
    int frames = 0;
    while (ctx->takeSnapshot && frames < 20) {
        ASSERT_EQ(lmq_updateAccumulators(ctx, 17), LMQRV_OK);
        ASSERT_EQ(drawFrame(ctx, frames), LMQRV_OK);
        frames++;
    }
    EXPECT_EQ(pollUntilDone(ctx), LMQRV_TRUE);
    // The counter started after the failed frame, so equality shows that the cut frame left no
    // trace in the file.
    EXPECT_EQ(giftest::magickFrames(lmqtest::userDir() + "limited.gif").size(), (size_t)frames);
    lmq_free(&ctx);
}

TEST(Capture, CleanWaitsForTheExport) {
    lmqCtx* ctx = newCaptureContext();
    ASSERT_EQ(lmq_recordGif(ctx, 100, "closing.gif", 11, 1), LMQRV_OK);
    for (int i = 0; i < 20 && ctx->takeSnapshot; i++) {
        ASSERT_EQ(lmq_updateAccumulators(ctx, 17), LMQRV_OK);
        ASSERT_EQ(drawFrame(ctx, i), LMQRV_OK);
    }
    // The recording must be over here, so that lmq_free meets a started export and not a pending
    // request, whose frames it would discard without writing a file.
    ASSERT_EQ(ctx->takeSnapshot, 0);
    EXPECT_EQ(lmq_free(&ctx), LMQRV_OK);
    EXPECT_EQ(frameFiles(), std::vector<std::string>());
    // Nothing polled for the end of the export, so a complete file at this point shows that
    // lmq_free returned only after the worker had finished.
    giftest::File f = giftest::parse(lmqtest::readFile(lmqtest::userDir() + "closing.gif"));
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(f.frames.size(), 6u);  // 17 + 17 + 16 + 17 + 17 + 16 = 100
    // the worker borrows the title strings that the clean-up releases
    ASSERT_EQ(f.commentBlocks.size(), 3u);
    EXPECT_EQ(std::string(f.commentBlocks[1].begin(), f.commentBlocks[1].end()), "organization");
    EXPECT_EQ(std::string(f.commentBlocks[2].begin(), f.commentBlocks[2].end()), "base");
}
