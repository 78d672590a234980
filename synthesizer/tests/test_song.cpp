// Track and song lengths, loop tests, rendering and mixing of whole songs.
#include "mode_bits.h"
#include "test_helpers.h"

namespace {

std::string repeat(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

// Any non-zero byte marks its frame, so the byte index is divided by the frame size: in 16-bit
// mono, bytes 2268 and 2269 both belong to frame 1134. A buffer of zeros gives its size in bytes,
// which is past every frame index.
size_t firstNonZeroFrame(const std::vector<uint8_t> &buf, int frameBytes)
{
    for (size_t i = 0; i < buf.size(); i++)
        if (buf[i] != 0)
            return i / frameBytes;
    return buf.size();
}

} // namespace

// At 44100 Hz and the default tempo a bar is 176400 frames.
TEST_F(SynthTest, TrackLengthsCountBarsFromTheStart)
{
    // Lengths are in frames. The 65 notes of the t150 row show the rounding: a bar is 44100 * 240
    // / 150 = 70560 frames, the last note is a tail of 65 % 64 = 1 unit worth 70560 >> 6 = 1102,
    // and the full bar before it adds 70560, which makes 71662. Plain shares for all 65 notes
    // would give only 71630.
    struct Case {
        std::string song;
        int length, intro;
    } cases[] = {
        {"MML c1 c2", 264600, 0},
        {"MML c2 c2 c2", 264600, 0},
        {"MML t150 l64 r" + repeat("c", 64), 71662, 0},
        {"MML t120 c4", 22050, 0},
        {"MML t120 c1 $ c2 c4 c4 c8", 88200 + 88200 + 11025, 88200},
        {"MML [d1 d1]0 c1", 176400, 0},
        {"MML [c2 c2]3 c4", 3 * 176400 + 44100, 0},
        {"MML $ c1", 176400, 0},
        {"MML l4", 0, 0},
    };
    for (auto &c : cases) {
        int handle = compileOk(c.song);
        int len = -1, intro = -1;
        EXPECT_EQ(synth_getTrackLength(&len, ctx, handle, 0), SYNTH_OK) << c.song;
        EXPECT_EQ(len, c.length) << c.song;
        EXPECT_EQ(synth_getTrackIntroLength(&intro, ctx, handle, 0), SYNTH_OK) << c.song;
        EXPECT_EQ(intro, c.intro) << c.song;
    }
    // The walk runs backwards, so the rest at the start is the note that completes the bar and
    // takes the remainder: 70560 - 63 * 1102 = 1134 frames instead of 1102. The first sounding
    // frame therefore shows which note absorbed the rounding, something the total length cannot
    // tell.
    int handle = compileOk("MML t150 l64 r" + repeat("c", 64));
    std::vector<uint8_t> pcm = renderTrack(handle, 0, SYNTH_1CHAN_16BITS);
    EXPECT_EQ(firstNonZeroFrame(pcm, 2), 1134u);
}

TEST_F(SynthTest, LengthsOutOfRangeAreRefused)
{
    // The first song passes the check on its inner loop, since 176400 * 9999 = 1763823600 is still
    // below INT_MAX, and fails when the outer count multiplies that again. The second goes over in
    // one step, from a bar of 10584000 frames. Both rely on the products being 64-bit.
    const char *songs[] = {"MML [[c1]9999]9999", "MML t1 [c1]99999"};
    for (const char *song : songs) {
        int handle = compileOk(song);
        int len = 0;
        EXPECT_EQ(synth_getTrackLength(&len, ctx, handle, 0), SYNTH_BAD_PARAM_ERR) << song;
        EXPECT_EQ(synth_getSongLength(&len, ctx, handle), SYNTH_BAD_PARAM_ERR) << song;
        // Each array holds a single frame of this mode, so the call has to refuse before it
        // renders anything.
        char buf[4], tmp[4];
        EXPECT_EQ(synth_renderSong(buf, ctx, handle, SYNTH_2CHAN_16BITS, tmp), SYNTH_BAD_PARAM_ERR);
    }
    // Long enough as frames, too long as 4-byte frames.
    int handle = compileOk("MML t1 [c1]100");
    int len = 0;
    ASSERT_EQ(synth_getSongLength(&len, ctx, handle), SYNTH_OK);
    // This is 1058400000 frames, which fits an int, but at four bytes a frame the buffer would
    // need 4233600000 bytes, which does not. The length query succeeds and only the render is
    // refused.
    EXPECT_EQ(len, 100 * 44100 * 240);
    char buf[4], tmp[4];
    EXPECT_EQ(synth_renderSong(buf, ctx, handle, SYNTH_2CHAN_16BITS, tmp), SYNTH_BAD_PARAM_ERR);
}

TEST_F(SynthTest, SongLoopTest)
{
    // The rows agree with one condition: the stretch from the latest loop point to the end of the
    // song must hold a whole number of every non-empty loop body. Two bars fit twice into four, so
    // that song loops; three bars into four leave one over, so that one is refused.
    struct Case {
        const char *song;
        synth_err rv;
        int intro; // in bars, when the song loops
    } cases[] = {
        {"MML c1 c1", SYNTH_NOT_LOOPABLE, 0},
        {"MML c1 $ c1 c1", SYNTH_OK, 1},
        // The loopable track is shorter than the song: a bar would replay.
        {"MML $ c1 c1 ; c1 c1 c1", SYNTH_COMPLEX_LOOPPOINT, 0},
        {"MML $ c1 c1 c1 ; c1 $ c1 c1 c1", SYNTH_OK, 1},
        {"MML $ c1 c1 ; $ c1 c1 c1 c1", SYNTH_OK, 0},
        {"MML $ c1 c1 c1 ; $ c1 c1 c1 c1", SYNTH_COMPLEX_LOOPPOINT, 0},
        {"MML c1 $ d1 e1 ; $ f1 g1", SYNTH_OK, 1},
        // A loop body of no frames sets no condition.
        {"MML $ l4 ; c1 $ c1", SYNTH_OK, 1},
        {"MML $ l4", SYNTH_OK, 0},
    };
    for (auto &c : cases) {
        int handle = compileOk(c.song);
        EXPECT_EQ(synth_canSongLoop(ctx, handle), c.rv) << c.song;
        int intro = -1, len = -1;
        synth_err introRv = synth_getSongIntroLength(&intro, ctx, handle);
        EXPECT_EQ(introRv, c.rv) << c.song;
        if (c.rv == SYNTH_OK) {
            EXPECT_EQ(intro, c.intro * 176400) << c.song;
        }
        // A song without a loop point still has a length, so SYNTH_NOT_LOOPABLE becomes SYNTH_OK
        // here. Loop points that do not line up make the length query fail as well.
        synth_err lenRv = synth_getSongLength(&len, ctx, handle);
        EXPECT_EQ(lenRv, c.rv == SYNTH_COMPLEX_LOOPPOINT ? c.rv : SYNTH_OK) << c.song;
    }
}

TEST_F(SynthTest, SongQueryArguments)
{
    int handle = compileOk("MML c1 ; $ d1");
    int v = -1;
    char buf[8], tmp[8];
    EXPECT_EQ(synth_canSongLoop(nullptr, handle), SYNTH_BAD_PARAM_ERR);
    // A negative handle is a bad parameter, while 1, just past the only song, is an invalid index.
    // The two codes must stay distinct in every query.
    for (int bad : {-1, 1}) {
        synth_err rv = bad < 0 ? SYNTH_BAD_PARAM_ERR : SYNTH_INVALID_INDEX;
        EXPECT_EQ(synth_canSongLoop(ctx, bad), rv);
        EXPECT_EQ(synth_getSongLength(&v, ctx, bad), rv);
        EXPECT_EQ(synth_getSongIntroLength(&v, ctx, bad), rv);
        EXPECT_EQ(synth_getAudioTrackCount(&v, ctx, bad), rv);
        EXPECT_EQ(synth_getTrackLength(&v, ctx, bad, 0), rv);
        EXPECT_EQ(synth_getTrackIntroLength(&v, ctx, bad, 0), rv);
        EXPECT_EQ(synth_isTrackLoopable(&v, ctx, bad, 0), rv);
        EXPECT_EQ(synth_renderTrack(buf, ctx, bad, 0, SYNTH_1CHAN_8BITS), rv);
        EXPECT_EQ(synth_renderSong(buf, ctx, bad, SYNTH_1CHAN_8BITS, tmp), rv);
    }
    EXPECT_EQ(synth_getSongLength(nullptr, ctx, handle), SYNTH_BAD_PARAM_ERR);
    // Track numbers follow another rule than handles: too large and negative ones both give
    // SYNTH_INVALID_INDEX.
    EXPECT_EQ(synth_getTrackLength(&v, ctx, handle, 2), SYNTH_INVALID_INDEX);
    EXPECT_EQ(synth_getTrackLength(&v, ctx, handle, -1), SYNTH_INVALID_INDEX);
    EXPECT_EQ(synth_getTrackIntroLength(&v, ctx, handle, 2), SYNTH_INVALID_INDEX);
    EXPECT_EQ(synth_renderTrack(buf, ctx, handle, 2, SYNTH_1CHAN_8BITS), SYNTH_INVALID_INDEX);
    EXPECT_EQ(synth_renderTrack(buf, ctx, handle, 0, (synthBufMode)0x4), SYNTH_BAD_PARAM_ERR);
    // Asking whether a missing track loops is not an error: the call succeeds and the answer is 0,
    // overwriting the -1 in v.
    EXPECT_EQ(synth_isTrackLoopable(&v, ctx, handle, 5), SYNTH_OK);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(synth_isTrackLoopable(&v, ctx, handle, 1), SYNTH_OK);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(synth_getAudioTrackCount(&v, ctx, handle), SYNTH_OK);
    EXPECT_EQ(v, 2);
    // renderSong checks its arguments in order: buffer, context, handle, mode, scratch.
    EXPECT_EQ(synth_renderSong(nullptr, nullptr, -1, (synthBufMode)0, nullptr), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synth_renderSong(buf, ctx, handle, (synthBufMode)0x4, tmp), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synth_renderSong(buf, ctx, handle, SYNTH_1CHAN_8BITS, nullptr), SYNTH_BAD_PARAM_ERR);
    // Handle 7 names no song, yet the null scratch buffer decides the code here. With a scratch
    // buffer, the next call reports the handle instead.
    EXPECT_EQ(synth_renderSong(buf, ctx, 7, SYNTH_1CHAN_8BITS, nullptr), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synth_renderSong(buf, ctx, 7, SYNTH_1CHAN_8BITS, tmp), SYNTH_INVALID_INDEX);
    synthAudio *pAudio = &ctx->songs.buf.pAudios[handle];
    EXPECT_EQ(synthAudio_isTrackLoopable(nullptr, ctx, 0), SYNTH_FALSE);
    EXPECT_EQ(synthAudio_isTrackLoopable(pAudio, ctx, 1), SYNTH_TRUE);
    EXPECT_EQ(synthAudio_getTrackLength(nullptr, pAudio, ctx, 0), SYNTH_BAD_PARAM_ERR);
}

// A count of 0 plays nothing: the buffer holds exactly the rest of the track.
TEST_F(SynthTest, ZeroCountLoopWritesNothing)
{
    int skipped = compileOk("MML [d1 d1]0 c1");
    int plain = compileOk("MML c1");
    // The skipped body is still walked for its bar position but leaves the write offset alone, so
    // c1 fills the same single bar in both songs.
    EXPECT_EQ(renderTrack(skipped, 0, SYNTH_2CHAN_16BITS), renderTrack(plain, 0, SYNTH_2CHAN_16BITS));
    int onlyLoop = compileOk("MML [d1 d1]0");
    EXPECT_TRUE(renderSong(onlyLoop, SYNTH_2CHAN_16BITS).empty());
}

TEST_F(SynthTest, LoopRepeatsAreExactCopies)
{
    // Each body is exactly one bar: 16 + 16 + 8 + 8 + 16 = 64 units in the longer one. A body that
    // draws noise would come out different if every repeat were synthesised anew; copying the
    // bytes keeps them equal.
    for (const char *song : {"MML [c4 d4 e8 f8 g4]3", "MML w5 [c4 d4 e8 f8 g4]3", "MML w10 [c1]3"}) {
        int handle = compileOk(song);
        std::vector<uint8_t> pcm = renderTrack(handle, 0, SYNTH_2CHAN_16BITS);
        ASSERT_EQ(pcm.size(), 3u * 176400 * 4) << song;
        size_t bar = pcm.size() / 3;
        std::vector<uint8_t> first(pcm.begin(), pcm.begin() + bar);
        EXPECT_EQ(std::vector<uint8_t>(pcm.begin() + bar, pcm.begin() + 2 * bar), first) << song;
        EXPECT_EQ(std::vector<uint8_t>(pcm.begin() + 2 * bar, pcm.end()), first) << song;
        // Three silent bars would also match each other, so the bar must contain some sound.
        EXPECT_NE(first, std::vector<uint8_t>(bar, 0));
    }
}

TEST_F(SynthTest, LoopableTracksRepeatToTheSongEnd)
{
    // Track 1 plays f g, then its body (all of it) again, cut after f.
    int looped = compileOk("MML v32 c1 $ d1 e1 ; v32 $ f1 g1");
    // No track here has a loop point and both last three bars, so nothing is repeated by the mixer
    // and equal bytes prove how the looped version fills bar three.
    int unrolled = compileOk("MML v32 c1 d1 e1 ; v32 f1 g1 f1");
    EXPECT_EQ(renderSong(looped, SYNTH_2CHAN_16BITS), renderSong(unrolled, SYNTH_2CHAN_16BITS));
    // Without loop points every track plays once.
    int once = compileOk("MML c1 c1 ; d1");
    int first = compileOk("MML c1 c1");
    std::vector<uint8_t> a = renderSong(once, SYNTH_1CHAN_U8BITS);
    std::vector<uint8_t> b = renderSong(first, SYNTH_1CHAN_U8BITS);
    // One byte per frame makes 176400 the start of the second bar, where only the first track
    // still plays. The mix must not overflow in bar one, because the halving of the whole buffer
    // would then change bar two as well.
    EXPECT_EQ(std::vector<uint8_t>(a.begin() + 176400, a.end()),
              std::vector<uint8_t>(b.begin() + 176400, b.end()));
}

TEST_F(SynthTest, MixerHalvesOverflowThenTheWholeBuffer)
{
    // Two full-volume squares in unsigned 8 bits: 128 + 128 is halved to
    // 128, then the whole mix once more.
    int handle = compileOk("MML v128 q100 h100 a1 ; v128 q100 h100 a1");
    std::vector<uint8_t> pcm = renderSong(handle, SYNTH_1CHAN_U8BITS);
    EXPECT_EQ(pcm[0], 64);
    // Both tracks play the same square in phase, so frame 150 is in the low half of both. That is
    // 0 in unsigned output, and halving keeps it.
    EXPECT_EQ(pcm[150], 0);
    // Signed 16 bits: 16384 + 16384 overflows to 16384, halved to 8192; the
    // low half -16384 - 16384 fits and is halved to -16384.
    std::vector<uint8_t> s16 = renderSong(handle, SYNTH_1CHAN_16BITS);
    EXPECT_EQ(s16At(s16, 0), 16383);
    EXPECT_EQ(s16At(s16, 150), -16384);
    // No overflow: the sum is kept as it is.
    int quiet = compileOk("MML v32 q100 h100 a1 ; v32 q100 h100 a1");
    std::vector<uint8_t> q = renderSong(quiet, SYNTH_1CHAN_16BITS);
    EXPECT_EQ(s16At(q, 0), 16384);
}

TEST_F(SynthTest, ModeWithoutSampleTypeRendersZeros)
{
    int handle = compileOk("MML c1 d1");
    std::vector<uint8_t> pcm = renderSong(handle, SYNTH_1CHAN);
    ASSERT_EQ(pcm.size(), 2u * 176400);
    EXPECT_EQ(pcm, std::vector<uint8_t>(pcm.size(), 0));
}

// Mode bits outside the enumeration are ignored: a mode renders as its
// defined bits alone, and one without any of them is refused.
TEST_F(SynthTest, ModeBitsOutsideTheEnumerationAreIgnored)
{
    int handle = compileOk("MML v20 c4 d4 e4 f4 ; v10 o3 g2 a2");
    int len = songLength(handle);
    // The pairs fit a mask of 0x333: 0x80000216 keeps 0x212, and 0x7fff0d22 keeps 0x122. Stray
    // bits sit both above the mask and in the gaps within it.
    const struct {
        unsigned int bits;
        synthBufMode defined;
    } kept[] = {
        {0x1111u, SYNTH_1CHAN_U8BITS},
        {0x1333u, (synthBufMode)0x333},
        {0x80000216u, SYNTH_1CHAN_16BITS},
        {0x7fff0d22u, SYNTH_2CHAN_U16BITS},
        {0xfffffe21u, SYNTH_2CHAN_8BITS},
    };
    for (const auto &c : kept) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bits);
        size_t bytes = (size_t)len * bytesPerFrame(c.defined);
        // The extra last byte is a guard: it must still be 0xAB after the call, or the stray bits
        // have enlarged the frame size. The scratch buffer starts with other non-zero bytes, so
        // leftovers from it would show up in the comparison.
        std::vector<uint8_t> out(bytes + 1, 0xAB), tmp(bytes + 1, 0xCD);
        ASSERT_EQ(orvaneTest_renderSongBits((char *)out.data(), ctx, handle, c.bits,
                                            (char *)tmp.data()),
                  SYNTH_OK);
        EXPECT_EQ(out[bytes], 0xAB);
        out.resize(bytes);
        EXPECT_EQ(out, renderSong(handle, c.defined));

