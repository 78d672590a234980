// Bar timing, note rendering and the noise generator.
#include "test_helpers.h"

#include <float.h>
#include <math.h>

namespace {

// Fills the record directly, past the clamping setters, so callers must pass values in range.
// volume is an index into ctx->volumes, as returned by synthVolume_getConst or
// synthVolume_getLinear, not a level. duration is a fixed quarter note; synthNote_render takes its
// length in samples as an argument.
synthNote makeNote(synth_note pitch, int octave, synth_wave wave, int attack, int keyoff,
                   int release, int pan, int volume)
{
    synthNote n = {};
    n.note = pitch;
    n.octave = (signed char)octave;
    n.wave = wave;
    n.attack = attack;
    n.keyoff = keyoff;
    n.release = release;
    n.pan = (signed char)pan;
    n.volume = volume;
    n.duration = 16;
    return n;
}

} // namespace

TEST(BarTiming, SamplesPerBarAndRemainder)
{
    synthRendererCtx r = {};
    synthAudio song = {0, 0, 120, 64};
    ASSERT_EQ(synthRenderer_init(&r, &song, 44100), SYNTH_OK);
    EXPECT_EQ(r.samplesPerCompass, 88200);
    synthNote quarter = {};
    quarter.duration = 16;
    int len = 0;
    ASSERT_EQ(synthRenderer_getNoteLengthAndUpdate(&len, &r, &quarter), SYNTH_OK);
    EXPECT_EQ(len, 22050);

    song.bpm = 150;
    ASSERT_EQ(synthRenderer_init(&r, &song, 44100), SYNTH_OK);
    EXPECT_EQ(r.samplesPerCompass, 70560);
    synthNote tiny = {};
    tiny.duration = 1;
    // 70560 / 64 is 1102.5, cut to 1102. To keep bars from drifting, the note that completes the
    // bar takes what is left: 70560 - 63 * 1102 = 1134. The position then returns to 0 for the
    // next bar.
    for (int i = 0; i < 63; i++) {
        ASSERT_EQ(synthRenderer_getNoteLengthAndUpdate(&len, &r, &tiny), SYNTH_OK);
        EXPECT_EQ(len, 1102);
    }
    ASSERT_EQ(synthRenderer_getNoteLengthAndUpdate(&len, &r, &tiny), SYNTH_OK);
    EXPECT_EQ(len, 1134);
    EXPECT_EQ(r.curCompassPosition, 0);

    synthNote half = {};
    half.duration = 32;
    synthNote whole = {};
    whole.duration = 64;
    // The half note leaves the position at 32 of 64, so a whole note would reach 96 and cross the
    // bar line. The numbers rely on the notes above having closed their bar.
    ASSERT_EQ(synthRenderer_getNoteLengthAndUpdate(&len, &r, &half), SYNTH_OK);
    EXPECT_EQ(synthRenderer_getNoteLengthAndUpdate(&len, &r, &whole), SYNTH_COMPASS_OVERFLOW);
    synthNote marker = {};
    marker.note = N_LOOP;
    EXPECT_EQ(synthRenderer_getNoteLengthAndUpdate(&len, &r, &marker), SYNTH_BAD_PARAM_ERR);
}

TEST(BarTiming, RefusesTempoOrRateThatGivesNoBar)
{
    synthRendererCtx r = {};
    // A bar lasts 240 / bpm seconds. At 1 bpm and INT_MAX Hz its sample count does not fit an int
    // and is refused, while a huge bpm is accepted.
    struct { int bpm, rate; synth_err rv; } cases[] = {
        {0, 44100, SYNTH_BAD_PARAM_ERR}, {-5, 44100, SYNTH_BAD_PARAM_ERR},
        {60, 0, SYNTH_BAD_PARAM_ERR}, {60, -1, SYNTH_BAD_PARAM_ERR},
        {1, INT_MAX, SYNTH_BAD_PARAM_ERR}, {INT_MAX, 44100, SYNTH_OK},
    };
    for (auto &c : cases) {
        synthAudio song = {0, 0, c.bpm, 64};
        EXPECT_EQ(synthRenderer_init(&r, &song, c.rate), c.rv) << c.bpm << " " << c.rate;
    }
    EXPECT_EQ(synthRenderer_init(nullptr, nullptr, 44100), SYNTH_BAD_PARAM_ERR);
}

