// The MML parser: what compiles, what fails with which code and text, and
// the records a compile leaves.
#include "test_helpers.h"

#include <sys/stat.h>

TEST_F(SynthTest, CompileCodes)
{
    // Lengths are easiest to follow in units, where a quarter note is 16 and a whole compass 64.
    // "c2 c1" needs 32 + 64 and overflows, while "c4.." is 16 + 8 + 4 = 28 and fits. A last
    // compass may stay unfilled, but loop starts and the loop point must fall on a compass start
    // and loop ends on a compass end: "[c2 c4]" closes at 48 and fails.
    struct Case {
        std::string song;
        synth_err rv;
    } cases[] = {
        {"MML c", SYNTH_OK},
        {"MML t150 l8 c d e f ; o2 c1", SYNTH_OK},
        {"MML c2 c2 c2", SYNTH_OK},
        {"MML c2 c1", SYNTH_COMPASS_OVERFLOW},
        {"MML c;", SYNTH_UNEXPECTED_TOKEN},
        {"", SYNTH_BAD_PARAM_ERR},
        {" // nothing\n", SYNTH_UNEXPECTED_TOKEN},
        {"c", SYNTH_UNEXPECTED_TOKEN},
        {"MML", SYNTH_UNEXPECTED_TOKEN},
        {"MML R", SYNTH_INVALID_TOKEN},
        {"MML []", SYNTH_INVALID_TOKEN},
        {"MML (", SYNTH_FUNCTION_NOT_IMPLEMENTED},
        {"MML c1 )", SYNTH_FUNCTION_NOT_IMPLEMENTED},
        {"MML $", SYNTH_UNEXPECTED_TOKEN},
        {"MML $ l4", SYNTH_OK},
        {"MML c4 [c1]", SYNTH_BAD_LOOP_START},
        {"MML [c2 c4]", SYNTH_BAD_LOOP_END},
        {"MML c4 $ c1", SYNTH_BAD_LOOP_POINT},
        {"MML [c1 [d1]3]", SYNTH_OK},
        {"MML [c1", SYNTH_UNEXPECTED_TOKEN},
        {"MML w11 c", SYNTH_INVALID_WAVE},
        {"MML w10 c", SYNTH_OK},
        {"MML c0", SYNTH_BAD_PARAM_ERR},
        {"MML l0 c", SYNTH_BAD_PARAM_ERR},
        {"MML c128", SYNTH_COMPASS_OVERFLOW},
        {"MML c99999999999999999999", SYNTH_COMPASS_OVERFLOW},
        {"MML c4........................................", SYNTH_COMPASS_OVERFLOW},
        {"MML c4..", SYNTH_OK},
        {"MML c^", SYNTH_UNEXPECTED_TOKEN},
        {"MML c^d", SYNTH_UNEXPECTED_TOKEN},
        {"MML c ; t120 c", SYNTH_UNEXPECTED_TOKEN},
        {"MML t c", SYNTH_UNEXPECTED_TOKEN},
        {"MML t0 c", SYNTH_BAD_PARAM_ERR},
        {"MML v c", SYNTH_UNEXPECTED_TOKEN},
        {"MML v(10 20) c", SYNTH_UNEXPECTED_TOKEN},
        {"MML v(10,20) c", SYNTH_OK},
        {"MML c $ c", SYNTH_BAD_LOOP_POINT},
        {"MML c1 $ c1 $ c1", SYNTH_UNEXPECTED_TOKEN},
        {std::string("MML c\x01\x02\xfe z"), SYNTH_INVALID_TOKEN},
    };
    for (auto &c : cases) {
        // All songs go through one context, so a failed compile must not disturb the next. The
        // error text is printed only on a mismatch.
        EXPECT_EQ(compile(c.song), c.rv) << "song: \"" << c.song << "\"\n" << errorText();
    }
}

