// Context lifecycle, list growth, note setters and volume envelopes.
#include "test_helpers.h"

extern "C" int orvane_c_header_check(void);

TEST(Context, InitFreeAndArguments)
{
    EXPECT_EQ(synth_init(nullptr, 44100), SYNTH_BAD_PARAM_ERR);
    synthCtx *pCtx = nullptr;
    ASSERT_EQ(synth_init(&pCtx, 22050), SYNTH_OK);
    ASSERT_NE(pCtx, nullptr);
    EXPECT_EQ(pCtx->frequency, 22050);
    EXPECT_EQ(pCtx->prngCtx.isInit, 1);
    char *pText = nullptr;
    EXPECT_EQ(synth_getCompilerErrorString(&pText, pCtx), SYNTH_NO_ERRORS);
    EXPECT_EQ(synth_free(&pCtx), SYNTH_OK);
    EXPECT_EQ(pCtx, nullptr);
    // synth_free takes the address of the pointer and sets it to null, so a second call sees a
    // null context and reports a bad parameter instead of freeing twice.
    EXPECT_EQ(synth_free(&pCtx), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synth_free(nullptr), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synth_initStatic(&pCtx, nullptr, 44100, 1, 1, 1, 1), SYNTH_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(pCtx, nullptr);
    EXPECT_GT(orvane_c_header_check(), 0);
}

TEST(Context, SizeQueries)
{
    int size = 0;
    EXPECT_EQ(synth_getStaticContextSize(&size, 1, 2, 3, 4), SYNTH_OK);
    EXPECT_EQ(size, (int)(sizeof(synthCtx) + sizeof(synthAudio) + 2 * sizeof(synthTrack) +
                          3 * sizeof(synthNote) + 4 * sizeof(synthVolume)));
    for (int bad : {0, -1}) {
        EXPECT_EQ(synth_getStaticContextSize(&size, bad, 1, 1, 1), SYNTH_BAD_PARAM_ERR);
        EXPECT_EQ(synth_getStaticContextSize(&size, 1, 1, 1, bad), SYNTH_BAD_PARAM_ERR);
    }
    EXPECT_EQ(synth_getStaticContextSize(nullptr, 1, 1, 1, 1), SYNTH_BAD_PARAM_ERR);
    // Sizes beyond int are refused instead of wrapping.
    EXPECT_EQ(synth_getStaticContextSize(&size, 1, 1, INT_MAX, 1), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synth_getContextSize(&size, nullptr), SYNTH_BAD_PARAM_ERR);
}

TEST_F(SynthTest, ListsGrowAsTwoNPlusOneWithZeroedTail)
{
    // Capacity after each append: a full list grows from n to 2n + 1, so 0, 1, 3, 7, 15. The
    // second append finds 1 of 1 used and grows to 3, and the eighth finds 7 of 7 used and grows
    // to 15.
    const int expected[] = {1, 3, 3, 7, 7, 7, 7, 15};
    for (int i = 0; i < 8; i++) {
        synthNote *pNote = nullptr;
        ASSERT_EQ(synthNote_init(&pNote, ctx), SYNTH_OK);
        EXPECT_EQ(ctx->notes.len, expected[i]);
        EXPECT_EQ(ctx->notes.used, i + 1);
        EXPECT_EQ(pNote, &ctx->notes.buf.pNotes[i]);
        EXPECT_EQ(pNote->len, 0);
        EXPECT_EQ(pNote->samplesDuration, 0);
    }
    // An initialised note has octave 4, so 0 in elements 8 to 14 shows spare capacity that is
    // zeroed but not yet set up as notes.
    for (int i = 8; i < ctx->notes.len; i++)
        EXPECT_EQ(ctx->notes.buf.pNotes[i].octave, 0) << "tail element " << i;
    int size = 0;
    ASSERT_EQ(synth_getContextSize(&size, ctx), SYNTH_OK);
    // The size counts capacity, 15 notes, and not the 8 in use.
    EXPECT_EQ(size, (int)(sizeof(synthCtx) + 15 * sizeof(synthNote) +
                          ctx->volumes.len * sizeof(synthVolume)));
}

TEST_F(SynthTest, ListMaximumRefusesAppend)
{
    // With max at 1 the first song fits and the second is refused; used stays 1 after the failed
    // append. Compiling needs a song record too and reports the same error.
    ctx->songs.max = 1;
    synthAudio *pAudio = nullptr;
    EXPECT_EQ(synthAudio_init(&pAudio, ctx), SYNTH_OK);
    EXPECT_EQ(pAudio->bpm, 60);
    EXPECT_EQ(pAudio->timeSignature, 64);
    EXPECT_EQ(synthAudio_init(&pAudio, ctx), SYNTH_MEM_ERR);
    EXPECT_EQ(ctx->songs.used, 1);
    EXPECT_EQ(compile("MML c1"), SYNTH_MEM_ERR);
}

TEST_F(SynthTest, NoteDefaultsAndLoopMarker)
{
    synthNote *pNote = nullptr;
    ASSERT_EQ(synthNote_init(&pNote, ctx), SYNTH_OK);
    EXPECT_EQ(pNote->pan, 50);
    EXPECT_EQ(pNote->octave, 4);
    EXPECT_EQ(pNote->wave, W_SQUARE);
    EXPECT_EQ(pNote->note, N_A);
    EXPECT_EQ(pNote->duration, 16);
    EXPECT_EQ(pNote->attack, 0);
    EXPECT_EQ(pNote->keyoff, 75);
    EXPECT_EQ(pNote->release, 75);
    EXPECT_EQ(synthNote_isLoop(pNote), SYNTH_FALSE);
    int v = 0;
    EXPECT_EQ(synthNote_getRepeat(&v, pNote), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthNote_getJumpPosition(&v, pNote), SYNTH_BAD_PARAM_ERR);

    // Loop markers use the same record type as notes: 3 is the repeat count and 7 the position to
    // jump to. Repeat and jump getters refuse a plain note, while duration and pan getters refuse
    // a marker.
    ASSERT_EQ(synthNote_initLoop(&pNote, ctx, 3, 7), SYNTH_OK);
    EXPECT_EQ(synthNote_isLoop(pNote), SYNTH_TRUE);
    EXPECT_EQ(synthNote_getRepeat(&v, pNote), SYNTH_OK);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(synthNote_getJumpPosition(&v, pNote), SYNTH_OK);
    EXPECT_EQ(v, 7);
    char pan;
    EXPECT_EQ(synthNote_getDuration(&v, pNote), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthNote_getPan(&pan, pNote), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthNote_isLoop(nullptr), SYNTH_FALSE);
}

TEST_F(SynthTest, SettersClamp)
{
    synthNote *pNote = nullptr;
    ASSERT_EQ(synthNote_init(&pNote, ctx), SYNTH_OK);
    // The setter keeps 0 <= attack <= keyoff <= release <= 100, and keyoff decides conflicts: 90,
    // 50, 20 becomes 50, 50, 50, with attack lowered and release raised to keyoff.
    struct { int a, k, r, ea, ek, er; } env[] = {
        {90, 50, 20, 50, 50, 50}, {-5, 120, 130, 0, 100, 100}, {10, 60, 80, 10, 60, 80},
        {0, -3, 0, 0, 0, 0},
    };
    for (auto &c : env) {
        EXPECT_EQ(synthNote_setKeyoff(pNote, c.a, c.k, c.r), SYNTH_OK);
        EXPECT_EQ(pNote->attack, c.ea);
        EXPECT_EQ(pNote->keyoff, c.ek);
        EXPECT_EQ(pNote->release, c.er);
    }
    struct { int in, out; } octaves[] = {{0, 1}, {9, 8}, {-3, 1}, {5, 5}};
    for (auto &c : octaves) {
        synthNote_setOctave(pNote, (char)c.in);
        EXPECT_EQ(pNote->octave, c.out) << c.in;
    }
    // The cast to char happens before the clamp: where char is signed, 200 arrives as -56 and so
    // ends at 0, not 100.
    struct { int in, out; } pans[] = {{200, 0}, {101, 100}, {-1, 0}, {30, 30}};
    for (auto &c : pans) {
        synthNote_setPan(pNote, (char)c.in);
        EXPECT_EQ(pNote->pan, c.out) << c.in;
    }
    synthNote_setWave(pNote, (synth_wave)42);
    EXPECT_EQ(pNote->wave, W_NOISE_TRIANGLE);
    // -1 is clamped up to N_LOOP, which turns the record into a loop marker. synthNote_setDuration
    // below still accepts it, unlike synthNote_getDuration.
    synthNote_setNote(pNote, (synth_note)-1);
    EXPECT_EQ(pNote->note, N_LOOP);
    // Durations are stored in 64ths of a bar, and each bit set in the input adds 64 divided by
    // that bit. Thus 12 is 8 + 4 and gives 8 + 16 = 24, and 3 is 1 + 2 and gives 64 + 32 = 96.
    struct { int in, out; } durations[] = {{1, 64}, {2, 32}, {4, 16}, {12, 24}, {3, 96}, {64, 1}, {28, 28}};
    for (auto &c : durations) {
        EXPECT_EQ(synthNote_setDuration(pNote, ctx, c.in), SYNTH_OK);
        EXPECT_EQ(pNote->duration, c.out) << c.in;
    }
    EXPECT_EQ(synthNote_setDuration(pNote, ctx, 128), SYNTH_OK);
    EXPECT_GT(pNote->duration, 64);
    EXPECT_EQ(synthNote_setDuration(pNote, ctx, 0), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthNote_setDuration(pNote, nullptr, 4), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthNote_setPan(nullptr, 1), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthNote_setKeyoff(nullptr, 1, 2, 3), SYNTH_BAD_PARAM_ERR);
}

TEST_F(SynthTest, VolumeEnvelopesAreShared)
{
    int a = -1, b = -1, c = -1, d = -1;
    ASSERT_EQ(synthVolume_getConst(&a, ctx, 64), SYNTH_OK);
    EXPECT_EQ(a, 0);
    ASSERT_EQ(synthVolume_getConst(&b, ctx, 64), SYNTH_OK);
    EXPECT_EQ(b, 0);
    // A constant is a ramp with equal ends, so this finds the record that synthVolume_getConst
    // made for 64 and returns index 0 again.
    ASSERT_EQ(synthVolume_getLinear(&c, ctx, 64, 64), SYNTH_OK);
    EXPECT_EQ(c, 0);
    // Levels are clamped to 0..128 and stored shifted left by 8, so 500 is kept as 128 << 8 =
    // 32768.
    ASSERT_EQ(synthVolume_getConst(&d, ctx, 500), SYNTH_OK);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(ctx->volumes.buf.pVolumes[1].ini, 128 << 8);
    ASSERT_EQ(synthVolume_getLinear(&d, ctx, -4, 300), SYNTH_OK);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(ctx->volumes.buf.pVolumes[2].ini, 0);
    EXPECT_EQ(ctx->volumes.buf.pVolumes[2].fin, 32768);
    EXPECT_EQ(ctx->volumes.used, 3);

    synthVolume ramp = {32768, 0};
    // perc runs from 0 to 1024 along the ramp. At 1023 the level has dropped by 32768 * 1023 /
    // 1024 = 32736, which leaves 32.
    struct { int perc, amp; } cases[] = {{0, 32768}, {512, 16384}, {1023, 32}, {1024, 0}};
    for (auto &k : cases) {
        int amp = -1;
        EXPECT_EQ(synthVolume_getAmplitude(&amp, &ramp, k.perc), SYNTH_OK);
        EXPECT_EQ(amp, k.amp) << k.perc;
    }
    EXPECT_EQ(synthVolume_getAmplitude(nullptr, &ramp, 0), SYNTH_BAD_PARAM_ERR);
}