TEST_F(SynthTest, SquareWaveShapeAndEnvelope)
{
    int v64 = 0;
    ASSERT_EQ(synthVolume_getConst(&v64, ctx, 64), SYNTH_OK);
    synthNote n = makeNote(N_A, 4, W_SQUARE, 0, 75, 75, 50, v64);
    std::vector<uint8_t> buf(800 * 2);
    ASSERT_EQ(synthNote_render((char *)buf.data(), &n, ctx, SYNTH_1CHAN_16BITS, 44100, 800),
              SYNTH_OK);
    // The square changes sign every 100 samples here, so even hundreds are high and odd ones low.
    // Volume 64 is stored as 64 << 8 = 16384. keyoff 75 ends the note at sample 600, and release
    // 75 leaves no fade.
    for (int i : {0, 99, 200, 299})
        EXPECT_EQ(s16At(buf, i), 16384) << i;
    for (int i : {100, 199, 300, 599})
        EXPECT_EQ(s16At(buf, i), -16384) << i;
    for (int i : {600, 799})
        EXPECT_EQ(s16At(buf, i), 0) << i; // last quarter is silent

    // keyoff 50, release 100: full at the half, falling linearly to silence.
    n = makeNote(N_A, 4, W_SQUARE, 0, 50, 100, 50, v64);
    ASSERT_EQ(synthNote_render((char *)buf.data(), &n, ctx, SYNTH_1CHAN_16BITS, 44100, 800),
              SYNTH_OK);
    // The fade runs from sample 400 to 800: 16384 * 200 / 400 = 8192 at 600 and 16384 * 150 / 400
    // = 6144 at 650. Sample 700 has a quarter left, 4096, and falls in a low half.
    EXPECT_EQ(s16At(buf, 400), 16384);
    EXPECT_EQ(s16At(buf, 600), 8192);
    EXPECT_EQ(s16At(buf, 650), 6144);
    EXPECT_EQ(s16At(buf, 700), -4096);
}

