/*
 * The object-file parser over real files: entries and their getters, the
 * failures and where they leave the file, the assert lines, and properties
 * whose buffer moves while they are read.
 */
#include <Lumaq/lmqParser.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tilesTest.h"

namespace {

// Writes short object files, opens them with a parser on a live context and steps through the
// entries, comparing codes, getter results and captured log lines. A parser has to be created and
// initialized before it can parse, and its getters report an entry only after one has parsed
// whole. The fixture keeps one parser per test; tests free or reset it before opening another
// file, since an open parser refuses a second init. The log is not cleared between parsers, so the
// assert counts add up over a test.
struct Parser : tiles::LiveContext {
    lmqParser* parser = nullptr;
    void TearDown() override {
        // A test may have freed the parser already, which sets the pointer to null, and freeing
        // null is an error. It goes before the context it was initialized with.
        if (parser) lmqParser_free(&parser);
        LiveContext::TearDown();
    }
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves this helper but not
    // the calling test.
    void start(const std::string& text) {
        std::string name = tiles::writeAsset("obj.lmq", text);
        // An existing parser is used again, for example one whose earlier init failed. Creating
        // into a pointer that is not null would be refused.
        if (!parser) {
            ASSERT_EQ(LMQRV_OK, lmqParser_getNew(&parser));
        }
        ASSERT_EQ(LMQRV_OK, lmqParser_init(parser, ctx, name.c_str(), (int)name.size()));
    }
    // Returns a copy, so the text stays valid when the parser moves on. The null check matters
    // because a std::string cannot be built from a null pointer.
    std::string typeName() {
        char* p = nullptr;
        EXPECT_EQ(LMQRV_OK, lmqParser_getIngameType(&p, parser));
        return p ? p : "";
    }
    // Copies key and value for the same reason as typeName. A failed lookup is recorded as a test
    // failure and gives two empty strings.
    std::pair<std::string, std::string> property(int i) {
        char *k = nullptr, *v = nullptr;
        EXPECT_EQ(LMQRV_OK, lmqParser_getProperty(&k, &v, parser, i));
        return {k ? k : "", v ? v : ""};
    }
    // Counts whole lines with this code over the test so far, from whichever level or parser wrote
    // them.
    int asserts(lmqRV code) {
        std::string line = "Assert failed with code " + std::to_string(code) + " (\"" + lmqError_dict[code] + "\")";
        auto texts = tiles::logTexts();
        return (int)std::count(texts.begin(), texts.end(), line);
    }
};

TEST_F(Parser, EmptyOrBlankFilesFinishAtOnce) {
    for (const char* text : {"", " \n\t\r\n"}) {
        // Prints the text quoted and escaped, so that a blank file can be told from an empty one
        // in a failure message.
        SCOPED_TRACE(testing::PrintToString(text));
        if (parser) lmqParser_free(&parser);
        start(text);
        EXPECT_EQ(LMQRV_PARSER_FINISHED, lmqParser_parseNext(parser));
        lmqParserType type;
        // Reaching the end is not an entry, so the getters still have nothing to report.
        EXPECT_EQ(LMQRV_PARSER_NO_OBJECT, lmqParser_getType(&type, parser));
    }
}

TEST_F(Parser, ObjectWithoutProperties) {
    start("obj cauldron 72 56 16 16\n");
    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));
    lmqParserType type = lmqParserType_none;
    ASSERT_EQ(LMQRV_OK, lmqParser_getType(&type, parser));
    EXPECT_EQ(lmqParserType_object, type);
    EXPECT_EQ("cauldron", typeName());
    // n starts at -1, so the 0 expected below must have been written by the getter.
    int x, y, w, h, n = -1;
    ASSERT_EQ(LMQRV_OK, lmqParser_getPos(&x, &y, parser));
    ASSERT_EQ(LMQRV_OK, lmqParser_getDimensions(&w, &h, parser));
    EXPECT_EQ(72, x);
    EXPECT_EQ(56, y);
    EXPECT_EQ(16, w);
    EXPECT_EQ(16, h);
    ASSERT_EQ(LMQRV_OK, lmqParser_getNumProperties(&n, parser));
    EXPECT_EQ(0, n);
    char *k, *v;
    // With no properties even index 0 is out of range.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getProperty(&k, &v, parser, 0));
    EXPECT_EQ(LMQRV_PARSER_FINISHED, lmqParser_parseNext(parser));
    EXPECT_EQ("cauldron", typeName()) << "the last entry stays readable";
}

