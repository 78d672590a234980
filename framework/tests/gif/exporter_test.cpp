// The exporter on a live context (no window): capture set-up, frame files,
// the worker's file layout and results, polling and collecting. Pixels are
// checked through ImageMagick, the layout through gifTest's reader.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqGifExporter_int.h>

#include "gifTest.h"
#include "lmqTest.h"

namespace {

// Bundles what a test needs for one or more captures: a context, an exporter and a reusable output
// path. A test may run several captures one after another on the same object, as long as each is
// collected or given up before the next init.
struct Capture {
    lmqCtx* ctx = nullptr;
    lmqGifExporter* gif = nullptr;
    // Null until the first outPath call. outName dereferences it without a check, so a test must
    // call outPath first.
    lmqString* path = nullptr;

    /* drawRate 0 leaves the context without a draw rate */
    explicit Capture(int drawRate = 60) {
        EXPECT_EQ(lmq_getNew(&ctx), LMQRV_OK);
        EXPECT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
        // Without a draw rate lmqGif_init refuses with LMQRV_ACC_NOT_INITIALIZED, which
        // FailedInitStartsNoCapture relies on.
        if (drawRate > 0) {
            EXPECT_EQ(lmq_setStateFrameRate(ctx, 60, drawRate), LMQRV_OK);
        }
        EXPECT_EQ(lmqGif_getNew(&gif), LMQRV_OK);
    }
    ~Capture() {
        // The exporter goes first because freeing it waits for a running worker, and the path and
        // context go only after that. If a test has already freed the exporter, the pointer is
        // null and this call is just refused.
        lmqGif_free(&gif);
        if (path) lmqString_free(&path);
        lmq_free(&ctx);
    }
    // Reuses one string object: a second call replaces the text and returns the same pointer, so
    // outName gives the latest name. The fixture keeps ownership of the string.
    lmqString* outPath(const std::string& name) {
        std::string full = lmqtest::dataHome() + "/" + name;
        if (!path) {
            EXPECT_EQ(lmqString_getNew(&path), LMQRV_OK);
        }
        EXPECT_EQ(lmqString_init(path, full.c_str(), (int)full.size(), 1), LMQRV_OK);
        return path;
    }
    std::string outName() const { return std::string(path->self, (size_t)path->len); }
};

// A width x height RGB24 frame of 10 x 15 blocks, 150 colours whatever the
// size, shifted by the seed.
std::vector<unsigned char> pattern(int width, int height, int seed) {
    std::vector<unsigned char> px;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // Integer division cuts the row into 10 steps. At width 160 a step is 16 pixels wide,
            // so x = 35 gives 350 / 160 = 2 and red 32 + seed. Red reaches 9 * 16 + seed, which
            // stays below 256 for the seeds used here. A frame under 10 x 15 skips steps: 8 x 8
            // has 64 colours.
            px.push_back((unsigned char)((x * 10 / width) * 16 + seed));
            px.push_back((unsigned char)((y * 15 / height) * 16));
            // Blue depends on the seed alone, so frames with different seeds share no colour and a
            // swapped or repeated frame shows up in the pixel comparison. The largest seed used is
            // 5, giving 200, which still fits a byte.
            px.push_back((unsigned char)(seed * 40));
        }
    return px;
}

// What the GIF shows for a stored frame: its rows turned over.
std::vector<uint32_t> shownPixels(const std::vector<unsigned char>& px, int width, int height) {
    std::vector<uint32_t> out;
    // Only the row order is reversed; x still runs left to right. For 160 x 120 the first pixel
    // comes from row 119, at byte 119 * 160 * 3 = 57120.
    for (int y = height - 1; y >= 0; y--)
        for (int x = 0; x < width; x++) {
            size_t i = ((size_t)y * width + x) * 3;
            out.push_back(((uint32_t)px[i] << 16) | ((uint32_t)px[i + 1] << 8) | px[i + 2]);
        }
    return out;
}

