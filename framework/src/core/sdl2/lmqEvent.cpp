/*
 * lmqEvent: the framework's one contact with the SDL event queue. It keeps a
 * slot per game controller (the slot index is the controller's port, reused
 * after an unplug) and drains the queue into the context: quit, resizes,
 * keyboard, mouse and controller input as interface values with the events'
 * timestamps, hot-plugging, and the frame tick that advances the loop's
 * accumulators. Depends on SDL2's events and game controllers, the input
 * component, and the context calls for the logger, quit flag, accumulators
 * and window size.
 */
#include <Lumaq/core/lmqEvent_bkend.h>
#include <Lumaq/lumaq.h>
#include <Lumaq_int/core/lmqEvent_int.h>
#include <Lumaq_int/lmqLogLine.h>

#include <climits>
#include <cstdlib>
#include <cstring>

const int sizeofLMQEvent = (int)sizeof(lmqEvent);

namespace {

/* ---- slots ----------------------------------------------------------------- */

/* Resizes both slot arrays; new slots are free. An empty size releases them
   (realloc to 0 bytes may answer NULL, which is no failure here). */
lmqRV resizeSlots(lmqEvent* pCtx, int count) {
    // No handle is closed here, so slots about to disappear must be emptied first; lmqEvent_clean
    // unbinds everything before it passes 0.
    if (count <= 0) {
        free(pCtx->pGamepads);
        free(pCtx->pGamepadIDs);
        pCtx->pGamepads = nullptr;
        pCtx->pGamepadIDs = nullptr;
        pCtx->numControllers = 0;
        return LMQRV_OK;
    }
    // The result goes into a temporary because a failed realloc leaves the old block alive, and
    // pCtx must keep pointing at it.
    SDL_GameController** pPads =
        (SDL_GameController**)realloc(pCtx->pGamepads, (size_t)count * sizeof(SDL_GameController*));
    if (!pPads) return LMQRV_ALLOC_FAILED;
    // Stored before the second realloc is tried: the old block may already be gone, so a failure
    // below must not leave pCtx with a stale pointer. numControllers still holds the old count
    // then, which keeps loops within both arrays.
    pCtx->pGamepads = pPads;
    Sint32* pIds = (Sint32*)realloc(pCtx->pGamepadIDs, (size_t)count * sizeof(Sint32));
    if (!pIds) return LMQRV_ALLOC_FAILED; /* the larger handle array is harmless */
    pCtx->pGamepadIDs = pIds;
    // Starts at the old count so that existing bindings survive. Growing from 2 to 4 initialises
    // slots 2 and 3 only.
    for (int i = pCtx->numControllers; i < count; i++) {
        pPads[i] = nullptr;
        pIds[i] = -1;
    }
    pCtx->numControllers = count;
    return LMQRV_OK;
}

// Finds the slot holding an SDL instance ID, or -1. Free slots store -1, so a negative id would
// match a free slot; callers have to rule that out or check the handle as well, as
// lmqEvent_unbindController does.
int slotOfInstance(const lmqEvent* pCtx, SDL_JoystickID id) {
    for (int i = 0; i < pCtx->numControllers; i++) {
        if (pCtx->pGamepadIDs[i] == id) return i;
    }
    return -1;
}

// The handle, not the ID, decides whether a slot is free. The lowest free index wins, which is how
// a port gets reused after an unplug; -1 means that every slot is taken.
int firstFreeSlot(const lmqEvent* pCtx) {
    for (int i = 0; i < pCtx->numControllers; i++) {
        if (!pCtx->pGamepads[i]) return i;
    }
    return -1;
}

// Both arrays are reset together, since firstFreeSlot reads the handles and slotOfInstance reads
// the IDs. The slots behind it are not moved up, so the other controllers keep their ports.
void closeSlot(lmqEvent* pCtx, int slot) {
    SDL_GameControllerClose(pCtx->pGamepads[slot]);
    pCtx->pGamepads[slot] = nullptr;
    pCtx->pGamepadIDs[slot] = -1;
}

/* Opens device index into slot; on any failure nothing stays open. */
lmqRV openIntoSlot(lmqEvent* pCtx, int index, int slot, lmqLog* pLog, const char* pFunc) {
    // The device index is only a position in SDL's current list and can shift when devices come
    // and go. It serves to open the device and is not stored.
    SDL_GameController* pPad = SDL_GameControllerOpen(index);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pPad, LMQRV_CONTROLLER_FAILED_TO_BIND);
    // The joystick belongs to the controller handle, so closing the controller is enough and the
    // joystick is never closed on its own.
    SDL_Joystick* pJoy = SDL_GameControllerGetJoystick(pPad);
    if (!pJoy) SDL_GameControllerClose(pPad);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pJoy, LMQRV_INTERNAL_ERROR);
    // Later axis, button and removal events carry this instance ID, which stays the same while the
    // device is connected. It is therefore the key kept in the slot.
    SDL_JoystickID id = SDL_JoystickInstanceID(pJoy);
    // The close has to come before the assertion, which leaves the function on failure and would
    // take the last reference to the handle with it.
    if (id < 0) SDL_GameControllerClose(pPad);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, id >= 0, LMQRV_CONTROLLER_INVALID_ID);
    /* stored before anything is logged, so a failed log line cannot lose the handle */
    pCtx->pGamepads[slot] = pPad;
    pCtx->pGamepadIDs[slot] = id;
    return LMQRV_OK;
}

