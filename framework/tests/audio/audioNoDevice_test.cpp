/*
 * Audio without a device: the driver named in SDL_AUDIODRIVER does not
 * exist, or the disk driver cannot create its file. Opening fails with two
 * error lines and the rest of the sound calls fail cleanly, while the
 * context keeps working and frees everything.
 */
#include "waveFixture.h"

#include <cstdlib>

#include <Lumaq_int/lmqCtx.h>

using namespace wavefx;

namespace {

class NoDevice : public CtxTest {};

TEST_F(NoDevice, callsFailCleanly) {
    const char* driver = getenv("SDL_AUDIODRIVER");
    if (driver && std::string(driver) == "disk") setenv("SDL_DISKAUDIOFILE", "/nonexistent-lmq-dir/mix.raw", 1);
    EXPECT_EQ(lmq_initAudio(ctx, lmqAudio_defQuality), LMQRV_INTERNAL_ERROR);
    EXPECT_EQ(countErrorLines(LMQRV_INTERNAL_ERROR), 2);  // device opening and context
    ASSERT_NE(ctx->pAudio, nullptr);
    EXPECT_EQ(ctx->pAudio->dev, 0u);

    Fmt f;
    writeAsset("w.wav", simpleWave(f, samples16({1, 2, 3})));
    int handle = 5;
    EXPECT_EQ(lmq_loadAudio(&handle, ctx, "w.wav", 5), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(handle, 5);
    EXPECT_EQ(ctx->pAudio->pAudioPool.used, 0u);

    /* a song cannot be rendered for a device format that never came */
    writeAsset("s.mml", Bytes{'M', 'M', 'L', ' ', 'c', '\n'});
    EXPECT_EQ(lmq_loadAudio(&handle, ctx, "s.mml", 5), LMQRV_INTERNAL_ERROR);
    EXPECT_EQ(handle, 5);
    EXPECT_EQ(ctx->pAudio->pAudioPool.used, 0u);

    /* a sound that exists all the same is refused for want of a device */
    lmqAudioCtx* aud = ctx->pAudio;
    if (aud->pAudioPool.len == 0) {
        aud->pAudioPool.arr = (lmqAudio**)calloc(1, sizeof(lmqAudio*));
        aud->pAudioPool.len = 1;
    }
    aud->pAudioPool.arr[0] = aud->pAudioPool.arr[0] ? aud->pAudioPool.arr[0] : (lmqAudio*)calloc(1, sizeof(lmqAudio));
    aud->pAudioPool.arr[0]->type = lmqAudio_wave;
    aud->pAudioPool.used = 1;
    EXPECT_EQ(lmq_playAudio(nullptr, ctx, 0, 1.0), LMQRV_AUDIO_NOT_INITIALIZED);
    EXPECT_EQ(countErrorLines(LMQRV_AUDIO_NOT_INITIALIZED), 1);

    /* the log carries on */
    EXPECT_EQ(lmqLog_simpleLog(log, lmqLog_info, "still logging\n"), LMQRV_OK);
    EXPECT_TRUE(logHas("still logging"));
}

}  // namespace