        std::vector<uint8_t> track = renderTrack(handle, 1, c.defined);
        std::vector<uint8_t> raw(track.size() + 1, 0xAB);
        ASSERT_EQ(orvaneTest_renderTrackBits((char *)raw.data(), ctx, handle, 1, c.bits), SYNTH_OK);
        EXPECT_EQ(raw.back(), 0xAB);
        raw.pop_back();
        EXPECT_EQ(raw, track);
    }
    std::vector<uint8_t> buf(16, 0), tmp(16, 0);
    // Each of these gives 0 under the 0x333 mask, so no defined bit remains. The buffers are far
    // smaller than a bar, and the check after the loop confirms that a refused render writes
    // nothing to them.
    for (unsigned int bits : {0x1000u, 0x400u, 0xfffffcccu}) {
        SCOPED_TRACE(testing::Message() << std::hex << bits);
        EXPECT_EQ(orvaneTest_renderSongBits((char *)buf.data(), ctx, handle, bits, (char *)tmp.data()),
                  SYNTH_BAD_PARAM_ERR);
        EXPECT_EQ(orvaneTest_renderTrackBits((char *)buf.data(), ctx, handle, 0, bits),
                  SYNTH_BAD_PARAM_ERR);
    }
    EXPECT_EQ(buf, std::vector<uint8_t>(16, 0));
}

