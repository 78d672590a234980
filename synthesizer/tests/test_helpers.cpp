/*
 * Gives each test its own synth context with a fixed noise seed, and turns song text into handles
 * and handles into PCM bytes. The render helpers ask the library for a length first, size their
 * buffers from it, and check guard bytes afterwards. referenceNote computes the same kind of
 * output independently through refWave and refPut, drawing noise from the generator it is given,
 * so a comparison needs both sides to start from the same generator state.
 */
#include "test_helpers.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

void SynthTest::SetUp()
{
    ASSERT_EQ(synth_init(&ctx, rate), SYNTH_OK);
    // Noise must be reproducible in tests.
    ASSERT_EQ(synthPRNG_init(&ctx->prngCtx, 12345u), SYNTH_OK);
}

void SynthTest::TearDown()
{
    // TearDown still runs after a fatal failure in SetUp, when ctx may be null.
    if (ctx) {
        EXPECT_EQ(synth_free(&ctx), SYNTH_OK);
    }
}

synth_err SynthTest::compile(const std::string &song, int *pHandle)
{
    // The library takes a writable char pointer, so the const text is copied. An empty song still
    // gives a valid pointer, with length 0.
    std::string copy = song;
    int handle = -1;
    synth_err rv = synth_compileSongFromString(&handle, ctx, &copy[0], (int)copy.size());
    if (pHandle)
        *pHandle = handle;
    return rv;
}

int SynthTest::compileOk(const std::string &song)
{
    int handle = -1;
    synth_err rv = compile(song, &handle);
    // EXPECT is needed here because gtest's ASSERT macros only work in functions returning void.
    EXPECT_EQ(rv, SYNTH_OK) << song << "\n" << (rv != SYNTH_OK ? errorText() : "");
    return handle;
}

std::string SynthTest::errorText()
{
    char *pText = nullptr;
    // The fallback lets callers stream this text even when the compile succeeded.
    if (synth_getCompilerErrorString(&pText, ctx) != SYNTH_OK)
        return "<no error>";
    return pText;
}

int SynthTest::songLength(int handle)
{
    int len = -1;
    EXPECT_EQ(synth_getSongLength(&len, ctx, handle), SYNTH_OK);
    return len;
}

std::vector<uint8_t> SynthTest::renderSong(int handle, synthBufMode mode, synth_err *pRv)
{
    int len = 0;
    synth_err rv = synth_getSongLength(&len, ctx, handle);
    // Lengths are in frames: 1000 frames of 16-bit stereo need 4000 bytes.
    size_t bytes = (size_t)len * bytesPerFrame(mode);
    // One spare byte each, filled, to catch writes past the end.
    std::vector<uint8_t> out(bytes + 1, 0xAB), tmp(bytes + 1, 0xCD);
    if (rv == SYNTH_OK)
        rv = synth_renderSong((char *)out.data(), ctx, handle, mode, (char *)tmp.data());
    EXPECT_EQ(out[bytes], 0xAB);
    EXPECT_EQ(tmp[bytes], 0xCD);
    // A caller that passes pRv judges the code itself; otherwise a failure is reported here.
    if (pRv)
        *pRv = rv;
    else
        EXPECT_EQ(rv, SYNTH_OK);
    out.resize(bytes);
    return out;
}

std::vector<uint8_t> SynthTest::renderTrack(int handle, int track, synthBufMode mode,
                                            synth_err *pRv)
{
    int len = 0;
    synth_err rv = synth_getTrackLength(&len, ctx, handle, track);
    size_t bytes = (size_t)len * bytesPerFrame(mode);
    std::vector<uint8_t> out(bytes + 1, 0xAB);
    if (rv == SYNTH_OK)
        rv = synth_renderTrack((char *)out.data(), ctx, handle, track, mode);
    EXPECT_EQ(out[bytes], 0xAB);
    if (pRv)
        *pRv = rv;
    else
        EXPECT_EQ(rv, SYNTH_OK);
    out.resize(bytes);
    return out;
}

int bytesPerFrame(synthBufMode mode)
{
    return ((mode & SYNTH_16BITS) ? 2 : 1) * ((mode & SYNTH_2CHAN) ? 2 : 1);
}

int16_t s16At(const std::vector<uint8_t> &buf, size_t i)
{
    // Low byte first; i counts samples, not frames or bytes. Bytes 00 80 give 0x8000, which
    // becomes -32768.
    return (int16_t)(uint16_t)(buf[2 * i] | (buf[2 * i + 1] << 8));
}

uint64_t fnv1a(const std::vector<uint8_t> &buf)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : buf) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

std::string writeTempFile(const std::string &name, const std::string &content)
{
    // The process id keeps test processes running in parallel apart. Reusing a name within one
    // process overwrites the file, and the caller removes it.
    std::string path = ::testing::TempDir() + "orvane_" + std::to_string(getpid()) + "_" + name;
    FILE *f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
    return path;
}

