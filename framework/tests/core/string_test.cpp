// Strings: owned and borrowed text, growth and its bounds, and the small
// utilities beside them.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include <Lumaq/lmqString.h>
#include <Lumaq_int/lmqUtils_int.h>

namespace {

// Drives the lmqString functions and checks their return codes together with the raw fields self,
// len and bufLen. Str holds one handle for the length of a test: its constructor obtains the
// handle and its destructor frees it, so a test that stops at a failed ASSERT still releases it.
// owned() fills such a handle with a copy of a literal, and the tests then change it and read it
// back through text() and terminated(). The last test covers two small utilities and needs no
// handle.
struct Str {
    lmqString* p = nullptr;
    Str() { EXPECT_EQ(lmqString_getNew(&p), LMQRV_OK); }
    // The source gives up its handle, so only one destructor frees it. Copying is deleted for the
    // same reason, and owned() relies on this move to return by value.
    Str(Str&& o) noexcept : p(o.p) { o.p = nullptr; }
    Str(const Str&) = delete;
    ~Str() {
        if (p) lmqString_free(&p);
    }
    // Takes len characters instead of stopping at a terminator, because a borrowed piece may have
    // none at its end.
    std::string text() const { return p->self ? std::string(p->self, (size_t)p->len) : std::string("<none>"); }
    // Reads the character just behind the text, so the buffer must hold at least len + 1
    // characters.
    bool terminated() const { return p->self && p->self[p->len] == '\0'; }
};

// The length passed leaves out the terminator: "abcd" is copied with length 4.
Str owned(const char* text) {
    Str s;
    EXPECT_EQ(lmqString_init(s.p, text, (int)strlen(text), 1), LMQRV_OK);
    return s;
}

}  // namespace

TEST(String, CopyAndBorrowTakeExactlyLenCharacters) {
    const char* abc = "abc";
    Str copy;
    ASSERT_EQ(lmqString_init(copy.p, abc, 2, 1), LMQRV_OK);
    EXPECT_EQ(copy.text(), "ab");
    EXPECT_TRUE(copy.terminated());
    EXPECT_NE(copy.p->self, abc);

    Str borrow;
    ASSERT_EQ(lmqString_init(borrow.p, abc, 2, 0), LMQRV_OK);
    char* out = nullptr;
    ASSERT_EQ(lmqString_getString(&out, borrow.p), LMQRV_OK);
    // The borrowed pointer comes back as it is, so the 'c' of "abc" still follows the two counted
    // characters.
    EXPECT_EQ(out, abc);
    int len = 0;
    ASSERT_EQ(lmqString_getLength(&len, borrow.p), LMQRV_OK);
    EXPECT_EQ(len, 2);
    // A capacity of 0 goes with text the string does not own.
    EXPECT_EQ(borrow.p->bufLen, 0);

    // A borrowed string cannot be grown or written.
    EXPECT_EQ(lmqString_concat(borrow.p, "x", 1), LMQRV_STRING_WASNT_COPIED);
    EXPECT_EQ(lmqString_insertAt(borrow.p, "x", 1, 0), LMQRV_STRING_WASNT_COPIED);
    EXPECT_EQ(lmqString_insertNumberAt(borrow.p, 1, 0), LMQRV_STRING_WASNT_COPIED);
    // ... whatever size is asked for.
    EXPECT_EQ(lmqString_concat(borrow.p, "x", INT_MAX - 2), LMQRV_STRING_WASNT_COPIED);
    // Ownership is checked ahead of size: the same call on an owned string gives
    // LMQRV_ALLOC_FAILED.
    EXPECT_EQ(lmqString_setLength(borrow.p, INT_MAX), LMQRV_STRING_WASNT_COPIED);
    EXPECT_EQ(borrow.text(), "ab");

    // Copying into a borrowing string makes it own its text again.
    ASSERT_EQ(lmqString_init(borrow.p, "xyz", 3, 1), LMQRV_OK);
    EXPECT_NE(borrow.p->self, abc);
    EXPECT_EQ(borrow.text(), "xyz");
}

