/*
 * The event pump: keyboard and mouse into virtual keys, the quit request,
 * the frame tick, ignored events, and the conversion tables.
 */
#include <csignal>
#include <set>
#include <vector>

#include "eventsTestSupport.h"

// Pushes made-up SDL events through the pump and checks the virtual key states, the quit flag, the
// return codes and the log. The conversion tables and the tick interval are tested by direct
// calls, the rest on a live context. There an event takes effect in two steps: drain() moves it
// from SDL's queue to the input, and lmqInput_update() advances the key state. A failing event
// ends the drain and leaves the later ones for the next call.
TEST(EventMaps, KeyboardMapCoversEightyDistinctKeys) {
    std::set<int> seen;
    int mapped = 0;
    /* every SDL keycode: the character codes, then the scancode-based ones */
    std::vector<SDL_Keycode> all;
    for (int c = 1; c < 128; c++) all.push_back(c);
    // Keycodes made from scancodes have bit 30 set, so they cannot repeat one of the character
    // codes above and be counted twice.
    for (int sc = 1; sc < SDL_NUM_SCANCODES; sc++) all.push_back(SDL_SCANCODE_TO_KEYCODE(sc));
    for (SDL_Keycode sym : all) {
        lmqInputIface v = st_lmqEvent_convertSDLKey2LMQ(sym);
        if (v == lmqIface_none) continue;
        mapped++;
        EXPECT_TRUE(v >= 1 && v <= 80) << sym;
        seen.insert(v);
    }
    EXPECT_EQ(80, mapped);
    // 80 hits with 80 different values, each within 1 to 80, mean that no two keys share a value
    // and no value is left out.
    EXPECT_EQ(80u, seen.size());
    // Fixed points along the table, mostly at the ends of its runs. The last three keys have no
    // mapping and give 0.
    const std::pair<SDL_Keycode, int> samples[] = {
        {SDLK_q, 1},       {SDLK_p, 10},      {SDLK_a, 11},     {SDLK_m, 26},        {SDLK_F1, 27},
        {SDLK_F12, 38},    {SDLK_1, 39},      {SDLK_9, 47},     {SDLK_0, 48},        {SDLK_KP_1, 49},
        {SDLK_KP_0, 58},   {SDLK_KP_ENTER, 59}, {SDLK_LCTRL, 60}, {SDLK_RSHIFT, 65}, {SDLK_ESCAPE, 66},
        {SDLK_BACKSPACE, 70}, {SDLK_LEFT, 71}, {SDLK_DOWN, 74},  {SDLK_INSERT, 75},   {SDLK_PAGEDOWN, 80},
        {SDLK_F13, 0},     {SDLK_KP_PLUS, 0}, {SDLK_MINUS, 0},
    };
    for (const auto& s : samples) EXPECT_EQ(s.second, st_lmqEvent_convertSDLKey2LMQ(s.first)) << s.first;
}

TEST(EventMaps, ControllerButtonsAndAxes) {
    // The position in the array is SDL's button number, so the order matters.
    const int buttons[] = {86, 87, 88, 89, 105, 106, 104, 92, 95, 90, 93, 84, 85, 82, 83};
    for (int b = 0; b < 15; b++) EXPECT_EQ(buttons[b], st_lmqEvent_convertSDLButton2LMQ((Uint8)b)) << b;
    EXPECT_EQ(0, st_lmqEvent_convertSDLButton2LMQ(SDL_CONTROLLER_BUTTON_PADDLE1));
    EXPECT_EQ(0, st_lmqEvent_convertSDLButton2LMQ(255));
    const int axes[] = {111, 112, 113, 114, 109, 110};
    for (int a = 0; a < 6; a++) EXPECT_EQ(axes[a], st_lmqEvent_convertSDLAxis2LMQ((Uint8)a)) << a;
    EXPECT_EQ(0, st_lmqEvent_convertSDLAxis2LMQ(6));
}