// Polls at most 5000 times with a sleep of 1 ms in between, so a stuck worker makes the test fail
// with LMQRV_FALSE instead of hanging it. Any other answer, error or success, ends the loop and
// has already collected the export; polling once more would give LMQRV_GIF_OPERATION_NOT_ACTIVE.
lmqRV pollUntilDone(lmqGifExporter* gif) {
    lmqRV rv = LMQRV_FALSE;
    for (int i = 0; i < 5000 && rv == LMQRV_FALSE; i++) {
        rv = lmqGif_didExport(gif);
        if (rv == LMQRV_FALSE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return rv;
}

// The result has no terminating zero, matching the comment and loop blocks, which carry bare text
// behind a length byte.
std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Looks in the user folder, where the exporter puts its gifFrame_ files. An empty list is how the
// tests check that no capture left anything behind.
std::vector<std::string> frameFiles() { return giftest::frameFiles(lmqtest::userDir()); }

// Stores `count` busy 160x120 frames in a started capture.
void storeBusyFrames(Capture& c, int count) {
    // The capture must have been started at 160 x 120, since the stored length has to match. A
    // failed ASSERT returns from this helper only; the calling test goes on.
    for (int i = 0; i < count; i++) {
        std::vector<unsigned char> frame = giftest::busyScene(160, 120, i, 200);
        ASSERT_EQ(lmqGif_storeFrame(c.gif, frame.data(), (int)frame.size()), LMQRV_OK) << "frame " << i;
    }
}

// Limits the size of every file this process writes, with SIGXFSZ ignored
// so that a write past the limit fails instead of ending the process; both
// come back when the guard goes.
struct FileSizeLimit {
    // Both previous settings are kept so that the destructor can put them back, also when an
    // ASSERT leaves the test early.
    rlimit old{};
    struct sigaction oldAction{};
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        // The signal is ignored before the limit drops, so there is no moment in which a long
        // write could end the process.
        EXPECT_EQ(sigaction(SIGXFSZ, &ignore, &oldAction), 0);
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // Starting from the old value keeps the hard limit as it was. Only the soft limit is
        // lowered, and a process may raise that again without privileges.
        rlimit limit = old;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() {
        // Undone in the opposite order: the limit is lifted while SIGXFSZ is still ignored, and
        // only then does the old handler return.
        setrlimit(RLIMIT_FSIZE, &old);
        sigaction(SIGXFSZ, &oldAction, nullptr);
    }
};

}  // namespace

TEST(GifExporter, ObjectLifecycle) {
    EXPECT_EQ(lmqGif_isSupported(), LMQRV_TRUE);
    lmqGifExporter* gif = nullptr;
    EXPECT_EQ(lmqGif_getNew(nullptr), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqGif_getNew(&gif), LMQRV_OK);
    // A pointer that is already set is refused, so a live exporter cannot be overwritten and lost.
    EXPECT_EQ(lmqGif_getNew(&gif), LMQRV_ARGUMENTS_BAD) << "already set";
    EXPECT_EQ(lmqGif_didExport(gif), LMQRV_GIF_OPERATION_NOT_ACTIVE);
    EXPECT_EQ(lmqGif_waitExport(gif), LMQRV_GIF_OPERATION_NOT_ACTIVE);
    EXPECT_EQ(lmqGif_free(&gif), LMQRV_OK);
    EXPECT_EQ(gif, nullptr);
    // The first free cleared the pointer, so a repeated free meets a null exporter and is refused
    // instead of releasing it twice.
    EXPECT_EQ(lmqGif_free(&gif), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGif_clean(nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(_lmqGif_threadHandler(nullptr), LMQRV_ARGUMENTS_BAD);
}

TEST(GifExporter, InitChecksInOrder) {
    Capture c;
    struct Case {
        lmqGifExporter* gif;
        lmqCtx* ctx;
        int w, h;
        lmqRV rv;
    };
    // The row with 65536 and 70000 breaks both limits and expects the width's error, which fixes
    // the order: width before height. The arguments themselves are checked before the limits.
    const Case cases[] = {{nullptr, c.ctx, 10, 10, LMQRV_ARGUMENTS_BAD},
                          {c.gif, nullptr, 10, 10, LMQRV_ARGUMENTS_BAD},
                          {c.gif, c.ctx, 0, 10, LMQRV_ARGUMENTS_BAD},
                          {c.gif, c.ctx, 10, -1, LMQRV_ARGUMENTS_BAD},
                          {c.gif, c.ctx, 65536, 10, LMQRV_GIF_IMAGE_TOO_LARGE},
                          {c.gif, c.ctx, 65536, 70000, LMQRV_GIF_IMAGE_TOO_LARGE},
                          {c.gif, c.ctx, 10, 65536, LMQRV_GIF_IMAGE_TOO_TALL}};
    for (const Case& k : cases) {
        EXPECT_EQ(lmqGif_init(k.gif, k.ctx, k.w, k.h), k.rv) << k.w << "x" << k.h;
        // A refused init must leave the exporter idle, otherwise the following rows would be
        // turned down as busy and not for their own reason.
        EXPECT_EQ(c.gif->isActive, 0);
    }
    // 65535 is the largest value the 16-bit size fields of a GIF can hold. No frame is stored, as
    // one of this size would take about 12.9 GB.
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 65535, 65535), LMQRV_OK);
    EXPECT_EQ(lmqGif_init(c.gif, c.ctx, 10, 10), LMQRV_ARGUMENTS_BAD) << "a capture is active";
    EXPECT_EQ(std::string(c.gif->pBasePath->self), lmqtest::userDir() + "gifFrame_");
    EXPECT_STREQ((const char*)c.gif->pOrg, "organization");
    EXPECT_STREQ((const char*)c.gif->pTitle, "base");
}

TEST(GifExporter, FrameDelayRoundsTheDrawRate) {
    Capture c;
    // Pairs of draw rate and expected delay in hundredths of a second, 100 / rate rounded to the
    // nearest: 60 gives 1.67 and so 2, 24 gives 4.17 and so 4, 120 gives 0.83 and so 1, 7 gives
    // 14.29 and so 14.
    const int rates[][2] = {{60, 2}, {30, 3}, {24, 4}, {50, 2}, {120, 1}, {7, 14}};
    for (const auto& r : rates) {
        // The rate has to be set before init, because the delay is already fixed when init
        // returns.
        ASSERT_EQ(lmq_setStateFrameRate(c.ctx, 60, r[0]), LMQRV_OK);
        ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 4, 4), LMQRV_OK);
        EXPECT_EQ(c.gif->animDelay, r[1]) << r[0] << " frames per second";
        // With no export started this just ends the capture; without it the next init would be
        // refused as active.
        EXPECT_EQ(lmqGif_waitExport(c.gif), LMQRV_OK);
        EXPECT_EQ(std::string(c.gif->pBasePath->self), lmqtest::userDir() + "gifFrame_")
            << "the kept path is cut back, not appended to";
    }
}