TEST_F(SynthTest, SongsInOneContextRenderIndependently)
{
    int a = compileOk("MML o3 c2 e2 ; o5 g1");
    // The waveforms here must not draw from the noise generator: each draw moves the seed on, and
    // a second render of the same track would then differ.
    int b = compileOk("MML w4 d1 ; w2 f1");
    std::vector<uint8_t> bFirst = renderTrack(b, 0, SYNTH_2CHAN_16BITS);
    int lenBefore = 0, lenAfter = 0;
    EXPECT_EQ(synth_getTrackLength(&lenBefore, ctx, a, 1), SYNTH_OK);
    renderSong(a, SYNTH_2CHAN_16BITS);
    EXPECT_EQ(synth_getTrackLength(&lenAfter, ctx, a, 1), SYNTH_OK);
    EXPECT_EQ(lenBefore, lenAfter);
    // Both songs share the bar position kept in the context. Every walk resets it before its first
    // note, so rendering the other song in between leaves no trace.
    EXPECT_EQ(renderTrack(b, 0, SYNTH_2CHAN_16BITS), bFirst);

    synthCtx *pOther = nullptr;
    // In the first context this song comes second and its notes start further along the shared
    // note list. In a new context it comes first, and the bytes must not depend on that.
    ASSERT_EQ(synth_init(&pOther, rate), SYNTH_OK);
    std::string song = "MML w4 d1 ; w2 f1";
    int h = -1;
    ASSERT_EQ(synth_compileSongFromString(&h, pOther, &song[0], (int)song.size()), SYNTH_OK);
    std::vector<uint8_t> fresh(bFirst.size());
    EXPECT_EQ(synth_renderTrack((char *)fresh.data(), pOther, h, 0, SYNTH_2CHAN_16BITS), SYNTH_OK);
    EXPECT_EQ(fresh, bFirst);
    synth_free(&pOther);
}