TEST(EventTick, IntervalIsWrapSafeAndClamped) {
    lmqEvent ev = {};
    // 16 ms before the 32-bit tick counter wraps: 16 up to the wrap and 500 after it make 516.
    ev.accLastTime = 0xFFFFFFF0u;
    EXPECT_EQ(516, lmqEvent_takeTickInterval(&ev, 500));
    EXPECT_EQ(500u, ev.accLastTime);
    EXPECT_EQ(0, lmqEvent_takeTickInterval(&ev, 500));
    // The distance 0x90000000 is 2415919104, which does not fit an int and is cut to the largest
    // one.
    EXPECT_EQ(2147483647, lmqEvent_takeTickInterval(&ev, 500u + 0x90000000u));
}

TEST_F(LiveContext, KeyboardEventsQueueInOrderAndUnmappedKeysAreSkipped) {
    int space = bindKey(lmqKey_space);
    // Comes first, so that if it took a place in the queue, the states below would shift.
    pushKey(SDL_KEYDOWN, SDLK_F13);
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    pushKey(SDL_KEYDOWN, SDLK_SPACE); /* key repeat */
    pushKey(SDL_KEYUP, SDLK_SPACE);
    ASSERT_EQ(LMQRV_OK, drain());
    // All events are drained at once, but each update takes just one step. The release (9)
    // directly follows the press (6), so the key repeat adds no step of its own.
    const int expected[] = {6, 9, 1};
    for (int st : expected) {
        lmqInput_update(input());
        EXPECT_EQ(st, stateOf(space));
    }
}

TEST_F(LiveContext, MouseButtonsAreThePointerButton) {
    int click = bindKey(lmqPointer_button);
    SDL_Event ev = {};
    ev.type = SDL_MOUSEBUTTONDOWN;
    // The right button drives the same virtual key, so the binding is not tied to the left one.
    ev.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&ev);
    ASSERT_EQ(LMQRV_OK, drain());
    lmqInput_update(input());
    EXPECT_EQ(6, stateOf(click));
    // The struct is reused, so the release names the same button as the press.
    ev.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&ev);
    ASSERT_EQ(LMQRV_OK, drain());
    lmqInput_update(input());
    EXPECT_EQ(9, stateOf(click));
}

TEST_F(LiveContext, TerminationSignalSetsTheQuitFlag) {
    EXPECT_EQ(LMQRV_FALSE, lmq_didGetQuitFlag(ctx));
    // SDL's own signal handler turns this into a quit event. Without that handler the signal would
    // end the test process.
    raise(SIGTERM);
    ASSERT_EQ(LMQRV_OK, drain());
    EXPECT_EQ(LMQRV_TRUE, lmq_didGetQuitFlag(ctx));
}

TEST_F(LiveContext, IgnoredEventsChangeNothing) {
    /* no accumulators yet: anything that reached them would fail the drain */
    pushUser(5);
    SDL_Event ev = {};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_MOVED;
    SDL_PushEvent(&ev);
    ev = {};
    ev.type = SDL_JOYDEVICEREMOVED;
    // Removing an unknown device is harmless, unlike a button event from an unknown controller,
    // which fails the drain.
    ev.jdevice.which = 4242; /* never bound */
    SDL_PushEvent(&ev);
    EXPECT_EQ(LMQRV_OK, drain());
    EXPECT_EQ(LMQRV_OK, lmqEvent_waitEvent(ctx->pEvent));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqEvent_waitEvent(nullptr));
}

