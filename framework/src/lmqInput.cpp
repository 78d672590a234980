/*
 * lmqInput: virtual keys, the binding tree, pointer, gamepad axes and the
 * last-pressed capture. The event pump queues changes here; each update step
 * applies them. A change is judged against the latest state of its key (the
 * last change queued in this step, or else the current state), so a quick
 * tap inside one step still reads just pressed, then just released, and a
 * key always ends as its last event left it. Depends on lmqVirtualKey and
 * lmqKeyNode; no SDL, no logging.
 */
#include <Lumaq/lmqInput.h>
#include <Lumaq_int/lmqInput_int.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const int kMinVirtualKeys = 14;
const int kMinKeyNodes = 28;
// Highest value accepted as an input; isInputValue checks against it, so an input numbered above
// this one is refused until the constant moves.
const unsigned int kMaxInput = lmqController_rightAnalogY; /* 114 */
// The low four bits of a key's state word hold what getKeyState reports. The pending flags share
// the same word and are masked off with this.
const unsigned int kStateBits = 0xFu;
const unsigned int kPressedBit = (unsigned int)lmqInput_pressed;

/* ---- pools ---------------------------------------------------------------- */

/* Grows a pointer array by one slot holding one new element; a failure leaves
   the array as it was. */
template <typename Elem, typename Array>
lmqRV growByOne(Array* pArr, lmqRV (*getNew)(Elem**)) {
    // len is the number of allocated elements and used the number handed out. Only len grows here;
    // the caller raises used once the new slot is really taken.
    if (pArr->len == INT_MAX) return LMQRV_ALLOC_FAILED;
    // A fresh array is built beside the old one, so a failing getNew only has to drop the copy.
    // The elements themselves never move, and pointers to them stay good across growth.
    Elem** arr = (Elem**)calloc((size_t)pArr->len + 1, sizeof(Elem*));
    if (!arr) return LMQRV_ALLOC_FAILED;
    Elem* pElem = nullptr;
    lmqRV rv = getNew(&pElem);
    if (rv != LMQRV_OK) {
        free(arr);
        return rv;
    }
    if (pArr->len > 0) memcpy(arr, pArr->arr, (size_t)pArr->len * sizeof(Elem*));
    arr[pArr->len] = pElem;
    free(pArr->arr);
    pArr->arr = arr;
    pArr->len++;
    return LMQRV_OK;
}

template <typename Elem, typename Array>
lmqRV growTo(Array* pArr, int count, lmqRV (*getNew)(Elem**)) {
    // Elements gained before a failure stay in the pool, and a pool that is already long enough is
    // left alone, so repeating the call is harmless.
    while (pArr->len < count) {
        lmqRV rv = growByOne(pArr, getNew);
        if (rv != LMQRV_OK) return rv;
    }
    return LMQRV_OK;
}

template <typename Elem, typename Array>
void releaseAll(Array* pArr, lmqRV (*freeElem)(Elem**)) {
    // Runs to len rather than used, because elements beyond used are allocated too and would leak
    // otherwise.
    for (int i = 0; i < pArr->len; i++) {
        if (pArr->arr[i]) freeElem(&pArr->arr[i]);
    }
    free(pArr->arr);
    pArr->arr = nullptr;
    pArr->len = 0;
    pArr->used = 0;
}

/* ---- input values --------------------------------------------------------- */

bool isInputValue(unsigned int value) { return value >= 1 && value <= kMaxInput; }

bool isValidPort(int port) { return port >= 0 && port < LMQ_INPUT_MAX_PORTS; }

/* Ports above 0 take only gamepad inputs: a keyboard value there would land
   on another port's binding. */
bool isValidButtonForPort(unsigned int button, int port) {
    if (!isInputValue(button) || !isValidPort(port)) return false;
    return port == 0 || button >= (unsigned int)lmqController_left;
}

unsigned int bindingValue(unsigned int button, int port) {
    // Port 0 adds nothing, so a button bound through bindKey and the same button bound on port 0
    // share one tree value. Port 2 adds twice the spacing.
    return button + (unsigned int)LMQ_INPUT_PORT_SPACING * (unsigned int)port;
}

// Callers may report only the two transitions. The steady states are reached in advanceKey, never
// queued.
bool isChangeState(lmqInputState state) {
    return state == lmqInput_justPressed || state == lmqInput_justReleased;
}

/* ---- virtual key state ---------------------------------------------------- */

