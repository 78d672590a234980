/*
 * The token routines over real files: results, where the file stands
 * afterwards, and that a failure leaves the file and its saved-position
 * stack exactly as they were.
 */
#include <Lumaq/lmqParser.h>
#include <Lumaq_int/lmqParser_int.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tilesTest.h"

namespace {

using Tokenizer = tiles::TextFile;

// The value column counts only in rows whose rv is LMQRV_OK; failing rows carry 0 as filler, and
// the test expects the output variable untouched instead.
struct IntCase {
    const char* text;
    lmqRV rv;
    int value;
};

TEST_F(Tokenizer, ParseIntCases) {
    // A number is complete only once a blank follows its last digit, so "12\n" gives 12 while a
    // bare "12" runs into the end of the file. A lone minus reads as 0. Both ends of the 32-bit
    // range are accepted and the next value beyond either is a parser error, not a wrapped result.
    const IntCase cases[] = {
        {"12\n", LMQRV_OK, 12},
        {"-7 ", LMQRV_OK, -7},
        {"007 ", LMQRV_OK, 7},
        {"- ", LMQRV_OK, 0},
        {"2147483647 ", LMQRV_OK, 2147483647},
        {"-2147483648 ", LMQRV_OK, (int)-2147483648LL},
        {"12", LMQRV_FILE_EOF_REACHED, 0},
        {" 12 ", LMQRV_PARSER_ERROR, 0},
        {"+3 ", LMQRV_PARSER_ERROR, 0},
        {"--3 ", LMQRV_PARSER_ERROR, 0},
        {"3- ", LMQRV_PARSER_ERROR, 0},
        {"1,2 ", LMQRV_PARSER_ERROR, 0},
        {"2147483648 ", LMQRV_PARSER_ERROR, 0},
        {"-2147483649 ", LMQRV_PARSER_ERROR, 0},
        {"99999999999999999999 ", LMQRV_PARSER_ERROR, 0},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The fixture has one file pointer for the whole test, so the previous row's file is
        // released before the next is opened; on the first row it is still null.
        if (file) lmqFile_free(&file);
        open(c.text);
        // No row expects 4242, so a failing parse that wrote to its output would show up.
        int value = 4242;
        EXPECT_EQ(c.rv, lmqParser_parseInt(&value, file));
        EXPECT_EQ(c.rv == LMQRV_OK ? c.value : 4242, value);
        // Four free slots mean an empty saved-position stack. The parse borrows a slot for its way
        // back and has to return it on success and on failure alike.
        EXPECT_EQ(4, stackLeft());
        if (c.rv != LMQRV_OK) {
            // peek() keeps -1 for the end of the file, so the expected byte goes through unsigned
            // char to stay non-negative where plain char is signed.
            EXPECT_EQ((unsigned char)c.text[0], peek()) << "a failure puts the file back";
            // Matters most for the row "12", where the parse did meet the end: going back has to
            // clear that state too.
            EXPECT_EQ(LMQRV_FALSE, lmqFile_didFinish(file));
        }
    }
}

TEST_F(Tokenizer, ParseIntSkipsTheBlanksAfterTheNumber) {
    // The first call takes the 5 and the five blanks behind it. The second can then start right on
    // the 6, which it must, since parseInt rejects leading blanks.
    open("5 \r\n\t 6\n");
    int a = 0, b = 0;
    ASSERT_EQ(LMQRV_OK, lmqParser_parseInt(&a, file));
    EXPECT_EQ('6', peek());
    ASSERT_EQ(LMQRV_OK, lmqParser_parseInt(&b, file));
    EXPECT_EQ(5, a);
    EXPECT_EQ(6, b);
    // Meeting the end while skipping blanks is no failure, because the line feed had already
    // completed the number.
    EXPECT_EQ(LMQRV_TRUE, lmqFile_didFinish(file));
}

TEST_F(Tokenizer, KeywordAtTheVeryEndOfTheFileIsAnEndOfFile) {
    open("area");
    // All four letters match, but with no byte after them the word could still go on, so the
    // answer is neither true nor false.
    EXPECT_EQ(LMQRV_FILE_EOF_REACHED, lmqParser_parseString(file, "area", 4));
    EXPECT_EQ('a', peek());
    EXPECT_EQ(4, stackLeft());
}

TEST_F(Tokenizer, KeywordFollowedByALineFeedMatchesAndTheEndStopsTheNext) {
    open("area\n");
    EXPECT_EQ(LMQRV_TRUE, lmqParser_parseString(file, "area", 4));
    EXPECT_EQ(LMQRV_TRUE, lmqFile_didFinish(file));
    // With the file already at its end, no letter matches and the answer is a plain false, unlike
    // a keyword cut off by the end after its last letter.
    EXPECT_EQ(LMQRV_FALSE, lmqParser_parseString(file, "area", 4));
    EXPECT_EQ(4, stackLeft());
}

TEST_F(Tokenizer, KeywordMatchesOnlyWholeWordsAtThePosition) {
    open("areas 1 area  \t type\n");
    // The first four bytes match, but the 's' behind them is no blank. The file goes back to the
    // 'a', which lets the later attempts start from the same place.
    EXPECT_EQ(LMQRV_FALSE, lmqParser_parseString(file, "area", 4));
    EXPECT_EQ('a', peek());
    EXPECT_EQ(LMQRV_FALSE, lmqParser_parseString(file, "Areas", 5)) << "case matters";
    EXPECT_EQ(LMQRV_TRUE, lmqParser_parseString(file, "areas", 5));
    EXPECT_EQ('1', peek());
    int one = 0;
    ASSERT_EQ(LMQRV_OK, lmqParser_parseInt(&one, file));
    EXPECT_EQ(LMQRV_TRUE, lmqParser_parseString(file, "area", 4));
    EXPECT_EQ('t', peek()) << "every blank after the keyword is skipped";
    EXPECT_EQ(4, stackLeft());
}

TEST_F(Tokenizer, KeywordIsNotSearchedPastLeadingBlanks) {
    open(" area\n");
    EXPECT_EQ(LMQRV_FALSE, lmqParser_parseString(file, "area", 4));
    // The caller has to skip leading blanks itself before asking for a keyword.
    EXPECT_EQ(LMQRV_OK, lmqParser_ignoreBlank(file));
    EXPECT_EQ(LMQRV_TRUE, lmqParser_parseString(file, "area", 4));
}

TEST_F(Tokenizer, IgnoreBlankStopsAtTheFirstOtherByteOrTheEnd) {
    // Space, tab, carriage return and line feed are the blanks here; the C library's isspace would
    // also accept the vertical tab.
    open(" \t\r\n\v x");
    EXPECT_EQ(LMQRV_OK, lmqParser_ignoreBlank(file));
    EXPECT_EQ('\v', peek()) << "a vertical tab is no blank";
    if (file) lmqFile_free(&file);
    open(" \n\t");
    EXPECT_EQ(LMQRV_OK, lmqParser_ignoreBlank(file));
    EXPECT_EQ(LMQRV_TRUE, lmqFile_didFinish(file));
}

struct StringCase {
    const char* text;
    lmqRV rv;
    const char* token;
    int next; /* byte the file stands at afterwards, -1 for the end */
};

TEST_F(Tokenizer, GetStringCases) {
    // Only one blank after a token is consumed, so "word  next" leaves the file on the second
    // space, whereas parseInt and parseString skip them all. Bytes between a closing quote and the
    // next blank are dropped, and a quote inside an unquoted word is an ordinary character. An
    // unknown escape loses its backslash. A backslash after a backslash is stored and still
    // escapes what follows: two of them and an n give one backslash and a line feed.
    const StringCase cases[] = {
        {"word next", LMQRV_OK, "word", 'n'},
        {"word  next", LMQRV_OK, "word", ' '},
        {"\"two words\" next", LMQRV_OK, "two words", 'n'},
        {"\"two words\"abc next", LMQRV_OK, "two words", 'n'},
        {"\"line\nfeed\" ", LMQRV_OK, "line\nfeed", -1},
        {"a\\nb ", LMQRV_OK, "a\nb", -1},
        {"a\\tb ", LMQRV_OK, "a\tb", -1},
        {"\\\"q\\\" ", LMQRV_OK, "\"q\"", -1},
        {"a\\xb ", LMQRV_OK, "axb", -1},
        {"\\\\n ", LMQRV_OK, "\\\n", -1},
        {"\\\\\\n ", LMQRV_OK, "\\\\\n", -1},
        {"a\"b ", LMQRV_OK, "a\"b", -1},
        {"\"in \\\"quotes\\\"\" ", LMQRV_OK, "in \"quotes\"", -1},
        {"\"\" ", LMQRV_PARSER_ERROR, nullptr, '"'},
        {" word ", LMQRV_PARSER_ERROR, nullptr, ' '},
        {"word", LMQRV_FILE_EOF_REACHED, nullptr, 'w'},
        {"\"open quote ", LMQRV_FILE_EOF_REACHED, nullptr, '"'},
        {"\"closed\"tail", LMQRV_FILE_EOF_REACHED, nullptr, '"'},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.text);
        if (file) lmqFile_free(&file);
        open(c.text);
        char* buf = nullptr;
        int cap = 0;
        lmqRV rv = lmqParser_getString(&buf, &cap, file);
        EXPECT_EQ(c.rv, rv);
        // The text is compared only after a success, since a failed call may leave buf null or
        // without a terminator.
        if (rv == LMQRV_OK && c.token) {
            EXPECT_STREQ(c.token, buf);
        }
        EXPECT_EQ(c.next, peek());
        EXPECT_EQ(4, stackLeft());
        free(buf);
    }
}

