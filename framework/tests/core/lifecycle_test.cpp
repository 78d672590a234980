// The context lifecycle: start-up and clean-up order as the log shows it,
// refused start-ups, the once-per-process SDL guard, title and path queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <Lumaq/lumaq.h>

#include "lmqTest.h"

namespace {

// Starts, cleans and frees contexts in accepted and refused orders and compares the return codes
// with what "game.log" holds. textOf checks that a log line begins with the location prefixOf
// builds for the expected function, then returns the message behind it for comparison. The
// start-up guard belongs to the process and is not released by cleaning or freeing, so a test that
// expects lmq_init to succeed needs a process in which no earlier test has started the backend.
const std::string kDashes(80, '-');

std::string logPath() { return lmqtest::userDir() + "game.log"; }

// The location prefix of a line written in src/lumaq.cpp by `func`.
std::string prefixOf(const std::string& func) {
#if defined(LMQ_TEST_DEBUG_PREFIX)
    // The define has to match the build of the library under test, because this shape puts the
    // source path in front of the function name.
    return "[src/lumaq.cpp - " + func + " (";
#else
    return "[" + func + " (";
#endif
}

// The text after the "[...] - " prefix, checking the prefix names `func`.
std::string textOf(const std::string& line, const std::string& func) {
    // Searching backwards from position 0 can only match at the very start of the line, so a
    // prefix further in does not count.
    EXPECT_EQ(line.rfind(prefixOf(func), 0), 0u) << line;
    // The message starts 5 characters after this match, the length of ")] - ". A line without it
    // yields a text that equals no expected message.
    size_t end = line.find(")] - ");
    return end == std::string::npos ? "<no prefix>" : line.substr(end + 5);
}

// A new context comes with the SDL2 renderer's table.
lmqCtx* newContext() {
    // lmq_getNew refuses a pointer that already holds a context, so it has to start as null.
    lmqCtx* ctx = nullptr;
    EXPECT_EQ(lmq_getNew(&ctx), LMQRV_OK);
    EXPECT_NE(ctx, nullptr);
    return ctx;
}

}  // namespace

TEST(Lifecycle, LogOpensAndClosesTheRun) {
    lmqCtx* ctx = newContext();
    ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
    ASSERT_EQ(lmq_free(&ctx), LMQRV_OK);
    EXPECT_EQ(ctx, nullptr);

    std::vector<std::string> lines = lmqtest::readLines(logPath(), true);
    // Three opening lines, the initialized line and four closing lines make 8. Stopping on fewer
    // also keeps the unsigned size() - 5 below from wrapping; lines in between may vary.
    ASSERT_GE(lines.size(), 8u);
    const std::vector<std::pair<std::string, std::string>> head = {
        {"lmq_init", ""}, {"lmq_init", kDashes}, {"lmq_init", "Initializing Lumaq..."}};
    for (size_t i = 0; i < head.size(); i++) EXPECT_EQ(textOf(lines[i], head[i].first), head[i].second) << i;
    EXPECT_EQ(textOf(lines[lines.size() - 5], "lmq_init"), "Lumaq initialized!");
    // Freeing the context also runs the clean-up, which is why these lines carry lmq_clean as
    // their function.
    const std::vector<std::string> tail = {"Finalizing Lumaq...", "Lumaq finalized!", kDashes, ""};
    for (size_t i = 0; i < tail.size(); i++)
        EXPECT_EQ(textOf(lines[lines.size() - 4 + i], "lmq_clean"), tail[i]) << i;
    // Every line is one message, finished by its own newline.
    EXPECT_EQ(lmqtest::readText(logPath()).back(), '\n');
}