bool hasPendingPress(const lmqVirtualKey* pKey) {
    return (pKey->state & LMQ_VKEY_PENDING_PRESS) == LMQ_VKEY_PENDING_PRESS;
}

bool hasPendingRelease(const lmqVirtualKey* pKey) {
    return (pKey->state & LMQ_VKEY_PENDING_RELEASE) == LMQ_VKEY_PENDING_RELEASE;
}

unsigned int currentState(const lmqVirtualKey* pKey) { return pKey->state & kStateBits; }

/* With both changes pending, the first one is the one the current state
   allowed: a key that is down can only have been released first. */
bool pressQueuedFirst(const lmqVirtualKey* pKey) { return (currentState(pKey) & kPressedBit) == 0; }

/* Base state (pressed 2, released 1, untouched 0) the key has after the
   changes queued so far. */
unsigned int latestBase(const lmqVirtualKey* pKey) {
    bool press = hasPendingPress(pKey), release = hasPendingRelease(pKey);
    // Example: a held key with both changes pending was released and then pressed again, so it
    // ends pressed. A key that is up ends released.
    if (press && release) return pressQueuedFirst(pKey) ? lmqInput_released : lmqInput_pressed;
    if (press) return lmqInput_pressed;
    if (release) return lmqInput_released;
    // The mask drops the "just" part, so just pressed and pressed compare as the same base.
    return currentState(pKey) & lmqInput_stateMask;
}

unsigned int pendingBitsOf(lmqInputState state) {
    return state == lmqInput_justPressed ? LMQ_VKEY_PENDING_PRESS : LMQ_VKEY_PENDING_RELEASE;
}

// Valid only while both changes are pending. The first change stays queued and becomes the latest
// state again.
void cancelSecondChange(lmqVirtualKey* pKey) {
    pKey->state &= ~(pressQueuedFirst(pKey) ? LMQ_VKEY_PENDING_RELEASE : LMQ_VKEY_PENDING_PRESS);
}

/* Queues a change unless it repeats the latest state; true when taken. */
bool queueChange(lmqVirtualKey* pKey, lmqInputState state) {
    unsigned int base = (unsigned int)state & lmqInput_stateMask;
    // A repeated press, such as keyboard auto-repeat, stops here and is not counted. An untouched
    // key has base 0, which matches neither bit, so it accepts a press or a release.
    if (latestBase(pKey) & base) return false;
    // Three cases follow. Example for the first: on a key that is up, press, release, press leaves
    // only the press queued. The second exists because an untouched key gives no hint of order:
    // with both flags set, pressQueuedFirst would put the press first and the key would end
    // released although it is down.
    bool press = hasPendingPress(pKey), release = hasPendingRelease(pKey);
    if (press && release) {
        /* a third change undoes the second: the key ends as the last event left it */
        cancelSecondChange(pKey);
    } else if (release && currentState(pKey) == 0) {
        /* a release before any press says nothing about the key: the press replaces it */
        pKey->state = (pKey->state & ~LMQ_VKEY_PENDING_MASK) | LMQ_VKEY_PENDING_PRESS;
    } else {
        // One flag per direction is enough, since repeats were refused above and a second change
        // is always the opposite of the first.
        pKey->state |= pendingBitsOf(state);
    }
    return true;
}

void countPress(lmqVirtualKey* pKey, unsigned int time, unsigned int multiDelay) {
    // The gap is measured from the previous press, not from the first of a series. With a delay of
    // 300, presses at 1000, 1200 and 1600 make the second raise num by one and the third restart
    // it at 1, as 400 exceeds 300. A gap of exactly 300 still continues the series. Unsigned
    // subtraction keeps the gap right when the clock wraps past zero.
    if (time - pKey->lastPress > multiDelay) {
        pKey->num = 1;
    } else if (pKey->num < INT_MAX) {
        // The count stops at INT_MAX instead of overflowing.
        pKey->num++;
    }
    pKey->lastPress = time;
}

// Clears only the pending flag it is given, so a second queued change survives for the next step.
void setCurrent(lmqVirtualKey* pKey, unsigned int cur, unsigned int clearedPending) {
    pKey->state = (pKey->state & ~(kStateBits | clearedPending)) | cur;
}

