// Text box: typing speed and leftover time, wrapping while typing and when
// revealed at once, scrolling, and the glyphs a draw hands to the painter.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <Lumaq/lmqString.h>
#include <Lumaq/lmqText.h>
#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqText_int.h>

namespace {

struct Glyph {
    int x, y, tile, flipped;
    bool operator==(const Glyph& o) const { return x == o.x && y == o.y && tile == o.tile && flipped == o.flipped; }
};

std::vector<Glyph> gDrawn;
int gFailAfter = -1;  // draws that succeed before the painter fails; -1: never

lmqRV fakeTileSize(int* w, int* h, lmqSpriteset* pSset) {
    if (!pSset) return LMQRV_ARGUMENTS_BAD;
    *w = 8;
    *h = 6;
    return LMQRV_OK;
}

lmqRV fakeDrawTile(lmqCtx*, lmqSpriteset*, int x, int y, int tile, int isFlipped) {
    if (gFailAfter >= 0 && (int)gDrawn.size() >= gFailAfter) return LMQRV_INVALID_INDEX;
    gDrawn.push_back({x, y, tile, isFlipped});
    return LMQRV_OK;
}

const lmqTextPainter kPainter = {fakeTileSize, fakeDrawTile};

int gFontDummy;
lmqSpriteset* font() { return reinterpret_cast<lmqSpriteset*>(&gFontDummy); }
lmqCtx* anyCtx() { return reinterpret_cast<lmqCtx*>(&gFontDummy); }

class Text : public ::testing::Test {
protected:
    lmqText* box = nullptr;
    void SetUp() override {
        gDrawn.clear();
        gFailAfter = -1;
        ASSERT_EQ(lmqText_getNew(&box), LMQRV_OK);
    }
    void TearDown() override { lmqText_free(&box); }
    void init(int width, int lines, int delay, int firstTile = 0) {
        ASSERT_EQ(lmqText_init(box, 0, 0, width, lines, delay, 0, font(), firstTile), LMQRV_OK);
    }
    void set(const std::string& s) { ASSERT_EQ(lmqText_setText(box, s.data(), (int)s.size(), 1), LMQRV_OK); }
    void typeAll() {
        for (int i = 0; i < 10000 && lmqText_didFinish(box) != LMQRV_TRUE; i++) ASSERT_EQ(lmqText_typeFor(box, 1), LMQRV_OK);
        ASSERT_EQ(lmqText_didFinish(box), LMQRV_TRUE);
    }
    std::string text() {
        char* p = nullptr;
        EXPECT_EQ(lmqString_getString(&p, box->pStr), LMQRV_OK);
        return std::string(p, (size_t)box->strLen);
    }
};

}  // namespace

TEST_F(Text, TypingRevealsByDelayAndCarriesTheLeftover) {
    init(5, 2, 50);
    set("hello world");
    // 60 ms steps against 50 ms per character: 10 ms are won each step, so
    // the sixth step also has time for the free space and the 'w'.
    const int expected[] = {1, 2, 3, 4, 5, 8, 9, 10, 11};
    std::string seen;
    for (int want : expected) {
        ASSERT_EQ(lmqText_typeFor(box, 60), LMQRV_OK);
        EXPECT_EQ(box->curPos, want);
        char c = 0;
        if (lmqText_getJustRendered(&c, box) == LMQRV_OK) seen += c;
    }
    EXPECT_EQ(seen, "ello rld");
    EXPECT_EQ(text(), "hello\nworld");
    EXPECT_EQ(box->lineCount, 1);
    EXPECT_EQ(lmqText_didFinish(box), LMQRV_TRUE);
    char c = 0;
    EXPECT_EQ(lmqText_getJustRendered(&c, box), LMQRV_TEXT_NO_CHAR);
    ASSERT_EQ(lmqText_typeFor(box, 60), LMQRV_OK);
    EXPECT_EQ(lmqText_getJustRendered(&c, box), LMQRV_TEXT_NO_CHAR);
}