TEST(GifExporter, StoreFrameChecksAndFiles) {
    Capture c;
    std::vector<unsigned char> frame = pattern(160, 120, 1);
    EXPECT_EQ(lmqGif_storeFrame(c.gif, frame.data(), 57600), LMQRV_GIF_OPERATION_NOT_ACTIVE);
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 160, 120), LMQRV_OK);
    EXPECT_EQ(lmqGif_storeFrame(nullptr, frame.data(), 57600), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGif_storeFrame(c.gif, nullptr, 57600), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGif_storeFrame(c.gif, frame.data(), 0), LMQRV_ARGUMENTS_BAD);
    // 57599 is not a multiple of 3, so it cannot be whole RGB pixels and counts as a bad argument.
    // 57597 is 19199 whole pixels, one short of 160 * 120, and gets the buffer length error.
    EXPECT_EQ(lmqGif_storeFrame(c.gif, frame.data(), 57599), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGif_storeFrame(c.gif, frame.data(), 57597), LMQRV_INVALID_BUFFER_LEN);
    // Refused frames do not use up a number, so the first accepted frame still goes to gifFrame_0.
    EXPECT_EQ(c.gif->frameCount, 0);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, frame.data(), 57600), LMQRV_OK);
    std::vector<unsigned char> second = pattern(160, 120, 2);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, second.data(), 57600), LMQRV_OK);
    EXPECT_EQ(c.gif->frameCount, 2);
    // A frame file holds just the bytes handed in, without a header and in the same row order. The
    // rows are turned over only when the GIF is made.
    EXPECT_EQ(lmqtest::readFile(lmqtest::userDir() + "gifFrame_0"), frame);
    EXPECT_EQ(lmqtest::readFile(lmqtest::userDir() + "gifFrame_1"), second);
}

