// The log writer: its format subset, the level filter, the date-time prefix
// and the line shapes of the library build under test.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <regex>
#include <string>

#include <Lumaq/lumaq.h>

#include "lmqTest.h"

namespace {

// Sends single messages through a logger on "game.log" and compares everything that lands in the
// file, so one stray byte fails a test. logOnce makes a logger with the wanted minimum level, lets
// a callback write through it, frees it and then reads the file back. Its text begins with a time
// stamp of fixed width, which the tests either skip or parse. The fixture starts a context first
// because lmqLog_init needs one.
const std::string kLogPath() { return lmqtest::userDir() + "game.log"; }
// sizeof also counts the terminator, so 1 is taken off, leaving 20 characters including the
// trailing space.
constexpr size_t kTimeLen = sizeof("YYYY/MM/DD HH:MM:SS ") - 1;

class Log : public ::testing::Test {
protected:
    lmqCtx* ctx = nullptr;
    void SetUp() override {
        lmq_getNew(&ctx);
        ASSERT_NE(ctx, nullptr);
        ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
    }
    void TearDown() override { lmq_free(&ctx); }

    // Runs one message through a logger of its own over a fresh "game.log"
    // and returns what landed in the file (with its prefix).
    std::string logOnce(lmqLogLevel minLevel, const std::function<lmqRV(lmqLog*)>& write, lmqRV* pRv) {
        // GoogleTest's fatal assertions need a void function, so this helper, which returns a
        // string, can only use the EXPECT forms.
        lmqLog* log = nullptr;
        EXPECT_EQ(lmqLog_getNew(&log), LMQRV_OK);
        EXPECT_EQ(lmqLog_init(log, ctx, minLevel), LMQRV_OK);
        *pRv = write(log);
        // Freed before the file is read, so that the message no longer sits in a stream buffer.
        lmqLog_free(&log);
        return lmqtest::readText(kLogPath());
    }
};

}  // namespace

TEST_F(Log, FormatSubset) {
    struct Case {
        const char* what;
        // Wrapped as a callback because the format calls are variadic and each row passes
        // different arguments.
        std::function<lmqRV(lmqLog*)> write;
        lmqRV rv;
        const char* text;
    };
    // Expected texts leave out the time stamp. In "a%cb%d" the %c consumes no argument, so 5 goes
    // to %d and "ab5" results. An unknown token ends the message but keeps what came before it:
    // "n=%5d" leaves "n=". In "%**s|%s" both stars take an argument and the later one wins, so
    // "xyz" is cut to 2 characters, "xy". Hex output has 8 digits, padded with zeros.
    const Case cases[] = {
        {"c takes nothing", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "a%cb%d", 5); }, LMQRV_OK,
         "ab5"},
        {"percent percent", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "50%%"); },
         LMQRV_LOG_UNKNOWN_TOKEN, "50"},
        {"width digit", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "n=%5d", 7); },
         LMQRV_LOG_UNKNOWN_TOKEN, "n="},
        {"trailing percent", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "done%"); }, LMQRV_OK, "done"},
        {"trailing star", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "done%*", 3); }, LMQRV_OK,
         "done"},
        {"bounded text", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "%*s", 3, "abcdef"); }, LMQRV_OK,
         "abc"},
        {"bound past the end",
         [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "%*s", 10, "abc"); }, LMQRV_OK, "abc"},
        {"bound 0 is whole", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "%*s", 0, "abcdef"); },
         LMQRV_OK, "abcdef"},
        {"empty text", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "<%*s>\n", 3, ""); }, LMQRV_OK,
         "<>\n"},
        {"null text", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "<%s>", (char*)nullptr); },
         LMQRV_OK, "<>"},
        {"hex lower", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "%x", -1); }, LMQRV_OK, "ffffffff"},
        {"hex upper", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "%X", 255); }, LMQRV_OK,
         "000000FF"},
        {"most negative", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "%d", (int)-2147483648LL); },
         LMQRV_OK, "-2147483648"},
        {"zero", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "%i", 0); }, LMQRV_OK, "0"},
        {"second star replaces",
         [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, "%**s|%s", 1, 2, "xyz", "q"); }, LMQRV_OK,
         "xy|q"},
        {"no format", [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_info, nullptr); }, LMQRV_ARGUMENTS_BAD,
         ""},
    };
    for (const Case& c : cases) {
        // Starts with a value no row expects, so a result that was never filled in is noticed.
        lmqRV rv = LMQRV_MAX;
        std::string out = logOnce(lmqLog_debug, c.write, &rv);
        EXPECT_EQ(rv, c.rv) << c.what;
        // A null format is refused before the time stamp is written, so the file stays empty. An
        // unknown token is only met after the stamp is out.
        if (c.rv == LMQRV_ARGUMENTS_BAD) {
            EXPECT_EQ(out, "") << c.what;
            continue;
        }
        // A shorter text would make substr throw, so the case stops here with its name instead.
        ASSERT_GE(out.size(), kTimeLen) << c.what;
        EXPECT_EQ(out.substr(kTimeLen), c.text) << c.what;
    }
}