// pFunc is the name the log line carries, so a failure is reported under the calling function and
// not under this helper.
lmqRV countJoysticks(int* pCount, lmqLog* pLog, const char* pFunc) {
    *pCount = SDL_NumJoysticks();
    // SDL answers a negative number on error; zero is a valid count and passes.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, *pCount >= 0, LMQRV_INTERNAL_ERROR);
    return LMQRV_OK;
}

/* ---- the drain --------------------------------------------------------------- */

/* The handlers are steps of the drain: their lines name it. */
constexpr const char* kDrainName = "lmqEvent_processQueued";

// Anything other than downType counts as a release, so callers may pass only the two types of one
// down/up pair.
lmqInputState changeOf(Uint32 type, Uint32 downType) {
    return type == downType ? lmqInput_justPressed : lmqInput_justReleased;
}

/* Port of a controller event: 133 (logged) when its instance holds no slot. */
lmqRV portOfInstance(int* pPort, lmqEvent* pEv, lmqCtx* pCtx, SDL_JoystickID id) {
    lmqLog* pLog = nullptr;
    LMQ_CHECK(lmq_getLogger(&pLog, pCtx));
    *pPort = slotOfInstance(pEv, id);
    LMQ_ASSERT_LOG_AS(pLog, kDrainName, *pPort >= 0, LMQRV_CONTROLLER_INVALID_ID);
    return LMQRV_OK;
}

// For a resize event data1 and data2 are the new width and height. Other window events are
// accepted and ignored.
lmqRV handleWindow(lmqCtx* pCtx, const SDL_WindowEvent& ev) {
    if (ev.event != SDL_WINDOWEVENT_RESIZED) return LMQRV_OK;
    /* SDL reports the switch to fullscreen itself as a resize: taking it as
       the windowed size would lose the size to come back to */
    SDL_Window* pWindow = SDL_GetWindowFromID(ev.windowID);
    // The desktop variant of fullscreen contains this same bit, so one test covers both modes. If
    // the window ID no longer resolves, the size is taken as reported.
    if (pWindow && (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_FULLSCREEN)) return LMQRV_OK;
    return lmq_setDimensions(pCtx, ev.data1, ev.data2);
}

// Uses the key symbol and not the scancode, so letters follow the user's keyboard layout. Keys
// without a counterpart are dropped without an error, which lets the drain go on.
lmqRV handleKey(lmqInput* pInput, const SDL_KeyboardEvent& ev) {
    lmqInputIface key = st_lmqEvent_convertSDLKey2LMQ(ev.keysym.sym);
    if (key == lmqIface_none) return LMQRV_OK;
    return lmqInput_setKeyState(pInput, key, changeOf(ev.type, SDL_KEYDOWN), ev.timestamp);
}

lmqRV handleMouseMotion(lmqCtx* pCtx, lmqInput* pInput, const SDL_MouseMotionEvent& ev) {
    int x = ev.x, y = ev.y;
    // SDL gives window coordinates while the input component is fed backbuffer ones. The
    // conversion works in place, hence the local copies of the const event's fields.
    LMQ_CHECK(lmq_windowToBackbuffer(&x, &y, pCtx));
    return lmqInput_setPointerPosition(pInput, x, y);
}

// The button number is not looked at: left, right and middle all drive the single pointer
// interface.
lmqRV handleMouseButton(lmqInput* pInput, const SDL_MouseButtonEvent& ev) {
    return lmqInput_setKeyState(pInput, lmqPointer_button, changeOf(ev.type, SDL_MOUSEBUTTONDOWN), ev.timestamp);
}

