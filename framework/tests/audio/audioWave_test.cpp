/*
 * The WAVE reader and the probes on files written into assets/: rate
 * reduction by truncated means, 8/16-bit conversion, channel mapping, chunk
 * walking (LIST, pad bytes, several data chunks) and the refusal of every
 * malformed or unsupported file with its code.
 */
#include "waveFixture.h"

#include <cstdlib>
#include <cstring>

using namespace wavefx;

namespace {

// Whether the buffer was null is recorded separately, because load frees it before returning and
// an empty out alone could not tell a null buffer from an allocated one of length 0.
struct LoadResult {
    lmqRV rv = LMQRV_OK;
    Bytes out;
    bool bufNull = true;
};

// Shared by the table-driven and the single tests, so the buffer rules checked in load hold for
// every file that goes through it.
class WaveLoad : public CtxTest {
protected:
    // Writes the bytes as an asset, opens it and converts it to the given device format. The
    // loader's result is copied, then buffer and file are released here, so tests only handle the
    // LoadResult.
    LoadResult load(const std::string& name, const Bytes& file, int freq, int bits, int channels) {
        writeAsset(name, file);
        LoadResult r;
        lmqFile* f = nullptr;
        EXPECT_EQ(lmqFile_getNew(&f), LMQRV_OK);
        EXPECT_EQ(lmqFile_openAsset(f, ctx, name.c_str(), (int)name.size(), 0), LMQRV_OK);
        unsigned char* buf = nullptr;
        // A preset that no valid length can match, so the check for 0 below proves that the loader
        // wrote the length.
        int len = -7;
        r.rv = lmqAudio_loadWave(&buf, &len, f, log, freq, bits, channels);
        r.bufNull = buf == nullptr;
        if (r.rv == LMQRV_OK && buf) r.out.assign(buf, buf + len);
        // Success with a null buffer means an empty sound, and its length must then be 0.
        if (r.rv == LMQRV_OK && !buf) {
            EXPECT_EQ(len, 0);
        }
        // On failure the caller must have nothing to release.
        if (r.rv != LMQRV_OK) {
            EXPECT_TRUE(buf == nullptr);
        }
        free(buf);
        lmqFile_free(&f);
        return r;
    }
};

// One conversion: fmt and data describe the file, while freq, bits and channels describe the
// device side.
struct ConvCase {
    const char* name;
    Fmt fmt;
    Bytes data;
    int freq, bits, channels;  // device format
    std::vector<int> expected; // 16-bit output samples (or raw bytes for 8-bit output)
};

void PrintTo(const ConvCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter interface to the existing fixture, so the table cases can use load.
class WaveConvert : public WaveLoad, public ::testing::WithParamInterface<ConvCase> {};

TEST_P(WaveConvert, convertsToDeviceFormat) {
    const ConvCase& c = GetParam();
    LoadResult r = load(std::string(c.name) + ".wav", simpleWave(c.fmt, c.data), c.freq, c.bits, c.channels);
    ASSERT_EQ(r.rv, LMQRV_OK);
    // 16-bit output is decoded to signed samples, whereas 8-bit output is compared as unsigned
    // bytes, where 128 is silence.
    if (c.bits == 16)
        EXPECT_EQ(toSamples16(r.out.data(), (int)r.out.size()), c.expected);
    else
        EXPECT_EQ(std::vector<int>(r.out.begin(), r.out.end()), c.expected);
}

// Sets only these three fields; the others keep the defaults of Fmt until a test changes them.
Fmt fmtOf(int channels, int rate, int bits) {
    Fmt f;
    f.channels = channels;
    f.rate = rate;
    f.bits = bits;
    return f;
}

// Rate reduction averages whole groups of frames per channel and truncates toward zero: 100 and
// 201 give 150, -100 and -201 give -150, and the left samples 1, 2, 3, 5 give 11 / 4 = 2. A group
// that is not full is dropped, as the 30 in wholeFramesOnly. Widening 8-bit data computes (v -
// 128) * 256, so 255 becomes 32512. Mono output takes the left channel instead of mixing both.
INSTANTIATE_TEST_SUITE_P(
    Wave, WaveConvert,
    ::testing::Values(
        ConvCase{"halfRateMeans", fmtOf(1, 44100, 16), samples16({100, 201, -100, -201}), 22050, 16, 1,
                 {150, -150}},
        ConvCase{"quarterRateStereoMeans", fmtOf(2, 44100, 16),
                 samples16({1, 10, 2, 20, 3, 30, 5, 41}), 11025, 16, 2, {2, 25}},
        ConvCase{"eightToSixteen", fmtOf(1, 22050, 8), samples8({0, 128, 255}), 22050, 16, 1,
                 {-32768, 0, 32512}},
        ConvCase{"eightBitMeanThenConvert", fmtOf(1, 22050, 8), samples8({127, 129}), 11025, 16, 1, {0}},
        ConvCase{"signedMono", fmtOf(1, 44100, 16), samples16({0x9000, 0x7000}), 44100, 16, 1,
                 {-28672, 28672}},
        ConvCase{"signedStereo", fmtOf(2, 44100, 16), samples16({0x9000, 0x7000}), 44100, 16, 2,
                 {-28672, 28672}},
        ConvCase{"stereoToMonoKeepsLeft", fmtOf(2, 44100, 16), samples16({5, 6, 7, 8}), 44100, 16, 1, {5, 7}},
        ConvCase{"monoToStereoDoubles", fmtOf(1, 44100, 16), samples16({5, -6}), 44100, 16, 2, {5, 5, -6, -6}},
        ConvCase{"wholeFramesOnly", fmtOf(1, 44100, 16), samples16({10, 20, 30}), 22050, 16, 1, {15}},
        ConvCase{"sixteenToEight", fmtOf(1, 44100, 16), samples16({-32768, 0, 32767}), 44100, 8, 1,
                 {0, 128, 255}},
        ConvCase{"eightBitStereoRight", fmtOf(2, 11025, 8), samples8({10, 200}), 11025, 16, 2,
                 {10 * 256 - 0x8000, 200 * 256 - 0x8000}}),
    [](const ::testing::TestParamInfo<ConvCase>& info) { return std::string(info.param.name); });

// With file and device formats equal, nothing may be altered. Neighbouring samples of the pattern
// differ, so swapped channels or a shift by one sample would show.
TEST_F(WaveLoad, equalFormatIsByteForByte) {
    Bytes data;
    for (int i = 0; i < 400; i++) put16(data, (i * 977) ^ 0x5a5a);
    LoadResult r = load("same.wav", simpleWave(fmtOf(2, 44100, 16), data), 44100, 16, 2);
    ASSERT_EQ(r.rv, LMQRV_OK);
    EXPECT_EQ(r.out, data);
}

// Several data chunks join into one sound, and an empty one does not end the walk. Chunks of odd
// size are followed by a pad byte, which may be absent at the end of the file even when the RIFF
// size counts it: 38 is 4 for WAVE, 24 for the fmt chunk, 8 for the data header, 1 sample and 1
// pad. In largerBlockAlign the reader steps 4 bytes per frame and takes the first sample, so each
// 99 is skipped.
TEST_F(WaveLoad, chunkWalkCases) {
    Fmt mono = fmtOf(1, 44100, 16);
    Fmt mono8 = fmtOf(1, 44100, 8);
    struct Case {
        const char* name;
        Bytes file;
        std::vector<int> expected;
    } cases[] = {
        {"twoData", makeWave({{"fmt ", fmtBody(mono)}, {"data", samples16({1, 2})}, {"data", samples16({3})}}),
         {1, 2, 3}},
        {"listBetween", makeWave({{"fmt ", fmtBody(mono)}, {"LIST", Bytes(10, 'x')}, {"data", samples16({4})}}),
         {4}},
        {"oddListPadded", makeWave({{"fmt ", fmtBody(mono)}, {"LIST", Bytes(3, 'x')}, {"data", samples16({5})}}),
         {5}},
        {"oddData8bitPadded",
         makeWave({{"fmt ", fmtBody(mono8)}, {"data", samples8({128, 255, 0})}, {"LIST", Bytes(2, 'y')}}),
         {0, 32512, -32768}},
        {"missingFinalPad", makeWave({{"fmt ", fmtBody(mono8)}, {"data", samples8({128}), -1, false}}), {0}},
        {"finalPadCounted", makeWave({{"fmt ", fmtBody(mono8)}, {"data", samples8({255})}}), {32512}},
        {"finalPadCountedButMissing", makeWave({{"fmt ", fmtBody(mono8)}, {"data", samples8({0}), -1, false}}, 38),
         {-32768}},
        {"unknownAtEnd", makeWave({{"fmt ", fmtBody(mono)}, {"data", samples16({6})}, {"junk", Bytes(8, 0)}}),
         {6}},
        {"emptyData", makeWave({{"fmt ", fmtBody(mono)}, {"data", {}}, {"data", samples16({7})}}), {7}},
        {"fmt18", makeWave({{"fmt ", [] { Fmt f = fmtOf(1, 44100, 16); f.bodySize = 18; return fmtBody(f); }()},
                            {"data", samples16({8})}}),
         {8}},
        {"extensiblePcm",
         makeWave({{"fmt ", [] { Fmt f = fmtOf(1, 44100, 16); f.tag = 0xFFFE; f.bodySize = 40; return fmtBody(f); }()},
                   {"data", samples16({9})}}),
         {9}},
        {"largerBlockAlign",
         makeWave({{"fmt ", [] { Fmt f = fmtOf(1, 44100, 16); f.blockAlign = 4; return fmtBody(f); }()},
                   {"data", samples16({11, 99, 12, 99})}}),
         {11, 12}},
    };
    // All cases load as 16-bit mono at 44100 Hz, so the 8-bit files are also widened: 128, 255, 0
    // become 0, 32512, -32768.
    for (const Case& c : cases) {
        LoadResult r = load(std::string(c.name) + ".wav", c.file, 44100, 16, 1);
        // A failed load ends the test here, since there would be no samples to compare.
        ASSERT_EQ(r.rv, LMQRV_OK) << c.name;
        EXPECT_EQ(toSamples16(r.out.data(), (int)r.out.size()), c.expected) << c.name;
    }
}

// A file with no samples is valid, whether the data chunk is absent or has length 0. Both succeed
// with a null buffer, so code using the result must accept null on success.
TEST_F(WaveLoad, noDataChunkIsEmptySound) {
    LoadResult r = load("nodata.wav", makeWave({{"fmt ", fmtBody(fmtOf(1, 44100, 16))}}), 44100, 16, 1);
    EXPECT_EQ(r.rv, LMQRV_OK);
    EXPECT_TRUE(r.bufNull);
    LoadResult e = load("onlyempty.wav", makeWave({{"fmt ", fmtBody(fmtOf(1, 44100, 16))}, {"data", {}}}), 44100,
                        16, 1);
    EXPECT_EQ(e.rv, LMQRV_OK);
    EXPECT_TRUE(e.bufNull);
}

// The expected code is used twice: as the return value and to pick the log lines to count.
struct BadCase {
    const char* name;
    Bytes file;
    lmqRV expected;
};

// The two default samples serve the cases where only the format matters.
Bytes withFmt(Fmt f, const Bytes& data = samples16({1, 2})) {
    return simpleWave(f, data);
}

// Starts from a format the reader accepts and applies one edit, so a refusal can only come from
// that edit. The parameter is a plain function pointer, so the lambdas passed in cannot capture
// anything.
Fmt fmtWith(void (*edit)(Fmt&)) {
    Fmt f = fmtOf(1, 44100, 16);
    edit(f);
    return f;
}

TEST_F(WaveLoad, malformedFilesAreRefused) {
    Fmt mono = fmtOf(1, 44100, 16);
    Bytes truncated = simpleWave(mono, samples16({1, 2, 3, 4}));
    // The data chunk still declares 8 bytes, but only 5 are left in the file.
    truncated.resize(truncated.size() - 3);
    Bytes badMagic = simpleWave(mono, samples16({1}));
    // Offset 8 holds the form type, after the RIFF tag and its 4-byte size.
    std::memcpy(badMagic.data() + 8, "WAVX", 4);
    // Readable files in an unsupported format, broken chunk structure and a wrong form type get
    // different codes. Rates below the device rate are refused because the reader only reduces
    // rates. In listSeeksBack the size 0xFFFFFFF8 is -8 as a signed number; skipping by it would
    // return to the same 8-byte chunk header again and again. The size 0x7ffffff0 lies just below
    // the int maximum, so adding it to a file position can overflow. An unknown chunk is refused
    // when data follows it, though chunkWalkCases accepts one at the end.
    const BadCase cases[] = {
        {"rate48000", withFmt(fmtWith([](Fmt& f) { f.rate = 48000; })), LMQRV_AUDIO_FILE_NOT_SUPPORTED},
        {"rateBelowDevice", withFmt(fmtWith([](Fmt& f) { f.rate = 22050; })), LMQRV_AUDIO_FILE_NOT_SUPPORTED},
        {"bits24", withFmt(fmtWith([](Fmt& f) { f.bits = 24; })), LMQRV_AUDIO_FILE_NOT_SUPPORTED},
        {"channels3", withFmt(fmtWith([](Fmt& f) { f.channels = 3; })), LMQRV_AUDIO_FILE_NOT_SUPPORTED},
        {"blockAlignZero", withFmt(fmtWith([](Fmt& f) { f.blockAlign = 0; })), LMQRV_AUDIO_FILE_NOT_SUPPORTED},
        {"blockAlignShort",
         withFmt(fmtWith([](Fmt& f) { f.channels = 2; f.blockAlign = 2; })), LMQRV_AUDIO_FILE_NOT_SUPPORTED},
        {"alaw", withFmt(fmtWith([](Fmt& f) { f.tag = 6; })), LMQRV_AUDIO_FILE_NOT_SUPPORTED},
        {"float", withFmt(fmtWith([](Fmt& f) { f.tag = 3; })), LMQRV_AUDIO_FILE_NOT_SUPPORTED},
        {"extensibleFloat",
         withFmt(fmtWith([](Fmt& f) { f.tag = 0xFFFE; f.bodySize = 40; f.subFormat = 3; })),
         LMQRV_AUDIO_FILE_NOT_SUPPORTED},
        {"extensibleShortBody", withFmt(fmtWith([](Fmt& f) { f.tag = 0xFFFE; f.bodySize = 18; })),
         LMQRV_AUDIO_FILE_NOT_SUPPORTED},
        {"fmt20", withFmt(fmtWith([](Fmt& f) { f.bodySize = 20; })), LMQRV_ARGUMENTS_BAD},
        {"fmtCutShort", makeWave({{"fmt ", Bytes(10, 0), 16, false}}), LMQRV_READ_ERROR},
        {"dataBeforeFmt", makeWave({{"data", samples16({1})}, {"fmt ", fmtBody(mono)}}), LMQRV_READ_ERROR},
        {"unknownBeforeData",
         makeWave({{"fmt ", fmtBody(mono)}, {"junk", Bytes(4, 0)}, {"data", samples16({1, 2, 3})}}),
         LMQRV_READ_ERROR},
        {"listSeeksBack", makeWave({{"fmt ", fmtBody(mono)}, {"LIST", Bytes(4, 0), 0xFFFFFFF8}}), LMQRV_READ_ERROR},
        {"listPastEnd", makeWave({{"fmt ", fmtBody(mono)}, {"LIST", Bytes(4, 0), 1000}}), LMQRV_READ_ERROR},
        {"dataNegative", makeWave({{"fmt ", fmtBody(mono)}, {"data", Bytes(4, 0), 0x80000000u}}), LMQRV_READ_ERROR},
        {"dataPastEnd", makeWave({{"fmt ", fmtBody(mono)}, {"data", Bytes(4, 0), 0x7ffffff0}}), LMQRV_READ_ERROR},
        {"truncatedData", truncated, LMQRV_READ_ERROR},
        {"riffLongerThanFile", makeWave({{"fmt ", fmtBody(mono)}, {"data", samples16({1})}}, 200), LMQRV_READ_ERROR},
        {"badMagic", badMagic, LMQRV_FUNCTION_FAILED},
        {"tooShort", Bytes{'R', 'I', 'F'}, LMQRV_READ_ERROR},
    };
    for (const BadCase& c : cases) {
        // The log keeps the lines of earlier cases with the same code, so only an increase shows
        // that this file was reported.
        int before = countErrorLines(c.expected);
        LoadResult r = load(std::string(c.name) + ".wav", c.file, 44100, 16, 1);
        EXPECT_EQ(r.rv, c.expected) << c.name;
        EXPECT_GT(countErrorLines(c.expected), before) << c.name << ": no error line";
    }
}

TEST_F(WaveLoad, argumentsAreChecked) {
    writeAsset("args.wav", simpleWave(fmtOf(1, 44100, 16), samples16({1})));
    lmqFile* f = nullptr;
    ASSERT_EQ(lmqFile_getNew(&f), LMQRV_OK);
    ASSERT_EQ(lmqFile_openAsset(f, ctx, "args.wav", 8, 0), LMQRV_OK);
    unsigned char* buf = nullptr;
    // Gives the loader a non-null output buffer, which it must refuse instead of overwriting the
    // pointer.
    unsigned char taken = 0;
    unsigned char* set = &taken;
    int len = 0;
    EXPECT_EQ(lmqAudio_loadWave(&buf, &len, nullptr, log, 44100, 16, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadWave(nullptr, &len, f, log, 44100, 16, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadWave(&set, &len, f, log, 44100, 16, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadWave(&buf, nullptr, f, log, 44100, 16, 1), LMQRV_ARGUMENTS_BAD);
    // 48000 is refused as a device rate just as it is as a file rate, and 1 shows that being
    // positive is not enough.
    for (int freq : {0, -1, 1, 48000})
        EXPECT_EQ(lmqAudio_loadWave(&buf, &len, f, log, freq, 16, 1), LMQRV_ARGUMENTS_BAD) << freq;
    for (int bits : {0, 4, 24}) EXPECT_EQ(lmqAudio_loadWave(&buf, &len, f, log, 44100, bits, 1), LMQRV_ARGUMENTS_BAD);
    for (int ch : {0, -1, 3}) EXPECT_EQ(lmqAudio_loadWave(&buf, &len, f, log, 44100, 16, ch), LMQRV_ARGUMENTS_BAD);
    // None of the refused calls may have set the buffer.
    EXPECT_TRUE(buf == nullptr);
    // The same open file still loads after all the refusals, so a bad argument does not spoil it
    // for a later call. The one mono 16-bit sample gives length 2.
    EXPECT_EQ(lmqAudio_loadWave(&buf, &len, f, log, 44100, 16, 1), LMQRV_OK);
    EXPECT_EQ(len, 2);
    free(buf);
    lmqFile_free(&f);
}

/* Probes answer yes, no, or a read error for a file too short to tell. */
TEST_F(WaveLoad, probes) {
    struct Case {
        const char* name;
        Bytes file;
        lmqRV wave, mml, vorbis;
    } cases[] = {
        {"p_wave", simpleWave(fmtOf(1, 44100, 16), samples16({1})), LMQRV_TRUE, LMQRV_FALSE, LMQRV_FALSE},
        {"p_mml", Bytes{'M', 'M', 'L', ' ', 't', '1', '\n', 'c'}, LMQRV_FALSE, LMQRV_TRUE, LMQRV_FALSE},
        {"p_vorbis", Bytes{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0}, LMQRV_FALSE, LMQRV_FALSE, LMQRV_TRUE},
        {"p_ogg", Bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0}, LMQRV_FALSE, LMQRV_FALSE, LMQRV_FALSE},
        {"p_six", Bytes{1, 'v', 'o', 'r', 'b', 'i'}, LMQRV_FALSE, LMQRV_FALSE, LMQRV_READ_ERROR},
        {"p_two", Bytes{'M', 'M'}, LMQRV_FALSE, LMQRV_READ_ERROR, LMQRV_READ_ERROR},
        {"p_riffSmall", Bytes{'R', 'I', 'F', 'F', 3, 0, 0, 0, 'W', 'A', 'V', 'E'}, LMQRV_FALSE, LMQRV_FALSE,
         LMQRV_FALSE},
    };
    for (const Case& c : cases) {
        std::string name = std::string(c.name) + ".bin";
        writeAsset(name, c.file);
        lmqFile* f = nullptr;
        ASSERT_EQ(lmqFile_getNew(&f), LMQRV_OK);
        ASSERT_EQ(lmqFile_openAsset(f, ctx, name.c_str(), (int)name.size(), 0), LMQRV_OK);
        // The three probes share one open file, so each must examine its start regardless of where
        // the probe before it stopped reading.
        EXPECT_EQ(lmqAudio_isWave(f), c.wave) << c.name;
        EXPECT_EQ(lmqAudio_isMml(f), c.mml) << c.name;
        EXPECT_EQ(lmqAudio_isVorbis(f), c.vorbis) << c.name;
        lmqFile_free(&f);
    }
    // A missing file is an argument error, distinct from the answer no.
    EXPECT_EQ(lmqAudio_isWave(nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_isMml(nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_isVorbis(nullptr), LMQRV_ARGUMENTS_BAD);
}

}  // namespace
