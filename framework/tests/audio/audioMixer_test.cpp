/*
 * Mixing one instance into the device buffer: scaling, truncation,
 * saturation, channel layout, and where a sound ends or wraps inside a
 * buffer. Drives the header routines directly on small sample arrays.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <Lumaq_int/lmqAudioMixer.h>

namespace {

// Samples are written low byte first, the order toSamples reads back. Masking keeps the low 16
// bits in two's complement, so -1 becomes the bytes 0xff 0xff.
std::vector<unsigned char> toBytes(const std::vector<int>& samples) {
    std::vector<unsigned char> out;
    for (int v : samples) {
        out.push_back((unsigned char)(v & 0xff));
        out.push_back((unsigned char)((v >> 8) & 0xff));
    }
    return out;
}

// The int16_t cast restores the sign: 0xff 0xff combines to 65535 and comes out as -1. The loop
// condition leaves out an odd byte at the end.
std::vector<int> toSamples(const std::vector<unsigned char>& bytes) {
    std::vector<int> out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) out.push_back((int16_t)(bytes[i] | (bytes[i + 1] << 8)));
    return out;
}

// Positions count frames, while src, dst and expected list single samples, interleaved left then
// right when stereo is set. The test turns frames into bytes for the mixer.
struct MixCase {
    const char* name;
    bool stereo;
    std::vector<int> src;
    std::vector<int> dst;  // device buffer before the mix
    double volume;
    int posFrames;
    int doRepeat;
    int repeatFrame;
    std::vector<int> expected;
    int expectedPosFrame;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of a raw dump of the struct.
void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.name;
}

class MixTable : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixTable, mixesAsExpected) {
    const MixCase& c = GetParam();
    const int frame = c.stereo ? 4 : 2;
    std::vector<unsigned char> src = toBytes(c.src);
    std::vector<unsigned char> dst = toBytes(c.dst);
    lmqMixerData data = {};
    data.dstLen = (int)dst.size();
    data.doRepeat = c.doRepeat;
    data.pos = c.posFrames * frame;
    data.repeatPosition = c.repeatFrame * frame;
    data.srcLen = (int)src.size();
    data.volume = c.volume;
    data.pSrc = src.data();
    data.pDst = dst.data();
    // The mix changes dst in place and returns the next source position in bytes, so both results
    // need checking.
    int pos = c.stereo ? lmqAudio_mixStereo16(&data) : lmqAudio_mixMono16(&data);
    EXPECT_EQ(toSamples(dst), c.expected);
    EXPECT_EQ(pos, c.expectedPosFrame * frame);
}

// In stereoChannelsSeparate, 100 * 0.5 + 1 gives 51 and -200 * 0.5 + 2 gives -98, while the
// samples 5 and 6 lie beyond the sound and stay. In repeatWrapsWithinBuffer the sound ends exactly
// as the buffer fills, and the position returned is already the repeat frame 1, not the end 3.
INSTANTIATE_TEST_SUITE_P(
    Mixer, MixTable,
    ::testing::Values(
        MixCase{"fullVolumeUnchanged", false, {1, -1, 32767, -32768}, {0, 0, 0, 0}, 1.0, 0, 0, 0,
                {1, -1, 32767, -32768}, 4},
        MixCase{"halfVolumeTruncatesTowardZero", false, {3, -3, 1, -1}, {0, 0, 0, 0}, 0.5, 0, 0, 0,
                {1, -1, 0, 0}, 4},
        MixCase{"sumSaturatesHigh", false, {10000}, {30000}, 1.0, 0, 0, 0, {32767}, 1},
        MixCase{"sumSaturatesLow", false, {-10000}, {-30000}, 1.0, 0, 0, 0, {-32768}, 1},
        MixCase{"addsToWhatIsThere", false, {100, 200}, {-50, 7}, 1.0, 0, 0, 0, {50, 207}, 2},
        MixCase{"endsMidBufferLeavesRest", false, {5, 6}, {1, 1, 1, 1}, 1.0, 0, 0, 0, {6, 7, 1, 1}, 2},
        MixCase{"resumesAtPosition", false, {5, 6, 7}, {0, 0}, 1.0, 1, 0, 0, {6, 7}, 3},
        MixCase{"bufferShorterThanSound", false, {1, 2, 3, 4}, {0, 0}, 1.0, 0, 0, 0, {1, 2}, 2},
        MixCase{"repeatWrapsWithinBuffer", false, {1, 2, 3}, {0, 0, 0, 0, 0, 0, 0}, 1.0, 0, 1, 1,
                {1, 2, 3, 2, 3, 2, 3}, 1},
        MixCase{"finishedMixesNothing", false, {9, 9}, {4, 4}, 1.0, 2, 0, 0, {4, 4}, 2},
        MixCase{"stereoChannelsSeparate", true, {100, -200, 300, -400}, {1, 2, 3, 4, 5, 6}, 0.5, 0, 0, 0,
                {51, -98, 153, -196, 5, 6}, 2},
        MixCase{"stereoRepeatFromSecondFrame", true, {1, 2, 3, 4}, {0, 0, 0, 0, 0, 0, 0, 0}, 1.0, 0, 1, 1,
                {1, 2, 3, 4, 3, 4, 3, 4}, 1}),
    [](const ::testing::TestParamInfo<MixCase>& info) { return std::string(info.param.name); });

/* A length that is not a whole frame is never read past. */
TEST(Mixer, partialTrailingFrameIsNotRead) {
    // The array is longer than srcLen, so reading too far would show up as a wrong value. With
    // srcLen 3 only the first frame is whole: the position stops at 2, and the lone byte 2 must
    // not reach dst[2].
    unsigned char src[5] = {1, 0, 2, 0, 0x7f};
    unsigned char dst[6] = {0, 0, 0, 0, 0, 0};
    lmqMixerData data = {};
    data.dstLen = 6;
    data.srcLen = 3;
    data.volume = 1.0;
    data.pSrc = src;
    data.pDst = dst;
    EXPECT_EQ(lmqAudio_mixMono16(&data), 2);
    EXPECT_EQ(dst[2], 0);
}

}  // namespace