TEST(Lifecycle, ARefusedTitleUsesNothingUp) {
    lmqCtx* ctx = newContext();
    const struct {
        const char* org;
        int orgLen;
        const char* name;
        int nameLen;
    } bad[] = {{"", 0, "base", 4}, {nullptr, 3, "base", 4}, {"org", 3, nullptr, 4}, {"org", 3, "base", -1},
               {"", 5, "base", 4}};
    // None of these refusals may use up the single start-up of the process; the lmq_init on the
    // same context below proves it.
    for (const auto& b : bad) EXPECT_EQ(lmq_init(ctx, b.org, b.orgLen, b.name, b.nameLen), LMQRV_ARGUMENTS_BAD);
    lmqLog* log = nullptr;
    EXPECT_EQ(lmq_getLogger(&log, ctx), LMQRV_NOT_INITIALIZED);

    ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
    ASSERT_EQ(lmq_getLogger(&log, ctx), LMQRV_OK);
    EXPECT_NE(log, nullptr);
    // A context that is still running is recognised by its own state and gets this code. Another
    // context gets the backend code instead.
    EXPECT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_ALREADY_INITIALIZED);

    // One start-up per process: a second context is refused and cleaned,
    // and the first context's log is untouched by it.
    lmqCtx* second = newContext();
    EXPECT_EQ(lmq_init(second, "organization", 12, "base", 4), LMQRV_BACKEND_ALREADY_INITIALIZED);
    EXPECT_EQ(lmq_getLogger(&log, second), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_free(&second), LMQRV_OK);
    std::vector<std::string> lines = lmqtest::readLines(logPath(), true);
    ASSERT_FALSE(lines.empty());
    // The first context's last line is still the newest one, so neither the refused start nor
    // freeing the second context wrote to its log.
    EXPECT_EQ(textOf(lines.back(), "lmq_init"), "Lumaq initialized!");

    lmq_free(&ctx);
}

TEST(Lifecycle, SameContextAfterCleanIsRefused) {
    lmqCtx* ctx = newContext();
    ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
    ASSERT_EQ(lmq_clean(ctx), LMQRV_OK);
    // Cleaning resets the context, so its own already-initialised check no longer applies and the
    // process-wide guard refuses the start.
    EXPECT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_BACKEND_ALREADY_INITIALIZED);
    lmqLog* log = nullptr;
    EXPECT_EQ(lmq_getLogger(&log, ctx), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_free(&ctx), LMQRV_OK);
}

TEST(Lifecycle, UnwritableUserDirectoryCleansTheContext) {
    // SDL takes the per-user directory from this variable on Linux, so it must be set before
    // lmq_init. Nothing can be created under /proc, even by root. The value stays set for the rest
    // of the process.
    setenv("XDG_DATA_HOME", "/proc/lmq-no-such-dir", 1);
    lmqCtx* ctx = newContext();
    lmqRV rv = lmq_init(ctx, "organization", 12, "base", 4);
    // Either code is accepted, so the test does not depend on which step of the start-up notices
    // the unusable directory.
    EXPECT_TRUE(rv == LMQRV_INTERNAL_ERROR || rv == LMQRV_FILE_NOT_FOUND) << rv;
    lmqLog* log = nullptr;
    EXPECT_EQ(lmq_getLogger(&log, ctx), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_free(&ctx), LMQRV_OK);
}

