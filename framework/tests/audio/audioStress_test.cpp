/*
 * The game thread and the audio thread contending for the mixer lock while
 * SDL holds its own device lock around the callback: hundreds of plays,
 * stops, pauses, volume changes and device pauses over a looping sound, and
 * repeated opening and closing of the device. A lock-order fault hangs here,
 * and the test's timeout turns the hang into a failure.
 */
#include "waveFixture.h"

#include <chrono>
#include <thread>

using namespace wavefx;

namespace {

class AudioStress : public CtxTest {
protected:
    int loadLoop(lmqAudioCtx* aud) {
        int h = -1;
        EXPECT_EQ(lmqAudio_loadAudio(&h, aud, ctx, "stress.wav", 10), LMQRV_OK);
        EXPECT_EQ(lmqAudio_setRepeat(aud, h, 10), LMQRV_OK);
        return h;
    }
};

TEST_F(AudioStress, playStopPauseAndReopenCycles) {
    Fmt f;
    f.rate = 11025;
    writeAsset("stress.wav", simpleWave(f, samples16(std::vector<int>(700, 1000))));
    lmqAudioCtx* aud = nullptr;
    ASSERT_EQ(lmqAudio_getNew(&aud), LMQRV_OK);
    for (int cycle = 0; cycle < 12; cycle++) {
        ASSERT_EQ(lmqAudio_initSubsystem(aud, ctx, lmqAudio_lowQuality), LMQRV_OK) << cycle;
        int h = loadLoop(aud);
        lmqAudioHandle* background = nullptr;
        ASSERT_EQ(lmqAudio_playAudio(&background, aud, h, 0.3), LMQRV_OK);
        for (int i = 0; i < 40; i++) {
            lmqAudioHandle* hnd = nullptr;
            ASSERT_EQ(lmqAudio_playAudio(&hnd, aud, h, 1.0), LMQRV_OK);
            ASSERT_EQ(lmqAudio_pauseAudio(aud, hnd), LMQRV_OK);
            ASSERT_EQ(lmqAudio_setHandleVolume(aud, hnd, 0.5), LMQRV_OK);
            ASSERT_EQ(lmqAudio_resumeAudio(aud, hnd), LMQRV_OK);
            (void)lmqAudio_didHandleFinish(hnd);
            ASSERT_EQ(lmqAudio_setRepeat(aud, h, i % 2 ? 10 : 20), LMQRV_OK);
            if (i % 8 == 0) {
                ASSERT_EQ(lmqAudio_pauseSubsystem(aud), LMQRV_OK);
                ASSERT_EQ(lmqAudio_resumeSubsystem(aud), LMQRV_OK);
            }
            if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300 * (i % 5)));
            ASSERT_EQ(lmqAudio_stopAudio(aud, &hnd), LMQRV_OK);
            ASSERT_EQ(hnd, nullptr);
        }
        /* device pauses back to back: each one races a callback that may be waiting for the lock */
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < until) {
            ASSERT_EQ(lmqAudio_pauseSubsystem(aud), LMQRV_OK);
            ASSERT_EQ(lmqAudio_resumeSubsystem(aud), LMQRV_OK);
        }
        /* every stopped instance is retired, so the pool stays small */
        EXPECT_LE(aud->pAudioHndPool.used, 41u);
        if (cycle % 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(lmqAudio_closeSubSystem(aud), LMQRV_OK);
    }
    ASSERT_EQ(lmqAudio_free(&aud), LMQRV_OK);
}

}  // namespace