// Applies at most one queued change per call. A tap on a released key with both flags set gives
// just pressed on the first step, just released on the second and released on the third.
void advanceKey(lmqVirtualKey* pKey) {
    bool press = hasPendingPress(pKey), release = hasPendingRelease(pKey);
    if (press && release) {
        if (pressQueuedFirst(pKey)) {
            setCurrent(pKey, lmqInput_justPressed, LMQ_VKEY_PENDING_PRESS);
        } else {
            setCurrent(pKey, lmqInput_justReleased, LMQ_VKEY_PENDING_RELEASE);
        }
    } else if (press) {
        setCurrent(pKey, lmqInput_justPressed, LMQ_VKEY_PENDING_PRESS);
    } else if (release) {
        setCurrent(pKey, lmqInput_justReleased, LMQ_VKEY_PENDING_RELEASE);
    } else if (currentState(pKey) == lmqInput_justPressed) {
        // The "just" states settle only when nothing is queued. With a release waiting, just
        // pressed goes straight to just released without passing through pressed.
        setCurrent(pKey, lmqInput_pressed, 0);
    } else if (currentState(pKey) == lmqInput_justReleased) {
        setCurrent(pKey, lmqInput_released, 0);
    }
}

/* ---- changes and capture -------------------------------------------------- */

void captureIfWaiting(lmqInput* pCtx, unsigned int input, int port, lmqInputState state) {
    // Each further press overwrites the last until getLastPressed collects it, so the latest press
    // wins. Presses refused by queueChange as repeats are captured as well.
    if (pCtx->waitingInput && state == lmqInput_justPressed) {
        pCtx->lastIface = (lmqInputIface)input;
        pCtx->lastPort = port;
    }
}

/* Queues a change on the key bound to value (if any), then feeds the capture;
   the capture also runs while nothing is bound, so a configuration screen
   can start from an empty binding set. */
lmqRV applyChange(lmqInput* pCtx, unsigned int value, unsigned int input, int port, lmqInputState state,
                  unsigned int time) {
    // The tree is null until the first binding and again after a reset. That is a normal state,
    // and the capture below must still run.
    if (pCtx->pTree) {
        lmqVirtualKey* pKey = nullptr;
        lmqRV rv = lmqKeyNode_getVirtualKey(&pKey, pCtx->pTree, value);
        if (rv == LMQRV_OK) {
            // The press is counted only if the queue took it, and at the time of the event rather
            // than at the next update.
            if (queueChange(pKey, state) && state == lmqInput_justPressed) {
                countPress(pKey, time, pCtx->multiDelay);
            }
        } else if (rv != LMQRV_INPUT_NOT_BOUND) {
            // An unbound input is no error and falls through to the capture; any other lookup
            // failure ends the call before it.
            return rv;
        }
    }
    captureIfWaiting(pCtx, input, port, state);
    return LMQRV_OK;
}

lmqRV bindValue(lmqInput* pCtx, int handle, unsigned int value) {
    // The cast turns a negative handle into a very large number, so one comparison rejects both
    // ends of the range.
    if ((unsigned int)handle >= (unsigned int)pCtx->pVKeys.used) return LMQRV_INPUT_INVALID_HANDLE;
    // A value can drive only one virtual key, while a virtual key may have several values bound to
    // it, which then share its state.
    if (lmqKeyNode_isBound(pCtx->pTree, value) == LMQRV_TRUE) return LMQRV_INPUT_ALREADY_BOUND;
    lmqKeyNode_genericArray* pPool = &pCtx->pKeys;
    if (pPool->used >= pPool->len) {
        lmqRV rv = growByOne(pPool, lmqKeyNode_getNew);
        if (rv != LMQRV_OK) return rv;
    }
    // The node is borrowed from the first free slot. used rises only after the insert succeeds, so
    // a failed attempt leaves the slot for the next binding.
    lmqKeyNode* pNode = pPool->arr[pPool->used];
    lmqRV rv = lmqKeyNode_init(pNode, value, pCtx->pVKeys.arr[handle]);
    if (rv != LMQRV_OK) return rv;
    // The root is passed by address, because the first binding has to set it.
    rv = lmqKeyNode_insert(pNode, &pCtx->pTree);
    if (rv != LMQRV_OK) return rv;
    pPool->used++;
    return LMQRV_OK;
}