/* The length the parser reads a token by counts every byte stored, a NUL
   inside the token included, where strlen would stop early. */
TEST_F(Tokenizer, TokenLengthCountsNulBytesInside) {
    using namespace std::string_literals;
    // The texts are std::string with the s suffix because a const char* would end at the first NUL
    // and lose the rest of the case.
    const struct {
        std::string text;
        std::string token;
    } cases[] = {
        {"word next"s, "word"s},
        {"a\0b next"s, "a\0b"s},
        {"\"x\0 y\" next"s, "x\0 y"s},
        {"\0 next"s, "\0"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        if (file) lmqFile_free(&file);
        open(c.text);
        char* buf = nullptr;
        int cap = 0, len = -1;
        ASSERT_EQ(LMQRV_OK, lmqParser_getToken(&buf, &cap, &len, file));
        EXPECT_EQ(c.token, std::string(buf, (size_t)len));
        EXPECT_EQ('\0', buf[len]);
        EXPECT_EQ('n', peek());
        free(buf);
    }
    // These calls go on with the last row's file, which still stands at the 'n' of "next".
    int len = 0;
    char* buf = nullptr;
    int cap = 0;
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getToken(&buf, &cap, nullptr, file));
    EXPECT_EQ(LMQRV_FILE_EOF_REACHED, lmqParser_getToken(&buf, &cap, &len, file)) << "\"next\" ends the file";
    free(buf);
}