TEST_F(SynthTest, ErrorTexts)
{
    struct Case {
        const char *song;
        const char *text;
    } cases[] = {
        {"MML c2 c1",
         "ERROR: Compass duration overflown\n       Line: 0\n       Position: 9\n"
         "       Last character: 1\n"},
        {"MML c;",
         "ERROR: Expected set loop point but got done.\n       Line: 0\n       Position: 6\n"
         "       Last character: ;\n"},
        {"  \n ", "ERROR: Expected mml but got done.\n       Line: 1\n       Position: 1\n"
                  "       Last character:  \n"},
        {"MML c0", "ERROR: Unkown error\n       Line: 0\n       Position: 6\n"
                   "       Last character: 0\n"},
        {"MML\nc4 [c1]", "ERROR: Loop start didn't sync with compass start\n       Line: 1\n"
                         "       Position: 4\n       Last character: [\n"},
        {"MML [c2 c4]", "ERROR: Loop end didn't sync with compass end\n       Line: 0\n"
                        "       Position: 11\n       Last character: ]\n"},
        {"MML c4 $", "ERROR: Loop point didn't sync with compass start\n       Line: 0\n"
                     "       Position: 8\n       Last character: $\n"},
        {"MML w11", "ERROR: Invalid wave type\n       Line: 0\n       Position: 7\n"
                    "       Last character: 1\n"},
        {"MML c^r", "ERROR: Expected number but got note.\n       Line: 0\n       Position: 7\n"
                    "       Last character: r\n"},
    };
    for (auto &c : cases) {
        EXPECT_NE(compile(c.song), SYNTH_OK) << c.song;
        EXPECT_EQ(errorText(), c.text) << c.song;
    }
    // A successful compile must clear the error left by the failures above, so asking for the text
    // then returns SYNTH_NO_ERRORS.
    compileOk("MML c");
    char *pText = nullptr;
    EXPECT_EQ(synth_getCompilerErrorString(&pText, ctx), SYNTH_NO_ERRORS);
    EXPECT_EQ(synth_getCompilerErrorString(nullptr, ctx), SYNTH_BAD_PARAM_ERR);
}

TEST_F(SynthTest, OneNoteSongRecords)
{
    int handle = compileOk("MML c");
    // Records refer to each other by index into lists shared by the whole context: the handle
    // selects a song, tracksIndex its first track, notesIndex that track's first note, and the
    // note's volume an envelope.
    synthAudio *pAudio = &ctx->songs.buf.pAudios[handle];
    EXPECT_EQ(pAudio->bpm, 60);
    EXPECT_EQ(pAudio->num, 1);
    const synthTrack &track = ctx->tracks.buf.pTracks[pAudio->tracksIndex];
    EXPECT_EQ(track.num, 1);
    // -1 means the track has no "$"; 0 would be a loop point at the first note.
    EXPECT_EQ(track.loopPoint, -1);
    const synthNote &n = ctx->notes.buf.pNotes[track.notesIndex];
    EXPECT_EQ(n.note, N_C);
    EXPECT_EQ(n.octave, 4);
    EXPECT_EQ(n.duration, 16);
    EXPECT_EQ(n.pan, 50);
    EXPECT_EQ(n.wave, W_SQUARE);
    EXPECT_EQ(n.attack, 0);
    // Keyoff equal to release means no fade: by the formula in referenceNote the note holds its
    // level until 75% of its length and is then silent.
    EXPECT_EQ(n.keyoff, 75);
    EXPECT_EQ(n.release, 75);
    // Levels are stored shifted left by 8, so the default volume of 64 is 16384.
    EXPECT_EQ(ctx->volumes.buf.pVolumes[n.volume].ini, 64 << 8);
}