TEST_F(SynthTest, LoudNotesSaturate)
{
    int v128 = 0, v64 = 0;
    ASSERT_EQ(synthVolume_getConst(&v128, ctx, 128), SYNTH_OK);
    ASSERT_EQ(synthVolume_getConst(&v64, ctx, 64), SYNTH_OK);
    std::vector<uint8_t> buf(400 * 4);
    // frame picks the sample to look at: 0 and 150 lie in the square's high and low halves, 50 and
    // 150 at the triangle's peak and trough. bytes holds it as stored, low byte first, so 0xFF
    // 0x7F is 32767 and 0x00 0x80 is -32768.
    struct Case {
        synth_wave wave;
        int vol;
        synthBufMode mode;
        int frame;
        std::vector<uint8_t> bytes;
    } cases[] = {
        // Square at full volume: 32768 does not fit, so it stays at 32767.
        {W_SQUARE, v128, SYNTH_1CHAN_16BITS, 0, {0xFF, 0x7F}},
        {W_SQUARE, v128, SYNTH_1CHAN_16BITS, 150, {0x00, 0x80}},
        {W_SQUARE, v128, SYNTH_1CHAN_8BITS, 0, {0x7F}},
        {W_SQUARE, v128, SYNTH_1CHAN_U8BITS, 0, {0x80}},
        {W_SQUARE, v128, SYNTH_1CHAN_U8BITS, 150, {0x00}},
        // Triangle peaks at 1.125: 18432 at volume 64, clipped at 128.
        {W_TRIANGLE, v64, SYNTH_1CHAN_16BITS, 50, {0x00, 0x48}},
        {W_TRIANGLE, v128, SYNTH_1CHAN_16BITS, 50, {0xFF, 0x7F}},
        {W_TRIANGLE, v128, SYNTH_1CHAN_16BITS, 150, {0x00, 0x80}},
        {W_TRIANGLE, v128, SYNTH_1CHAN_8BITS, 50, {0x7F}},
        // Pan: 50 splits the level, 0 puts all of it on the left.
        {W_SQUARE, v64, SYNTH_2CHAN_U8BITS, 0, {32, 32}},
    };
    for (auto &c : cases) {
        synthNote n = makeNote(N_A, 4, c.wave, 0, 100, 100, 50, c.vol);
        ASSERT_EQ(synthNote_render((char *)buf.data(), &n, ctx, c.mode, 44100, 400), SYNTH_OK);
        size_t at = (size_t)c.frame * bytesPerFrame(c.mode);
        std::vector<uint8_t> got(buf.begin() + at, buf.begin() + at + c.bytes.size());
        EXPECT_EQ(got, c.bytes) << "wave " << c.wave << " mode " << std::hex << c.mode;
    }
    synthNote left = makeNote(N_A, 4, W_SQUARE, 0, 100, 100, 0, v64);
    ASSERT_EQ(synthNote_render((char *)buf.data(), &left, ctx, SYNTH_2CHAN_U8BITS, 44100, 400),
              SYNTH_OK);
    // Frames interleave the channels, left first, so the byte at 2 * 150 is the left sample of
    // frame 150.
    EXPECT_EQ(buf[0], 64);
    EXPECT_EQ(buf[1], 0);
    EXPECT_EQ(buf[2 * 150], 0); // unsigned low half is 0, not mid-scale
}

TEST_F(SynthTest, NoiseNeverWrapsInUnsignedModes)
{
    int v128 = 0;
    ASSERT_EQ(synthVolume_getConst(&v128, ctx, 128), SYNTH_OK);
    synthNote n = makeNote(N_A, 4, W_NOISE, 0, 100, 100, 50, v128);
    std::vector<uint8_t> buf(20000 * 2);
    ASSERT_EQ(synthNote_render((char *)buf.data(), &n, ctx, SYNTH_1CHAN_U16BITS, 44100, 20000),
              SYNTH_OK);
    // About half the draws are negative, which leaves a wide margin over 5000. A small negative
    // value that wrapped would land near 65535, so counting values above 40000 catches it.
    int zeros = 0, high = 0;
    for (int i = 0; i < 20000; i++) {
        int v = buf[2 * i] | (buf[2 * i + 1] << 8);
        zeros += v == 0;
        high += v > 40000;
    }
    EXPECT_GT(zeros, 5000); // every negative draw is clamped to silence
    EXPECT_EQ(high, 0);     // no value wrapped around to the top
}