TEST(GifExporter, StillImageLayoutAndPixels) {
    Capture c;
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 160, 120), LMQRV_OK);
    std::vector<unsigned char> frame = pattern(160, 120, 3);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, frame.data(), 57600), LMQRV_OK);
    // The refusal leaves the capture and its stored frame intact, so the export on the next line
    // can use them.
    EXPECT_EQ(lmqGif_exportImage(c.gif, nullptr), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqGif_exportImage(c.gif, c.outPath("still.gif")), LMQRV_OK);
    EXPECT_EQ(pollUntilDone(c.gif), LMQRV_TRUE);
    EXPECT_EQ(lmqGif_didExport(c.gif), LMQRV_GIF_OPERATION_NOT_ACTIVE) << "collected exactly once";
    EXPECT_FALSE(std::filesystem::exists(lmqtest::userDir() + "gifFrame_0"));

    std::vector<uint8_t> bytes = lmqtest::readFile(c.outName());
    giftest::File f = giftest::parse(bytes);
    ASSERT_EQ(f.error, "");
    // Signature, then width and height with the low byte first, then 0x70, whose clear top bit
    // says there is no global colour table. Background index and aspect ratio are 0.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 13),
              (std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 160, 0, 120, 0, 0x70, 0, 0}));
    EXPECT_FALSE(f.hasLoop);
    ASSERT_EQ(f.commentBlocks.size(), 3u);
    EXPECT_EQ(f.commentBlocks[0], bytesOf("GIF made with Lumaq v1.0.0\n"));
    EXPECT_EQ(f.commentBlocks[1], bytesOf("organization"));
    EXPECT_EQ(f.commentBlocks[2], bytesOf("base"));
    ASSERT_EQ(f.frames.size(), 1u);
    const giftest::Frame& fr = f.frames[0];
    // A single frame gets neither a loop block nor a graphic control extension; both belong to
    // animations.
    EXPECT_FALSE(fr.hasGce);
    EXPECT_EQ(fr.left, 0);
    EXPECT_EQ(fr.top, 0);
    EXPECT_EQ(fr.width, 160);
    EXPECT_EQ(fr.height, 120);
    // 0x80 marks a local colour table and the low three bits hold its size as 2^(n+1): 7 means 256
    // entries, as 150 colours need 8 bits.
    EXPECT_EQ(fr.packed, 0x80 | 7);  // 10 x 15 = 150 colours
    EXPECT_TRUE(fr.decodedOk);
    EXPECT_EQ(giftest::magickPixels(c.outName()), shownPixels(frame, 160, 120));
}

TEST(GifExporter, AnimationNeedsTwoFramesAndLoops) {
    Capture c(24);
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 40, 30), LMQRV_OK);
    std::vector<unsigned char> a = pattern(40, 30, 1), b = pattern(40, 30, 5);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, a.data(), (int)a.size()), LMQRV_OK);
    // One frame is too few for an animation, yet the code returned is the same one that a still
    // image gets for two frames. The capture stays active, so the missing frame can be added.
    EXPECT_EQ(lmqGif_exportAnimation(c.gif, c.outPath("anim.gif")), LMQRV_GIF_TOO_MANY_FRAMES);
    EXPECT_EQ(c.gif->isActive, 1);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, b.data(), (int)b.size()), LMQRV_OK);
    EXPECT_EQ(lmqGif_exportImage(c.gif, c.path), LMQRV_GIF_TOO_MANY_FRAMES);
    ASSERT_EQ(lmqGif_exportAnimation(c.gif, c.path), LMQRV_OK);
    EXPECT_EQ(pollUntilDone(c.gif), LMQRV_TRUE);

    giftest::File f = giftest::parse(lmqtest::readFile(c.outName()));
    ASSERT_EQ(f.error, "");
    // An application extension: 0x21 0xff, the name length 11, the name, then a 3-byte sub-block
    // with id 1 and a 16-bit loop count. Count 0 means repeat for ever, and the last 0 ends the
    // block.
    std::vector<uint8_t> loop = {0x21, 0xff, 0x0b};
    std::vector<uint8_t> name = bytesOf("NETSCAPE2.0");
    loop.insert(loop.end(), name.begin(), name.end());
    loop.insert(loop.end(), {0x03, 0x01, 0x00, 0x00, 0x00});
    EXPECT_EQ(f.loopBlock, loop);
    ASSERT_EQ(f.frames.size(), 2u);
    for (const giftest::Frame& fr : f.frames) {
        EXPECT_TRUE(fr.hasGce);
        EXPECT_EQ(fr.gcePacked, 0);
        // From the draw rate of 24: 100 / 24 = 4.17, rounded to 4.
        EXPECT_EQ(fr.delay, 4);
    }
    EXPECT_EQ(giftest::magickFrames(c.outName()), (std::vector<std::string>{"40 30 4", "40 30 4"}));
    EXPECT_EQ(giftest::magickPixels(c.outName(), 0), shownPixels(a, 40, 30));
    EXPECT_EQ(giftest::magickPixels(c.outName(), 1), shownPixels(b, 40, 30));
}

