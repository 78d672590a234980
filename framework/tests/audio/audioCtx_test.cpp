/*
 * The context's five audio calls: their guards, the switch that turns them
 * all into no-ops, forwarding with an error line of their own, and the
 * release of the audio context by the context's clean-up.
 */
#include "waveFixture.h"

#include <Lumaq_int/lmqCtx.h>

using namespace wavefx;

namespace {

// Drives the lmq_ audio calls through a real context and judges them by return code, by what they
// leave in ctx->pAudio and by the error lines counted in the log. Each test starts from the ctx of
// CtxTest with no audio object yet, so its first step decides the state under test: disabled,
// opened, or neither. The counts add up within one test, so a later expected count includes the
// earlier failures.
class AudioCalls : public CtxTest {
protected:
    void writeSound(const std::string& name) {
        Fmt f;
        f.rate = 11025;
        // 50 equal samples at 11025 Hz, the rate of the low quality device. In mono that is 50
        // frames, so repeat positions 0 to 49 are valid.
        writeAsset(name, simpleWave(f, samples16(std::vector<int>(50, 4))));
    }
};

TEST_F(AudioCalls, guards) {
    // Created but not initialized, which separates the second group of guards from the null
    // checks.
    lmqCtx* fresh = nullptr;
    lmq_getNew(&fresh);
    ASSERT_NE(fresh, nullptr);
    int handle = 0;
    EXPECT_EQ(lmq_disableAudio(nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_initAudio(nullptr, lmqAudio_defQuality), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_loadAudio(&handle, nullptr, "a", 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_setRepeat(nullptr, 0, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_playAudio(nullptr, nullptr, 0, 1.0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_disableAudio(fresh), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_initAudio(fresh, lmqAudio_defQuality), LMQRV_NOT_INITIALIZED);
    // The handle, path and length are bad as well, yet the expected code is the one for the
    // context: its state is checked before the other arguments.
    EXPECT_EQ(lmq_loadAudio(nullptr, fresh, nullptr, 0), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_setRepeat(fresh, 0, 0), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_playAudio(nullptr, fresh, 0, 1.0), LMQRV_NOT_INITIALIZED);
    lmq_free(&fresh);
}

TEST_F(AudioCalls, disabledAudioDoesNothing) {
    writeSound("d.wav");
    EXPECT_EQ(lmq_disableAudio(ctx), LMQRV_OK);
    int handle = 1234;
    // Only a recognisable non-null value. It is compared later to show that a disabled play leaves
    // the output pointer alone, and is not dereferenced here.
    lmqAudioHandle* hnd = (lmqAudioHandle*)&handle;
    EXPECT_EQ(lmq_initAudio(ctx, lmqAudio_defQuality), LMQRV_OK);
    EXPECT_EQ(lmq_loadAudio(&handle, ctx, "d.wav", 5), LMQRV_OK);
    EXPECT_EQ(handle, 1234);
    // Positions and handles are not looked at while audio is disabled, so even -5 succeeds.
    EXPECT_EQ(lmq_setRepeat(ctx, -5, -5), LMQRV_OK);
    EXPECT_EQ(lmq_playAudio(&hnd, ctx, -1, 0.0), LMQRV_OK);
    EXPECT_EQ(hnd, (lmqAudioHandle*)&handle);
    EXPECT_EQ(ctx->pAudio, nullptr);
    /* the load's own argument checks still apply */
    EXPECT_EQ(lmq_loadAudio(nullptr, ctx, "d.wav", 5), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_loadAudio(&handle, ctx, nullptr, 5), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_loadAudio(&handle, ctx, "d.wav", 0), LMQRV_ARGUMENTS_BAD);
    // One line for each of the three refused loads; the disabled calls before them add none.
    EXPECT_EQ(countErrorLines(LMQRV_ARGUMENTS_BAD), 3);
    EXPECT_FALSE(logHas("Initializing audio subsystem..."));
    EXPECT_FALSE(logHas("Loading audio"));
}

TEST_F(AudioCalls, enabledAudioForwardsAndLogs) {
    writeSound("e.wav");
    ASSERT_EQ(lmq_initAudio(ctx, lmqAudio_lowQuality), LMQRV_OK);
    EXPECT_TRUE(logHas("Initializing audio subsystem..."));
    ASSERT_NE(ctx->pAudio, nullptr);
    SDL_AudioDeviceID dev = ctx->pAudio->dev;

    // Disabling is possible only before the device is opened. The refusal must leave the flag set,
    // or the later calls would turn into no-ops.
    EXPECT_EQ(lmq_disableAudio(ctx), LMQRV_AUDIO_ALREADY_INITIALIZED);
    EXPECT_EQ(countErrorLines(LMQRV_AUDIO_ALREADY_INITIALIZED), 1);
    EXPECT_EQ(ctx->isAudioEnabled, 1);

    // A second opening reports bad arguments, the code lmqAudio_getNew also gives for a pointer
    // that already holds an object. The open device must survive it.
    EXPECT_EQ(lmq_initAudio(ctx, lmqAudio_defQuality), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(countErrorLines(LMQRV_ARGUMENTS_BAD), 1);
    EXPECT_EQ(ctx->pAudio->dev, dev);

    int handle = -1;
    ASSERT_EQ(lmq_loadAudio(&handle, ctx, "e.wav", 5), LMQRV_OK);
    EXPECT_EQ(handle, 0);
    EXPECT_TRUE(logHas("Loading audio \"e.wav\"..."));
    EXPECT_TRUE(logHas("Audio \"e.wav\" loaded as handle 0!"));

    EXPECT_EQ(lmq_setRepeat(ctx, handle, 49), LMQRV_OK);
    // The sound has 50 frames, so 49 is the last one and 50 is already past the end.
    EXPECT_EQ(lmq_setRepeat(ctx, handle, 50), LMQRV_INVALID_BUFFER_LEN);
    EXPECT_EQ(countErrorLines(LMQRV_INVALID_BUFFER_LEN), 1);

    lmqAudioHandle* hnd = nullptr;
    EXPECT_EQ(lmq_playAudio(&hnd, ctx, handle, 0.0), LMQRV_ARGUMENTS_BAD);
    // The total is two: the refused second opening and this play. lmqAudio_playAudio logs nothing
    // itself, so the line comes from the context.
    EXPECT_EQ(countErrorLines(LMQRV_ARGUMENTS_BAD), 2);
    EXPECT_EQ(lmq_playAudio(&hnd, ctx, 3, 1.0), LMQRV_INVALID_INDEX);
    EXPECT_EQ(countErrorLines(LMQRV_INVALID_INDEX), 1);
    EXPECT_EQ(lmq_playAudio(&hnd, ctx, handle, 1.0), LMQRV_OK);
    EXPECT_NE(hnd, nullptr);
    EXPECT_EQ(lmq_playAudio(nullptr, ctx, handle, 0.5), LMQRV_OK);
}

TEST_F(AudioCalls, failedLoadLogsAtEachLevel) {
    ASSERT_EQ(lmq_initAudio(ctx, lmqAudio_lowQuality), LMQRV_OK);
    Fmt f;
    // More than the 11025 Hz of the opened device, so the reader refuses the file.
    f.rate = 48000;
    writeAsset("bad.wav", simpleWave(f, samples16({1, 2})));
    int handle = 9;
    EXPECT_EQ(lmq_loadAudio(&handle, ctx, "bad.wav", 7), LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    EXPECT_EQ(handle, 9);
    EXPECT_EQ(countErrorLines(LMQRV_AUDIO_FILE_NOT_SUPPORTED), 3);  // reader, pool, context
    EXPECT_FALSE(logHas("loaded as handle"));
    EXPECT_EQ(ctx->pAudio->pAudioPool.used, 0u);
}

TEST_F(AudioCalls, withoutInitAudioForwardingFails) {
    writeSound("n.wav");
    int handle = 3;
    EXPECT_EQ(lmq_loadAudio(&handle, ctx, "n.wav", 5), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_setRepeat(ctx, 0, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_playAudio(nullptr, ctx, 0, 1.0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(handle, 3);
    // One line from the context per call gives three; the fourth needs the load to log at a lower
    // level too.
    EXPECT_GE(countErrorLines(LMQRV_ARGUMENTS_BAD), 4);
}

TEST_F(AudioCalls, cleanReleasesAudio) {
    writeSound("c.wav");
    ASSERT_EQ(lmq_initAudio(ctx, lmqAudio_lowQuality), LMQRV_OK);
    int handle = -1;
    ASSERT_EQ(lmq_loadAudio(&handle, ctx, "c.wav", 5), LMQRV_OK);
    // Looping from frame 0 keeps the instance playing, so the clean-up has to release audio that
    // is still in use by the mixer.
    ASSERT_EQ(lmq_setRepeat(ctx, handle, 0), LMQRV_OK);
    ASSERT_EQ(lmq_playAudio(nullptr, ctx, handle, 1.0), LMQRV_OK);
    EXPECT_EQ(lmq_clean(ctx), LMQRV_OK);
    EXPECT_EQ(ctx->pAudio, nullptr);
}

}  // namespace