TEST_F(Parser, EntriesInSequenceWithProperties) {
    // Covers blanks before the first keyword, a CRLF line end, a negative coordinate and a quoted
    // value that keeps its inner blank.
    start("  obj door 0 0 8 8 [ to , hall ] [ locked , 1 ]\r\n"
          "area wall 0 -8 16 8\n"
          "obj sign 1 2 3 4 [ text , \"hello there\" ]\n");
    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));
    int n = 0;
    ASSERT_EQ(LMQRV_OK, lmqParser_getNumProperties(&n, parser));
    EXPECT_EQ(2, n);
    EXPECT_EQ(std::make_pair(std::string("to"), std::string("hall")), property(0));
    EXPECT_EQ(std::make_pair(std::string("locked"), std::string("1")), property(1));

    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));
    lmqParserType type;
    ASSERT_EQ(LMQRV_OK, lmqParser_getType(&type, parser));
    EXPECT_EQ(lmqParserType_area, type);
    EXPECT_EQ("wall", typeName());
    int x, y;
    ASSERT_EQ(LMQRV_OK, lmqParser_getPos(&x, &y, parser));
    EXPECT_EQ(-8, y);
    // An area cannot have properties, so asking for them is an error and not a count of 0.
    EXPECT_EQ(LMQRV_PARSER_INVALID_OBJECT, lmqParser_getNumProperties(&n, parser));
    char *k, *v;
    EXPECT_EQ(LMQRV_PARSER_INVALID_OBJECT, lmqParser_getProperty(&k, &v, parser, 0));

    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));
    EXPECT_EQ(std::make_pair(std::string("text"), std::string("hello there")), property(0));
    // One property makes 0 the single valid index; 1 and -1 lie just outside on either side.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getProperty(&k, &v, parser, 1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getProperty(&k, &v, parser, -1));
    EXPECT_EQ(LMQRV_PARSER_FINISHED, lmqParser_parseNext(parser));
}

struct BadEntry {
    const char* text;
    lmqRV rv;
};

/* A failed entry returns its code, leaves the file at its keyword (so the
   next call fails the same way) and logs one line per level it passed. */
TEST_F(Parser, MalformedEntriesFailAndStayPut) {
    // Tokens are split by exactly one blank: a second blank leaves an empty number, and ",hall" is
    // one token where a lone comma is due. The last number and the closing bracket both need a
    // character after them, but report its absence with different codes. "obj a 0 0 1" runs out of
    // file while looking for the height, while "x" is a token that is no number.
    const BadEntry cases[] = {
        {"obj door  0 0 8 8\n", LMQRV_PARSER_ERROR},
        {"obj door 0 0 8 8 [ to ,hall ]\n", LMQRV_PARSER_BAD_TOKEN},
        {"obj door 0 0 8 8 [ to , hall ]", LMQRV_PARSER_BAD_TOKEN},
        {"obj door 0 0 8 8 [ to hall ]\n", LMQRV_PARSER_BAD_TOKEN},
        {"area wall 0 0 8 8", LMQRV_FILE_EOF_REACHED},
        {"thing a 0 0 1 1\n", LMQRV_PARSER_BAD_TOKEN},
        {"objx a 0 0 1 1\n", LMQRV_PARSER_BAD_TOKEN},
        {"area \"\" 0 0 1 1\n", LMQRV_PARSER_ERROR},
        {"obj a 0 0 1\n", LMQRV_FILE_EOF_REACHED},
        {"obj a 0 0 x 1\n", LMQRV_PARSER_ERROR},
    };
    for (const BadEntry& c : cases) {
        SCOPED_TRACE(c.text);
        // The parser of the previous case still has its file open, so it is freed and start makes
        // a new one.
        if (parser) lmqParser_free(&parser);
        start(c.text);
        EXPECT_EQ(c.rv, lmqParser_parseNext(parser));
        EXPECT_EQ(c.rv, lmqParser_parseNext(parser)) << "the file is back at the keyword";
    }
}