TEST(GifExporter, WorkerFailuresArePublished) {
    Capture c;
    // a frame file gone before the worker reads it
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 8, 8), LMQRV_OK);
    std::vector<unsigned char> frame = pattern(8, 8, 1);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, frame.data(), (int)frame.size()), LMQRV_OK);
    // Storing succeeded and the export will start, so the loss is noticed only on the worker. That
    // is why lmqGif_exportImage returns LMQRV_OK and the error arrives through polling.
    std::filesystem::remove(lmqtest::userDir() + "gifFrame_0");
    ASSERT_EQ(lmqGif_exportImage(c.gif, c.outPath("lost.gif")), LMQRV_OK);
    EXPECT_EQ(pollUntilDone(c.gif), LMQRV_INTERNAL_ERROR);
    EXPECT_FALSE(std::filesystem::exists(c.outName())) << "the partial file it created is removed";

    // an empty title cannot be a comment sub-block
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 8, 8), LMQRV_OK);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, frame.data(), (int)frame.size()), LMQRV_OK);
    static unsigned char empty[1] = {0};
    // The array is static so that it outlives the worker that reads it. Its length of 0 is what
    // lmqGif_writeDataSubBlock refuses with LMQRV_ARGUMENTS_BAD.
    c.gif->pTitle = empty;
    ASSERT_EQ(lmqGif_exportImage(c.gif, c.outPath("untitled.gif")), LMQRV_OK);
    EXPECT_EQ(pollUntilDone(c.gif), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(frameFiles(), std::vector<std::string>()) << "the frames it did not read are removed";

    // the worker run directly: no capture, no path
    EXPECT_EQ(_lmqGif_threadHandler(c.gif), LMQRV_GIF_OPERATION_NOT_ACTIVE);
    EXPECT_EQ(c.gif->threadRV, LMQRV_GIF_OPERATION_NOT_ACTIVE);
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 8, 8), LMQRV_OK);
    c.gif->pImagePath = nullptr;
    EXPECT_EQ(_lmqGif_threadHandler(c.gif), LMQRV_GIF_PATH_NOT_SET);
    EXPECT_EQ(lmqGif_waitExport(c.gif), LMQRV_OK);
}

TEST(GifExporter, LongOrganisationSplitsIntoSubBlocks) {
    Capture c;
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 2, 2), LMQRV_OK);
    std::string org(300, 'o');
    c.gif->pOrg = (unsigned char*)org.data();
    // The test opens the output itself and calls one writer, so the file holds the comment
    // extension and nothing else.
    c.gif->pOut = fopen(c.outPath("comment.bin")->self, "wb");
    ASSERT_NE(c.gif->pOut, nullptr);
    EXPECT_EQ(lmqGif_writeComment(c.gif), LMQRV_OK);
    fclose(c.gif->pOut);
    c.gif->pOut = nullptr;
    std::vector<uint8_t> out = lmqtest::readFile(c.outName());
    // 0x21 0xFE, 1 + 27, 1 + 255, 1 + 45, 1 + 4, terminator
    ASSERT_EQ(out.size(), 2u + 28 + 256 + 46 + 5 + 1);
    // Each length byte sits right behind the previous piece: 2 + 28 = 30, 30 + 256 = 286, 286 + 46
    // = 332. The 300 characters are split into 255 + 45.
    EXPECT_EQ(out[2], 27);
    EXPECT_EQ(out[30], 255);
    EXPECT_EQ(out[286], 45);
    EXPECT_EQ(out[332], 4);
    EXPECT_EQ(out.back(), 0);
}

TEST(GifExporter, WritersNeedAnOpenFile) {
    Capture c;
    using Writer = lmqRV (*)(lmqGifExporter*);
    const Writer writers[] = {lmqGif_writeHeader, lmqGif_writeLogicalDesc, lmqGif_writeNAB, lmqGif_writeComment,
                              lmqGif_writeFrame,  lmqGif_writeGCE,         lmqGif_writeTrailer};
    // The null check comes before the check for an open file, and both hold for each writer in the
    // list.
    for (Writer w : writers) {
        EXPECT_EQ(w(nullptr), LMQRV_ARGUMENTS_BAD);
        EXPECT_EQ(w(c.gif), LMQRV_GIF_NOT_INITIALIZED);
    }
    c.gif->pOut = tmpfile();
    c.gif->width = 65536;
    EXPECT_EQ(lmqGif_writeLogicalDesc(c.gif), LMQRV_GIF_IMAGE_TOO_LARGE);
    // The width is made valid again so that the height is the only value left to fail.
    c.gif->width = 10;
    c.gif->height = 65536;
    EXPECT_EQ(lmqGif_writeLogicalDesc(c.gif), LMQRV_GIF_IMAGE_TOO_TALL);
}

