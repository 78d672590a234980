// Window set-up, clamping, letterbox, pointer conversion, resolution and
// fullscreen switching, on the dummy driver with a faked display.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include <SDL.h>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqCtx.h>

#include "../../src/core/video/lmqVideo_shared.h"
#include "lmqTest.h"
#include "videoTest.h"

namespace {

// Checks window creation, resizing, fullscreen switching and pointer conversion against a fixed
// list of display modes, so the expected numbers do not depend on the machine. fakedContext first
// makes the video object and then swaps its mode source for the fake one; tests open a window
// after that. Results are read from the shared video state through common and letterbox, or from
// the log through videoLinesFrom. Several tests issue calls in sequence on one context, so a later
// expectation often depends on what the earlier calls left behind.
struct FakeDisplay {
    std::vector<SDL_DisplayMode> modes;
};

int fakeCount(void* user) { return (int)((FakeDisplay*)user)->modes.size(); }

int fakeMode(void* user, int index, SDL_DisplayMode* mode) {
    FakeDisplay* d = (FakeDisplay*)user;
    // A negative result reports failure, as SDL's own mode query does, and leaves the output mode
    // untouched.
    if (index < 0 || index >= (int)d->modes.size()) return -1;
    *mode = d->modes[index];
    return 0;
}

SDL_DisplayMode mode(int w, int h, int hz) {
    SDL_DisplayMode m;
    SDL_zero(m);
    m.format = SDL_PIXELFORMAT_RGB888;
    m.w = w;
    m.h = h;
    m.refresh_rate = hz;
    return m;
}

// Tests refer to these modes by index, so the order matters. Mode 0 is the size that oversized
// windows are clamped to, mode 1 is a usable second choice, and mode 2 is deliberately smaller
// than the 160 x 120 backbuffer.
FakeDisplay gDisplay{{mode(1920, 1080, 60), mode(1280, 720, 50), mode(120, 90, 30)}};
// The source keeps only a pointer to gDisplay, and both have static lifetime, so they outlive each
// test's context.
const lmqVideoModeSource gFake = {fakeCount, fakeMode, &gDisplay};

// A context whose video object sees the fake display; no window yet.
lmqCtx* fakedContext() {
    lmqCtx* ctx = vtest::newContext();
    int count = 0;
    // A new context has no video object yet. Querying the resolutions creates it, and without that
    // step there would be no pVideo to hand the fake source to.
    EXPECT_EQ(lmq_queryResolutions(&count, ctx), LMQRV_OK);
    EXPECT_EQ(lmqVideoShared_setModeSource(ctx->pVideo, &gFake), LMQRV_OK);
    return ctx;
}

lmqVideoCommon* common(lmqCtx* ctx) { return lmqVideoShared_common(ctx->pVideo); }

struct Box {
    int x, y, w, h, zoom;
    bool operator==(const Box& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h && zoom == o.zoom;
    }
};
// The letterbox is the zoomed picture's rectangle inside the window. The zoom is a whole number,
// the smaller of window width / backbuffer width and window height / backbuffer height, and the
// remaining space is split evenly between both sides.
Box letterbox(lmqCtx* ctx) {
    lmqVideoCommon* c = common(ctx);
    return Box{c->scrPosX, c->scrPosY, c->scrWidth, c->scrHeight, c->scrZoom};
}

// A log line of the video sources: the function it names and its text.
struct Named {
    std::string func;
    std::string text;
    bool operator==(const Named& o) const { return func == o.func && text == o.text; }
};
// gtest finds this overload by argument lookup and uses it to print readable entries when two
// lists of lines differ.
void PrintTo(const Named& n, std::ostream* os) { *os << n.func << ": " << n.text; }

bool isVideoSource(const std::string& file) {
    return file == "src/core/video/lmqVideo_shared.cpp" || file == "src/core/video/sdl2/lmqVideo_SDL2.cpp";
}

// The lines the video sources wrote from line `from` of the log on.
std::vector<Named> videoLinesFrom(size_t from) {
    std::vector<lmqtest::LogLine> all = lmqtest::logLines();
    std::vector<Named> named;
    // The start index counts lines from all sources, not just video ones, so take it from
    // logLines().size() before the operations under test. Filtering comes after the skip for the
    // same reason.
    for (size_t i = from; i < all.size(); i++) {
        if (isVideoSource(all[i].file)) named.push_back(Named{all[i].func, all[i].text});
    }
    return named;
}

// Rebuilds the message logged for a failed check from the numeric code and its dictionary text, so
// expected lists need not repeat the wording.
std::string assertText(lmqRV code) {
    return "Assert failed with code " + std::to_string((int)code) + " (\"" + lmqError_dict[code] + "\")";
}

}  // namespace