// Each growth doubles the capacity and adds one: 1, 3, 7. "abcde" with its NUL takes 6 bytes and
// so ends at 7; "xy" takes 3 and fits the same buffer.
TEST_F(Tokenizer, TokenBufferGrowsOneThreeSevenAndIsKept) {
    open("abcde xy ");
    char* buf = nullptr;
    int cap = 12345; /* ignored while there is no buffer */
    ASSERT_EQ(LMQRV_OK, lmqParser_getString(&buf, &cap, file));
    EXPECT_EQ(7, cap);
    EXPECT_STREQ("abcde", buf);
    char* kept = buf;
    ASSERT_EQ(LMQRV_OK, lmqParser_getString(&buf, &cap, file));
    EXPECT_EQ(kept, buf) << "a shorter token needs no new buffer";
    EXPECT_EQ(7, cap);
    EXPECT_STREQ("xy", buf);
    free(buf);
}

TEST_F(Tokenizer, TerminatorGrowsTheBufferWhenTheTokenFillsIt) {
    open("abc ");
    char* buf = nullptr;
    int cap = 0;
    ASSERT_EQ(LMQRV_OK, lmqParser_getString(&buf, &cap, file));
    EXPECT_EQ(7, cap) << "three characters fill a capacity of 3; the NUL needs the next size";
    EXPECT_STREQ("abc", buf);
    free(buf);
}