TEST(GifExporter, UncollectedWorkerKeepsItsFrames) {
    Capture c;
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 64, 64), LMQRV_OK);
    std::vector<unsigned char> frame = pattern(64, 64, 2);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, frame.data(), (int)frame.size()), LMQRV_OK);
    ASSERT_EQ(lmqGif_exportImage(c.gif, c.outPath("guarded.gif")), LMQRV_OK);
    // whether or not the worker has finished, it owns the frames until collected
    lmqRV again = lmqGif_exportImage(c.gif, c.path);
    // Which code comes back depends on timing: the worker may still be running, or be finished but
    // not collected. Both are refusals, so the test accepts either.
    EXPECT_TRUE(again == LMQRV_GIF_THREAD_IS_RUNNING || again == LMQRV_GIF_OPERATION_ACTIVE) << again;
    EXPECT_EQ(lmqGif_storeFrame(c.gif, frame.data(), (int)frame.size()), LMQRV_GIF_OPERATION_ACTIVE);
    // Blocks until the worker has ended and collects it, so the file can be read right after
    // without polling.
    EXPECT_EQ(lmqGif_waitExport(c.gif), LMQRV_OK);
    EXPECT_EQ(giftest::magickPixels(c.outName()), shownPixels(frame, 64, 64));
}

TEST(GifExporter, FreeWaitsForARunningExport) {
    Capture c;
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 320, 240), LMQRV_OK);
    std::vector<unsigned char> a = pattern(320, 240, 1), b = pattern(320, 240, 4);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, a.data(), (int)a.size()), LMQRV_OK);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, b.data(), (int)b.size()), LMQRV_OK);
    ASSERT_EQ(lmqGif_exportAnimation(c.gif, c.outPath("freed.gif")), LMQRV_OK);
    // No poll comes before this. The file below can only be complete if free itself waits for the
    // worker to finish writing.
    ASSERT_EQ(lmqGif_free(&c.gif), LMQRV_OK);
    giftest::File f = giftest::parse(lmqtest::readFile(c.outName()));
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(f.frames.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(lmqtest::userDir() + "gifFrame_1"));
}

// The whole file of a many-colour animation, byte for byte: tables of every
// size from 2 to 256 entries, runs, outlines and noise that fills the 12-bit
// dictionary. The digest and length are those of the file the plain encoder
// (linear colour search, linear trie search) wrote; any faster search must
// give exactly the same bytes.
TEST(GifExporter, ManyColourAnimationGoldenBytes) {
    Capture c;
    const int w = 160, h = 120;
    // The position in the list is also the scene number passed to busyScene, so reordering or
    // changing entries alters the golden values.
    const int colors[] = {200, 1, 2, 3, 17, 128, 255, 200, 64, 200};
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, w, h), LMQRV_OK);
    std::vector<std::vector<unsigned char>> frames;
    for (int i = 0; i < (int)std::size(colors); i++) {
        frames.push_back(giftest::busyScene(w, h, i, colors[i]));
        ASSERT_EQ(lmqGif_storeFrame(c.gif, frames.back().data(), (int)frames.back().size()), LMQRV_OK);
    }
    ASSERT_EQ(lmqGif_exportAnimation(c.gif, c.outPath("golden.gif")), LMQRV_OK);
    ASSERT_EQ(pollUntilDone(c.gif), LMQRV_TRUE);
    std::vector<uint8_t> bytes = lmqtest::readFile(c.outName());
    giftest::File f = giftest::parse(bytes);
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.frames.size(), std::size(colors));
    int restarts = 0;
    for (size_t i = 0; i < f.frames.size(); i++) {
        const giftest::Frame& fr = f.frames[i];
        ASSERT_TRUE(fr.decodedOk) << "frame " << i;
        std::vector<uint32_t> shown;
        for (uint8_t index : fr.indices) shown.push_back(fr.table[index]);
        EXPECT_EQ(shown, shownPixels(frames[i], w, h)) << "frame " << i;
        // With a minimum code size of m the clear code is 2^m, 256 for m = 8. Counting starts at
        // code 1 because each stream opens with a clear that is no restart.
        const int clear = 1 << fr.minSize;
        for (size_t k = 1; k < fr.codes.size(); k++) restarts += fr.codes[k] == clear;
    }
    EXPECT_GE(restarts, 3) << "the noise fills the dictionary";
    // The pixels were compared first, so a failure only here means a valid GIF that is coded
    // differently. Both values cover the whole file, so the comment text and the frame delay,
    // which come from the Capture defaults, count too.
    EXPECT_EQ(bytes.size(), 69613u);
    EXPECT_EQ(giftest::fnv1a(bytes), 0xcf309c8e6ebe97a1ull) << std::hex << giftest::fnv1a(bytes);
}