// The fast renderer matches the formula computed literally, sample by
// sample, across waves, formats, envelopes, volumes, pans and pitches.
TEST_F(SynthTest, RendererMatchesLiteralFormula)
{
    int volumes[3];
    synthVolume_getConst(&volumes[0], ctx, 100);
    synthVolume_getLinear(&volumes[1], ctx, 128, 10);
    synthVolume_getLinear(&volumes[2], ctx, 3, 90);
    const synthBufMode modes[] = {SYNTH_1CHAN_U8BITS, SYNTH_1CHAN_8BITS, SYNTH_1CHAN_U16BITS,
                                  SYNTH_1CHAN_16BITS, SYNTH_2CHAN_U8BITS, SYNTH_2CHAN_8BITS,
                                  SYNTH_2CHAN_U16BITS, SYNTH_2CHAN_16BITS};
    // The envelopes cover the edges: no fade (0, 75, 75), a fade straight after the attack (50,
    // 50, 100), a note held to its end (0, 100, 100) and one that is silent after 7 percent (7, 7,
    // 7).
    struct { int a, k, r; } envs[] = {{0, 75, 75}, {13, 41, 97}, {50, 50, 100}, {0, 100, 100}, {7, 7, 7}};
    struct { synth_note pitch; int octave; } pitches[] = {{N_A, 4}, {N_CS, 1}, {N_B, 8}, {N_FS, 6}};
    const int durations[] = {1, 2, 997, 3001};
    int checked = 0;
    for (int wave = 0; wave <= W_NOISE_TRIANGLE; wave++) {
        for (int m = 0; m < 8; m++) {
            // Mixed indices vary the settings without running every combination. Wave 3 with mode
            // index 2 gives envelope 0, pitch 3, volume 1, a duration of 2 samples and pan 109 %
            // 101 = 8.
            int e = (wave + m) % 5, p = (wave * 3 + m) % 4, v = (wave + 2 * m) % 3;
            int duration = durations[(wave + m) % 4];
            int pan = (wave * 17 + m * 29) % 101;
            synthNote n = makeNote(pitches[p].pitch, pitches[p].octave, (synth_wave)wave,
                                   envs[e].a, envs[e].k, envs[e].r, pan, volumes[v]);
            // Copied before rendering, because the renderer advances the context's own generator.
            // The reference then draws the same noise from the same seed, and comparing the seeds
            // afterwards shows that both advanced equally.
            synthPRNGCtx prngCopy = ctx->prngCtx;
            std::vector<uint8_t> expected = referenceNote(
                n, ctx->volumes.buf.pVolumes[n.volume], modes[m], 44100, duration, &prngCopy);
            // One extra byte, 0xEE, stands past the end: it must survive the render, and is then
            // dropped so the sizes match for the comparison.
            std::vector<uint8_t> got(expected.size() + 1, 0xEE);
            ASSERT_EQ(synthNote_render((char *)got.data(), &n, ctx, modes[m], 44100, duration),
                      SYNTH_OK);
            EXPECT_EQ(got.back(), 0xEE);
            got.pop_back();
            ASSERT_EQ(got, expected) << "wave " << wave << " mode " << std::hex << modes[m];
            EXPECT_EQ(prngCopy.seed, ctx->prngCtx.seed);
            checked++;
        }
    }
    EXPECT_EQ(checked, 88);
}