TEST_F(Text, AStepTooShortRevealsNothing) {
    init(20, 1, 200);
    set("abc");
    ASSERT_EQ(lmqText_typeFor(box, 60), LMQRV_OK);
    char c = 0;
    ASSERT_EQ(lmqText_getJustRendered(&c, box), LMQRV_OK);
    EXPECT_EQ(c, 'b');
    ASSERT_EQ(lmqText_typeFor(box, 60), LMQRV_OK);
    EXPECT_EQ(box->curPos, 1);
    EXPECT_EQ(lmqText_getJustRendered(&c, box), LMQRV_TEXT_NO_CHAR);
    EXPECT_EQ(lmqText_moveLineUp(box), LMQRV_OPERATION_ACTIVE);
    EXPECT_EQ(lmqText_moveLineDown(box), LMQRV_OPERATION_ACTIVE);
}

TEST_F(Text, WrapsWhileTypingAndWhenRevealedAtOnce) {
    struct Case {
        const char* in;
        int width;
        const char* typed;
        int typedLines;
        const char* forced;
        int forcedLines;
    } cases[] = {
        {"hello world", 5, "hello\nworld", 1, "hello\nworld", 1},
        // Revealed at once, a line may hold one character more.
        {"ab cdef", 6, "ab\ncdef", 1, "ab cdef", 0},
        {"a b c d", 3, "a b\nc d", 1, "a b\nc d", 1},
        {"aaaa bbbb cccc", 4, "aaaa\nbbbb\ncccc", 2, "aaaa\nbbbb\ncccc", 2},
        // Spaces opening a line take no room in it.
        {"ab\n   cd", 2, "ab\n   cd", 1, "ab\n   cd", 1},
        // No blank to break at: the word runs over.
        {"abcdefgh", 3, "abcdefgh", 0, "abcdefgh", 0},
        {"ab abcdefgh", 3, "ab\nabcdefgh", 1, "ab\nabcdefgh", 1},
    };
    for (const auto& c : cases) {
        init(c.width, 3, 1);
        set(c.in);
        typeAll();
        EXPECT_EQ(text(), c.typed) << c.in;
        EXPECT_EQ(box->lineCount, c.typedLines) << c.in;

        set(c.in);
        ASSERT_EQ(lmqText_forceFinish(box), LMQRV_OK);
        EXPECT_EQ(text(), c.forced) << c.in;
        EXPECT_EQ(box->lineCount, c.forcedLines) << c.in;
    }
}

TEST_F(Text, NoDelayRevealsAndWrapsAtOnce) {
    init(5, 2, 0);
    set("hello world");
    EXPECT_EQ(lmqText_didFinish(box), LMQRV_TRUE);
    EXPECT_EQ(text(), "hello\nworld");

    // Dropping the delay mid-text finishes it too.
    ASSERT_EQ(lmqText_setTypingAnimation(box, 30), LMQRV_OK);
    set("one two");
    EXPECT_EQ(lmqText_didFinish(box), LMQRV_FALSE);
    ASSERT_EQ(lmqText_setTypingAnimation(box, -1), LMQRV_OK);
    EXPECT_EQ(lmqText_didFinish(box), LMQRV_TRUE);

    // New dimensions wrap the revealed text again.
    ASSERT_EQ(lmqText_setTypingAnimation(box, 0), LMQRV_OK);
    ASSERT_EQ(lmqText_setDimensions(box, 9, 2), LMQRV_OK);
    set("ab cdef");
    EXPECT_EQ(text(), "ab cdef");
    ASSERT_EQ(lmqText_setDimensions(box, 3, 2), LMQRV_OK);
    EXPECT_EQ(text(), "ab\ncdef");
    EXPECT_EQ(box->lineCount, 1);
}

TEST_F(Text, ScrollsToTheNewestLineAndOnlyWhenFinished) {
    init(10, 2, 1);
    set("l1\nl2\nl3");
    while (lmqText_didFinish(box) != LMQRV_TRUE) {
        ASSERT_EQ(lmqText_typeFor(box, 1), LMQRV_OK);
        EXPECT_EQ(box->curLine, box->lineCount >= 2 ? 1 : 0);
    }
    EXPECT_EQ(box->curLine, 1);
    EXPECT_EQ(lmqText_moveLineDown(box), LMQRV_TEXT_NO_MORE_LINES);
    EXPECT_EQ(lmqText_moveLineUp(box), LMQRV_OK);
    EXPECT_EQ(box->curLine, 0);
    EXPECT_EQ(lmqText_moveLineUp(box), LMQRV_TEXT_NO_MORE_LINES);
    EXPECT_EQ(lmqText_moveLineDown(box), LMQRV_OK);
    EXPECT_EQ(box->curLine, 1);

    // A huge box never overflows the bottom-line test.
    ASSERT_EQ(lmqText_setDimensions(box, 10, INT_MAX), LMQRV_OK);
    EXPECT_EQ(lmqText_moveLineDown(box), LMQRV_TEXT_NO_MORE_LINES);
}