// For a removal, which is an instance ID; for an added controller, in handleAdded, it is a device
// index. The two must not be interchanged.
lmqRV handleRemoved(lmqEvent* pEv, lmqCtx* pCtx, const SDL_JoyDeviceEvent& ev) {
    lmqLog* pLog = nullptr;
    LMQ_CHECK(lmq_getLogger(&pLog, pCtx));
    LMQ_CHECK_LOG_AS(pLog, kDrainName, lmqEvent_unbindController(pEv, ev.which, pLog));
    return LMQRV_OK;
}

lmqRV handleAdded(lmqEvent* pEv, lmqCtx* pCtx, const SDL_ControllerDeviceEvent& ev) {
    lmqLog* pLog = nullptr;
    LMQ_CHECK(lmq_getLogger(&pLog, pCtx));
    LMQ_CHECK_LOG_AS(pLog, kDrainName, lmqEvent_bindController(pEv, ev.which, pLog));
    return LMQRV_OK;
}

// The port is resolved before the axis is filtered, so an event from an unbound instance is an
// error even if its axis is unmapped. A controller in a slot at or beyond LMQ_INPUT_MAX_PORTS
// stays bound, but its input is dropped here.
lmqRV handleAxis(lmqEvent* pEv, lmqCtx* pCtx, lmqInput* pInput, const SDL_ControllerAxisEvent& ev) {
    int port = -1;
    LMQ_CHECK(portOfInstance(&port, pEv, pCtx, ev.which));
    lmqInputIface axis = st_lmqEvent_convertSDLAxis2LMQ(ev.axis);
    if (axis == lmqIface_none || port >= LMQ_INPUT_MAX_PORTS) return LMQRV_OK;
    // Scales SDL's 16-bit reading to a float: 32767 becomes 1.0 and 0 stays 0.0.
    float value = (float)(ev.value / 32767.0);
    return lmqInput_setGamepadAxis(pInput, port, axis, value, ev.timestamp);
}

// Same order and same port limit as handleAxis: an unknown instance fails, while an unmapped
// button or a port out of range is quietly skipped.
lmqRV handleButton(lmqEvent* pEv, lmqCtx* pCtx, lmqInput* pInput, const SDL_ControllerButtonEvent& ev) {
    int port = -1;
    LMQ_CHECK(portOfInstance(&port, pEv, pCtx, ev.which));
    lmqInputIface button = st_lmqEvent_convertSDLButton2LMQ(ev.button);
    if (button == lmqIface_none || port >= LMQ_INPUT_MAX_PORTS) return LMQRV_OK;
    return lmqInput_setButtonState(pInput, button, port, changeOf(ev.type, SDL_CONTROLLERBUTTONDOWN), ev.timestamp);
}

lmqRV handleTick(lmqEvent* pEv, lmqCtx* pCtx, const SDL_UserEvent& ev) {
    // Code 0 is what lmqEvent_init puts into the tick template; user events with another code are
    // not ticks and are ignored.
    if (ev.code != 0) return LMQRV_OK;
    int ms = lmqEvent_takeTickInterval(pEv, SDL_GetTicks());
    // The interval is measured when the tick is handled, not when it was pushed. With two ticks in
    // one drain the first takes the whole elapsed time and the second usually finds 0 ms, so no
    // time is counted twice.
    if (ms == 0) return LMQRV_OK;
    return lmq_updateAccumulators(pCtx, ms);
}

lmqRV handleEvent(lmqEvent* pEv, lmqCtx* pCtx, lmqInput* pInput, const SDL_Event& ev) {
    switch (ev.type) {
        // Quitting does not end the drain: the flag is set, and events queued behind it are still
        // handled.
        case SDL_QUIT: (void)lmq_setQuitFlag(pCtx); return LMQRV_OK;
        case SDL_WINDOWEVENT: return handleWindow(pCtx, ev.window);
        case SDL_KEYDOWN:
        case SDL_KEYUP: return handleKey(pInput, ev.key);
        case SDL_MOUSEMOTION: return handleMouseMotion(pCtx, pInput, ev.motion);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return handleMouseButton(pInput, ev.button);
        // The joystick event is raised for plain joysticks too. Those hold no slot, so unbinding
        // them changes nothing and still returns LMQRV_OK.
        case SDL_JOYDEVICEREMOVED: return handleRemoved(pEv, pCtx, ev.jdevice);
        case SDL_CONTROLLERDEVICEADDED: return handleAdded(pEv, pCtx, ev.cdevice);
        case SDL_CONTROLLERAXISMOTION: return handleAxis(pEv, pCtx, pInput, ev.caxis);
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: return handleButton(pEv, pCtx, pInput, ev.cbutton);
        case SDL_USEREVENT: return handleTick(pEv, pCtx, ev.user);
        default: return LMQRV_OK;
    }
}

}  // namespace