TEST_F(Parser, FailedTypeNameLogsThreeLinesAndANumberTwo) {
    start("area \"\" 0 0 1 1\n");
    ASSERT_EQ(LMQRV_PARSER_ERROR, lmqParser_parseNext(parser));
    EXPECT_EQ(3, asserts(LMQRV_PARSER_ERROR));
    lmqParser_free(&parser);
    start("area a  0 0 1 1\n");
    ASSERT_EQ(LMQRV_PARSER_ERROR, lmqParser_parseNext(parser));
    // The empty name passes three levels: type name, entry and parseNext. The empty number passes
    // only the entry and parseNext, so the total is 3 + 2 = 5.
    EXPECT_EQ(5, asserts(LMQRV_PARSER_ERROR));
}

/* Each level's line names that level: the type name, the entry (its
   property steps included), parseNext. */
TEST_F(Parser, AssertLinesNameTheFailingLevel) {
    start("obj \"\" 0 0 1 1\n");
    ASSERT_EQ(LMQRV_PARSER_ERROR, lmqParser_parseNext(parser));
    lmqParser_free(&parser);
    start("obj a 0 0 1 1 [ to ,hall ]\n");
    ASSERT_EQ(LMQRV_PARSER_BAD_TOKEN, lmqParser_parseNext(parser));
    // Closes the file, so the next call fails in parseNext itself and adds a single line.
    ASSERT_EQ(LMQRV_OK, lmqParser_reset(parser));
    ASSERT_EQ(LMQRV_PARSER_NOT_INITIALIZED, lmqParser_parseNext(parser));
    // Lines run from the innermost level outwards: three for the empty name, two for the bad
    // comma, one for the closed parser.
    const std::vector<std::string> want = {"lmqParser_parseStrType", "lmqParser_parseObject", "lmqParser_parseNext",
                                           "lmqParser_parseObject", "lmqParser_parseNext", "lmqParser_parseNext"};
    EXPECT_EQ(want, tiles::logFunctionsOf("src/lmqParser.cpp"));
}

TEST_F(Parser, BracketWithoutBlankEndsTheObject) {
    start("obj door 0 0 8 8 [to , hall ]\n");
    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));
    int n = -1;
    ASSERT_EQ(LMQRV_OK, lmqParser_getNumProperties(&n, parser));
    // "[to" is not the lone bracket that opens a property, so the object ends there and counts as
    // complete. The token stays in the file and the next call trips over it as a keyword.
    EXPECT_EQ(0, n);
    EXPECT_EQ(LMQRV_PARSER_BAD_TOKEN, lmqParser_parseNext(parser));
}

TEST_F(Parser, ManyPropertiesSurviveTheBufferMoving) {
    std::string text = "obj many 0 0 1 1";
    // Value lengths grow by 7, from 1 character at i = 0 to 39 * 7 + 1 = 274 at i = 39, about 5500
    // in all. Each value repeats one letter, so mixed-up properties would show.
    for (int i = 0; i < 40; i++)
        text += " [ key" + std::to_string(i) + " , " + std::string((size_t)i * 7 + 1, (char)('a' + i % 26)) + " ]";
    text += "\nobj next 0 0 1 1 [ a , b ]\n";
    start(text);
    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));
    int n = 0;
    ASSERT_EQ(LMQRV_OK, lmqParser_getNumProperties(&n, parser));
    ASSERT_EQ(40, n);
    // Read back after the whole object is parsed, so the first keys and values have been through
    // the later moves of the buffer.
    for (int i = 0; i < 40; i++) {
        auto kv = property(i);
        EXPECT_EQ("key" + std::to_string(i), kv.first);
        EXPECT_EQ(std::string((size_t)i * 7 + 1, (char)('a' + i % 26)), kv.second);
    }
    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));
    ASSERT_EQ(LMQRV_OK, lmqParser_getNumProperties(&n, parser));
    EXPECT_EQ(1, n) << "a new object starts its own list";
    EXPECT_EQ(std::make_pair(std::string("a"), std::string("b")), property(0));
}

/* A value that fails after its key grew the buffer must not leave the
   earlier properties pointing into the released block. */