TEST_F(Log, LevelFilterAndPrefix) {
    lmqRV rv = LMQRV_MAX;
    // A message below the minimum level is not an error: the call returns OK and writes no time
    // stamp either.
    EXPECT_EQ(logOnce(lmqLog_info, [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_debug, "x"); }, &rv), "");
    EXPECT_EQ(rv, LMQRV_OK);
    EXPECT_EQ(logOnce(lmqLog_error, [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_none, "x"); }, &rv), "");
    std::string out = logOnce(lmqLog_error, [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_max, "x"); }, &rv);
    EXPECT_EQ(rv, LMQRV_OK);
    // One character after the stamp: the logger adds no newline, so callers have to end their
    // lines themselves.
    ASSERT_EQ(out.size(), kTimeLen + 1);

    // "YYYY/MM/DD HH:MM:SS " with every field below 10 zero-padded, local time.
    time_t before = time(nullptr);
    out = logOnce(lmqLog_debug, [](lmqLog* l) { return lmqLog_simpleLog(l, lmqLog_error, "!"); }, &rv);
    time_t after = time(nullptr);
    std::smatch m;
    // The match results keep iterators into this string, so it needs a name and must live as long
    // as m is read.
    std::string prefix = out.substr(0, kTimeLen);
    ASSERT_TRUE(std::regex_match(prefix, m, std::regex(R"((\d{4})/(\d\d)/(\d\d) (\d\d):(\d\d):(\d\d) )"))) << out;
    // struct tm counts years from 1900 and months from 0, so the year 2000 is stored as 100 and
    // month 03 as 2.
    struct tm t = {};
    t.tm_year = std::stoi(m[1]) - 1900;
    t.tm_mon = std::stoi(m[2]) - 1;
    t.tm_mday = std::stoi(m[3]);
    t.tm_hour = std::stoi(m[4]);
    t.tm_min = std::stoi(m[5]);
    t.tm_sec = std::stoi(m[6]);
    // The stamp does not say whether daylight saving applies; -1 makes mktime work it out from the
    // local time zone.
    t.tm_isdst = -1;
    time_t logged = mktime(&t);
    // The stamp has whole seconds, like time(), so it must lie between the two readings, both ends
    // included.
    EXPECT_GE(logged, before);
    EXPECT_LE(logged, after);
}

TEST_F(Log, InitChecksAndLifecycle) {
    lmqLog* log = nullptr;
    ASSERT_EQ(lmqLog_getNew(&log), LMQRV_OK);
    lmqLog* held = log;
    EXPECT_EQ(lmqLog_getNew(&held), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqLog_simpleLog(log, lmqLog_error, "x"), LMQRV_LOG_NOT_INITIALIZED);
    EXPECT_EQ(lmqLog_init(nullptr, ctx, lmqLog_debug), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqLog_init(log, nullptr, lmqLog_debug), LMQRV_ARGUMENTS_BAD);
    // The two outer levels are refused as a minimum, although a message may carry either of them.
    EXPECT_EQ(lmqLog_init(log, ctx, lmqLog_none), LMQRV_LOG_INVALID_LEVEL);
    EXPECT_EQ(lmqLog_init(log, ctx, lmqLog_max), LMQRV_LOG_INVALID_LEVEL);
    ASSERT_EQ(lmqLog_init(log, ctx, lmqLog_warn), LMQRV_OK);
    EXPECT_EQ(lmqLog_init(log, ctx, lmqLog_warn), LMQRV_LOG_ALREADY_INITIALIZED);
    ASSERT_EQ(lmqLog_clean(log), LMQRV_OK);
    EXPECT_EQ(lmqLog_simpleLog(log, lmqLog_error, "x"), LMQRV_LOG_NOT_INITIALIZED);
    // A cleaned logger can be initialised again, unlike a context, whose start-up works once per
    // process.
    ASSERT_EQ(lmqLog_init(log, ctx, lmqLog_warn), LMQRV_OK);
    EXPECT_EQ(lmqLog_free(&log), LMQRV_OK);
    EXPECT_EQ(log, nullptr);
    EXPECT_EQ(lmqLog_free(&log), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqLog_simpleLog(nullptr, lmqLog_error, "x"), LMQRV_ARGUMENTS_BAD);
}

TEST(ErrorDict, MessagesAreIndexedByCode) {
    // Samples from the start, the middle and the end of the table reveal a message that was added
    // or dropped without its code, because later entries would shift.
    EXPECT_STREQ(lmqError_dict[LMQRV_OK], "Operation OK");
    EXPECT_STREQ(lmqError_dict[LMQRV_FALSE], "false");
    EXPECT_STREQ(lmqError_dict[LMQRV_QUADTREE_OVERLAPED], "Quadtree overlaped");
    EXPECT_STREQ(lmqError_dict[LMQRV_PARSER_BAD_TOKEN], "Got a invalid token while parsing");
    EXPECT_STREQ(lmqError_dict[LMQRV_SAVE_INVALID_DATA_LEN], "Data length doesn't match the stored");
    EXPECT_STREQ(lmqError_dict[LMQRV_MAX], "Max error");
    // Pins the number of codes, so adding one means changing this value as well as the message
    // table.
    EXPECT_EQ(LMQRV_MAX, 141);
}