/* ---- conversions ------------------------------------------------------------- */

lmqInputIface st_lmqEvent_convertSDLKey2LMQ(SDL_Keycode sym) {
    static const char kQwertyOrder[] = "qwertyuiopasdfghjklzxcvbnm";
    // SDL's letter codes are the lowercase ASCII values, so strchr always finds one here. The
    // offset works because the lmqKey letters are taken to follow the keyboard rows: 'a' is at
    // position 10 and gives lmqKey_q + 10. Reordering that enum would break the mapping.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        const char* pAt = strchr(kQwertyOrder, (int)sym);
        return (lmqInputIface)(lmqKey_q + (pAt - kQwertyOrder));
    }
    // Digits, function keys and keypad digits are runs of consecutive values on both sides: SDLK_3
    // gives lmqKey_1 + 2. Zero lies outside these runs and is handled in the switch.
    if (sym >= SDLK_1 && sym <= SDLK_9) return (lmqInputIface)(lmqKey_1 + (sym - SDLK_1));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return (lmqInputIface)(lmqKey_f1 + (sym - SDLK_F1));
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return (lmqInputIface)(lmqKey_n1 + (sym - SDLK_KP_1));
    switch (sym) {
        case SDLK_0: return lmqKey_0;
        case SDLK_KP_0: return lmqKey_n0;
        case SDLK_KP_ENTER: return lmqKey_nReturn;
        case SDLK_LCTRL: return lmqKey_lctrl;
        case SDLK_LALT: return lmqKey_lalt;
        case SDLK_LSHIFT: return lmqKey_lshift;
        case SDLK_RCTRL: return lmqKey_rctrl;
        case SDLK_RALT: return lmqKey_ralt;
        case SDLK_RSHIFT: return lmqKey_rshift;
        case SDLK_ESCAPE: return lmqKey_esc;
        case SDLK_TAB: return lmqKey_tab;
        case SDLK_SPACE: return lmqKey_space;
        case SDLK_RETURN: return lmqKey_return;
        case SDLK_BACKSPACE: return lmqKey_backspace;
        case SDLK_LEFT: return lmqKey_left;
        case SDLK_RIGHT: return lmqKey_right;
        case SDLK_UP: return lmqKey_up;
        case SDLK_DOWN: return lmqKey_down;
        case SDLK_INSERT: return lmqKey_insert;
        case SDLK_DELETE: return lmqKey_delete;
        case SDLK_HOME: return lmqKey_home;
        case SDLK_END: return lmqKey_end;
        case SDLK_PAGEUP: return lmqKey_pageUp;
        case SDLK_PAGEDOWN: return lmqKey_pageDown;
        default: return lmqIface_none;
    }
}

lmqInputIface st_lmqEvent_convertSDLButton2LMQ(Uint8 button) {
    // Indexed by SDL's controller button number, so the order of the entries is the mapping itself
    // and must not be rearranged.
    static const lmqInputIface kButtons[] = {
        lmqController_a,      lmqController_b,     lmqController_x,     lmqController_y,
        lmqController_select, lmqController_home,  lmqController_start, lmqController_l3,
        lmqController_r3,     lmqController_l1,    lmqController_r1,    lmqController_up,
        lmqController_down,   lmqController_left,  lmqController_right,
    };
    // There are 15 entries, so 14 is the last mapped button; higher numbers, such as paddles, give
    // lmqIface_none.
    return button < sizeof(kButtons) / sizeof(kButtons[0]) ? kButtons[button] : lmqIface_none;
}

lmqInputIface st_lmqEvent_convertSDLAxis2LMQ(Uint8 axis) {
    // Indexed by SDL's axis number: both sticks first, X before Y, then the two triggers.
    static const lmqInputIface kAxes[] = {
        lmqController_leftAnalogX, lmqController_leftAnalogY, lmqController_rightAnalogX,
        lmqController_rightAnalogY, lmqController_leftTrigger, lmqController_rightTrigger,
    };
    return axis < sizeof(kAxes) / sizeof(kAxes[0]) ? kAxes[axis] : lmqIface_none;
}