// Call only with a port at or beyond pAxisLen; a smaller one would shrink the table and make the
// cleared length negative.
lmqRV growAxisTable(lmqInput* pCtx, int port) {
    int count = port + 1; /* port is below LMQ_INPUT_MAX_PORTS: no overflow */
    // The result goes to a local first, so on failure pCtx still owns the old table.
    lmqGamepadAxis* pAxis = (lmqGamepadAxis*)realloc(pCtx->pAxis, (size_t)count * sizeof(lmqGamepadAxis));
    if (!pAxis) return LMQRV_ALLOC_FAILED;
    // Ports skipped over must read as centred. Growing from length 1 for port 3 gives four entries
    // and clears entries 1 to 3.
    memset(pAxis + pCtx->pAxisLen, 0, (size_t)(count - pCtx->pAxisLen) * sizeof(lmqGamepadAxis));
    pCtx->pAxis = pAxis;
    pCtx->pAxisLen = count;
    return LMQRV_OK;
}

// Ties one analog axis to the field that stores its value and to the buttons it imitates, so
// setGamepadAxis needs no switch of its own.
struct AxisButtons {
    float lmqGamepadAxis::*field;
    lmqInputIface positive;
    lmqInputIface negative; /* lmqIface_none for the triggers */
};

// Accepts single axes and triggers only. On false, pOut is left unwritten and must not be read.
bool axisButtonsOf(AxisButtons* pOut, unsigned int axis) {
    switch (axis) {
        case lmqController_leftTrigger:
            *pOut = {&lmqGamepadAxis::leftTrigger, lmqController_l2, lmqIface_none};
            return true;
        case lmqController_rightTrigger:
            *pOut = {&lmqGamepadAxis::rightTrigger, lmqController_r2, lmqIface_none};
            return true;
        case lmqController_leftAnalogX:
            *pOut = {&lmqGamepadAxis::leftX, lmqController_laxis_right, lmqController_laxis_left};
            return true;
        // Positive Y means down, so the down button takes the positive side.
        case lmqController_leftAnalogY:
            *pOut = {&lmqGamepadAxis::leftY, lmqController_laxis_down, lmqController_laxis_up};
            return true;
        case lmqController_rightAnalogX:
            *pOut = {&lmqGamepadAxis::rightX, lmqController_raxis_right, lmqController_raxis_left};
            return true;
        case lmqController_rightAnalogY:
            *pOut = {&lmqGamepadAxis::rightY, lmqController_raxis_down, lmqController_raxis_up};
            return true;
        default:
            return false;
    }
}

}  // namespace

/* ---- lifetime ------------------------------------------------------------- */

lmqRV lmqInput_getNew(lmqInput** ppCtx) {
    // A pointer that is already set is refused, so an existing context cannot be overwritten and
    // leaked. The zeroed memory matters: init and clean rely on empty pools and null pointers.
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    *ppCtx = (lmqInput*)calloc(1, sizeof(lmqInput));
    return *ppCtx ? LMQRV_OK : LMQRV_ALLOC_FAILED;
}

lmqRV lmqInput_free(lmqInput** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqInput_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = nullptr;
    return LMQRV_OK;
}

lmqRV lmqInput_init(lmqInput* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->multiDelay = 300;
    pCtx->axisTriggerVal = 0.3f;
    // Fills both pools up front so that the first keys and bindings need no allocation. If this
    // fails halfway, lmqInput_clean releases what was gained.
    lmqRV rv = growTo(&pCtx->pVKeys, kMinVirtualKeys, lmqVirtualKey_getNew);
    if (rv != LMQRV_OK) return rv;
    rv = growTo(&pCtx->pKeys, kMinKeyNodes, lmqKeyNode_getNew);
    if (rv != LMQRV_OK) return rv;
    // Drops all virtual keys, which reset does not do. Earlier handles become invalid, while the
    // elements stay in the pool for reuse.
    pCtx->pVKeys.used = 0;
    return lmqInput_reset(pCtx);
}

lmqRV lmqInput_clean(lmqInput* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    releaseAll(&pCtx->pVKeys, lmqVirtualKey_free);
    releaseAll(&pCtx->pKeys, lmqKeyNode_free);
    // The tree is made of nodes from pKeys, which have just been freed, so its root must not
    // outlive them.
    pCtx->pTree = nullptr;
    free(pCtx->pAxis);
    pCtx->pAxis = nullptr;
    pCtx->pAxisLen = 0;
    return LMQRV_OK;
}

// Uses the same unit as the time values passed with the events, since countPress compares them
// directly.
lmqRV lmqInput_setMultiDelay(lmqInput* pCtx, unsigned int ms) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->multiDelay = ms;
    return LMQRV_OK;
}