static float refWave(synth_wave wave, float phase, bool isSigned)
{
    float low = isSigned ? -1.0f : 0.0f;
    switch (wave) {
    case W_SQUARE: case W_NOISE_SQUARE: return phase < 0.5f ? 1.0f : low;
    case W_PULSE_12_5: case W_NOISE_12_5: return phase < 0.125f ? 1.0f : low;
    case W_PULSE_25: case W_NOISE_25: return phase < 0.25f ? 1.0f : low;
    case W_PULSE_75: case W_NOISE_75: return phase < 0.75f ? 1.0f : low;
    // Unsigned rises from 0 to 1 at phase 0.5 and falls back. Signed peaks at 0.25 and reaches -1
    // at 0.75. The 1.125 gain can pass full scale, which refPut clamps.
    case W_TRIANGLE: case W_NOISE_TRIANGLE: {
        float v;
        if (!isSigned) v = phase < 0.5f ? 2 * phase : 2 * (1 - phase);
        else if (phase < 0.25f) v = 4 * phase;
        else if (phase < 0.5f) v = 4 * (0.5f - phase);
        else if (phase < 0.75f) v = -4 * (phase - 0.5f);
        else v = -4 * (1 - phase);
        return v * 1.125f;
    }
    case W_NOISE: return 1.0f;
    default: return 0.0f;
    }
}

static void refPut(std::vector<uint8_t> &out, size_t at, double x, synthBufMode mode)
{
    bool sixteen = mode & SYNTH_16BITS, isSigned = mode & SYNTH_SIGNED;
    double lo = isSigned ? (sixteen ? -32768 : -128) : 0;
    double hi = isSigned ? (sixteen ? 32767 : 127) : (sixteen ? 65535 : 255);
    x = x < lo ? lo : (x > hi ? hi : x);
    long v = (long)x;
    out[at] = (uint8_t)(v & 0xFF);
    if (sixteen)
        out[at + 1] = (uint8_t)((v >> 8) & 0xFF);
}

std::vector<uint8_t> referenceNote(const synthNote &n, const synthVolume &vol, synthBufMode mode,
                                   int rate, int duration, synthPRNGCtx *pPrng)
{
    static const int table[14] = {3951, 4186, 4435, 4699, 4978, 5274, 5588,
                                  5920, 6272, 6645, 7040, 7459, 7902, 8372};
    int B = bytesPerFrame(mode);
    std::vector<uint8_t> out((size_t)duration * B, 0);
    if (n.note == N_REST)
        return out;
    // The table holds octave 9 and each octave down halves it: entry 10 in octave 4 is 7040 >> 5 =
    // 220, a period of 200 frames at 44100.
    int f = table[n.note] >> (9 - n.octave);
    int P = rate / f;
    // A pitch above the sample rate has no whole-frame period, and the modulo below would divide
    // by zero.
    if (P == 0)
        return out;
    float A = (float)(n.attack * duration) / 100.0f;
    float K = (float)(n.keyoff * duration) / 100.0f;
    float R = (float)(n.release * duration) / 100.0f;
    bool isSigned = mode & SYNTH_SIGNED;
    // Frames from R onward keep the zero fill, so the tail is silent.
    for (int i = 0; i < R; i++) {
        float phase = (float)(i % P) / (float)P;
        int perc = (int)((int64_t)i * 1024 / duration);
        int level = (int)(uint16_t)((vol.ini * (1024 - perc) + vol.fin * perc) >> 10);
        // Zero attack never divides, since i < 0 is false; K equal to R never reaches the fade.
        // With K 600 and R 800, frame 700 gets 0.5.
        float env = i < A ? i / A : (i > K ? 1 - (i - K) / (R - K) : 1.0f);
        float w = refWave(n.wave, phase, isSigned);
        if (n.wave >= W_NOISE && n.wave <= W_NOISE_TRIANGLE) {
            double g;
            // One draw per sounding frame, shared by both channels; another count or order would
            // shift all later noise.
            synthPRNG_getGaussianNoise(&g, pPrng);
            switch (n.wave) {
            case W_NOISE: w = (float)(2 * g); break;
            case W_NOISE_TRIANGLE: w = (float)(0.75 * w + w * g); break;
            case W_NOISE_25: w = (float)(w > 0 ? 6 * g : 1.5 * g); break;
            default: w = (float)(w > 0 ? 4 * g : 0.25 * g); break;
            }
        }
        float s = w * env;
        // 8-bit output drops the level's fraction: 16384 becomes 64.
        int L = (mode & SYNTH_16BITS) ? level : level >> 8;
        size_t at = (size_t)i * B;
        if (mode & SYNTH_2CHAN) {
            int half = B / 2;
            // Pan is the second channel's percentage: 1000 at pan 30 splits into 700 and 300.
            refPut(out, at, trunc((double)L * s * (100 - n.pan) / 100), mode);
            refPut(out, at + half, trunc((double)L * s * n.pan / 100), mode);
        } else {
            refPut(out, at, trunc((double)L * s), mode);
        }
    }
    return out;
}