TEST_F(SynthTest, TiesPitchAndPerTrackSettings)
{
    // The first track fills exactly one compass: the tied parts take 16 + 8 + 4, the rests 4 + 32,
    // together 64 units.
    int handle = compileOk("MML k10 q60 h80 c4^8^16 r16 r2 ; o8 b+ c- ; c");
    synthAudio *pAudio = &ctx->songs.buf.pAudios[handle];
    ASSERT_EQ(pAudio->num, 3);
    const synthTrack *tracks = &ctx->tracks.buf.pTracks[pAudio->tracksIndex];
    const synthNote *n = &ctx->notes.buf.pNotes[tracks[0].notesIndex];
    // A tie becomes one record per part. Only the first part has the attack and only the last the
    // keyoff and release; the rest are set to 0 or 100 so that the sound runs on across the joins.
    struct { int a, k, r, units; } tie[] = {{10, 100, 100, 16}, {0, 100, 100, 8}, {0, 60, 80, 4}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(n[i].attack, tie[i].a) << i;
        EXPECT_EQ(n[i].keyoff, tie[i].k) << i;
        EXPECT_EQ(n[i].release, tie[i].r) << i;
        EXPECT_EQ(n[i].duration, tie[i].units) << i;
        EXPECT_EQ(n[i].note, N_C);
    }
    const synthNote *t1 = &ctx->notes.buf.pNotes[tracks[1].notesIndex];
    // The lexer numbers b+ as 13 and c- as 0, outside the twelve plain notes, and the parser
    // stores them as C and B. Here c- moves down to octave 7, while b+ is stored with octave 8.
    EXPECT_EQ(t1[0].note, N_C);
    EXPECT_EQ(t1[0].octave, 8);
    EXPECT_EQ(t1[1].note, N_B);
    EXPECT_EQ(t1[1].octave, 7);
    const synthNote *t2 = &ctx->notes.buf.pNotes[tracks[2].notesIndex];
    // Settings start afresh in each track: neither o8 from the second nor k, q and h from the
    // first reach this one.
    EXPECT_EQ(t2[0].octave, 4);
    EXPECT_EQ(t2[0].attack, 0);
    EXPECT_EQ(t2[0].keyoff, 75);
    EXPECT_EQ(t2[0].release, 75);
    EXPECT_EQ(ctx->volumes.buf.pVolumes[t2[0].volume].ini, 64 << 8);
}

TEST_F(SynthTest, LoopMarkersAndLoopPoint)
{
    int handle = compileOk("MML c1 $ [d1 [e2 f2]3]0 g1");
    synthAudio *pAudio = &ctx->songs.buf.pAudios[handle];
    const synthTrack &track = ctx->tracks.buf.pTracks[pAudio->tracksIndex];
    // Loop points and jump positions are note indexes relative to the track's first note; "$"
    // follows one note, hence 1.
    EXPECT_EQ(track.loopPoint, 1);
    ASSERT_EQ(track.num, 7);
    const synthNote *n = &ctx->notes.buf.pNotes[track.notesIndex];
    // c d e f [inner marker] [outer marker] g
    EXPECT_EQ(n[4].note, N_LOOP);
    EXPECT_EQ(n[4].len, 3);
    EXPECT_EQ(n[4].jumpPosition, 2);
    EXPECT_EQ(n[5].note, N_LOOP);
    // An explicit 0 is kept as written and not replaced by the default count.
    EXPECT_EQ(n[5].len, 0);
    EXPECT_EQ(n[5].jumpPosition, 1);
    // Without a number the count is 2. The records are looked up afresh after this compile, in
    // case appending moved the arrays.
    int plain = compileOk("MML [c1]");
    const synthTrack &t2 = ctx->tracks.buf.pTracks[ctx->songs.buf.pAudios[plain].tracksIndex];
    EXPECT_EQ(ctx->notes.buf.pNotes[t2.notesIndex + 1].len, 2);
}

TEST_F(SynthTest, DeepNestingIsCapped)
{
    std::string deep = "MML " + std::string(100000, '[') + "c1";
    // The brackets are never closed here, yet the depth limit is what gets reported, as it is
    // reached first.
    EXPECT_EQ(compile(deep), SYNTH_MEM_ERR);
    std::string ok = "MML " + std::string(1000, '[') + "c1" + std::string(1000, ']');
    int handle = -1;
    // 1000 levels is the deepest nesting accepted, and 1001 is refused just below; changing the
    // limit means changing both.
    ASSERT_EQ(compile(ok, &handle), SYNTH_OK) << errorText();
    EXPECT_EQ(compile("MML " + std::string(1001, '[') + "c1" + std::string(1001, ']')),
              SYNTH_MEM_ERR);
    // Each level doubles the song, so its length is out of range, refused.
    int len = 0;
    EXPECT_EQ(synth_getSongLength(&len, ctx, handle), SYNTH_BAD_PARAM_ERR);
}