TEST_F(SynthTest, NoteRenderArguments)
{
    int vol = 0;
    synthVolume_getConst(&vol, ctx, 64);
    std::vector<uint8_t> buf(64, 0x55);
    // The 0x55 fill shows whether a refused call wrote to the buffer. The volume index separates
    // two errors: -1 is a bad parameter, while vol + 1, one past the only record, is an invalid
    // index.
    struct Case {
        synth_note pitch;
        int volume, rate, duration;
        synth_err rv;
    } cases[] = {
        {N_LOOP, vol, 44100, 8, SYNTH_BAD_PARAM_ERR},
        {N_A, -1, 44100, 8, SYNTH_BAD_PARAM_ERR},
        {N_A, vol, 44100, -1, SYNTH_BAD_PARAM_ERR},
        {N_A, vol, 0, 8, SYNTH_BAD_PARAM_ERR},
        {N_A, vol, -44100, 8, SYNTH_BAD_PARAM_ERR},
        {N_A, vol + 1, 44100, 8, SYNTH_INVALID_INDEX},
    };
    for (auto &c : cases) {
        synthNote n = makeNote(c.pitch, 4, W_SQUARE, 0, 100, 100, 50, c.volume);
        EXPECT_EQ(synthNote_render((char *)buf.data(), &n, ctx, SYNTH_1CHAN_U8BITS, c.rate,
                                   c.duration), c.rv);
        EXPECT_EQ(buf[0], 0x55) << "nothing written on failure";
    }
    synthNote n = makeNote(N_A, 4, W_SQUARE, 0, 100, 100, 50, vol);
    EXPECT_EQ(synthNote_render(nullptr, &n, ctx, SYNTH_1CHAN_U8BITS, 44100, 8), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthNote_render((char *)buf.data(), nullptr, ctx, SYNTH_1CHAN_U8BITS, 44100, 8),
              SYNTH_BAD_PARAM_ERR);
    // A period of 0 samples (pitch above the rate) and a rest are silence.
    for (synth_note pitch : {N_BS, N_REST}) {
        synthNote high = makeNote(pitch, 8, W_SQUARE, 0, 100, 100, 50, vol);
        EXPECT_EQ(synthNote_render((char *)buf.data(), &high, ctx, SYNTH_1CHAN_U8BITS, 4000, 8),
                  SYNTH_OK);
        EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 8), std::vector<uint8_t>(8, 0));
    }
    // A generator set to another kind cannot make noise.
    ctx->prngCtx.type = NW_ZIGGURAT;
    synthNote noise = makeNote(N_A, 4, W_NOISE, 0, 100, 100, 50, vol);
    EXPECT_EQ(synthNote_render((char *)buf.data(), &noise, ctx, SYNTH_1CHAN_U8BITS, 44100, 8),
              SYNTH_FUNCTION_NOT_IMPLEMENTED);
    double g;
    EXPECT_EQ(synthPRNG_getGaussianNoise(&g, &ctx->prngCtx), SYNTH_FUNCTION_NOT_IMPLEMENTED);
}

// Noise takes one draw per sounding sample whatever the format stores, and
// a note that never sounds needs no generator.
TEST_F(SynthTest, NoiseDrawsDoNotDependOnTheFormat)
{
    int vol = 0;
    synthVolume_getConst(&vol, ctx, 64);
    // draws counts the samples before the release point: of 50 samples, release 50 gives 25 draws,
    // the fade after keyoff included, and release 0 gives none. That is why the unsupported
    // generator type passes with release 0 and fails once a sample sounds.
    struct Case {
        synthBufMode mode;
        int keyoff, release;
        enum enNoiseWaveType type;
        synth_err rv;
        int draws;
    } cases[] = {
        {SYNTH_1CHAN_16BITS, 100, 100, NW_BOXMULLER, SYNTH_OK, 50},
        {SYNTH_1CHAN, 100, 100, NW_BOXMULLER, SYNTH_OK, 50},
        {(synthBufMode)0x333, 40, 50, NW_BOXMULLER, SYNTH_OK, 25},
        {SYNTH_2CHAN_U8BITS, 0, 0, NW_ZIGGURAT, SYNTH_OK, 0},
        {SYNTH_1CHAN, 0, 0, NW_ZIGGURAT, SYNTH_OK, 0},
        {SYNTH_1CHAN, 100, 100, NW_ZIGGURAT, SYNTH_FUNCTION_NOT_IMPLEMENTED, 0},
    };
    std::vector<uint8_t> buf(50 * 4, 0x55);
    for (auto &c : cases) {
        ASSERT_EQ(synthPRNG_init(&ctx->prngCtx, 99u), SYNTH_OK);
        ctx->prngCtx.type = c.type;
        synthPRNGCtx expected = ctx->prngCtx;
        // The reference copy must be able to draw even when the case selects another type; only
        // its seed and pair flag are compared.
        expected.type = NW_BOXMULLER;
        for (int i = 0; i < c.draws; i++) {
            double g;
            synthPRNG_getGaussianNoise(&g, &expected);
        }
        synthNote n = makeNote(N_A, 4, W_NOISE, 0, c.keyoff, c.release, 50, vol);
        EXPECT_EQ(synthNote_render((char *)buf.data(), &n, ctx, c.mode, 44100, 50), c.rv)
            << std::hex << c.mode;
        EXPECT_EQ(ctx->prngCtx.seed, expected.seed) << std::hex << c.mode << " " << c.release;
        // Box-Muller yields values in pairs, so the seed is the same after 25 draws as after 26.
        // didGenerate tells whether the second value is still waiting, which the seed alone cannot
        // show.
        EXPECT_EQ(ctx->prngCtx.noiseParams.boxMuller.didGenerate,
                  expected.noiseParams.boxMuller.didGenerate);
        // Only the 16-bit case stores noise; the others must hold zeros. buf is shared, so the
        // last case, which fails, may read zeros stored by the case before it. Keep their order.
        if (!(c.mode == SYNTH_1CHAN_16BITS && c.rv == SYNTH_OK)) {
            size_t bytes = (size_t)50 * bytesPerFrame(c.mode);
            EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + bytes),
                      std::vector<uint8_t>(bytes, 0)) << std::hex << c.mode;
        }
    }
}