TEST_F(Parser, FailedPropertyKeepsTheEarlierOnesReadable) {
    // The leading area is needed: once an entry has parsed whole, the getters stay open even after
    // a later failure. The second entry then ends inside its second property.
    start("area first 0 0 1 1\nobj a 0 0 1 1 [ k , v ] [ a-much-longer-key-that-grows-the-buffer , ");
    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));
    EXPECT_EQ(LMQRV_FILE_EOF_REACHED, lmqParser_parseNext(parser));
    int n = 0;
    // Succeeds because the getters now describe the failed object. For the area before it this
    // call would give LMQRV_PARSER_INVALID_OBJECT.
    ASSERT_EQ(LMQRV_OK, lmqParser_getNumProperties(&n, parser));
    ASSERT_EQ(1, n);
    EXPECT_EQ(std::make_pair(std::string("k"), std::string("v")), property(0));
}

/* Until one entry parsed completely there is nothing to read: a first
   entry that failed part-way has set some fields but not others. A NUL
   inside a type name, key or value is refused like any bad token, since the
   name handed out would silently be a shorter one. */
TEST_F(Parser, NothingIsReadableUntilAnEntryParsedWhole) {
    using namespace std::string_literals;
    // The text is a std::string and the NUL cases carry the s suffix, because a conversion from a
    // plain literal would cut them at the NUL. The case ending in "[ z ," has one complete
    // property, yet stays unreadable because no entry came before it.
    struct Case {
        std::string text;
        lmqRV rv;
    } cases[] = {
        {"obj \"\" 0 0 1 1\n", LMQRV_PARSER_ERROR},
        {"obj a 0 0 x 1\n", LMQRV_PARSER_ERROR},
        {"area wall 0 0 8", LMQRV_FILE_EOF_REACHED},
        {"obj a 0 0 1 1 [ k , v ] [ z , ", LMQRV_FILE_EOF_REACHED},
        {"obj a\0b 0 0 1 1\n"s, LMQRV_PARSER_BAD_TOKEN},
        {"area \"wall\0x\" 0 0 1 1\n"s, LMQRV_PARSER_BAD_TOKEN},
        {"obj a 0 0 1 1 [ k\0ey , v ]\n"s, LMQRV_PARSER_BAD_TOKEN},
        {"obj a 0 0 1 1 [ key , \0 ]\n"s, LMQRV_PARSER_BAD_TOKEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        if (parser) lmqParser_free(&parser);
        start(c.text);
        EXPECT_EQ(c.rv, lmqParser_parseNext(parser));
        EXPECT_EQ(c.rv, lmqParser_parseNext(parser)) << "the file is back at the keyword";
        lmqParserType type;
        int a, b;
        char* p = nullptr;
        char* q = nullptr;
        EXPECT_EQ(LMQRV_PARSER_NO_OBJECT, lmqParser_getType(&type, parser));
        EXPECT_EQ(LMQRV_PARSER_NO_OBJECT, lmqParser_getPos(&a, &b, parser));
        EXPECT_EQ(LMQRV_PARSER_NO_OBJECT, lmqParser_getDimensions(&a, &b, parser));
        EXPECT_EQ(LMQRV_PARSER_NO_OBJECT, lmqParser_getIngameType(&p, parser));
        EXPECT_EQ(LMQRV_PARSER_NO_OBJECT, lmqParser_getNumProperties(&a, parser));
        EXPECT_EQ(LMQRV_PARSER_NO_OBJECT, lmqParser_getProperty(&p, &q, parser, 0));
        // The refused getters have not written to their output pointers.
        EXPECT_EQ(nullptr, p);
    }
    // A NUL refused in a second entry leaves the first one's name whole.
    lmqParser_free(&parser);
    start("obj cauldron 1 2 3 4\nobj caul\0dron 0 0 1 1\n"s);
    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));
    EXPECT_EQ(LMQRV_PARSER_BAD_TOKEN, lmqParser_parseNext(parser));
    // The name is neither lost nor replaced by "caul", the part before the NUL.
    EXPECT_EQ("cauldron", typeName());
}

/* The logger is the parser's before the file opens: calls on a parser whose
   init failed still write their assert lines. */
