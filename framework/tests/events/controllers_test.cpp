/*
 * Controller slots with SDL's virtual joysticks: binding at start-up,
 * hot-plugging and slot reuse, button and axis events by port, events of
 * unknown instances, and joysticks that are no game controllers.
 */
#include "eventsTestSupport.h"

namespace {

// Plugs in SDL virtual joysticks and checks which slot of the event context each one gets. A test
// attaches or detaches a device, lets drain() handle the resulting device events, and then looks
// at pGamepads and pGamepadIDs. Input goes in through the joystick behind a slot and comes out as
// a key state or an analog value. Devices meant to be present at start-up have to be attached
// between initJoysticks() and start().
int attachController() {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
}

// The slot must be bound, since its entry is used without a null check.
SDL_Joystick* joystickOfSlot(lmqCtx* ctx, int slot) {
    return SDL_GameControllerGetJoystick(ctx->pEvent->pGamepads[slot]);
}

// Counts the filled entries, because numControllers also covers empty slots.
int boundSlots(lmqCtx* ctx) {
    int n = 0;
    for (int i = 0; i < ctx->pEvent->numControllers; i++) n += ctx->pEvent->pGamepads[i] != nullptr;
    return n;
}

struct Controllers : LiveContext {
    void SetUp() override {} /* each test decides what is plugged in before start-up */
    // SDL needs its joystick subsystem before a virtual device can be attached. Tests that call
    // start() first do without this.
    void initJoysticks() { ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER)); }
};

}  // namespace

TEST_F(Controllers, ControllerAtStartHoldsOneSlotAfterTheFirstDrain) {
    initJoysticks();
    attachController();
    start();
    ASSERT_EQ(1, ctx->pEvent->numControllers);
    ASSERT_NE(nullptr, ctx->pEvent->pGamepads[0]);
    ASSERT_EQ(LMQRV_OK, drain()); /* SDL announces the controller once more */
    EXPECT_EQ(1, boundSlots(ctx));
    std::string text = log();
    EXPECT_NE(std::string::npos, text.find("Binding all controllers..."));
    EXPECT_NE(std::string::npos, text.find("  There are 1 controllers to be bound..."));
    // The controller is bound at start-up and announced again in the drain, yet only one binding
    // may be logged.
    EXPECT_EQ(1, countOf(text, "  Bound Controller "));
    EXPECT_NE(std::string::npos, text.find(" to index 0\n"));
    EXPECT_NE(std::string::npos, text.find("Done binding controllers!"));

    int a = -1;
    ASSERT_EQ(LMQRV_OK, lmq_addVirtualKey(&a, ctx));
    ASSERT_EQ(LMQRV_OK, lmq_bindGamepadInput(ctx, a, lmqController_a, 0));
    SDL_JoystickSetVirtualButton(joystickOfSlot(ctx, 0), SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_EQ(LMQRV_OK, drain());
    lmqInput_update(input());
    EXPECT_EQ(6, stateOf(a));
}

TEST_F(Controllers, HotPlugReusesTheFreedSlot) {
    start();
    EXPECT_EQ(0, ctx->pEvent->numControllers);
    int first = attachController();
    ASSERT_EQ(LMQRV_OK, drain());
    ASSERT_EQ(1, boundSlots(ctx));
    // Saved now because the slot's ID is reset to -1 when the device goes.
    SDL_JoystickID firstId = ctx->pEvent->pGamepadIDs[0];
    attachController();
    ASSERT_EQ(LMQRV_OK, drain());
    ASSERT_EQ(2, boundSlots(ctx));
    SDL_JoystickID secondId = ctx->pEvent->pGamepadIDs[1];

    // SDL detaches by device index, whereas the slots are keyed by instance ID.
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(first));
    ASSERT_EQ(LMQRV_OK, drain());
    EXPECT_EQ(nullptr, ctx->pEvent->pGamepads[0]);
    EXPECT_EQ(-1, ctx->pEvent->pGamepadIDs[0]);
    // The second controller stays in slot 1. Closing the gap would change its port in the middle
    // of a game.
    EXPECT_EQ(secondId, ctx->pEvent->pGamepadIDs[1]);
    EXPECT_NE(std::string::npos, log().find("  Removing controller with ID " + std::to_string(firstId) + " from index 0"));

    attachController();
    ASSERT_EQ(LMQRV_OK, drain());
    ASSERT_NE(nullptr, ctx->pEvent->pGamepads[0]);
    EXPECT_EQ(secondId, ctx->pEvent->pGamepadIDs[1]);
    EXPECT_NE(std::string::npos, log().find(" at index 0\n"));

    /* the newcomer's stick reports port 0 */
    SDL_JoystickSetVirtualAxis(joystickOfSlot(ctx, 0), SDL_CONTROLLER_AXIS_LEFTX, 16384);
    ASSERT_EQ(LMQRV_OK, drain());
    float x = 0, y = 0;
    ASSERT_EQ(LMQRV_OK, lmqInput_getGamepadAnalog(&x, &y, input(), 0, lmqController_leftAnalog));
    // 16384 / 32767 is just over 0.5.
    EXPECT_FLOAT_EQ(16384 / 32767.0f, x);
}

TEST_F(Controllers, EventOfAnUnknownInstanceFailsAndKeepsTheRest) {
    start();
    int space = bindKey(lmqKey_space);
    SDL_Event ev = {};
    ev.type = SDL_CONTROLLERBUTTONDOWN;
    // No slot holds this instance ID.
    ev.cbutton.which = 777;
    ev.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    SDL_PushEvent(&ev);
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    EXPECT_EQ(LMQRV_CONTROLLER_INVALID_ID, drain());
    EXPECT_NE(std::string::npos, log().find("Assert failed with code 133"));
    // The failed drain stopped at the bad event, so the key press behind it is delivered only now.
    ASSERT_EQ(LMQRV_OK, drain());
    lmqInput_update(input());
    EXPECT_EQ(6, stateOf(space));
}

TEST_F(Controllers, JoystickThatIsNoControllerDoesNotStopStartUp) {
    initJoysticks();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 1, 1, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    if (SDL_IsGameController(index)) GTEST_SKIP() << "SDL maps this joystick as a controller";
    start();
    // The joystick takes up a slot in the count, but that slot stays empty.
    EXPECT_EQ(1, ctx->pEvent->numControllers);
    EXPECT_EQ(0, boundSlots(ctx));
    EXPECT_EQ(LMQRV_OK, drain());
    EXPECT_NE(std::string::npos, log().find("is not a game controller"));
}