TEST(Window, SetUpCodesAndWhatTheyLeave) {
    lmqCtx* ctx = vtest::newContext();
    int w = 0, h = 0, hz = 0;
    // Both sizes are refused before a video object is made, which is why pVideo is still null
    // below and the following calls report the state of a context without one.
    EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, 0, 480, 0, 0), LMQRV_INVALID_WIDTH);
    EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, -1, 0, 0), LMQRV_INVALID_HEIGHT);
    EXPECT_EQ(ctx->pVideo, nullptr);
    EXPECT_EQ(lmq_getResolution(&w, &h, &hz, ctx, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_setFullscreen(ctx), LMQRV_BACKBUFFER_NOT_INITIALIZED);
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_BACKBUFFER_NOT_INITIALIZED);

    int count = 0;
    ASSERT_EQ(lmq_queryResolutions(&count, ctx), LMQRV_OK);
    lmqVideo* first = ctx->pVideo;
    ASSERT_EQ(lmq_queryResolutions(&count, ctx), LMQRV_OK);
    EXPECT_EQ(ctx->pVideo, first) << "the video object is made once";
    EXPECT_GT(count, 0);
    EXPECT_EQ(lmq_getResolution(&w, &h, &hz, ctx, 0), LMQRV_OK);
    // Valid indexes run from 0 to count - 1, so count itself is the first one refused.
    EXPECT_EQ(lmq_getResolution(&w, &h, &hz, ctx, count), LMQRV_INVALID_INDEX);

    ASSERT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, 480, 1, 0), LMQRV_OK);
    EXPECT_EQ(lmq_setVideoBackend(ctx, LMQ_VIDEO_SDL2), LMQRV_ALREADY_INITIALIZED);
    int cw = 0, ch = 0;
    EXPECT_EQ(lmq_getCameraDimensions(&cw, &ch, ctx), LMQRV_OK);
    EXPECT_EQ(cw, 160);
    EXPECT_EQ(ch, 120);
    EXPECT_EQ(lmq_getBackbufferDimensions(&w, &h, ctx), LMQRV_OK);
    // Packing both sides into one number checks them with a single comparison: 160 * 1000 + 120 =
    // 160120.
    EXPECT_EQ(w * 1000 + h, 160120);
    // A resizable window cannot be shrunk below the picture by the user.
    SDL_GetWindowMinimumSize(common(ctx)->pSDLWindow, &w, &h);
    EXPECT_EQ(w * 1000 + h, 160120);
    EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, 480, 0, 0), LMQRV_WINDOW_ALREADY_INITIALIZED);

    std::vector<std::string> log = vtest::logTexts();
    // The text appears twice because the refused second set-up logs its request before it finds
    // the existing window. The ratio and the completion line appear once, since that second call
    // gets no further.
    EXPECT_EQ(vtest::countLines(log, "Initializing window to 640x480 (backbuffer: 160x120)"), 2);
    EXPECT_EQ(vtest::countLines(log, "Backbuffer scalling ratio: 4 times"), 1);
    EXPECT_EQ(vtest::countLines(log, "Window initialized!"), 1);
    lmq_free(&ctx);
}

