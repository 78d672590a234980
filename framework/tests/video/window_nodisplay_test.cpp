// Without a display: the window set-up reports the failure that happened
// first, with its own code, and game.log says why in SDL's words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <Lumaq/lumaq.h>

#include "videoTest.h"

namespace {

bool hasLine(const std::vector<std::string>& log, const std::string& prefix) {
    for (const std::string& line : log)
        if (line.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

// Window set-up through either call, on a display that cannot be used.
enum class SetUp { Windowed, Fullscreen };
lmqRV setUp(lmqCtx* ctx, SetUp how) {
    return how == SetUp::Windowed ? lmq_initGameWindow(ctx, 160, 120, 640, 480, 0, 0)
                                  : lmq_initGameFullScreen(ctx, 160, 120, 0, 0, 0);
}

void expectNamedFailure(SetUp how, const std::string& reason) {
    lmqCtx* ctx = vtest::newContext();
    EXPECT_EQ(setUp(ctx, how), LMQRV_INTERNAL_ERROR);
    std::vector<std::string> log = vtest::logTexts();
    EXPECT_EQ(vtest::countLines(log, "Assert failed with code 31 (\"Backbuffer width invalid\")"), 0);
    EXPECT_GE(vtest::countLines(log, "Assert failed with code 7 (\"Internal error\")"), 2)
        << "the backend's line and the context call's line";
    EXPECT_TRUE(hasLine(log, reason)) << "no line starting with: " << reason;
    lmq_free(&ctx);
}

}  // namespace

// SDL's own fallback when it can open no display: a driver whose display
// has no size, so every window would be clamped to nothing.
TEST(WindowNoDisplay, DisplayWithoutSizeIsNamed) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    expectNamedFailure(SetUp::Windowed, "No usable display: video driver \"offscreen\" has none");
}

TEST(WindowNoDisplay, DisplayWithoutSizeIsNamedInFullscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    expectNamedFailure(SetUp::Fullscreen, "No usable display: video driver \"offscreen\" has none");
}

// The X11 driver without an X server: SDL's video start-up fails, and its
// reason follows the error line.
TEST(WindowNoDisplay, VideoStartUpFailureCarriesSdlsReason) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    expectNamedFailure(SetUp::Windowed, "SDL error: ");
    std::vector<std::string> log = vtest::logTexts();
    for (const std::string& line : log) {
        if (line.rfind("SDL error: ", 0) != 0) continue;
        EXPECT_GT(line.size(), std::string("SDL error: ").size()) << "SDL's reason is missing";
    }
}

// The same machine with a usable driver opens the window.
TEST(WindowNoDisplay, DummyDriverStillOpensTheWindow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    lmqCtx* ctx = vtest::newContext();
    EXPECT_EQ(setUp(ctx, SetUp::Windowed), LMQRV_OK);
    std::vector<std::string> log = vtest::logTexts();
    EXPECT_FALSE(hasLine(log, "SDL error: "));
    EXPECT_FALSE(hasLine(log, "No usable display"));
    lmq_free(&ctx);
}
