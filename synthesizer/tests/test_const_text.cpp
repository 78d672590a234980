// Text and file-name parameters are only read: C++ callers pass string
// literals and c_str() straight in. This file is compiled with
// -pedantic-errors, so a parameter that loses its const fails the build.
#include "test_helpers.h"

#include <stdio.h>

TEST_F(SynthTest, CompilesStringLiteralsAndConstTexts)
{
    // A literal lives in read-only memory: a compile that wrote to its
    // text would crash here.
    static const char kSong[] = "MML t120 o4 l8 cdefgab>c";
    int handle = -1;
    ASSERT_EQ(synth_compileSongFromString(&handle, ctx, "MML t120 c4", 11), SYNTH_OK);
    EXPECT_EQ(songLength(handle), 22050);
    ASSERT_EQ(synth_compileSongFromString(&handle, ctx, kSong, (int)sizeof kSong - 1), SYNTH_OK);
    EXPECT_EQ(songLength(handle), 88200);

    const std::string path = writeTempFile("const_text.mml", "MML t120 c2 c2\n");
    ASSERT_EQ(synth_compileSongFromFile(&handle, ctx, path.c_str()), SYNTH_OK);
    EXPECT_EQ(songLength(handle), 88200);
    remove(path.c_str());
    EXPECT_EQ(synth_compileSongFromFile(&handle, ctx, "/nonexistent/song.mml"), SYNTH_OPEN_FILE_ERR);
}

TEST_F(SynthTest, ComponentCompilesTakeConstTexts)
{
    synthAudio *pAudio = nullptr;
    ASSERT_EQ(synthAudio_init(&pAudio, ctx), SYNTH_OK);
    EXPECT_EQ(synthAudio_compileString(pAudio, ctx, "MML c d e", 9), SYNTH_OK);
    EXPECT_EQ(synthAudio_compileFile(pAudio, ctx, "/nonexistent/song.mml"), SYNTH_OPEN_FILE_ERR);
    synth_token token = TK_MAX;
    ASSERT_EQ(synthLexer_initFromString(&ctx->lexCtx, "MML", 3), SYNTH_OK);
    ASSERT_EQ(synthLexer_getToken(&ctx->lexCtx), SYNTH_OK);
    EXPECT_EQ(synthLexer_lookupToken(&token, &ctx->lexCtx), SYNTH_OK);
    EXPECT_EQ(token, T_MML);
    EXPECT_EQ(synthLexer_initFromFile(&ctx->lexCtx, "/nonexistent/song.mml"), SYNTH_OPEN_FILE_ERR);
}