// A display that reports no modes, or SDL's error count, is refused and the
// modes read before stay.
TEST(Window, ModeCountsBelowOneAreRefused) {
    lmqCtx* ctx = fakedContext();
    static FakeDisplay empty;
    const lmqVideoModeSource none = {fakeCount, fakeMode, &empty};
    const lmqVideoModeSource failing = {[](void*) { return -1; }, fakeMode, &gDisplay};
    // A count of 0 and a count of -1 give the same refusal. The query below still finds 3 modes,
    // which shows that a refused source does not wipe the list read earlier.
    EXPECT_EQ(lmqVideoShared_setModeSource(ctx->pVideo, &none), LMQRV_INTERNAL_ERROR);
    EXPECT_EQ(lmqVideoShared_setModeSource(ctx->pVideo, &failing), LMQRV_INTERNAL_ERROR);
    int count = 0;
    EXPECT_EQ(lmq_queryResolutions(&count, ctx), LMQRV_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ctx->videoFuncs.lmqVideo_countResolutions(nullptr, ctx->pVideo), LMQRV_ARGUMENTS_BAD);
    lmq_free(&ctx);
}

TEST(Window, CreationClampsAndRefusesWithoutLeavingAWindow) {
    lmqCtx* ctx = fakedContext();
    lmqVideoFuncs& t = ctx->videoFuncs;
    // A width of 16385 is refused outright, unlike the 4000 further down, which is accepted and
    // reduced to the display.
    EXPECT_EQ(t.lmqVideo_initWindow(ctx->pVideo, 16385, 100, 160, 120, "t", 0, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(t.lmqVideo_initWindow(ctx->pVideo, 0, 100, 160, 120, "t", 0, 0), LMQRV_ARGUMENTS_BAD);
    // One pixel short of the backbuffer is enough to fail: 159 against 160, then 119 against 120.
    // The code tells which side was too small.
    EXPECT_EQ(t.lmqVideo_initWindow(ctx->pVideo, 159, 480, 160, 120, "t", 0, 0), LMQRV_BACKBUFFER_WIDTH_INVALID);
    EXPECT_EQ(t.lmqVideo_initWindow(ctx->pVideo, 640, 119, 160, 120, "t", 0, 0), LMQRV_BACKBUFFER_HEIGHT_INVALID);
    // A backbuffer side of 0 would divide the letterbox by zero.
    EXPECT_EQ(t.lmqVideo_initWindow(ctx->pVideo, 640, 480, 0, 120, "t", 0, 0), LMQRV_BACKBUFFER_WIDTH_INVALID);
    EXPECT_EQ(t.lmqVideo_initWindow(ctx->pVideo, 640, 480, 160, 0, "t", 0, 0), LMQRV_BACKBUFFER_HEIGHT_INVALID);
    EXPECT_EQ(common(ctx)->pSDLWindow, nullptr);

    // The request is cut to the 1920 x 1080 display. The zoom is then min(1920 / 160, 1080 / 120)
    // = min(12, 9) = 9, giving a 1440 x 1080 picture with (1920 - 1440) / 2 = 240 pixels on the
    // left. A null title is accepted too.
    ASSERT_EQ(t.lmqVideo_initWindow(ctx->pVideo, 4000, 3000, 160, 120, nullptr, 0, 0), LMQRV_OK);
    int w = 0, h = 0;
    EXPECT_EQ(t.lmqVideo_getDimensions(&w, &h, ctx->pVideo), LMQRV_OK);
    EXPECT_EQ(w * 10000 + h, 19201080);
    EXPECT_EQ(letterbox(ctx), (Box{240, 0, 1440, 1080, 9}));
    lmq_free(&ctx);
}

TEST(Window, LetterboxFollowsTheWindowSize) {
    lmqCtx* ctx = fakedContext();
    ASSERT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, 480, 1, 0), LMQRV_OK);
    // The rows run in order on one window, so a refused size expects the box left by the row
    // before it. For 319 x 240 the zoom is min(1, 2) = 1 and the left margin is 159 / 2, truncated
    // to 79. For 500 x 400 both ratios truncate to 3, giving 480 x 360 at (10, 20).
    struct Case {
        int w, h;
        lmqRV rv;
        Box box;
    } cases[] = {
        {640, 480, LMQRV_OK, {0, 0, 640, 480, 4}},
        {700, 480, LMQRV_OK, {30, 0, 640, 480, 4}},
        {319, 240, LMQRV_OK, {79, 60, 160, 120, 1}},
        {500, 400, LMQRV_OK, {10, 20, 480, 360, 3}},
        {159, 120, LMQRV_BACKBUFFER_WINDOW_TOO_SMALL, {10, 20, 480, 360, 3}},
        {160, 0, LMQRV_ARGUMENTS_BAD, {10, 20, 480, 360, 3}},
        {-1, 480, LMQRV_ARGUMENTS_BAD, {10, 20, 480, 360, 3}},
        {5000, 5000, LMQRV_OK, {240, 0, 1440, 1080, 9}},  // clamped to the display
        {160, 120, LMQRV_OK, {0, 0, 160, 120, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lmq_setDimensions(ctx, c.w, c.h), c.rv) << c.w << "x" << c.h;
        EXPECT_EQ(letterbox(ctx), c.box) << c.w << "x" << c.h;
    }
    lmq_free(&ctx);
}

TEST(Window, PointerConversionTruncatesAndSaturates) {
    lmqCtx* ctx = fakedContext();
    ASSERT_EQ(lmq_initGameWindow(ctx, 160, 120, 700, 480, 0, 0), LMQRV_OK);  // zoom 4 at (30, 0)
    // Conversion subtracts the letterbox origin and divides by the zoom, truncating toward zero.
    // So x = 29 gives -1 / 4 = 0, and x = 26 gives -4 / 4 = -1. Results are not limited to the
    // picture: x = 670 gives 160, one past the last column. INT_MIN - 30 does not fit an int, so
    // the expected value is worked out in long long, where the quotient fits again.
    struct Case {
        int x, y, wantX, wantY;
    } cases[] = {
        {29, 5, 0, 1},     {26, 5, -1, 1},   {670, 480, 160, 120}, {30, 0, 0, 0},
        {INT_MIN, INT_MAX, (int)(((long long)INT_MIN - 30) / 4), INT_MAX / 4},
    };
    for (const Case& c : cases) {
        // The call overwrites its arguments, so copies keep the case values intact for the failure
        // messages.
        int x = c.x, y = c.y;
        EXPECT_EQ(lmq_windowToBackbuffer(&x, &y, ctx), LMQRV_OK);
        EXPECT_EQ(x, c.wantX) << c.x;
        EXPECT_EQ(y, c.wantY) << c.y;
    }
    int x = 0;
    EXPECT_EQ(lmq_windowToBackbuffer(&x, nullptr, ctx), LMQRV_ARGUMENTS_BAD);
    lmq_free(&ctx);
}

TEST(Window, ResolutionAndFullscreenRoundTrip) {
    lmqCtx* ctx = fakedContext();
    ASSERT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, 480, 0, 0), LMQRV_OK);
    EXPECT_EQ(lmq_setWindowed(ctx), LMQRV_WINDOW_MODE_UNCHANGED);
    // Mode 2 exists but cannot hold the backbuffer, while 3 is past the end of the list, hence two
    // different codes. Neither attempt may move the current mode away from 0.
    EXPECT_EQ(lmq_setResolution(ctx, 2), LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);  // 120 x 90
    EXPECT_EQ(lmq_setResolution(ctx, 3), LMQRV_INVALID_INDEX);
    EXPECT_EQ(common(ctx)->curResolution, 0);
    ASSERT_EQ(lmq_setResolution(ctx, 1), LMQRV_OK);  // windowed: the letterbox stays
    EXPECT_EQ(letterbox(ctx), (Box{0, 0, 640, 480, 4}));

    ASSERT_EQ(lmq_setFullscreen(ctx), LMQRV_OK);  // follows mode 1: 1280 x 720
    // At 1280 x 720 the zoom is min(8, 6) = 6, so the picture is 960 x 720 with 160 pixels on each
    // side.
    EXPECT_EQ(letterbox(ctx), (Box{160, 0, 960, 720, 6}));
    EXPECT_EQ(lmq_setFullscreen(ctx), LMQRV_WINDOW_MODE_UNCHANGED);
    int w = 0, h = 0;
    EXPECT_EQ(ctx->videoFuncs.lmqVideo_getDimensions(&w, &h, ctx->pVideo), LMQRV_OK);
    EXPECT_EQ(w * 10000 + h, 12800720);
    ASSERT_EQ(lmq_setDimensions(ctx, 800, 600), LMQRV_OK);  // only the stored windowed size
    EXPECT_EQ(letterbox(ctx), (Box{160, 0, 960, 720, 6}));
    // While fullscreen, a mode change takes effect at once, unlike the same call made in windowed
    // mode above.
    ASSERT_EQ(lmq_setResolution(ctx, 0), LMQRV_OK);
    EXPECT_EQ(letterbox(ctx), (Box{240, 0, 1440, 1080, 9}));

    ASSERT_EQ(lmq_setWindowed(ctx), LMQRV_OK);
    // Leaving fullscreen applies the 800 x 600 stored while it was active, not the original 640 x
    // 480. Both ratios are 5, so no margin is left.
    EXPECT_EQ(letterbox(ctx), (Box{0, 0, 800, 600, 5}));
    SDL_GetWindowSize(common(ctx)->pSDLWindow, &w, &h);
    EXPECT_EQ(w * 10000 + h, 8000600);
    lmq_free(&ctx);
}

