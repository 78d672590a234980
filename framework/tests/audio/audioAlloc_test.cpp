/*
 * Failed allocations while a pool grows: the test binary is linked with
 * calloc wrapped, so that the n-th calloc of this thread can be made to
 * fail. A failed growth must leave the pool exactly as it was.
 */
#include "waveFixture.h"

#include "callocFault.h"

#include <cstdlib>

using namespace wavefx;

namespace {

class AudioAlloc : public CtxTest {
protected:
    lmqAudioCtx* aud = nullptr;
    void TearDown() override {
        if (aud) lmqAudio_free(&aud);
        CtxTest::TearDown();
    }
};

TEST_F(AudioAlloc, failedGrowthLeavesPoolsUnchanged) {
    Fmt f;
    f.rate = 11025;
    writeAsset("g.wav", simpleWave(f, samples16({1, 2, 3})));
    ASSERT_EQ(lmqAudio_getNew(&aud), LMQRV_OK);
    ASSERT_EQ(lmqAudio_initSubsystem(aud, ctx, lmqAudio_lowQuality), LMQRV_OK);
    int h = -1;
    ASSERT_EQ(lmqAudio_loadAudio(&h, aud, ctx, "g.wav", 5), LMQRV_OK);

    for (int failAt : {1, 2}) {  // the longer array, then the new sound object
        lmqAudio** arr = aud->pAudioPool.arr;
        lmqAudio* first = arr[0];
        int handle = 55;
        callocFailAt = failAt;
        EXPECT_EQ(lmqAudio_loadAudio(&handle, aud, ctx, "g.wav", 5), LMQRV_ALLOC_FAILED) << failAt;
        callocFailAt = 0;
        EXPECT_EQ(handle, 55);
        EXPECT_EQ(aud->pAudioPool.arr, arr);
        EXPECT_EQ(aud->pAudioPool.arr[0], first);
        EXPECT_EQ(aud->pAudioPool.len, 1u);
        EXPECT_EQ(aud->pAudioPool.used, 1u);
    }
    EXPECT_EQ(countErrorLines(LMQRV_ALLOC_FAILED), 0);  // the pool's own failure is not logged
    ASSERT_EQ(lmqAudio_loadAudio(&h, aud, ctx, "g.wav", 5), LMQRV_OK);
    EXPECT_EQ(h, 1);

    for (int failAt : {1, 2}) {
        callocFailAt = failAt;
        EXPECT_EQ(lmqAudio_playAudio(nullptr, aud, h, 1.0), LMQRV_ALLOC_FAILED) << failAt;
        callocFailAt = 0;
        EXPECT_EQ(aud->pAudioHndPool.len, 0u);
        EXPECT_EQ(aud->pAudioHndPool.arr, nullptr);
    }
    /* the lock was released on the failure: playing works afterwards */
    EXPECT_EQ(lmqAudio_playAudio(nullptr, aud, h, 1.0), LMQRV_OK);
    EXPECT_EQ(aud->pAudioHndPool.used, 1u);
}

}  // namespace