TEST(Lifecycle, TitleAndPaths) {
    lmqCtx* ctx = newContext();
    char* org = nullptr;
    char* title = nullptr;
    lmqString* local = nullptr;
    // Before the start-up these calls fail and leave the output pointer null, which the successful
    // lmq_getLocalPath below relies on.
    EXPECT_EQ(lmq_getTitle(&org, &title, ctx), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_getLocalPath(&local, ctx), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(local, nullptr);
    EXPECT_EQ(lmqPath_getLocalPath(&local, ctx), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(local, nullptr);
    EXPECT_EQ(lmq_setTitle(ctx, "a", 1, "b", 1), LMQRV_NOT_INITIALIZED);

    // Names are taken by their length, not up to a terminator.
    ASSERT_EQ(lmq_init(ctx, "organizationXX", 12, "baseYY", 4), LMQRV_OK);
    ASSERT_EQ(lmq_getTitle(&org, &title, ctx), LMQRV_OK);
    EXPECT_STREQ(org, "organization");
    EXPECT_STREQ(title, "base");
    EXPECT_EQ(lmq_getTitle(nullptr, &title, ctx), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_setTitle(ctx, "a", 1, "b", 1), LMQRV_TITLE_ALREADY_SET);

    ASSERT_EQ(lmq_getLocalPath(&local, ctx), LMQRV_OK);
    EXPECT_EQ(std::string(local->self), lmqtest::userDir());
    // The output pointer must be null on entry, so the string from the first call is not
    // overwritten. The caller frees it.
    EXPECT_EQ(lmq_getLocalPath(&local, ctx), LMQRV_ARGUMENTS_BAD);
    lmqString_free(&local);

    lmqString* bin = nullptr;
    ASSERT_EQ(lmq_getBinaryPath(&bin, ctx), LMQRV_OK);
    std::string dir(bin->self);
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir + "assets/", lmqtest::assetsDir());
    EXPECT_EQ(lmq_getBinaryPath(nullptr, ctx), LMQRV_ARGUMENTS_BAD);

    // Failed checks past the guards leave error lines with their codes.
    lmq_free(&ctx);
    std::string log = lmqtest::readText(logPath());
    // The null output pointers passed to lmq_getTitle and lmq_getBinaryPath above are the refused
    // calls behind these lines; both returned the bad-arguments code.
    EXPECT_NE(log.find(prefixOf("lmq_getTitle")), std::string::npos);
    EXPECT_NE(log.find("Assert failed with code 5 (\"Arguments bad\")\n"), std::string::npos);
    EXPECT_NE(log.find(prefixOf("lmq_getBinaryPath")), std::string::npos);
}

TEST(Lifecycle, GuardsAndCallsThatDoNothing) {
    lmqCtx* ctx = nullptr;
    EXPECT_EQ(lmq_getNew(nullptr), LMQRV_ARGUMENTS_BAD);
    ctx = newContext();
    // Works on a copy, so ctx still owns the context whatever the refused call does to the pointer
    // it was given.
    lmqCtx* held = ctx;
    EXPECT_EQ(lmq_getNew(&held), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(held, ctx);
    EXPECT_EQ(lmq_init(nullptr, "o", 1, "t", 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_clean(nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_setVideoBackend(nullptr, LMQ_VIDEO_SDL2), LMQRV_ARGUMENTS_BAD);
    // Values on both sides of the enum are bad arguments, while a known backend that cannot be
    // used here gets a code of its own.
    EXPECT_EQ(lmq_setVideoBackend(ctx, (lmqVideoBackend)7), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_setVideoBackend(ctx, (lmqVideoBackend)-1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_setVideoBackend(ctx, LMQ_VIDEO_WGL), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(lmq_initAll(), LMQRV_FUNCTION_NOT_SUPPORTED);
    // These calls report OK even for a null context, so their result says nothing about whether
    // the context exists.
    EXPECT_EQ(lmq_setDefaultTexture(nullptr, 3), LMQRV_OK);
    EXPECT_EQ(lmq_drawLoadCachedTexture(nullptr, 3), LMQRV_OK);
    EXPECT_EQ(lmq_drawLoadTexture(nullptr, nullptr), LMQRV_OK);
    EXPECT_EQ(lmq_issueFrame(nullptr), LMQRV_OK);
    EXPECT_EQ(lmq_waitFrame(nullptr), LMQRV_OK);
    // Clean and free work on a context that was never initialised.
    EXPECT_EQ(lmq_clean(ctx), LMQRV_OK);
    EXPECT_EQ(lmq_free(&ctx), LMQRV_OK);
    // The first free set ctx to null, so the repeated call is refused as a bad argument and
    // releases nothing twice.
    EXPECT_EQ(lmq_free(&ctx), LMQRV_ARGUMENTS_BAD);
}

TEST(Lifecycle, BackendGuardOncePerProcess) {
    EXPECT_EQ(lmqBackend_finalize(), LMQRV_BACKEND_NOT_INITIALIZED);
    ASSERT_EQ(lmqBackend_init(), LMQRV_OK);
    EXPECT_EQ(lmqBackend_init(), LMQRV_BACKEND_ALREADY_INITIALIZED);
    EXPECT_EQ(lmqBackend_finalize(), LMQRV_OK);
    // Finalizing does not reopen the guard: it records that a start-up has happened, not that the
    // backend is running.
    EXPECT_EQ(lmqBackend_init(), LMQRV_BACKEND_ALREADY_INITIALIZED);
}