TEST(Window, FailedFullscreenSetUpLeavesNoWindow) {
    lmqCtx* ctx = fakedContext();
    // A negative index is a bad argument, whereas 3 is merely beyond the three modes. Mode 2
    // passes both checks and fails on its size.
    EXPECT_EQ(lmq_initGameFullScreen(ctx, 160, 120, -1, 0, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_initGameFullScreen(ctx, 160, 120, 3, 0, 0), LMQRV_INVALID_INDEX);
    EXPECT_EQ(lmq_initGameFullScreen(ctx, 160, 120, 2, 0, 0), LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    // A failed set-up must leave neither a window nor the fullscreen flag behind, or the valid
    // attempt below could not succeed on the same context.
    EXPECT_EQ(common(ctx)->pSDLWindow, nullptr);
    EXPECT_EQ(common(ctx)->isFullscreen, 0);
    ASSERT_EQ(lmq_initGameFullScreen(ctx, 160, 120, 1, 0, 0), LMQRV_OK);
    EXPECT_EQ(common(ctx)->curResolution, 1);
    EXPECT_EQ(letterbox(ctx), (Box{160, 0, 960, 720, 6}));
    lmq_free(&ctx);
}

// Every line of the shared window rules names the SDL2 operation it is a
// step of: the table operation called, or the backend's creation step and
// letterbox; background colour and resolution lines name their own operation.
TEST(Window, SetUpLinesNameTheSdl2Operations) {
    lmqCtx* ctx = fakedContext();
    bool sawInit = false;
    for (const lmqtest::LogLine& l : lmqtest::logLines()) {
        // rfind with position 0 is a prefix test. The loop stops at the first match, so only the
        // first such line has its function name checked.
        if (isVideoSource(l.file) && l.text.rfind("Main display dimensions: ", 0) == 0) {
            EXPECT_EQ(l.func, "lmqVideo_SDL2_init");
            sawInit = true;
            break;
        }
    }
    EXPECT_TRUE(sawInit);

    // Taken after the context is ready, so the initialization lines checked above stay out of the
    // comparison.
    size_t mark = lmqtest::logLines().size();
    ASSERT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, 480, 0, 0), LMQRV_OK);
    ASSERT_EQ(lmq_setDimensions(ctx, 700, 480), LMQRV_OK);
    // The literal is too large for an int and is therefore unsigned; the cast passes the same bits
    // as the signed colour argument.
    ASSERT_EQ(lmq_setBackground(ctx, (int)0x80FF0000u), LMQRV_OK);
    EXPECT_EQ(lmq_setResolution(ctx, 2), LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    ASSERT_EQ(lmq_setFullscreen(ctx), LMQRV_OK);
    // The order is part of the check. Creation logs its letterbox before the default background
    // colour, and a resize logs its new letterbox before the line that confirms the size. The
    // refused mode 2 leaves mode 0 current, so fullscreen ends at zoom 9 with a margin of 240.
    const std::vector<Named> expected = {
        {"lmqVideo_SDL2_initWindow", "Initializing game in windowed mode"},
        {"lmqVideo_SDL2_createWindow", "Creating 640 x 480 window..."},
        {"lmqVideo_SDL2_createWindow", "Creating backbuffer..."},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer position: 0 x 0"},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer resized dimensions: 640 x 480"},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer scalling ratio: 4 times"},
        {"lmqVideo_SDL2_setBackgroundColor", "Setting BG color to 0xFF000000"},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer position: 30 x 0"},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer resized dimensions: 640 x 480"},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer scalling ratio: 4 times"},
        {"lmqVideo_SDL2_setDimensions", "Window dimensions set to 700 x 480"},
        {"lmqVideo_SDL2_setBackgroundColor", "Setting BG color to 0x80FF0000"},
        {"lmqVideo_SDL2_setResolution", assertText(LMQRV_BACKBUFFER_WINDOW_TOO_SMALL)},
        {"lmqVideo_SDL2_setFullscreen", "Just switched to fullscreen mode"},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer position: 240 x 0"},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer resized dimensions: 1440 x 1080"},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer scalling ratio: 9 times"},
    };
    // Whole lists are compared, so an extra, missing or reordered video line fails the test.
    EXPECT_EQ(videoLinesFrom(mark), expected);
    lmq_free(&ctx);
}