TEST_F(Text, ABorrowedTextReceivesTheLineFeeds) {
    init(5, 2, 1);
    char buf[] = "hello world";  // no terminator is read past the length
    ASSERT_EQ(lmqText_setText(box, buf, 11, 0), LMQRV_OK);
    typeAll();
    EXPECT_STREQ(buf, "hello\nworld");
}

TEST_F(Text, ChecksAndStates) {
    lmqText* none = nullptr;
    EXPECT_EQ(lmqText_getNew(&box), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_getNew(nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_free(&none), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_forceFinish(box), LMQRV_TEXT_NOT_SET);
    EXPECT_EQ(lmqText_normalize(box), LMQRV_TEXT_NOT_SET);
    EXPECT_EQ(lmqText_didFinish(box), LMQRV_TRUE);  // no text is a finished text
    EXPECT_EQ(lmqText_setText(box, "a", 0, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_setText(box, nullptr, 1, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_setDimensions(box, 0, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_setDimensions(box, 1, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_setSpriteset(box, nullptr, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_setSpriteset(box, font(), -1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_getJustRendered(nullptr, box), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_update(box, nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_update(nullptr, anyCtx()), LMQRV_ARGUMENTS_BAD);

    // init stops at the first bad setting, after applying the ones before it.
    EXPECT_EQ(lmqText_init(box, 3, 4, 0, 1, 10, 0, font(), 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(box->x, 3);
    EXPECT_EQ(lmqText_init(box, 0, 0, 5, 1, 10, 1, nullptr, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(box->charDelay, 10);
    EXPECT_EQ(box->worldBound, 1);

    // init forgets the text but keeps its object.
    init(5, 1, 10);
    set("typing");
    EXPECT_EQ(lmqText_didFinish(box), LMQRV_FALSE);
    lmqString* kept = box->pStr;
    init(5, 1, 10);
    EXPECT_EQ(lmqText_didFinish(box), LMQRV_TRUE);
    EXPECT_EQ(box->pStr, kept);
    EXPECT_EQ(lmqText_clean(box), LMQRV_OK);
    EXPECT_EQ(box->pStr, nullptr);
}

// A cleaned box is a fresh box: init, setText and typing work on it again.
TEST_F(Text, CleanLeavesAFreshBox) {
    const lmqText fresh = {};
    struct Case {
        const char* what;
        int delay;
        int doCopy;
        int steps;  // typing steps before the clean
    } cases[] = {
        {"copied, typing", 10, 1, 2},
        {"copied, revealed at once", 0, 1, 0},
        {"borrowed, typing", 10, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char buf[] = "two words here";
        ASSERT_EQ(lmqText_init(box, 4, 5, 5, 2, c.delay, 0, font(), 7), LMQRV_OK);
        ASSERT_EQ(lmqText_setText(box, buf, (int)strlen(buf), c.doCopy), LMQRV_OK);
        for (int i = 0; i < c.steps; i++) ASSERT_EQ(lmqText_typeFor(box, 10), LMQRV_OK);
        ASSERT_EQ(lmqText_clean(box), LMQRV_OK);
        EXPECT_EQ(memcmp(box, &fresh, sizeof(fresh)), 0);

        ASSERT_EQ(lmqText_init(box, 0, 0, 20, 1, 1, 0, font(), 0), LMQRV_OK);
        EXPECT_EQ(lmqText_didFinish(box), LMQRV_TRUE);
        EXPECT_EQ(lmqText_forceFinish(box), LMQRV_TEXT_NOT_SET);
        set("again");
        typeAll();
        EXPECT_EQ(text(), "again");
        ASSERT_EQ(lmqText_clean(box), LMQRV_OK);
    }
}

// Re-init forgets the old text before any setter could re-wrap it: a
// borrowed buffer is the caller's again the moment init starts.
TEST_F(Text, ReInitNeverWritesIntoTheForgottenText) {
    struct Case {
        const char* what;
        int firstDelay;   // 0: revealed at once when set
        int steps;        // typing steps before the re-init
        int width;        // of the re-init; narrower than the text's lines
        int delay;        // of the re-init; 0 would reveal a kept text at once
        int releaseFirst; // the caller reuses its buffer before the re-init
    } cases[] = {
        {"revealed, narrower box", 0, 0, 3, 10, 0},
        {"typing, narrower box", 5, 4, 2, 10, 0},
        {"revealed, no delay", 0, 0, 3, 0, 0},
        {"buffer reused by its owner", 0, 0, 3, 0, 1},
        {"bad width after a text", 0, 0, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> buf = {'n', 'e', 'w', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'};
        init(20, 2, c.firstDelay);
        ASSERT_EQ(lmqText_setText(box, buf.data(), (int)buf.size(), 0), LMQRV_OK);
        for (int i = 0; i < c.steps; i++) ASSERT_EQ(lmqText_typeFor(box, 5), LMQRV_OK);
        if (c.releaseFirst) std::fill(buf.begin(), buf.end(), ' ');
        const std::vector<char> before = buf;
        const lmqRV want = c.width < 1 ? LMQRV_ARGUMENTS_BAD : LMQRV_OK;
        EXPECT_EQ(lmqText_init(box, 0, 0, c.width, 1, c.delay, 0, font(), 0), want);
        EXPECT_EQ(buf, before);
        EXPECT_EQ(lmqText_didFinish(box), LMQRV_TRUE);
        EXPECT_EQ(lmqText_normalize(box), LMQRV_TEXT_NOT_SET);
        EXPECT_EQ(buf, before);
        gDrawn.clear();
        EXPECT_EQ(lmqText_drawWith(box, anyCtx(), &kPainter), LMQRV_OK);
        EXPECT_TRUE(gDrawn.empty());
    }
}

// The owner frees its buffer, then re-inits the box: nothing may read or
// write the freed block (AddressSanitizer watches the sanitized run).
TEST_F(Text, ReInitAfterTheBorrowedBufferIsFreed) {
    const std::string words = "new content";
    char* heap = new char[words.size()];
    memcpy(heap, words.data(), words.size());
    init(20, 2, 0);
    ASSERT_EQ(lmqText_setText(box, heap, (int)words.size(), 0), LMQRV_OK);
    delete[] heap;
    EXPECT_EQ(lmqText_init(box, 0, 0, 3, 2, 0, 0, font(), 0), LMQRV_OK);
    EXPECT_EQ(lmqText_didFinish(box), LMQRV_TRUE);
    set("fresh words");
    EXPECT_EQ(text(), "fresh\nwords");
}

TEST_F(Text, DrawsTheVisibleLinesOfTheRevealedText) {
    ASSERT_EQ(lmqText_init(box, 10, 20, 20, 2, 0, 0, font(), 3), LMQRV_OK);
    set("Hi !\nab\ncd");
    ASSERT_EQ(lmqText_drawWith(box, anyCtx(), &kPainter), LMQRV_OK);
    const std::vector<Glyph> twoLines = {
        {10, 20, 3 + 'H' - 33, 0}, {18, 20, 3 + 'i' - 33, 0}, {34, 20, 3, 0},
        {10, 26, 3 + 'a' - 33, 0}, {18, 26, 3 + 'b' - 33, 0},
    };
    EXPECT_EQ(gDrawn, twoLines);

    // Scrolled down one line: drawing starts after the first line feed.
    gDrawn.clear();
    ASSERT_EQ(lmqText_moveLineDown(box), LMQRV_OK);
    ASSERT_EQ(lmqText_drawWith(box, anyCtx(), &kPainter), LMQRV_OK);
    ASSERT_EQ(gDrawn.size(), 4u);
    EXPECT_EQ(gDrawn[0], (Glyph{10, 20, 3 + 'a' - 33, 0}));
    EXPECT_EQ(gDrawn[3], (Glyph{18, 26, 3 + 'd' - 33, 0}));

    // Only revealed characters are drawn.
    gDrawn.clear();
    ASSERT_EQ(lmqText_setTypingAnimation(box, 100), LMQRV_OK);
    set("xyz");
    ASSERT_EQ(lmqText_typeFor(box, 1), LMQRV_OK);
    ASSERT_EQ(lmqText_drawWith(box, anyCtx(), &kPainter), LMQRV_OK);
    EXPECT_EQ(gDrawn, (std::vector<Glyph>{{10, 20, 3 + 'x' - 33, 0}}));
}

TEST_F(Text, DrawRefusesWorldSpaceAndStopsAtTheFirstFailure) {
    ASSERT_EQ(lmqText_init(box, 0, 0, 20, 2, 0, 1, font(), 0), LMQRV_OK);
    set("abc");
    EXPECT_EQ(lmqText_drawWith(box, anyCtx(), &kPainter), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_TRUE(gDrawn.empty());

    ASSERT_EQ(lmqText_setRenderSpace(box, 0), LMQRV_OK);
    gFailAfter = 1;
    EXPECT_EQ(lmqText_drawWith(box, anyCtx(), &kPainter), LMQRV_INVALID_INDEX);
    EXPECT_EQ(gDrawn.size(), 1u);
    EXPECT_EQ(lmqText_drawWith(nullptr, anyCtx(), &kPainter), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqText_drawWith(box, nullptr, &kPainter), LMQRV_ARGUMENTS_BAD);
}

TEST_F(Text, GlyphTilesAndPensStayInRange) {
    struct Case {
        int firstTile;
        const char* text;
        lmqRV want;
        std::vector<int> tiles;
    } cases[] = {
        {0, "!~", LMQRV_OK, {0, '~' - 33}},
        // Characters below '!' give tiles below the first; negative ones draw nothing.
        {3, "\t!", LMQRV_OK, {3}},
        {30, "\t", LMQRV_OK, {30 + 9 - 33}},
        {3, "\x80!", LMQRV_OK, {3}},
        // A tile past the int range is an invalid index, not a wrapped one.
        {INT_MAX, "!z", LMQRV_INVALID_INDEX, {INT_MAX}},
    };
    for (const auto& c : cases) {
        gDrawn.clear();
        ASSERT_EQ(lmqText_init(box, 0, 0, 20, 1, 0, 0, font(), c.firstTile), LMQRV_OK);
        set(c.text);
        EXPECT_EQ(lmqText_drawWith(box, anyCtx(), &kPainter), c.want) << c.firstTile;
        std::vector<int> tiles;
        for (const auto& g : gDrawn) tiles.push_back(g.tile);
        EXPECT_EQ(tiles, c.tiles) << c.firstTile;
    }

    // A pen pushed past INT_MAX skips the glyph instead of wrapping to the left.
    gDrawn.clear();
    ASSERT_EQ(lmqText_init(box, INT_MAX - 4, 0, 20, 1, 0, 0, font(), 0), LMQRV_OK);
    set("!!!");
    ASSERT_EQ(lmqText_drawWith(box, anyCtx(), &kPainter), LMQRV_OK);
    EXPECT_EQ(gDrawn, (std::vector<Glyph>{{INT_MAX - 4, 0, 0, 0}}));
}

// The exported update reads the step length from a live context.
TEST(TextLive, UpdateTypesOneCharacterPerStepOfItsDelay) {
    lmqCtx* ctx = nullptr;
    lmq_getNew(&ctx);  // may also report that no video backend is built in
    ASSERT_NE(ctx, nullptr);
    lmqText* box = nullptr;
    ASSERT_EQ(lmqText_getNew(&box), LMQRV_OK);
    int dummy = 0;
    ASSERT_EQ(lmqText_init(box, 0, 0, 10, 1, 5, 0, reinterpret_cast<lmqSpriteset*>(&dummy), 0), LMQRV_OK);
    ASSERT_EQ(lmqText_setText(box, "abcd", 4, 1), LMQRV_OK);
    EXPECT_EQ(lmqText_update(box, ctx), LMQRV_NOT_INITIALIZED);

    ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
    ASSERT_EQ(lmq_setStateFrameRate(ctx, 60, 60), LMQRV_OK);
    int step = 0;
    ASSERT_EQ(lmq_getElapsedTime(&step, ctx), LMQRV_OK);
    ASSERT_GT(step, 0);
    ASSERT_EQ(lmqText_setTypingAnimation(box, step), LMQRV_OK);
    for (int want = 1; want <= 4; want++) {
        ASSERT_EQ(lmqText_update(box, ctx), LMQRV_OK);
        EXPECT_EQ(box->curPos, want);
    }
    EXPECT_EQ(lmqText_didFinish(box), LMQRV_TRUE);
    lmqText_free(&box);
    lmq_free(&ctx);
}