TEST(GifExporter, UnwritableTargetsFailWithoutLeftovers) {
    Capture c;
    struct Case {
        std::string path;
        lmqRV rv;
    };
    // /dev/full can be opened but fails on writing, giving the write error. A missing folder and a
    // folder given as the file cannot be opened at all, giving LMQRV_INTERNAL_ERROR.
    const Case cases[] = {{"/dev/full", LMQRV_FILE_WRITE_ERROR},
                          {lmqtest::dataHome() + "/missing/dir/x.gif", LMQRV_INTERNAL_ERROR},
                          {lmqtest::dataHome(), LMQRV_INTERNAL_ERROR}};
    lmqString* path = nullptr;
    ASSERT_EQ(lmqString_getNew(&path), LMQRV_OK);
    for (const Case& k : cases) {
        for (int frames : {1, 3}) {
            SCOPED_TRACE(k.path + ", frames " + std::to_string(frames));
            ASSERT_EQ(lmqString_init(path, k.path.c_str(), (int)k.path.size(), 1), LMQRV_OK);
            ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 160, 120), LMQRV_OK);
            storeBusyFrames(c, frames);
            // A still image takes exactly one frame and an animation at least two, so the frame
            // count decides the call. Starting succeeds even for a bad target, since the worker is
            // the one that opens it.
            lmqRV started = frames == 1 ? lmqGif_exportImage(c.gif, path) : lmqGif_exportAnimation(c.gif, path);
            ASSERT_EQ(started, LMQRV_OK);
            EXPECT_EQ(pollUntilDone(c.gif), k.rv);
            EXPECT_EQ(frameFiles(), std::vector<std::string>());
        }
    }
    struct stat st {};
    // A failed export normally removes its partial file, so this checks that the device node
    // survived that clean-up.
    ASSERT_EQ(stat("/dev/full", &st), 0) << "a device given as the target is never removed";
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_directory(lmqtest::dataHome()));
    lmqString_free(&path);
    // the next capture works
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 160, 120), LMQRV_OK);
    storeBusyFrames(c, 2);
    ASSERT_EQ(lmqGif_exportAnimation(c.gif, c.outPath("after.gif")), LMQRV_OK);
    EXPECT_EQ(pollUntilDone(c.gif), LMQRV_TRUE);
    EXPECT_EQ(giftest::parse(lmqtest::readFile(c.outName())).frames.size(), 2u);
}

TEST(GifExporter, FileSizeLimitEndsTheExportAndTheFrame) {
    Capture c;
    {
        // Chosen between the sizes involved: a 160 x 120 frame file of 57600 bytes fits, while the
        // finished animation and a 320 x 240 frame do not. The limit applies to each file
        // separately, so 30 frame files are no problem.
        FileSizeLimit limit(100000);
        // 30 frames make about 200 kB: the file is cut, so the export fails
        ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 160, 120), LMQRV_OK);
        storeBusyFrames(c, 30);
        ASSERT_EQ(lmqGif_exportAnimation(c.gif, c.outPath("cut.gif")), LMQRV_OK);
        EXPECT_EQ(pollUntilDone(c.gif), LMQRV_FILE_WRITE_ERROR);
        EXPECT_FALSE(std::filesystem::exists(c.outName())) << "no partial file stays as if finished";
        EXPECT_EQ(frameFiles(), std::vector<std::string>());

        // a 230400-byte frame cannot be stored whole
        ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 320, 240), LMQRV_OK);
        std::vector<unsigned char> small = pattern(320, 240, 1);
        EXPECT_EQ(lmqGif_storeFrame(c.gif, small.data(), (int)small.size()), LMQRV_FILE_WRITE_ERROR);
        EXPECT_EQ(c.gif->frameCount, 0);
        EXPECT_EQ(frameFiles(), std::vector<std::string>()) << "the short frame file is removed";
        // Ends the second capture while the limit is still in force, so the init after this block
        // finds an idle exporter.
        EXPECT_EQ(lmqGif_waitExport(c.gif), LMQRV_OK);
    }
    // The same 30 frames without the limit: success here shows that the limit alone caused the
    // failure above.
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 160, 120), LMQRV_OK);
    storeBusyFrames(c, 30);
    ASSERT_EQ(lmqGif_exportAnimation(c.gif, c.outPath("whole.gif")), LMQRV_OK);
    EXPECT_EQ(pollUntilDone(c.gif), LMQRV_TRUE);
    giftest::File f = giftest::parse(lmqtest::readFile(c.outName()));
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(f.frames.size(), 30u);
}