// A failed creation step is logged by the step, then by the operation that
// called it; a fullscreen set-up applies its mode through setResolution.
TEST(Window, SetUpFailuresNameTheStepThenTheOperation) {
    lmqCtx* ctx = fakedContext();
    size_t mark = lmqtest::logLines().size();
    EXPECT_EQ(ctx->videoFuncs.lmqVideo_initWindow(ctx->pVideo, 100, 480, 160, 120, "t", 0, 0),
              LMQRV_BACKBUFFER_WIDTH_INVALID);
    // The window is first created at mode 0, 1920 x 1080, and only then is mode 2 applied and
    // refused. The failure therefore comes after a window already existed, and the null check
    // below shows that it was taken down again.
    EXPECT_EQ(ctx->videoFuncs.lmqVideo_initWindowFullscreen(ctx->pVideo, 2, 160, 120, "t", 0, 1),
              LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    EXPECT_EQ(common(ctx)->pSDLWindow, nullptr);
    // In the windowed case the size check fails before any "Creating" line is written. The
    // fullscreen case logs a complete creation first, with the VSYNC wording because its last
    // argument is 1, and then the same code twice: from setResolution and from the set-up that
    // called it.
    const std::vector<Named> expected = {
        {"lmqVideo_SDL2_initWindow", "Initializing game in windowed mode"},
        {"lmqVideo_SDL2_createWindow", assertText(LMQRV_BACKBUFFER_WIDTH_INVALID)},
        {"lmqVideo_SDL2_initWindow", assertText(LMQRV_BACKBUFFER_WIDTH_INVALID)},
        {"lmqVideo_SDL2_initWindowFullscreen", "Initializing game in fullscreen mode"},
        {"lmqVideo_SDL2_createWindow", "Creating 1920 x 1080 window..."},
        {"lmqVideo_SDL2_createWindow", "Creating backbuffer with VSYNC..."},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer position: 240 x 0"},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer resized dimensions: 1440 x 1080"},
        {"lmqVideoSDL2_cacheDimensions", "Backbuffer scalling ratio: 9 times"},
        {"lmqVideo_SDL2_setBackgroundColor", "Setting BG color to 0xFF000000"},
        {"lmqVideo_SDL2_setResolution", assertText(LMQRV_BACKBUFFER_WINDOW_TOO_SMALL)},
        {"lmqVideo_SDL2_initWindowFullscreen", assertText(LMQRV_BACKBUFFER_WINDOW_TOO_SMALL)},
    };
    EXPECT_EQ(videoLinesFrom(mark), expected);
    lmq_free(&ctx);
}