TEST_F(Parser, AFailedInitStillLogsTheNextCalls) {
    ASSERT_EQ(LMQRV_OK, lmqParser_getNew(&parser));
    EXPECT_EQ(LMQRV_FILE_NOT_FOUND, lmqParser_init(parser, ctx, "no/such.lmq", 11));
    // Taken after the failed init, so that the difference belongs to the parseNext call alone.
    const int before = asserts(LMQRV_PARSER_NOT_INITIALIZED);
    EXPECT_EQ(LMQRV_PARSER_NOT_INITIALIZED, lmqParser_parseNext(parser));
    EXPECT_EQ(before + 1, asserts(LMQRV_PARSER_NOT_INITIALIZED));
    EXPECT_EQ("lmqParser_parseNext", tiles::logFunctionsOf("src/lmqParser.cpp").back());
    lmqParserType type;
    // After a failed init the getters answer that there is no object. A parser that was never
    // given an init answers LMQRV_PARSER_NOT_INITIALIZED, as LifecycleChecks shows.
    EXPECT_EQ(LMQRV_PARSER_NO_OBJECT, lmqParser_getType(&type, parser));
    EXPECT_EQ(1, asserts(LMQRV_PARSER_NO_OBJECT));
}

TEST_F(Parser, LifecycleChecks) {
    lmqParserType type;
    int a, b;
    char *p, *q;
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getNew(nullptr));
    ASSERT_EQ(LMQRV_OK, lmqParser_getNew(&parser));
    // A pointer that already holds a parser is refused, so the parser is not overwritten and
    // leaked.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getNew(&parser));
    EXPECT_EQ(LMQRV_PARSER_NOT_INITIALIZED, lmqParser_parseNext(parser));
    EXPECT_EQ(LMQRV_PARSER_NOT_INITIALIZED, lmqParser_getType(&type, parser));
    EXPECT_EQ(LMQRV_PARSER_NOT_INITIALIZED, lmqParser_getProperty(&p, &q, parser, 0));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getPos(&a, &b, nullptr));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_init(parser, nullptr, "x", 1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_init(nullptr, ctx, "x", 1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_init(parser, ctx, nullptr, 1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_init(parser, ctx, "x", 0));
    EXPECT_EQ(LMQRV_FILE_NOT_FOUND, lmqParser_init(parser, ctx, "no/such.lmq", 11));

    // The same parser is used after several refused inits, so a failed init does not block a later
    // one.
    start("obj a 1 2 3 4\n");
    EXPECT_EQ(LMQRV_PARSER_NO_OBJECT, lmqParser_getType(&type, parser));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_getType(nullptr, parser));
    std::string name = tiles::assetName("obj.lmq");
    // Refused because the file is open; a reset has to come first.
    EXPECT_EQ(LMQRV_PARSER_ALREADY_INITIALIZED, lmqParser_init(parser, ctx, name.c_str(), (int)name.size()));
    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));

    ASSERT_EQ(LMQRV_OK, lmqParser_reset(parser));
    EXPECT_EQ(LMQRV_OK, lmqParser_reset(parser)) << "nothing to close";
    EXPECT_EQ(LMQRV_PARSER_NOT_INITIALIZED, lmqParser_parseNext(parser));
    // Reset closes the file but keeps the last entry, so getters work where parseNext does not.
    ASSERT_EQ(LMQRV_OK, lmqParser_getPos(&a, &b, parser)) << "the entry outlives the file";
    EXPECT_EQ(1, a);
    ASSERT_EQ(LMQRV_OK, lmqParser_init(parser, ctx, name.c_str(), (int)name.size()));
    // The new init drops the kept entry, and the parse that follows reads the file from its start
    // again.
    EXPECT_EQ(LMQRV_PARSER_NO_OBJECT, lmqParser_getType(&type, parser));
    ASSERT_EQ(LMQRV_OK, lmqParser_parseNext(parser));

    ASSERT_EQ(LMQRV_OK, lmqParser_clean(parser));
    // Clean goes further than reset: the getters are back to the state before the first init.
    EXPECT_EQ(LMQRV_PARSER_NOT_INITIALIZED, lmqParser_getType(&type, parser));
    ASSERT_EQ(LMQRV_OK, lmqParser_free(&parser));
    EXPECT_EQ(nullptr, parser);
    // Free has set the pointer to null, and a null parser is refused. TearDown relies on that null
    // to skip its own free.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqParser_free(&parser));
}

}  // namespace