// Each call moves the mark to now, so calling it for a mere look would swallow time from the next
// tick.
int lmqEvent_takeTickInterval(lmqEvent* pCtx, Uint32 now) {
    // For example, a last value of 0xFFFFFFF0 and a now of 0x10 give 0x20, which is 32 ms.
    Uint32 ms = now - pCtx->accLastTime; /* unsigned: a tick-counter wrap is harmless */
    pCtx->accLastTime = now;
    // Clamped because a larger unsigned value would not fit the int result.
    return ms > (Uint32)INT_MAX ? INT_MAX : (int)ms;
}

/* ---- controller binding ------------------------------------------------------ */

lmqRV lmqEvent_bindAllControllers(lmqEvent* pCtx, lmqLog* pLog) {
    // Checked without logging, because there is no logger to write to yet.
    LMQ_ASSERT(pLog, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "Binding all controllers...\n"));
    int count = 0;
    LMQ_CHECK(countJoysticks(&count, pLog, __func__));
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "  There are %i controllers to be bound...\n", count));
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "  Expanding controllers array to %i\n", count));
    // With no joysticks the count is 0, the arrays are released, and the loop below does not run.
    LMQ_ASSERT_LOG(pLog, resizeSlots(pCtx, count) == LMQRV_OK, LMQRV_ALLOC_FAILED);
    for (int i = 0; i < count; i++) {
        /* a joystick that is no game controller must not stop the start-up */
        if (!SDL_IsGameController(i)) {
            LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "  Joystick %i is not a game controller, skipped\n", i));
            continue;
        }
        // At start-up the slot equals the device index. A skipped joystick leaves its slot free:
        // with three devices of which number 1 is no controller, slots 0 and 2 are bound and a
        // later hot-plug lands in slot 1.
        LMQ_CHECK(openIntoSlot(pCtx, i, i, pLog, __func__));
        LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "  Bound Controller %i to index %i\n",
                                   (int)pCtx->pGamepadIDs[i], i));
    }
    return LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "Done binding controllers!\n");
}

// Closes the handles but keeps the arrays and their size, so the slots can be filled again.
lmqRV lmqEvent_unbindAllControllers(lmqEvent* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    for (int i = 0; i < pCtx->numControllers; i++) {
        if (pCtx->pGamepads[i]) closeSlot(pCtx, i);
    }
    return LMQRV_OK;
}

lmqRV lmqEvent_bindController(lmqEvent* pCtx, int index, lmqLog* pLog) {
    LMQ_ASSERT(pLog, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "Binding controllers...\n"));
    int count = 0;
    LMQ_CHECK(countJoysticks(&count, pLog, __func__));
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "  There are %i controllers connected\n", count));
    // The arrays only grow here. Shrinking could cut off a controller that sits in a high slot
    // while lower ones are empty.
    if (count > pCtx->numControllers) {
        LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "  Expanding controllers array from %i to %i\n",
                                   (int)pCtx->numControllers, count));
        LMQ_ASSERT_LOG(pLog, resizeSlots(pCtx, count) == LMQRV_OK, LMQRV_ALLOC_FAILED);
    }
    /* SDL also announces the controllers bound at start-up, and an index may
       be stale by the time its event is read: neither is an error */
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    if (id < 0 || !SDL_IsGameController(index)) {
        LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "  Device %i is no game controller now, nothing bound\n",
                                   index));
    } else if (slotOfInstance(pCtx, id) >= 0) {
        LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "  Controller %i is already bound\n", (int)id));
    } else {
        // With slots 0 to 2 in use and slot 1 unplugged, the next controller gets slot 1, and so
        // port 1, although its instance ID is new.
        int slot = firstFreeSlot(pCtx);
        if (slot >= 0) {
            LMQ_CHECK(openIntoSlot(pCtx, index, slot, pLog, __func__));
            LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "  Bound Controller %i at index %i\n",
                                       (int)pCtx->pGamepadIDs[slot], slot));
        }
    }
    return LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "Done binding controllers!\n");
}