TEST_F(LiveContext, ZeroMillisecondTickDoesNotReachTheAccumulators) {
    lmqRV rv = LMQRV_MAX;
    // The interval is 0 only if the clock stands still from reading now to pushing the tick. A
    // pass during which the millisecond changed proves nothing and is repeated, up to 50 times.
    for (int tries = 0; tries < 50; tries++) {
        Uint32 now = SDL_GetTicks();
        ctx->pEvent->accLastTime = now;
        lmqEvent_pushTimeEvent(ctx->pEvent);
        rv = drain();
        if (SDL_GetTicks() == now) break;
        // Clears what a failed drain may have left, so that the next try starts with an empty
        // queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    EXPECT_EQ(LMQRV_OK, rv);
}

TEST_F(LiveContext, FailingTickLeavesLaterEventsQueued) {
    int space = bindKey(lmqKey_space);
    // Puts the last tick 5 ms back, so the interval is not 0 and the tick does reach the missing
    // accumulators.
    ctx->pEvent->accLastTime = SDL_GetTicks() - 5;
    lmqEvent_pushTimeEvent(ctx->pEvent);
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, drain());
    lmqInput_update(input());
    // The key is still up after an update, so its press was left in SDL's queue and not lost.
    EXPECT_EQ(0, stateOf(space));
    ASSERT_EQ(LMQRV_OK, drain());
    lmqInput_update(input());
    EXPECT_EQ(6, stateOf(space));
    EXPECT_NE(std::string::npos, log().find("Assert failed with code 64"));
}

TEST_F(LiveContext, SecondEventInitIsRefused) {
    EXPECT_EQ(LMQRV_ALREADY_INITIALIZED, lmqEvent_init(ctx->pEvent, ctx));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqEvent_init(nullptr, ctx));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqEvent_init(ctx->pEvent, nullptr));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqEvent_processQueued(nullptr, ctx));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqEvent_pushTimeEvent(nullptr));
}

TEST_F(LiveContext, CaptureThroughTheContext) {
    // Only the A key is bound, yet the capture below reports the space key: it does not depend on
    // bindings.
    bindKey(lmqKey_a);
    lmqInputIface iface = lmqIface_none;
    // The first call starts the capture, and asking again before a key arrives just keeps it
    // waiting.
    EXPECT_EQ(LMQRV_WAITING, lmq_getLastPressed(&iface, ctx));
    EXPECT_EQ(LMQRV_WAITING, lmq_getLastPressed(&iface, ctx));
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    ASSERT_EQ(LMQRV_OK, drain());
    int port = 0;
    EXPECT_EQ(LMQRV_OK, lmq_getLastPort(&port, ctx));
    // A keyboard has no port. It is read before the key is collected, because collecting ends the
    // capture.
    EXPECT_EQ(-1, port);
    EXPECT_EQ(LMQRV_OK, lmq_getLastPressed(&iface, ctx));
    EXPECT_EQ(lmqKey_space, iface);
    // The result is handed out once, and this call already waits for the next key.
    EXPECT_EQ(LMQRV_WAITING, lmq_getLastPressed(&iface, ctx));
    EXPECT_EQ(std::string::npos, log().find("Assert failed with code 16"));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmq_getLastPressed(nullptr, ctx));
    EXPECT_NE(std::string::npos, log().find("lmq_getLastPressed"));
}

TEST_F(LiveContext, InputCallsNeedTheInputContext) {
    int handle = 0;
    // Kept and put back, so that the clean-up in TearDown() still finds the input context.
    lmqInput* pSaved = ctx->pInput;
    ctx->pInput = nullptr;
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmq_addVirtualKey(nullptr, ctx)); /* out-pointer first */
    EXPECT_EQ(LMQRV_INPUT_NOT_INITIALIZED, lmq_addVirtualKey(&handle, ctx));
    EXPECT_EQ(LMQRV_INPUT_NOT_INITIALIZED, lmq_bindInput(ctx, 0, lmqKey_a));
    EXPECT_EQ(LMQRV_INPUT_NOT_INITIALIZED, lmq_resetInput(ctx));
    ctx->pInput = pSaved;
    // No virtual key was added, so handle 3 does not exist.
    EXPECT_EQ(LMQRV_INPUT_INVALID_HANDLE, lmq_bindGamepadInput(ctx, 3, lmqController_a, 1));
    lmqCtx* pFresh = nullptr;
    lmq_getNew(&pFresh);
    EXPECT_EQ(LMQRV_NOT_INITIALIZED, lmq_addVirtualKey(&handle, pFresh));
    EXPECT_EQ(LMQRV_NOT_INITIALIZED, lmq_didGetQuitFlag(pFresh));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmq_didGetQuitFlag(nullptr));
    // The fixture frees only its own ctx.
    lmq_free(&pFresh);
}
