/*
 * MML songs as sounds: the loader renders a song whole in the requested
 * sample format and reports its loop point in bytes; through the pool a
 * looping song becomes a repeating sound; broken songs fail cleanly.
 */
#include "waveFixture.h"

#include <algorithm>
#include <cstdlib>

#include <Lumaq_int/lmqCtx.h>
#include <Lumaq_int/lmqMmlAudio.h>

using namespace wavefx;

namespace {

// The bytes are exactly the characters of the string, with no terminating zero.
Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

/* A whole note at tempo 240 lasts one second: at 1000 Hz the intro is 1000 frames. */
const char* kLoopSong = "MML t240 l1 c $ d\n";
// Same notes without the $ mark, so there is no loop point to report.
const char* kPlainSong = "MML t240 l1 c d\n";

// The synth stays null until a test initialises it, which the pool test never does; hence the
// check in TearDown. It is released before the base fixture tears down.
class MmlLoad : public CtxTest {
protected:
    synthCtx* synth = nullptr;
    void TearDown() override {
        if (synth) synth_free(&synth);
        CtxTest::TearDown();
    }

    // Renders a song from a freshly written asset. The samples are copied to pOut only on success,
    // and pLoop goes straight to the loader, so a caller can preset it and see whether a failure
    // touched it.
    lmqRV load(const std::string& name, const std::string& song, synthBufMode mode, Bytes* pOut, int* pLoop) {
        writeAsset(name, text(song));
        lmqFile* f = nullptr;
        EXPECT_EQ(lmqFile_getNew(&f), LMQRV_OK);
        EXPECT_EQ(lmqFile_openAsset(f, ctx, name.c_str(), (int)name.size(), 0), LMQRV_OK);
        unsigned char* buf = nullptr;
        int len = -5;
        lmqRV rv = lmqAudio_loadMMLAsWave(&buf, &len, pLoop, f, log, synth, mode);
        if (rv == LMQRV_OK) pOut->assign(buf, buf + len);
        if (rv != LMQRV_OK) {
            // A failed load must leave the buffer pointer null; the free below then does nothing.
            EXPECT_EQ(buf, nullptr);
        }
        free(buf);
        lmqFile_free(&f);
        return rv;
    }
};

TEST_F(MmlLoad, loopPointInBytesPerMode) {
    ASSERT_EQ(synth_init(&synth, 1000), SYNTH_OK);
    struct Case {
        // In these rows the frame size equals the product of the last two hex digits: 0x212 gives
        // 1 * 2 = 2 bytes, and 0x122 gives 2 * 2 = 4.
        int mode;
        int bytesPerFrame;
    } cases[] = {{0x222, 4}, {0x212, 2}, {0x221, 2}, {0x111, 1}, {0x122, 4}};
    for (const Case& c : cases) {
        Bytes out;
        int loop = 0;
        // The mode is printed in decimal, so 0x222 writes loop546.mml and each mode gets its own
        // asset.
        std::string name = "loop" + std::to_string(c.mode) + ".mml";
        ASSERT_EQ(load(name, kLoopSong, (synthBufMode)c.mode, &out, &loop), LMQRV_OK) << c.mode;
        EXPECT_EQ(loop, 1000 * c.bytesPerFrame) << c.mode;
        EXPECT_EQ(out.size(), (size_t)(2000 * c.bytesPerFrame)) << c.mode;
    }
    Bytes out;
    int loop = 0;
    ASSERT_EQ(load("plain.mml", kPlainSong, SYNTH_2CHAN_16BITS, &out, &loop), LMQRV_OK);
    // A song without a loop point reports -1, as 0 would be a valid offset. The size is two notes
    // of 1000 frames at 4 bytes each.
    EXPECT_EQ(loop, -1);
    EXPECT_EQ(out.size(), 8000u);
    EXPECT_NE(std::count(out.begin(), out.end(), 0), (long)out.size()) << "song rendered as silence";
}

TEST_F(MmlLoad, brokenSongsAndArguments) {
    ASSERT_EQ(synth_init(&synth, 1000), SYNTH_OK);
    Bytes out;
    // An arbitrary preset: it must still be 7 after both failed loads.
    int loop = 7;
    EXPECT_EQ(load("bad.mml", "MML t240 l4 c $ d\n", SYNTH_2CHAN_16BITS, &out, &loop), LMQRV_INTERNAL_ERROR);
    EXPECT_EQ(load("junk.mml", "MML junk!!\n", SYNTH_2CHAN_16BITS, &out, &loop), LMQRV_INTERNAL_ERROR);
    EXPECT_EQ(loop, 7);
    EXPECT_EQ(countErrorLines(LMQRV_INTERNAL_ERROR), 0);  // the caller logs it

    writeAsset("args.mml", text(kPlainSong));
    lmqFile* f = nullptr;
    ASSERT_EQ(lmqFile_getNew(&f), LMQRV_OK);
    ASSERT_EQ(lmqFile_openAsset(f, ctx, "args.mml", 8, 0), LMQRV_OK);
    unsigned char* buf = nullptr;
    // Gives the loader an output pointer that is already set. It must refuse that, so callers have
    // to pass in a null buffer.
    unsigned char held = 0;
    unsigned char* set = &held;
    int len = 0;
    EXPECT_EQ(lmqAudio_loadMMLAsWave(&buf, &len, &loop, nullptr, log, synth, SYNTH_2CHAN_16BITS), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadMMLAsWave(nullptr, &len, &loop, f, log, synth, SYNTH_2CHAN_16BITS), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadMMLAsWave(&set, &len, &loop, f, log, synth, SYNTH_2CHAN_16BITS), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadMMLAsWave(&buf, nullptr, &loop, f, log, synth, SYNTH_2CHAN_16BITS), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadMMLAsWave(&buf, &len, nullptr, f, log, synth, SYNTH_2CHAN_16BITS), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadMMLAsWave(&buf, &len, &loop, f, log, nullptr, SYNTH_2CHAN_16BITS), LMQRV_ARGUMENTS_BAD);
    // Each of the six refused calls logs exactly one line, and the next check ties all six to the
    // loader itself.
    EXPECT_EQ(countErrorLines(LMQRV_ARGUMENTS_BAD), 6);
    EXPECT_EQ(functionsOf("src/util/lmqMml.cpp"), std::vector<std::string>(6, "lmqAudio_loadMMLAsWave"));
    lmqFile_free(&f);
}

TEST_F(MmlLoad, songThroughThePoolRepeatsFromItsLoop) {
    ASSERT_EQ(lmq_initAudio(ctx, lmqAudio_lowQuality), LMQRV_OK);  // mono 16-bit, 11025 Hz
    writeAsset("song.mml", text(kLoopSong));
    writeAsset("once.mml", text(kPlainSong));
    writeAsset("broken.mml", text("MML t240 l4 c $ d\n"));
    int song = -1;
    int once = -1;
    ASSERT_EQ(lmq_loadAudio(&song, ctx, "song.mml", 8), LMQRV_OK);
    ASSERT_EQ(lmq_loadAudio(&once, ctx, "once.mml", 8), LMQRV_OK);
    EXPECT_TRUE(logHas("Audio is encoded in MML"));
    // The handle doubles as the index into the pool array.
    lmqAudioWave& looped = ctx->pAudio->pAudioPool.arr[song]->self.wave;
    // Two one-second notes at 11025 frames of 2 bytes make 44100 bytes, and the loop starts
    // halfway, at byte 22050.
    EXPECT_EQ(looped.len, 2 * 11025 * 2);
    EXPECT_EQ(looped.doRepeat, 1);
    EXPECT_EQ(looped.repeatPosition, 11025 * 2);
    lmqAudioWave& plain = ctx->pAudio->pAudioPool.arr[once]->self.wave;
    // The loader's -1 must not end up as a repeat position: the flag is off and the position is 0.
    EXPECT_EQ(plain.doRepeat, 0);
    EXPECT_EQ(plain.repeatPosition, 0);

    // The failed load must leave the handle at 99 and the pool at two sounds, and the song loaded
    // earlier must still play.
    int handle = 99;
    EXPECT_EQ(lmq_loadAudio(&handle, ctx, "broken.mml", 10), LMQRV_INTERNAL_ERROR);
    EXPECT_EQ(handle, 99);
    EXPECT_EQ(countErrorLines(LMQRV_INTERNAL_ERROR), 2);  // pool and context
    EXPECT_EQ(ctx->pAudio->pAudioPool.used, 2u);
    EXPECT_EQ(lmq_playAudio(nullptr, ctx, song, 1.0), LMQRV_OK);
}

}  // namespace
