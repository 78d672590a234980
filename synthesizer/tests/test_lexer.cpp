// The MML lexer: token kinds and values, skipping, positions, file sources.
#include "test_helpers.h"

namespace {

// The tokens read before the scan ended, and the code that ended it. T_DONE is not stored, so a
// normal end shows only as SYNTH_OK, and tokens read before an error are kept.
struct Lexed {
    std::vector<std::pair<synth_token, int>> tokens;
    synth_err rv = SYNTH_OK;
};

Lexed lexAll(synthLexCtx *pLex)
{
    Lexed out;
    // The cap stops a lexer that never reports T_DONE from hanging the test.
    for (int guard = 0; guard < 1000; guard++) {
        out.rv = synthLexer_getToken(pLex);
        if (out.rv != SYNTH_OK)
            break;
        synth_token t;
        int v;
        // getToken leaves its result in the lexer context, so kind and value must be fetched
        // before the next call overwrites them.
        synthLexer_lookupToken(&t, pLex);
        synthLexer_getValuei(&v, pLex);
        if (t == T_DONE)
            break;
        out.tokens.push_back({t, v});
    }
    return out;
}

// Taking text by value gives the lexer a writable buffer that lives until lexAll has finished. If
// initialisation fails, the result has that code and no tokens.
Lexed lexString(synthCtx *ctx, std::string text)
{
    Lexed out;
    out.rv = synthLexer_initFromString(&ctx->lexCtx, &text[0], (int)text.size());
    if (out.rv != SYNTH_OK)
        return out;
    return lexAll(&ctx->lexCtx);
}

} // namespace

TEST_F(SynthTest, LexerTokenTable)
{
    // Each row lists the tokens expected before the scan ends with rv; a value of -1 mostly means
    // "not checked". Digits join across blanks and comments, so "1 2" is 12. Dots set one bit
    // each: two give 3, three give 7. Accidentals move the note number by one, so c- is 0 and b+
    // is 13.
    struct Case {
        const char *text;
        std::vector<std::pair<synth_token, int>> tokens;
        synth_err rv;
    } cases[] = {
        {"MML", {{T_MML, -1}}, SYNTH_OK},
        {"c MML d", {{T_NOTE, N_C}, {T_MML, -1}, {T_NOTE, N_D}}, SYNTH_OK},
        {"M ML", {}, SYNTH_INVALID_TOKEN},
        {"t l o < > $ ; v ( ) k q h p [ ] w , ^",
         {{T_SET_BPM, -1}, {T_SET_DURATION, -1}, {T_SET_OCTAVE, -1}, {T_SET_REL_OCTAVE, 1},
          {T_SET_REL_OCTAVE, -1}, {T_SET_LOOPPOINT, -1}, {T_END_OF_TRACK, -1},
          {T_SET_VOLUME, -1}, {T_OPEN_BRACKET, -1}, {T_CLOSE_BRACKET, -1}, {T_SET_ATTACK, -1},
          {T_SET_KEYOFF, -1}, {T_SET_RELEASE, -1}, {T_SET_PAN, -1}, {T_SET_LOOP_START, -1},
          {T_SET_LOOP_END, -1}, {T_SET_WAVE, -1}, {T_COMMA, -1}, {T_EXTEND, -1}},
         SYNTH_OK},
        {"a b c d e f g r", {{T_NOTE, 10}, {T_NOTE, 12}, {T_NOTE, 1}, {T_NOTE, 3}, {T_NOTE, 5},
                             {T_NOTE, 6}, {T_NOTE, 8}, {T_NOTE, 14}}, SYNTH_OK},
        {"c- b+ e+ f- c +", {{T_NOTE, 0}, {T_NOTE, 13}, {T_NOTE, 6}, {T_NOTE, 5}, {T_NOTE, 2}},
         SYNTH_OK},
        {"1 2", {{T_NUMBER, 12}}, SYNTH_OK},
        {"1// comment 9\n2", {{T_NUMBER, 12}}, SYNTH_OK},
        {". .", {{T_DURATION, 3}}, SYNTH_OK},
        {"4...", {{T_NUMBER, 4}, {T_DURATION, 7}}, SYNTH_OK},
        {"c/4", {{T_NOTE, N_C}, {T_NUMBER, 4}}, SYNTH_OK},
        {"c\t~\r\n\x7f\x80\xff" "d", {{T_NOTE, N_C}, {T_NOTE, N_D}}, SYNTH_OK},
        {"r+", {}, SYNTH_INVALID_TOKEN},
        {"R", {}, SYNTH_INVALID_TOKEN},
        {"cM", {{T_NOTE, N_C}}, SYNTH_INVALID_TOKEN},
        // Values saturate instead of wrapping (20 digits, 40 dots).
        {"99999999999999999999", {{T_NUMBER, INT_MAX}}, SYNTH_OK},
        {"........................................", {{T_DURATION, INT_MAX}}, SYNTH_OK},
        {"// only a comment", {}, SYNTH_OK},
    };
    for (auto &c : cases) {
        // All rows reuse one lexer context, so each also relies on initialisation discarding what
        // the previous row left, including an error.
        Lexed got = lexString(ctx, c.text);
        EXPECT_EQ(got.rv, c.rv) << c.text;
        // This must be fatal, because the loop below indexes got.tokens by the expected count.
        ASSERT_EQ(got.tokens.size(), c.tokens.size()) << c.text;
        for (size_t i = 0; i < c.tokens.size(); i++) {
            EXPECT_EQ(got.tokens[i].first, c.tokens[i].first) << c.text << " #" << i;
            // For relative octave steps -1 is a real value, the one given by ">", so it is
            // compared although negative values are otherwise skipped.
            if (c.tokens[i].second >= 0 || c.tokens[i].first == T_SET_REL_OCTAVE) {
                EXPECT_EQ(got.tokens[i].second, c.tokens[i].second) << c.text << " #" << i;
            }
        }
    }
}