TEST(Noise, GeneratorSequence)
{
    synthPRNGCtx prng = {};
    ASSERT_EQ(synthPRNG_init(&prng, 0), SYNTH_OK);
    EXPECT_EQ(prng.isInit, 1);
    unsigned int u = 0;
    ASSERT_EQ(synthPRNG_getUint(&u, &prng), SYNTH_OK);
    EXPECT_EQ(u, 1013904223u); // seeding advances once
    ASSERT_EQ(synthPRNG_getUint(&u, &prng), SYNTH_OK);
    // Seed 0 reduces the first step to the bare addend 1013904223. The second value is 1013904223
    // * 1664525 + 1013904223 modulo 2^32, so it is the one that pins the multiplier.
    EXPECT_EQ(u, 1196435762u);
    double d = 0;
    // Copied before the draw, because the draw returns the seed held at that moment and advances
    // it afterwards. Dividing by 2^32 - 1 gives a range from 0 to 1 with both ends included.
    synthPRNGCtx copy = prng;
    ASSERT_EQ(synthPRNG_getDouble(&d, &prng), SYNTH_OK);
    EXPECT_EQ(d, copy.seed / 4294967295.0);

    // Two gaussian values come from one Box-Muller pair, the third from a new one.
    ASSERT_EQ(synthPRNG_init(&prng, 77), SYNTH_OK);
    copy = prng;
    double u1, u2, g0, g1, g2;
    // The order of the two draws matters: the first sets the radius and the second the angle.
    synthPRNG_getDouble(&u1, &copy);
    synthPRNG_getDouble(&u2, &copy);
    double r = sqrt(-2.0 * log(u1));
    ASSERT_EQ(synthPRNG_getGaussianNoise(&g0, &prng), SYNTH_OK);
    ASSERT_EQ(synthPRNG_getGaussianNoise(&g1, &prng), SYNTH_OK);
    // Compared exactly, so the arithmetic must round just as it does in the generator. For a
    // nonzero u1 the radius is at most sqrt(2 * ln(2^32 - 1)), about 6.66, so the divisor 6.7
    // keeps values inside -1..1.
    EXPECT_EQ(g0, r * cos(6.2831853071794 * u2) / 6.7);
    EXPECT_EQ(g1, r * sin(6.2831853071794 * u2) / 6.7);
    EXPECT_EQ(prng.seed, copy.seed);
    ASSERT_EQ(synthPRNG_getGaussianNoise(&g2, &prng), SYNTH_OK);
    EXPECT_NE(prng.seed, copy.seed);

    EXPECT_EQ(synthPRNG_getUint(nullptr, &prng), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthPRNG_init(nullptr, 1), SYNTH_BAD_PARAM_ERR);
    synthPRNGCtx fresh = {};
    EXPECT_EQ(synthPRNG_getUint(&u, &fresh), SYNTH_OK); // seeds itself first
    EXPECT_EQ(fresh.isInit, 1);
}