TEST(String, ArgumentAndStateChecks) {
    Str fresh;
    char* out = nullptr;
    int len = 0;
    EXPECT_EQ(lmqString_init(fresh.p, "abc", 0, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqString_init(fresh.p, nullptr, 3, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqString_concat(fresh.p, "abc", 3), LMQRV_STRING_NOT_INITIALIZED);
    // The state check also comes ahead of the size check, so a length that could not be allocated
    // still reports the missing initialisation.
    EXPECT_EQ(lmqString_concat(fresh.p, "abc", INT_MAX - 2), LMQRV_STRING_NOT_INITIALIZED);
    EXPECT_EQ(lmqString_getString(&out, fresh.p), LMQRV_STRING_NOT_INITIALIZED);
    EXPECT_EQ(lmqString_getLength(&len, fresh.p), LMQRV_STRING_NOT_INITIALIZED);
    EXPECT_EQ(lmqString_setLength(fresh.p, 0), LMQRV_STRING_NOT_INITIALIZED);
    // Clearing is the one call here that accepts a string without text.
    EXPECT_EQ(lmqString_clear(fresh.p), LMQRV_OK);

    lmqString* none = nullptr;
    // Freeing a null handle is an error, which is why the destructor of Str tests p first.
    EXPECT_EQ(lmqString_free(&none), LMQRV_ARGUMENTS_BAD);
    lmqString* held = fresh.p;
    // The out-pointer must be null on entry. Otherwise the handle it holds would be overwritten
    // and lost.
    EXPECT_EQ(lmqString_getNew(&held), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(held, fresh.p);
}

TEST(String, ConcatInsertAndLength) {
    Str s = owned("abcd");
    ASSERT_EQ(lmqString_concat(s.p, "efghi", 5), LMQRV_OK);
    EXPECT_EQ(s.text(), "abcdefghi");
    EXPECT_TRUE(s.terminated());

    // Position 9 equals the length, so the digit is appended.
    ASSERT_EQ(lmqString_insertNumberAt(s.p, 0, 9), LMQRV_OK);
    EXPECT_EQ(s.text(), "abcdefghi0");
    // Cuts the 0 off again, so that the next number starts at position 9 too.
    ASSERT_EQ(lmqString_setLength(s.p, 9), LMQRV_OK);
    ASSERT_EQ(lmqString_insertNumberAt(s.p, 123, 9), LMQRV_OK);
    EXPECT_EQ(s.text(), "abcdefghi123");
    EXPECT_TRUE(s.terminated());
    // The text ends behind the inserted number: 3 kept characters plus 10 digits give 13, and the
    // old tail "defghi123" is gone.
    ASSERT_EQ(lmqString_insertNumberAt(s.p, 2147483647, 3), LMQRV_OK);
    EXPECT_EQ(s.text(), "abc2147483647");

    ASSERT_EQ(lmqString_setLength(s.p, 2), LMQRV_OK);
    EXPECT_EQ(s.text(), "ab");
    EXPECT_TRUE(s.terminated());

    // insertAt overwrites inside the text and never writes a terminator.
    Str t = owned("hello");
    ASSERT_EQ(lmqString_insertAt(t.p, "J", 1, 0), LMQRV_OK);
    // The length becomes pos + len = 0 + 1, although "ello" is still in the buffer. The next check
    // therefore reads five raw characters instead of calling text().
    EXPECT_EQ(t.p->len, 1);
    EXPECT_EQ(std::string(t.p->self, 5), "Jello");

    // Appending a string to itself reads the piece before the buffer moves.
    Str self = owned("xy");
    // The source points into the very buffer that has to grow from 2 to 4 characters.
    ASSERT_EQ(lmqString_concat(self.p, self.p->self, 2), LMQRV_OK);
    EXPECT_EQ(self.text(), "xyxy");
}

// Every refused request leaves the text exactly as it was.
TEST(String, RefusedRequestsLeaveTheTextUnchanged) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so each row can carry
        // its own call.
        lmqRV (*call)(lmqString*);
        lmqRV expected;
    };
    // The rows assume a text of length 5. Two characters at position 4 would end at 6, one too
    // far. INT_MAX - 2 more characters pass the int range by 3, while INT_MAX / 2 gives a length
    // of 1073741828 that fits, but a capacity of 2147483652 that does not. The huge lengths come
    // with tiny literals, so the refusal must precede any read of the source.
    const Case cases[] = {
        {"insertAt one past the end", [](lmqString* s) { return lmqString_insertAt(s, "xy", 2, 4); },
         LMQRV_STRING_TOO_SMALL},
        {"insertAt negative pos", [](lmqString* s) { return lmqString_insertAt(s, "x", 1, -1); },
         LMQRV_STRING_TOO_SMALL},
        {"insertAt pos + len wraps", [](lmqString* s) { return lmqString_insertAt(s, "xy", 2, INT_MAX); },
         LMQRV_STRING_TOO_SMALL},
        {"insertAt len 0", [](lmqString* s) { return lmqString_insertAt(s, "x", 0, 0); }, LMQRV_ARGUMENTS_BAD},
        {"insertNumberAt negative", [](lmqString* s) { return lmqString_insertNumberAt(s, -1, 0); },
         LMQRV_ARGUMENTS_BAD},
        {"insertNumberAt past the end", [](lmqString* s) { return lmqString_insertNumberAt(s, 7, 6); },
         LMQRV_STRING_TOO_SMALL},
        {"insertNumberAt negative pos", [](lmqString* s) { return lmqString_insertNumberAt(s, 7, -1); },
         LMQRV_STRING_TOO_SMALL},
        {"concat len 0", [](lmqString* s) { return lmqString_concat(s, "x", 0); }, LMQRV_ARGUMENTS_BAD},
        {"concat negative len", [](lmqString* s) { return lmqString_concat(s, "x", -3); }, LMQRV_ARGUMENTS_BAD},
        {"concat beyond int", [](lmqString* s) { return lmqString_concat(s, "x", INT_MAX - 2); },
         LMQRV_ALLOC_FAILED},
        // The new length fits, but the insertion's capacity (new length + len + 1) does not.
        {"concat whose insertion is beyond int", [](lmqString* s) { return lmqString_concat(s, "x", INT_MAX / 2); },
         LMQRV_ALLOC_FAILED},
        {"setLength beyond int", [](lmqString* s) { return lmqString_setLength(s, INT_MAX); }, LMQRV_ALLOC_FAILED},
        {"setLength negative", [](lmqString* s) { return lmqString_setLength(s, -1); }, LMQRV_ARGUMENTS_BAD},
        {"copy beyond int", [](lmqString* s) { return lmqString_init(s, "abcde", INT_MAX, 1); },
         LMQRV_ALLOC_FAILED},
    };
    for (const Case& c : cases) {
        // A new string for each row keeps one case from affecting the next.
        Str s = owned("abcde");
        EXPECT_EQ(c.call(s.p), c.expected) << c.what;
        // Stops here on a wrong length, because text() would then read that many characters from
        // the buffer.
        ASSERT_EQ(s.p->len, 5) << c.what;
        EXPECT_EQ(s.text(), "abcde") << c.what;
        EXPECT_TRUE(s.terminated()) << c.what;
    }
}

TEST(String, MinimumLengthGrowsToExactlyTheRequest) {
    Str s = owned("ab");
    // Two characters and the terminator.
    EXPECT_EQ(s.p->bufLen, 3);
    ASSERT_EQ(lmqString_setMinimumLength(s.p, 40), LMQRV_OK);
    EXPECT_EQ(s.p->bufLen, 40);
    // A request below the present capacity succeeds without shrinking the buffer.
    ASSERT_EQ(lmqString_setMinimumLength(s.p, 10), LMQRV_OK);
    EXPECT_EQ(s.p->bufLen, 40);
    EXPECT_EQ(s.text(), "ab");
    EXPECT_EQ(lmqString_setMinimumLength(s.p, 0), LMQRV_ARGUMENTS_BAD);
}

TEST(Utils, PowerOfTwoAndBoundedLength) {
    // INT_MIN has a single bit set, so a bit test without a sign check would take it for a power
    // of two. 1 << 30 is the largest power an int can hold.
    const struct {
        int n;
        lmqRV expected;
    } pow2[] = {{0, LMQRV_FALSE}, {1, LMQRV_TRUE},   {2, LMQRV_TRUE},          {64, LMQRV_TRUE},
                {96, LMQRV_FALSE}, {-64, LMQRV_FALSE}, {1 << 30, LMQRV_TRUE}, {INT_MIN, LMQRV_FALSE},
                {-1, LMQRV_FALSE}, {INT_MAX, LMQRV_FALSE}};
    for (const auto& c : pow2) EXPECT_EQ(lmqUtils_isPow2(c.n), c.expected) << c.n;

    EXPECT_EQ(lmqUtils_strnlen("abc", 2), 2);
    EXPECT_EQ(lmqUtils_strnlen("abc", 10), 3);
    EXPECT_EQ(lmqUtils_strnlen("", 10), 0);
    EXPECT_EQ(lmqUtils_strnlen("abc", 0), 0);
    // A negative bound counts as 0 and must not turn into a huge unsigned one.
    EXPECT_EQ(lmqUtils_strnlen("abc", -5), 0);
    // A text without terminator is counted up to the bound only.
    const char unterminated[3] = {'x', 'y', 'z'};
    EXPECT_EQ(lmqUtils_strnlen(unterminated, 3), 3);
}