TEST_F(SynthTest, LexerPositionsAndSecondSource)
{
    std::string text = "MML\n  c d";
    ASSERT_EQ(synthLexer_initFromString(&ctx->lexCtx, &text[0], (int)text.size()), SYNTH_OK);
    int line = -1, pos = -1;
    ASSERT_EQ(synthLexer_getToken(&ctx->lexCtx), SYNTH_OK); // MML
    ASSERT_EQ(synthLexer_getToken(&ctx->lexCtx), SYNTH_OK); // c
    synthLexer_getCurrentLine(&line, &ctx->lexCtx);
    synthLexer_getCurrentLinePosition(&pos, &ctx->lexCtx);
    // "c" is read and the next significant character peeked and put back.
    EXPECT_EQ(line, 1);
    // Position counts characters read on the line: two blanks, c and the next blank make 4, as the
    // peeked d was put back.
    EXPECT_EQ(pos, 4);
    std::string second = "c";
    ASSERT_EQ(synthLexer_initFromString(&ctx->lexCtx, &second[0], 1), SYNTH_OK);
    ASSERT_EQ(synthLexer_getToken(&ctx->lexCtx), SYNTH_OK);
    synthLexer_getCurrentLine(&line, &ctx->lexCtx);
    synthLexer_getCurrentLinePosition(&pos, &ctx->lexCtx);
    char last = 0;
    synthLexer_getLastCharacter(&last, &ctx->lexCtx);
    // A new source restarts line and position at zero, so the single c leaves position 1.
    EXPECT_EQ(line, 0);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(last, 'c');
}

TEST_F(SynthTest, LexerStringArguments)
{
    char text[] = "abcdefg";
    // A length that stops inside the text is refused, as are zero length and null pointers.
    EXPECT_EQ(synthLexer_initFromString(&ctx->lexCtx, text, 5), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthLexer_initFromString(&ctx->lexCtx, text, 0), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthLexer_initFromString(&ctx->lexCtx, nullptr, 5), SYNTH_BAD_PARAM_ERR);
    EXPECT_EQ(synthLexer_initFromString(nullptr, text, 7), SYNTH_BAD_PARAM_ERR);
    // The array holds c and two NULs. Length 2 takes in the first NUL, which is accepted and
    // yields no token, so only the note is counted below.
    char withNul[] = "c\0";
    EXPECT_EQ(synthLexer_initFromString(&ctx->lexCtx, withNul, 2), SYNTH_OK);
    Lexed got = lexAll(&ctx->lexCtx);
    EXPECT_EQ(got.rv, SYNTH_OK);
    EXPECT_EQ(got.tokens.size(), 1u);
    EXPECT_EQ(synthLexer_getToken(nullptr), SYNTH_BAD_PARAM_ERR);
}

TEST(Lexer, PrintToken)
{
    char *pName = nullptr;
    // Tokens are stored as int so that values outside the enum, such as 99 and -1, can be cast and
    // tried. These names also appear in the parser's "Expected ... but got ..." messages.
    struct { int token; const char *name; } cases[] = {
        {T_MML, "mml"}, {T_SET_LOOPPOINT, "set loop point"}, {T_DONE, "done"},
        {T_EXTEND, "note extension"}, {T_OPEN_BRACKET, "increase volume"},
        {TK_MAX, "unknown token"}, {99, "unknown token"}, {-1, "unknown token"},
    };
    for (auto &c : cases) {
        ASSERT_EQ(synthLexer_printToken(&pName, (synth_token)c.token), SYNTH_OK);
        EXPECT_STREQ(pName, c.name);
    }
    EXPECT_EQ(synthLexer_printToken(nullptr, T_MML), SYNTH_BAD_PARAM_ERR);
}

// A file source gives the same tokens as a string, including the put-back
// at the very end ("cM") and bytes that are not ASCII.
TEST_F(SynthTest, LexerFileMatchesString)
{
    // The literal is split after \xff because a hex escape swallows every hex digit that follows,
    // and d is one.
    const char *texts[] = {"MML cM", "MML c d8. e+", "\xEF\xBB\xBFMML\r\nc\xff" "d // \xc3\xa9\n e",
                           "MML r+"};
    for (const char *text : texts) {
        // The string scan serves as the expected result, so this test checks that the two sources
        // agree, not that the tokens are right; LexerTokenTable does that.
        Lexed fromString = lexString(ctx, text);
        std::string path = writeTempFile("lex.mml", text);
        ASSERT_EQ(synthLexer_initFromFile(&ctx->lexCtx, &path[0]), SYNTH_OK);
        Lexed fromFile = lexAll(&ctx->lexCtx);
        synthLexer_clear(&ctx->lexCtx);
        // Codes are compared as well as tokens, since "MML cM" must fail in both sources after the
        // same two tokens.
        EXPECT_EQ(fromFile.rv, fromString.rv) << text;
        EXPECT_EQ(fromFile.tokens, fromString.tokens) << text;
        remove(path.c_str());
    }
    char missing[] = "/nonexistent/dir/song.mml";
    EXPECT_EQ(synthLexer_initFromFile(&ctx->lexCtx, missing), SYNTH_OPEN_FILE_ERR);
    EXPECT_EQ(synthLexer_initFromFile(&ctx->lexCtx, nullptr), SYNTH_BAD_PARAM_ERR);
}