// Keeps the rendered bytes of a song that uses every waveform, ties, loops,
// linear volumes and pans. The renderer is checked against the literal
// formula elsewhere; this pins the track walk, the mixer and the noise order.
TEST_F(SynthTest, GoldenOutput)
{
    // Every loop body fills one bar, for example sixteen l16 entries of 4 units each. The first
    // four tracks have four bars of intro and one of loop, the last has five and one, so the song
    // is six bars long and the shorter tracks repeat their loop bar once to reach its end.
    const std::string song =
        "MML t140\n"
        "l8 o5 v90 p30 k5 q80 h95 c d e f g a b > c < [c4 e4 g4 > c4 <]2 c2^4^8 r8 $ e1 ;\n"
        "w4 o2 v110 l4 c g c g [a e a e]2 f2. r4 $ c1 ;\n"
        "w5 v60 q20 h40 l16 [c r c r c c r c c r c r c c r c]4 $ c1 ;\n"
        "w2 v(120,10) p80 l2 e g [a > c <]2 d1 $ e1 ;\n"
        "w7 v(10,100) l4 c d e f w9 g a b > c < w6 c d e f w8 g a b r w10 c1 $ c1";
    // Hashes and modes are matched by position, so the two arrays must be kept in the same order.
    const uint64_t expected[] = {0xf114ddc7e0b5d2d0ull, 0x8351fba066550da1ull};
    const synthBufMode modes[] = {SYNTH_2CHAN_16BITS, SYNTH_1CHAN_U8BITS};
    for (int m = 0; m < 2; m++) {
        // Seeding inside the loop gives each mode the same noise and also drops a cached second
        // gaussian value. Without it the second hash would depend on how many draws the first
        // render made. Notes are rendered last to first, so a change in walk order alters the
        // noise even if all lengths stay the same.
        ASSERT_EQ(synthPRNG_init(&ctx->prngCtx, 2024u), SYNTH_OK);
        int handle = compileOk(song);
        std::vector<uint8_t> pcm = renderSong(handle, modes[m]);
        EXPECT_EQ(pcm.size(), (size_t)songLength(handle) * bytesPerFrame(modes[m]));
        EXPECT_EQ(fnv1a(pcm), expected[m]) << std::hex << "mode " << modes[m] << ": 0x" << fnv1a(pcm);
    }
}