TEST_F(SynthTest, CompileArgumentsAndHandles)
{
    char song[] = "MML c";
    int handle = -1;
    EXPECT_EQ(synth_compileSongFromString(nullptr, ctx, song, 5), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synth_compileSongFromString(&handle, nullptr, song, 5), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synth_compileSongFromString(&handle, ctx, nullptr, 5), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synth_compileSongFromString(&handle, ctx, song, 0), SYNTH_BAD_PARAM_ERR);
    // Length 3 ends inside the text, which is refused just like a null pointer or zero length.
    EXPECT_EQ(synth_compileSongFromString(&handle, ctx, song, 3), SYNTH_BAD_PARAM_ERR);
    // Bad arguments are rejected before a song is appended, unlike the parse failure below, which
    // uses up handle 0 and makes the next handle 1.
    EXPECT_EQ(ctx->songs.used, 0);
    EXPECT_EQ(compile("MML c2 c1"), SYNTH_COMPASS_OVERFLOW);
    EXPECT_EQ(compileOk("MML c"), 1); // the failed song keeps its slot
    EXPECT_EQ(ctx->songs.used, 2);
}

TEST_F(SynthTest, CompileFromFiles)
{
    int handle = -1;
    std::string good = std::string(ORVANE_TEST_DATA) + "/two_tracks.mml";
    ASSERT_EQ(synth_compileSongFromFile(&handle, ctx, &good[0]), SYNTH_OK) << errorText();
    int num = 0;
    EXPECT_EQ(synth_getAudioTrackCount(&num, ctx, handle), SYNTH_OK);
    EXPECT_EQ(num, 2);
    // The file must be let go on success and, as checked further down, after a failed compile too.
    EXPECT_EQ(ctx->lexCtx.source.file, nullptr);

    std::string bad = std::string(ORVANE_TEST_DATA) + "/overflow.mml";
    EXPECT_EQ(synth_compileSongFromFile(&handle, ctx, &bad[0]), SYNTH_COMPASS_OVERFLOW);
    EXPECT_EQ(errorText(), "ERROR: Compass duration overflown\n       Line: 2\n"
                           "       Position: 6\n       Last character: 1\n");
    EXPECT_EQ(ctx->lexCtx.source.file, nullptr);

    // An empty file reaches the parser and fails as an unexpected token, whereas an empty string
    // is refused as a bad parameter. The third entry needs its explicit length, because without it
    // the leading NUL would make the string empty.
    struct { std::string content; synth_err rv; } files[] = {
        {"", SYNTH_UNEXPECTED_TOKEN},
        {"MML cM", SYNTH_INVALID_TOKEN},
        {std::string("\0\x01\xff\xfe", 4), SYNTH_UNEXPECTED_TOKEN},
        {"\xEF\xBB\xBFMML\r\nc d e f\r\n", SYNTH_OK},
    };
    for (auto &f : files) {
        std::string path = writeTempFile("compile.mml", f.content);
        EXPECT_EQ(synth_compileSongFromFile(&handle, ctx, &path[0]), f.rv) << f.content;
        EXPECT_EQ(ctx->lexCtx.source.file, nullptr);
        remove(path.c_str());
    }

    // Files that cannot be read are refused before a song is appended.
    int songs = ctx->songs.used;
    // On Linux a directory can be opened with fopen for reading and only the reads fail, so
    // refusing it takes more than a null check on the stream.
    std::string dir = ::testing::TempDir() + "orvane_dir_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    EXPECT_EQ(synth_compileSongFromFile(&handle, ctx, &dir[0]), SYNTH_OPEN_FILE_ERR);
    // EXPECT does not leave the test on failure, so the directory is removed either way.
    rmdir(dir.c_str());
    char missing[] = "/nonexistent/song.mml";
    EXPECT_EQ(synth_compileSongFromFile(&handle, ctx, missing), SYNTH_OPEN_FILE_ERR);
    EXPECT_EQ(synth_compileSongFromFile(&handle, ctx, nullptr), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(ctx->songs.used, songs);
}