lmqRV lmqEvent_unbindController(lmqEvent* pCtx, SDL_JoystickID id, lmqLog* pLog) {
    LMQ_ASSERT(pLog, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "Unbinding controller...\n"));
    int slot = slotOfInstance(pCtx, id);
    // The handle is tested as well, because an id of -1 would match a free slot.
    if (slot >= 0 && pCtx->pGamepads[slot]) {
        LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "  Removing controller with ID %i from index %i\n", (int)id,
                                   slot));
        closeSlot(pCtx, slot);
    }
    return LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "Done unbinding controller!\n");
}

/* ---- lifetime ------------------------------------------------------------------ */

lmqRV lmqEvent_getNew(lmqEvent** ppCtx) {
    // The caller's pointer must be null on entry, so an existing context is not overwritten. The
    // zeroed memory means no slots and an event type that is not SDL_USEREVENT, which is the state
    // lmqEvent_init accepts.
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    *ppCtx = (lmqEvent*)calloc(1, sizeof(lmqEvent));
    return *ppCtx ? LMQRV_OK : LMQRV_ALLOC_FAILED;
}

lmqRV lmqEvent_free(lmqEvent** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    // Must run before the memory goes, since it closes the controllers through the arrays the
    // context holds. Nulling the caller's pointer afterwards makes a second call return
    // LMQRV_ARGUMENTS_BAD.
    lmqEvent_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = nullptr;
    return LMQRV_OK;
}

lmqRV lmqEvent_init(lmqEvent* pEvent, lmqCtx* pCtx) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    lmqLog* pLog = nullptr;
    LMQ_CHECK(lmq_getLogger(&pLog, pCtx));
    LMQ_ASSERT_LOG(pLog, pEvent, LMQRV_ARGUMENTS_BAD);
    /* a second start-up would open every controller again into new slots */
    LMQ_ASSERT_LOG(pLog, pEvent->accTimerEvent.type != SDL_USEREVENT, LMQRV_ALREADY_INITIALIZED);
    // lmqBackend_init starts SDL without any subsystem, so controller support is brought up here.
    // It has to precede the binding, which queries the joystick list.
    LMQ_ASSERT_LOG(pLog, SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0, LMQRV_INTERNAL_ERROR);
    LMQ_CHECK_LOG(pLog, lmqEvent_bindAllControllers(pEvent, pLog));
    /* built once here and pushed by value, so a loop pass allocates nothing */
    memset(&pEvent->accTimerEvent, 0, sizeof(pEvent->accTimerEvent));
    // Doubles as the mark of a completed start-up that the check above tests. It is set after the
    // binding, so a failed binding leaves it unset.
    pEvent->accTimerEvent.type = SDL_USEREVENT;
    pEvent->accTimerEvent.user.code = 0;
    pEvent->accTimerEvent.user.data1 = nullptr;
    pEvent->accTimerEvent.user.data2 = nullptr;
    return LMQRV_OK;
}

lmqRV lmqEvent_clean(lmqEvent* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->accLastTime = SDL_GetTicks();
    // Has to come before resizeSlots, which frees the arrays without closing the handles in them.
    lmqEvent_unbindAllControllers(pCtx);
    resizeSlots(pCtx, 0);
    // Clearing the type also lifts the guard in lmqEvent_init, so the context can be initialised
    // again.
    memset(&pCtx->accTimerEvent, 0, sizeof(pCtx->accTimerEvent));
    return LMQRV_OK;
}

lmqRV lmqEvent_waitEvent(lmqEvent* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    return LMQRV_OK;
}

// Events are handled in queue order, so input queued before a tick reaches the input component
// before that tick advances the accumulators.
lmqRV lmqEvent_processQueued(lmqEvent* pEv, lmqCtx* pCtx) {
    if (!pEv || !pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqInput* pInput = nullptr;
    LMQ_CHECK(lmq_getInput(&pInput, pCtx));
    SDL_Event ev;
    // Polling also makes SDL gather new events from the system, so this belongs on the thread that
    // set up video.
    while (SDL_PollEvent(&ev)) {
        /* stop at the first failure: the events behind it stay queued */
        LMQ_CHECK(handleEvent(pEv, pCtx, pInput, ev));
    }
    return LMQRV_OK;
}

// Queues one tick for the next drain; it carries no time of its own, as handleTick measures the
// interval. If SDL does not accept the event, the mark in accLastTime has not moved, so the next
// tick that gets through covers the lost span too.
lmqRV lmqEvent_pushTimeEvent(lmqEvent* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    SDL_Event tick = pCtx->accTimerEvent; /* SDL overwrites the pushed event's timestamp */
    (void)SDL_PushEvent(&tick);
    return LMQRV_OK;
}