// One threshold serves both directions: setGamepadAxis mirrors it for the negative side.
lmqRV lmqInput_setAxisTrigger(lmqInput* pCtx, float val) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->axisTriggerVal = val;
    return LMQRV_OK;
}

/* ---- steps, keys and bindings -------------------------------------------- */

lmqRV lmqInput_update(lmqInput* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    // Run once per step, after the step's events are queued and before states are read; anything
    // queued later waits for the next call.
    for (int i = 0; i < pCtx->pVKeys.used; i++) advanceKey(pCtx->pVKeys.arr[i]);
    return LMQRV_OK;
}

// Removes the bindings but keeps virtual keys with their handles, states and queued changes. The
// nodes return to the pool through used and are initialised again by bindValue.
lmqRV lmqInput_reset(lmqInput* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->pKeys.used = 0;
    pCtx->pTree = nullptr;
    pCtx->pointerX = 0;
    pCtx->pointerY = 0;
    return LMQRV_OK;
}

lmqRV lmqInput_addVirtualKey(int* pHandle, lmqInput* pCtx) {
    if (!pHandle || !pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqVirtualKey_genericArray* pKeys = &pCtx->pVKeys;
    if (pKeys->used >= pKeys->len) {
        lmqRV rv = growByOne(pKeys, lmqVirtualKey_getNew);
        if (rv != LMQRV_OK) return rv;
    }
    // The slot may have served an earlier key before a repeated init, so it is initialised on
    // every handout. The handle is its index, which stays valid because keys are never removed
    // singly.
    lmqVirtualKey_init(pKeys->arr[pKeys->used]);
    *pHandle = pKeys->used++;
    return LMQRV_OK;
}

lmqRV lmqInput_bindKey(lmqInput* pCtx, int handle, lmqInputIface key) {
    if (!pCtx || !isInputValue((unsigned int)key)) return LMQRV_ARGUMENTS_BAD;
    return bindValue(pCtx, handle, (unsigned int)key);
}

lmqRV lmqInput_bindButton(lmqInput* pCtx, int handle, lmqInputIface button, int port) {
    if (!pCtx || !isValidButtonForPort((unsigned int)button, port)) return LMQRV_ARGUMENTS_BAD;
    return bindValue(pCtx, handle, bindingValue((unsigned int)button, port));
}

// num already includes presses that are queued but not yet applied, so it can run ahead of the
// state until the next update.
lmqRV lmqInput_getKeyState(lmqInputState* pState, int* pNum, lmqInput* pCtx, int handle) {
    if (!pState || !pNum || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if ((unsigned int)handle >= (unsigned int)pCtx->pVKeys.used) return LMQRV_INPUT_INVALID_HANDLE;
    const lmqVirtualKey* pKey = pCtx->pVKeys.arr[handle];
    *pState = (lmqInputState)(pKey->state & kStateBits);
    *pNum = pKey->num;
    return LMQRV_OK;
}

lmqRV lmqInput_setKeyState(lmqInput* pCtx, lmqInputIface key, lmqInputState state, unsigned int time) {
    if (!pCtx || !isInputValue((unsigned int)key) || !isChangeState(state)) return LMQRV_ARGUMENTS_BAD;
    // Port -1 tells a later getLastPort that the press came without a gamepad port.
    return applyChange(pCtx, (unsigned int)key, (unsigned int)key, -1, state, time);
}

lmqRV lmqInput_setButtonState(lmqInput* pCtx, lmqInputIface button, int port, lmqInputState state,
                              unsigned int time) {
    if (!pCtx || !isValidButtonForPort((unsigned int)button, port) || !isChangeState(state)) {
        return LMQRV_ARGUMENTS_BAD;
    }
    // The shifted value finds the binding, while the capture receives the plain button and its
    // port separately, ready to be passed to bindButton.
    return applyChange(pCtx, bindingValue((unsigned int)button, port), (unsigned int)button, port, state, time);
}

/* ---- pointer and gamepad axes -------------------------------------------- */

lmqRV lmqInput_setPointerPosition(lmqInput* pCtx, int x, int y) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->pointerX = x;
    pCtx->pointerY = y;
    return LMQRV_OK;
}

lmqRV lmqInput_getPointerPosition(int* pX, int* pY, lmqInput* pCtx) {
    if (!pX || !pY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pX = pCtx->pointerX;
    *pY = pCtx->pointerY;
    return LMQRV_OK;
}

lmqRV lmqInput_getGamepadAnalog(float* pX, float* pY, lmqInput* pCtx, int port, lmqInputIface analog) {
    if (!pX || !pY || !pCtx || port < 0) return LMQRV_ARGUMENTS_BAD;
    unsigned int which = (unsigned int)analog;
    if (which < lmqController_leftAnalog || which > lmqController_rightTrigger) return LMQRV_ARGUMENTS_BAD;
    // A port that has never reported an axis reads as centred rather than failing, which also
    // covers ports above the allowed maximum.
    if (port >= pCtx->pAxisLen) {
        *pX = 0.0f;
        *pY = 0.0f;
        return LMQRV_OK;
    }
    const lmqGamepadAxis* pAxis = &pCtx->pAxis[port];
    // The default branch serves the right trigger, the upper end of the range checked above.
    // Triggers have a single value, which is written to both outputs.
    switch (which) {
        case lmqController_leftAnalog: *pX = pAxis->leftX; *pY = pAxis->leftY; break;
        case lmqController_rightAnalog: *pX = pAxis->rightX; *pY = pAxis->rightY; break;
        case lmqController_leftTrigger: *pX = *pY = pAxis->leftTrigger; break;
        default: *pX = *pY = pAxis->rightTrigger; break;
    }
    return LMQRV_OK;
}

lmqRV lmqInput_setGamepadAxis(lmqInput* pCtx, int port, lmqInputIface analogAxis, double val,
                              unsigned int time) {
    AxisButtons buttons;
    if (!pCtx || !isValidPort(port) || !axisButtonsOf(&buttons, (unsigned int)analogAxis)) {
        return LMQRV_ARGUMENTS_BAD;
    }
    if (port >= pCtx->pAxisLen) {
        lmqRV rv = growAxisTable(pCtx, port);
        if (rv != LMQRV_OK) return rv;
    }
    // The raw value is kept with no dead zone; the threshold affects only the imitated buttons.
    pCtx->pAxis[port].*buttons.field = (float)val;

    // Both sides start as released, so swinging from one side to the other also releases the
    // button left behind. With a threshold of 0.3, a value of 0.5 presses positive and releases
    // negative, -0.5 does the opposite, and 0.1 releases both. Sending these on every motion is
    // fine, as queueChange drops repeats.
    lmqInputState positive = lmqInput_justReleased, negative = lmqInput_justReleased;
    if (val > pCtx->axisTriggerVal) {
        positive = lmqInput_justPressed;
    } else if (val < -pCtx->axisTriggerVal) {
        negative = lmqInput_justPressed;
    }
    lmqRV rv = lmqInput_setButtonState(pCtx, buttons.positive, port, positive, time);
    if (rv != LMQRV_OK) return rv;
    // Triggers move one way only and have no negative button to report.
    if (buttons.negative != lmqIface_none) {
        (void)lmqInput_setButtonState(pCtx, buttons.negative, port, negative, time);
    }
    return LMQRV_OK;
}

/* ---- last-pressed capture ------------------------------------------------- */

lmqRV lmqInput_requestLastPressed(lmqInput* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->waitingInput = 1;
    // Forgets an earlier capture, so the next read waits for a new press.
    pCtx->lastIface = lmqIface_none;
    return LMQRV_OK;
}

lmqRV lmqInput_getLastPressed(lmqInputIface* pIface, lmqInput* pCtx) {
    if (!pIface || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->waitingInput) return LMQRV_OPERATION_NOT_ACTIVE;
    if (pCtx->lastIface == lmqIface_none) return LMQRV_WAITING;
    // A successful read ends the capture, and lastPort can no longer be fetched. Callers that need
    // the port must call lmqInput_getLastPort first.
    pCtx->waitingInput = 0;
    *pIface = pCtx->lastIface;
    return LMQRV_OK;
}

lmqRV lmqInput_getLastPort(int* pPort, lmqInput* pCtx) {
    if (!pPort || !pCtx) return LMQRV_ARGUMENTS_BAD;
    // Reading the port leaves the capture running, so a further press can still replace both the
    // input and the port before getLastPressed is called.
    if (!pCtx->waitingInput) return LMQRV_OPERATION_NOT_ACTIVE;
    if (pCtx->lastIface == lmqIface_none) return LMQRV_WAITING;
    *pPort = pCtx->lastPort;
    return LMQRV_OK;
}
