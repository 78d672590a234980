/*
 * The exact stream the mixer hands to SDL, recorded by SDL's disk driver:
 * two sounds at different volumes, one looping from a point that it reaches
 * in the middle of a buffer, and sums beyond the 16-bit range. The recorded
 * buffers are compared with an independent model of the mix; instances only
 * start on buffer boundaries, so the model tries the buffers the second
 * sound may have started in.
 */
#include "waveFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace wavefx;

namespace {

constexpr int kFrames = 1024;  // samples per call of a mono 11025 Hz device

int sign(int i) {
    return i % 2 == 0 ? 1 : -1;
}

std::vector<int> soundA() {
    std::vector<int> s(1500);
    for (int i = 0; i < 1500; i++) s[i] = sign(i) * (i < 500 ? 8001 + i % 7 : 20001 + i % 5);
    return s;
}

std::vector<int> soundB() {
    std::vector<int> s(1200);
    for (int i = 0; i < 1200; i++) s[i] = sign(i) * 30000;
    return s;
}

/* The mix of buffers first..last, A from buffer 0, B from buffer startB. */
std::vector<int> model(int buffers, int startB) {
    const std::vector<int> a = soundA();
    const std::vector<int> b = soundB();
    const int loopA = 500;
    std::vector<int> out((size_t)buffers * kFrames, 0);
    size_t posA = 0;
    size_t posB = 0;
    for (int k = 0; k < buffers; k++) {
        int* buf = out.data() + (size_t)k * kFrames;
        for (int j = 0; j < kFrames; j++) {
            buf[j] += (int)(a[posA] * 0.5);
            if (++posA == a.size()) posA = loopA;
        }
        if (k < startB) continue;
        for (int j = 0; j < kFrames && posB < b.size(); j++, posB++)
            buf[j] = std::clamp(buf[j] + b[posB], -32768, 32767);
    }
    return out;
}

class AudioStream : public CtxTest {};

TEST_F(AudioStream, recordedMixMatchesModel) {
    const std::string raw = lmqtest::dataHome() + "/mix.raw";
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    Fmt f;
    f.rate = 11025;
    writeAsset("a.wav", simpleWave(f, samples16(soundA())));
    writeAsset("b.wav", simpleWave(f, samples16(soundB())));

    lmqAudioCtx* aud = nullptr;
    ASSERT_EQ(lmqAudio_getNew(&aud), LMQRV_OK);
    ASSERT_EQ(lmqAudio_initSubsystem(aud, ctx, lmqAudio_lowQuality), LMQRV_OK);
    ASSERT_EQ(aud->spec.samples, kFrames);
    int a = -1;
    int b = -1;
    ASSERT_EQ(lmqAudio_loadAudio(&a, aud, ctx, "a.wav", 5), LMQRV_OK);
    ASSERT_EQ(lmqAudio_loadAudio(&b, aud, ctx, "b.wav", 5), LMQRV_OK);
    ASSERT_EQ(lmqAudio_setRepeat(aud, a, 500), LMQRV_OK);
    ASSERT_EQ(lmqAudio_playAudio(nullptr, aud, a, 0.5), LMQRV_OK);
    ASSERT_EQ(lmqAudio_playAudio(nullptr, aud, b, 1.0), LMQRV_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_EQ(lmqAudio_free(&aud), LMQRV_OK);

    Bytes bytes = lmqtest::readFile(raw);
    std::vector<int> stream = toSamples16(bytes.data(), (int)bytes.size());
    const int total = (int)stream.size() / kFrames;
    int first = 0;
    while (first < total &&
           std::all_of(stream.begin() + (size_t)first * kFrames, stream.begin() + (size_t)(first + 1) * kFrames,
                       [](int v) { return v == 0; }))
        first++;
    const int buffers = total - first;
    ASSERT_GE(buffers, 3) << "too few buffers recorded";
    std::vector<int> got(stream.begin() + (size_t)first * kFrames, stream.begin() + (size_t)total * kFrames);

    int matchedStart = -1;
    for (int startB = 0; startB < buffers && matchedStart < 0; startB++)
        if (model(buffers, startB) == got) matchedStart = startB;
    ASSERT_GE(matchedStart, 0) << "recorded stream matches no start of the second sound";
    EXPECT_NE(std::find(got.begin(), got.end(), 32767), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), -32768), got.end());
}

}  // namespace