TEST_F(Tokenizer, BadArgumentsInTheirOrder) {
    open("x ");
    char* buf = nullptr;
    int cap = 0;
    int v = 0;
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_ignoreBlank(nullptr));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getString(&buf, &cap, nullptr));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getString(&buf, nullptr, file));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getString(nullptr, &cap, file));
    char small[4];
    char* given = small;
    int zero = 0;
    // A capacity of 0 is refused only together with a buffer; with a null buffer the capacity is
    // ignored. The buffer is a local array, so the call has to refuse before it tries to resize
    // it.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getString(&given, &zero, file)) << "a buffer with no capacity";
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_parseString(nullptr, "x", 1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_parseString(file, nullptr, 1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_parseString(file, "x", 0));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_parseInt(nullptr, file));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_parseInt(&v, nullptr));
    EXPECT_EQ('x', peek());
}

TEST_F(Tokenizer, FileFailuresArePassedOn) {
    lmqFile* closed = nullptr;
    // A new file object has nothing opened yet, so each routine must hand on the file layer's own
    // code rather than report a parser error.
    ASSERT_EQ(LMQRV_OK, lmqFile_getNew(&closed));
    char* buf = nullptr;
    int cap = 0, v = 0;
    EXPECT_EQ(LMQRV_FILE_NOT_OPEN, lmqParser_ignoreBlank(closed));
    EXPECT_EQ(LMQRV_FILE_NOT_OPEN, lmqParser_parseString(closed, "x", 1));
    EXPECT_EQ(LMQRV_FILE_NOT_OPEN, lmqParser_parseInt(&v, closed));
    EXPECT_EQ(LMQRV_FILE_NOT_OPEN, lmqParser_getString(&buf, &cap, closed));
    lmqFile_free(&closed);

    open("12 word ");
    // Four pushes fill the stack, leaving the routines no slot for their own position.
    for (int i = 0; i < 4; i++) ASSERT_EQ(LMQRV_OK, lmqFile_pushPos(file));
    EXPECT_EQ(LMQRV_FILE_MAX_STACK_POS, lmqParser_parseInt(&v, file));
    EXPECT_EQ(LMQRV_FILE_MAX_STACK_POS, lmqParser_getString(&buf, &cap, file));
    EXPECT_EQ('1', peek());
    EXPECT_EQ(0, stackLeft()) << "the caller's saved positions stay";
    // Also covers the call on the closed file: neither failure allocated a buffer, so there is
    // nothing to free.
    EXPECT_EQ(nullptr, buf);
}

TEST_F(Tokenizer, EachRoutineNeedsOnlyOneFreeSlot) {
    open("key 12 \"v w\" ");
    // Three of the four slots are taken. The calls below run in a row, so each must give the last
    // slot back before the next one needs it.
    for (int i = 0; i < 3; i++) ASSERT_EQ(LMQRV_OK, lmqFile_pushPos(file));
    char* buf = nullptr;
    int cap = 0, v = 0;
    EXPECT_EQ(LMQRV_TRUE, lmqParser_parseString(file, "key", 3));
    EXPECT_EQ(LMQRV_OK, lmqParser_parseInt(&v, file));
    EXPECT_EQ(LMQRV_OK, lmqParser_getString(&buf, &cap, file));
    EXPECT_EQ(12, v);
    EXPECT_STREQ("v w", buf);
    EXPECT_EQ(1, stackLeft());
    free(buf);
}

}  // namespace