TEST(GifExporter, PollWhileStoringAnswersFalse) {
    Capture c;
    // an earlier failed export leaves its result behind
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 8, 8), LMQRV_OK);
    std::vector<unsigned char> a = pattern(8, 8, 1), b = pattern(8, 8, 2);
    ASSERT_EQ(lmqGif_storeFrame(c.gif, a.data(), (int)a.size()), LMQRV_OK);
    std::filesystem::remove(lmqtest::userDir() + "gifFrame_0");
    ASSERT_EQ(lmqGif_exportImage(c.gif, c.outPath("lost.gif")), LMQRV_OK);
    ASSERT_EQ(pollUntilDone(c.gif), LMQRV_INTERNAL_ERROR);

    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 8, 8), LMQRV_OK);
    // The answer has to come from the new capture. A leftover LMQRV_INTERNAL_ERROR from the export
    // before would make a caller that polls each frame give up a healthy recording.
    EXPECT_EQ(lmqGif_didExport(c.gif), LMQRV_FALSE) << "no frame yet";
    ASSERT_EQ(lmqGif_storeFrame(c.gif, a.data(), (int)a.size()), LMQRV_OK);
    EXPECT_EQ(lmqGif_didExport(c.gif), LMQRV_FALSE) << "still recording";
    ASSERT_EQ(lmqGif_storeFrame(c.gif, b.data(), (int)b.size()), LMQRV_OK);
    ASSERT_EQ(lmqGif_exportAnimation(c.gif, c.outPath("polled.gif")), LMQRV_OK);
    EXPECT_EQ(pollUntilDone(c.gif), LMQRV_TRUE);
    EXPECT_EQ(giftest::magickPixels(c.outName(), 1), shownPixels(b, 8, 8));
}

TEST(GifExporter, FailedInitStartsNoCapture) {
    Capture c(0);
    EXPECT_EQ(lmqGif_init(c.gif, c.ctx, 8, 8), LMQRV_ACC_NOT_INITIALIZED);
    EXPECT_EQ(c.gif->isActive, 0);
    std::vector<unsigned char> frame = pattern(8, 8, 1);
    EXPECT_EQ(lmqGif_storeFrame(c.gif, frame.data(), (int)frame.size()), LMQRV_GIF_OPERATION_NOT_ACTIVE);
    EXPECT_EQ(lmqGif_didExport(c.gif), LMQRV_GIF_OPERATION_NOT_ACTIVE);
    // Asking twice shows that the first refusal did not leave the exporter half started; it would
    // answer LMQRV_ARGUMENTS_BAD if it counted as active.
    EXPECT_EQ(lmqGif_init(c.gif, c.ctx, 8, 8), LMQRV_ACC_NOT_INITIALIZED) << "the same refusal, not a busy exporter";
    ASSERT_EQ(lmq_setStateFrameRate(c.ctx, 60, 60), LMQRV_OK);
    EXPECT_EQ(lmqGif_init(c.gif, c.ctx, 8, 8), LMQRV_OK);
}

TEST(GifExporter, CaptureGivenUpKeepsNoFrames) {
    Capture c;
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 160, 120), LMQRV_OK);
    storeBusyFrames(c, 3);
    // Seeing three files first makes the empty list below meaningful: they existed and were
    // removed by giving up the capture.
    EXPECT_EQ(frameFiles().size(), 3u);
    EXPECT_EQ(lmqGif_waitExport(c.gif), LMQRV_OK);
    EXPECT_EQ(frameFiles(), std::vector<std::string>());
}

TEST(GifExporter, EveryWriterReportsAFailedWrite) {
    Capture c;
    ASSERT_EQ(lmqGif_init(c.gif, c.ctx, 8, 8), LMQRV_OK);
    // Set by hand with no frame file on disk. The frame writer must therefore fail at its first
    // write, as getting as far as reading the frame would yield LMQRV_INTERNAL_ERROR.
    c.gif->frameCount = 2;  // with a graphic control extension
    using Writer = lmqRV (*)(lmqGifExporter*);
    const std::pair<const char*, Writer> writers[] = {{"header", lmqGif_writeHeader},
                                                      {"screen", lmqGif_writeLogicalDesc},
                                                      {"loop", lmqGif_writeNAB},
                                                      {"comment", lmqGif_writeComment},
                                                      {"control", lmqGif_writeGCE},
                                                      {"frame", lmqGif_writeFrame},
                                                      {"trailer", lmqGif_writeTrailer}};
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        // unbuffered, so the very first byte already fails
        c.gif->pOut = fopen("/dev/full", "wb");
        ASSERT_NE(c.gif->pOut, nullptr);
        // Has to come before the first write on the stream. With buffering, stdio would accept
        // these few bytes and the error would only appear at the flush, after the writer had
        // returned.
        setvbuf(c.gif->pOut, nullptr, _IONBF, 0);
        EXPECT_EQ(write(c.gif), LMQRV_FILE_WRITE_ERROR);
        fclose(c.gif->pOut);
        c.gif->pOut = nullptr;
    }
    // Put back before the fixture frees the exporter, since the two frames counted here were never
    // stored.
    c.gif->frameCount = 0;
}
