/*
 * Input context: how queued changes become per-step states (quick taps
 * included), repeat counting, binding checks and port values, gamepad axes
 * as buttons, and the last-pressed capture.
 */
#include <Lumaq/lmqInput.h>
#include <Lumaq_int/lmqInput_int.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives an input context by hand and checks the states, counts and error codes that come back. A
// virtual key is a handle bound to one or more inputs; set calls queue timed changes,
// lmqInput_update closes a step and getKeyState reads the result. States are compared as raw
// numbers: 0 untouched, 1 released, 2 held, 6 the step of a press, 9 the step of a release. The
// Input struct creates its own context and frees it at scope end, so tests share no keys or
// bindings.
struct Input {
    lmqInput* p = nullptr;
    Input() {
        // Fatal ASSERT macros need a function returning void, so the constructor and the helpers
        // with a result use EXPECT and carry on after a failure.
        EXPECT_EQ(LMQRV_OK, lmqInput_getNew(&p));
        EXPECT_EQ(LMQRV_OK, lmqInput_init(p));
    }
    ~Input() { lmqInput_free(&p); }
    int addKey() {
        int handle = -1;
        EXPECT_EQ(LMQRV_OK, lmqInput_addVirtualKey(&handle, p));
        return handle;
    }
    // Reading does not end a step, so a test may read a key twice between updates, once for the
    // state and once for the count through the optional pNum.
    int state(int handle, int* pNum = nullptr) {
        lmqInputState st = (lmqInputState)0;
        int num = 0;
        EXPECT_EQ(LMQRV_OK, lmqInput_getKeyState(&st, &num, p, handle));
        if (pNum) *pNum = num;
        return (int)st;
    }
};

const lmqInputState P = lmqInput_justPressed;
const lmqInputState R = lmqInput_justReleased;

// A script for one key. Each inner list of steps is followed by one update and matches one entry
// of states; an empty list is a step without new input, which shows whether a leftover change
// still comes out.
struct StepCase {
    const char* name;
    int startState;                          /* reached through whole steps first */
    std::vector<std::vector<lmqInputState>> steps; /* changes queued before each update */
    std::vector<int> states;                 /* state after each update */
    // Includes the press made by settle, so a single tap from startState 1 ends at 2.
    int count;                               /* press count at the end */
};

/* Brings a key to a settled start state: 0 untouched, 1 released, 2 pressed. */
void settle(Input& in, lmqInputIface key, int state, unsigned int* pTime) {
    // A released start also goes through a press, so only state 0 leaves the count at 0. The first
    // update gives the edge state 6, the second lets it settle to 2.
    if (state >= 1) {
        lmqInput_setKeyState(in.p, key, P, (*pTime)++);
        lmqInput_update(in.p);
        lmqInput_update(in.p);
    }
    if (state == 1) {
        lmqInput_setKeyState(in.p, key, R, (*pTime)++);
        lmqInput_update(in.p);
        lmqInput_update(in.p);
    }
}

// A step shows at most one edge. With P and R queued on a released key, the first update gives 6,
// the release waits for the second, which gives 9, and then comes 1. Longer runs are shortened but
// still counted: P, R, P gives 6 and 2 with no 9 between, and the count is 1 from settle plus 2.
// In the last row the second P arrives while a release is waiting, so the release shows first and
// the press one step later.
TEST(Input, ChangesWithinOneStepKeepTheirOrder) {
    const std::vector<StepCase> cases = {
        {"press from untouched", 0, {{P}, {}, {R}, {}}, {6, 2, 9, 1}, 1},
        {"tap on untouched key", 0, {{P, R}, {}, {}}, {6, 9, 1}, 1},
        {"tap on released key", 1, {{P, R}, {}, {}}, {6, 9, 1}, 2},
        {"tap right after a release", 1, {{}, {P, R}, {}, {}}, {1, 6, 9, 1}, 2},
        {"release and press on held key", 2, {{R, P}, {}, {}}, {9, 6, 2}, 2},
        {"press, release, press ends pressed", 1, {{P, R, P}, {}}, {6, 2}, 3},
        {"release, press, release on held key", 2, {{R, P, R}, {}}, {9, 1}, 2},
        {"four changes end where they started", 1, {{P, R, P, R}, {}, {}}, {6, 9, 1}, 3},
        {"repeated key-down changes nothing", 2, {{P, P}, {}}, {2, 2}, 1},
        {"release on untouched key", 0, {{R}, {}}, {9, 1}, 0},
        {"release then press on untouched key", 0, {{R, P}, {}}, {6, 2}, 1},
        {"release pending across a step", 1, {{P, R}, {P}, {}}, {6, 9, 6}, 3},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        Input in;
        int key = in.addKey();
        ASSERT_EQ(LMQRV_OK, lmqInput_bindKey(in.p, key, lmqKey_space));
        // Changes are 1 ms apart, well inside the 300 ms delay, so all presses of one case belong
        // to one run and count is their total.
        unsigned int time = 1000;
        settle(in, lmqKey_space, c.startState, &time);
        std::vector<int> states;
        for (const auto& changes : c.steps) {
            for (lmqInputState change : changes) {
                ASSERT_EQ(LMQRV_OK, lmqInput_setKeyState(in.p, lmqKey_space, change, time++));
            }
            lmqInput_update(in.p);
            states.push_back(in.state(key));
        }
        EXPECT_EQ(c.states, states);
        int num = 0;
        in.state(key, &num);
        EXPECT_EQ(c.count, num);
    }
}

TEST(Input, UntouchedKeyReadsZero) {
    Input in;
    int key = in.addKey();
    lmqInput_update(in.p);
    EXPECT_EQ(0, in.state(key));
}

// The gap runs from press to press: 1501 is 301 ms after the press at 1200 and restarts at 1,
// although it is only 291 ms after the release at 1210. For the wrap, 0xFFFFFFF0 is 16 below 2^32,
// so the unsigned difference to 100 is 16 + 100 = 116.
TEST(Input, QuickSuccessionCount) {
    Input in;
    int key = in.addKey();
    ASSERT_EQ(LMQRV_OK, lmqInput_bindKey(in.p, key, lmqKey_a));
    /* press times; each press follows a release in its own step */
    const unsigned int times[] = {1000, 1100, 1200, 1501, 1801, 0xFFFFFFF0u, 100};
    const int counts[] = {1, 2, 3, 1, 2, 1, 2}; /* 1801 is exactly 300 after 1501; wrap counts as 116 ms */
    for (size_t i = 0; i < sizeof(times) / sizeof(times[0]); i++) {
        lmqInput_setKeyState(in.p, lmqKey_a, P, times[i]);
        lmqInput_update(in.p);
        lmqInput_setKeyState(in.p, lmqKey_a, R, times[i] + 10);
        lmqInput_update(in.p);
        int num = 0;
        in.state(key, &num);
        EXPECT_EQ(counts[i], num) << "press " << i;
    }
}

TEST(Input, CountStopsAtIntMax) {
    Input in;
    int key = in.addKey();
    ASSERT_EQ(LMQRV_OK, lmqInput_bindKey(in.p, key, lmqKey_a));
    // Puts the run at its top directly. The press at 20 is 10 ms after lastPress and would
    // continue it, but one more does not fit an int.
    in.p->pVKeys.arr[key]->num = 2147483647;
    in.p->pVKeys.arr[key]->lastPress = 10;
    lmqInput_setKeyState(in.p, lmqKey_a, P, 20);
    int num = 0;
    in.state(key, &num);
    EXPECT_EQ(2147483647, num);
}

// One bind call and its result. Since port -1 selects bindKey, the negative port row uses -1000 to
// reach bindButton.
struct BindCase {
    const char* name;
    int handle;
    int input;
    int port; /* -1: bindKey */
    lmqRV expected;
};

// The rows also fix the order of the checks: the input's range, then the handle, then whether the
// input is taken. A row that breaks two rules expects the earlier error, such as handle 5 with the
// already bound space.
TEST(Input, BindingChecks) {
    const BindCase cases[] = {
        {"input 0", 0, 0, -1, LMQRV_ARGUMENTS_BAD},
        {"input 115", 0, 115, -1, LMQRV_ARGUMENTS_BAD},
        {"negative input", 0, -3, -1, LMQRV_ARGUMENTS_BAD},
        {"bad input before bad handle", 7, 0, -1, LMQRV_ARGUMENTS_BAD},
        {"handle never handed out", 2, lmqKey_q, -1, LMQRV_INPUT_INVALID_HANDLE},
        {"negative handle", -1, lmqKey_q, -1, LMQRV_INPUT_INVALID_HANDLE},
        {"bad handle before already bound", 5, lmqKey_space, -1, LMQRV_INPUT_INVALID_HANDLE},
        {"already bound", 1, lmqKey_space, -1, LMQRV_INPUT_ALREADY_BOUND},
        {"gamepad input through bindKey is port 0", 1, lmqController_a, -1, LMQRV_INPUT_ALREADY_BOUND},
        {"negative port", 0, lmqController_a, -1000, LMQRV_ARGUMENTS_BAD},
        {"port beyond the maximum", 0, lmqController_a, LMQ_INPUT_MAX_PORTS, LMQRV_ARGUMENTS_BAD},
        {"huge port", 0, lmqController_a, 2147483647, LMQRV_ARGUMENTS_BAD},
        {"keyboard value on port 3", 0, lmqKey_q, 3, LMQRV_ARGUMENTS_BAD},
        {"keyboard value on port 0", 0, lmqKey_w, 0, LMQRV_OK},
        {"button 115 on port 1", 0, 115, 1, LMQRV_ARGUMENTS_BAD},
        {"last port", 0, lmqController_home, LMQ_INPUT_MAX_PORTS - 1, LMQRV_OK},
        {"port 0 home and port 1 left do not collide (1)", 0, lmqController_home, 0, LMQRV_OK},
        {"port 0 home and port 1 left do not collide (2)", 1, lmqController_left, 1, LMQRV_OK},
    };
    // One context serves the whole table, so bindings made by earlier rows stay in force. The two
    // keys make 0 and 1 the valid handles.
    Input in;
    in.addKey();
    in.addKey();
    ASSERT_EQ(LMQRV_OK, lmqInput_bindKey(in.p, 0, lmqKey_space));
    ASSERT_EQ(LMQRV_OK, lmqInput_bindButton(in.p, 0, lmqController_a, 0));
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        int before = in.p->pKeys.used;
        lmqRV rv = c.port == -1 ? lmqInput_bindKey(in.p, c.handle, (lmqInputIface)c.input)
                                : lmqInput_bindButton(in.p, c.handle, (lmqInputIface)c.input, c.port);
        EXPECT_EQ(c.expected, rv);
        // A refused bind must not use up a pool entry.
        EXPECT_EQ(before + (rv == LMQRV_OK ? 1 : 0), in.p->pKeys.used);
    }
}

TEST(Input, PortsDriveOnlyTheirOwnKeys) {
    Input in;
    int home0 = in.addKey(), left1 = in.addKey(), left0 = in.addKey();
    ASSERT_EQ(LMQRV_OK, lmqInput_bindButton(in.p, home0, lmqController_home, 0));
    ASSERT_EQ(LMQRV_OK, lmqInput_bindButton(in.p, left1, lmqController_left, 1));
    ASSERT_EQ(LMQRV_OK, lmqInput_bindButton(in.p, left0, lmqController_left, 0));
    // A press must match both button and port: left on port 0 shares the button, home on port 0
    // shares neither, and both keys stay at 0.
    ASSERT_EQ(LMQRV_OK, lmqInput_setButtonState(in.p, lmqController_left, 1, P, 5));
    lmqInput_update(in.p);
    EXPECT_EQ(0, in.state(home0));
    EXPECT_EQ(6, in.state(left1));
    EXPECT_EQ(0, in.state(left0));
    // Setting a state has its own range checks for port and input, and lmqInput_pressed is refused
    // because a change has to be one of the two edge values.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_setButtonState(in.p, lmqController_left, -1, P, 5));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_setButtonState(in.p, lmqController_left, LMQ_INPUT_MAX_PORTS, P, 5));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_setButtonState(in.p, lmqKey_q, 3, P, 5));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_setKeyState(in.p, (lmqInputIface)-1, P, 5));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_setKeyState(in.p, lmqKey_q, lmqInput_pressed, 5));
}

TEST(Input, TwoInputsOnOneKey) {
    Input in;
    int key = in.addKey();
    ASSERT_EQ(LMQRV_OK, lmqInput_bindKey(in.p, key, lmqKey_up));
    ASSERT_EQ(LMQRV_OK, lmqInput_bindKey(in.p, key, lmqKey_w));
    lmqInput_setKeyState(in.p, lmqKey_up, P, 10);
    lmqInput_setKeyState(in.p, lmqKey_w, P, 11); /* same step: one press */
    lmqInput_update(in.p);
    int num = 0;
    EXPECT_EQ(6, in.state(key, &num));
    EXPECT_EQ(1, num);
    lmqInput_update(in.p);
    // The key follows the latest change from either input, not how many are held: releasing w
    // gives 9 although up was not released.
    lmqInput_setKeyState(in.p, lmqKey_w, R, 20);
    lmqInput_update(in.p);
    EXPECT_EQ(9, in.state(key));
    lmqInput_setKeyState(in.p, lmqKey_w, P, 30);
    lmqInput_update(in.p);
    EXPECT_EQ(6, in.state(key));
}

TEST(Input, PoolsGrowWithoutMovingKeys) {
    Input in;
    std::vector<int> keys;
    for (int i = 0; i < 40; i++) keys.push_back(in.addKey());
    EXPECT_EQ(39, keys.back());
    /* 40 keys and 40 bindings: both pools grow past their initial sizes */
    for (int i = 0; i < 40; i++) {
        // The button runs through 33 values before the port goes up, so i = 1 is right on port 0
        // and i = 33 is left again, on port 1.
        ASSERT_EQ(LMQRV_OK, lmqInput_bindButton(in.p, keys[i], (lmqInputIface)(lmqController_left + (i % 33)), i / 33));
    }
    // The presses pick one binding from the initial 28 and one from beyond them, so both old and
    // new entries must still lead to their keys after growth.
    lmqInput_setButtonState(in.p, lmqController_left, 1, P, 1);  /* key 33 */
    lmqInput_setButtonState(in.p, lmqController_right, 0, P, 1); /* key 1 */
    lmqInput_update(in.p);
    for (int i = 0; i < 40; i++) EXPECT_EQ((i == 1 || i == 33) ? 6 : 0, in.state(keys[i])) << i;
}

TEST(Input, ResetDropsBindingsButKeepsKeys) {
    Input in;
    int key = in.addKey();
    ASSERT_EQ(LMQRV_OK, lmqInput_bindKey(in.p, key, lmqKey_space));
    lmqInput_setKeyState(in.p, lmqKey_space, P, 1);
    lmqInput_update(in.p);
    lmqInput_setPointerPosition(in.p, 40, 30);
    ASSERT_EQ(LMQRV_OK, lmqInput_reset(in.p));
    // With the binding gone this release reaches no key, which therefore just moves on from 6 to
    // 2; a surviving binding would give 9.
    lmqInput_setKeyState(in.p, lmqKey_space, R, 2);
    lmqInput_update(in.p);
    EXPECT_EQ(2, in.state(key));
    int x = -1, y = -1;
    lmqInput_getPointerPosition(&x, &y, in.p);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(LMQRV_OK, lmqInput_bindKey(in.p, key, lmqKey_space));
}

TEST(Input, KeyStateChecks) {
    Input in;
    lmqInputState st;
    int num;
    EXPECT_EQ(LMQRV_INPUT_INVALID_HANDLE, lmqInput_getKeyState(&st, &num, in.p, 0));
    int key = in.addKey();
    EXPECT_EQ(LMQRV_INPUT_INVALID_HANDLE, lmqInput_getKeyState(&st, &num, in.p, -1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_getKeyState(nullptr, &num, in.p, key));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_addVirtualKey(nullptr, in.p));
}

// In the expected states, 9 means the axis sent that button a release and 0 that it did not touch
// it.
struct AxisCase {
    lmqInputIface axis;
    double val;
    int positive, negative; /* states of the derived buttons' keys after one step */
};

// A stick axis sends a change to both of its direction buttons. A press needs a value beyond the
// threshold of 0.3: at 0.3 and -0.3 both are released, at -0.31 the negative one is pressed. The
// release shows as 9 even on a key that was never pressed.
TEST(Input, AxesDriveTheirDirectionButtons) {
    const AxisCase cases[] = {
        {lmqController_leftAnalogX, 0.5, 6, 9},
        {lmqController_leftAnalogX, 0.3, 9, 9},
        {lmqController_leftAnalogX, -0.3, 9, 9},
        {lmqController_leftAnalogX, -0.31, 9, 6},
        {lmqController_rightAnalogY, 1.0, 6, 9},
        {lmqController_leftTrigger, 0.9, 6, 0},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.val);
        Input in;
        int pos = in.addKey(), neg = in.addKey();
        // Positive X is right and positive Y is down. A trigger has no opposite direction, so its
        // row watches the other trigger instead, which must stay untouched.
        lmqInputIface posButton = c.axis == lmqController_leftAnalogX   ? lmqController_laxis_right
                                  : c.axis == lmqController_rightAnalogY ? lmqController_raxis_down
                                                                         : lmqController_l2;
        lmqInputIface negButton = c.axis == lmqController_leftAnalogX   ? lmqController_laxis_left
                                  : c.axis == lmqController_rightAnalogY ? lmqController_raxis_up
                                                                         : lmqController_r2;
        ASSERT_EQ(LMQRV_OK, lmqInput_bindButton(in.p, pos, posButton, 1));
        ASSERT_EQ(LMQRV_OK, lmqInput_bindButton(in.p, neg, negButton, 1));
        ASSERT_EQ(LMQRV_OK, lmqInput_setGamepadAxis(in.p, 1, c.axis, c.val, 100));
        lmqInput_update(in.p);
        EXPECT_EQ(c.positive, in.state(pos));
        EXPECT_EQ(c.negative, in.state(neg));
    }
}

TEST(Input, AxisTableGrowsToThePort) {
    Input in;
    // The table grows to port + 1 entries, here 3, and the entries skipped over must be zero. The
    // value -0.25 is too small for a press but is stored all the same.
    ASSERT_EQ(LMQRV_OK, lmqInput_setGamepadAxis(in.p, 2, lmqController_rightAnalogY, -0.25, 1));
    ASSERT_EQ(3, in.p->pAxisLen);
    for (int port = 0; port < 2; port++) {
        const lmqGamepadAxis& a = in.p->pAxis[port];
        EXPECT_EQ(0.0f, a.leftX + a.leftY + a.rightX + a.rightY + a.leftTrigger + a.rightTrigger);
    }
    float x = 1, y = 1;
    ASSERT_EQ(LMQRV_OK, lmqInput_getGamepadAnalog(&x, &y, in.p, 2, lmqController_rightAnalog));
    EXPECT_EQ(0.0f, x);
    EXPECT_EQ(-0.25f, y);
    // Port 5 lies past the table: reading it gives zeros and does not grow it, as the last length
    // check confirms.
    ASSERT_EQ(LMQRV_OK, lmqInput_getGamepadAnalog(&x, &y, in.p, 5, lmqController_leftAnalog));
    EXPECT_EQ(0.0f, x);
    EXPECT_EQ(0.0f, y);
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_getGamepadAnalog(&x, &y, in.p, -1, lmqController_leftAnalog));
    // Reading takes a whole stick and setting takes a single axis; each refuses the other's kind
    // of value.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_getGamepadAnalog(&x, &y, in.p, 0, lmqController_leftAnalogX));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_setGamepadAxis(in.p, 0, lmqController_leftAnalog, 0.5, 1));
    // The port must be checked before a length is derived from it, as 2147483647 + 1 overflows an
    // int.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_setGamepadAxis(in.p, 2147483647, lmqController_leftAnalogX, 0.5, 1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_setGamepadAxis(in.p, LMQ_INPUT_MAX_PORTS, lmqController_leftAnalogX, 0.5, 1));
    EXPECT_EQ(3, in.p->pAxisLen);
}

TEST(Input, CaptureOfTheLastPress) {
    Input in;
    int key = in.addKey();
    ASSERT_EQ(LMQRV_OK, lmqInput_bindKey(in.p, key, lmqKey_a));
    lmqInputIface iface = lmqIface_none;
    int port = 7;
    EXPECT_EQ(LMQRV_OPERATION_NOT_ACTIVE, lmqInput_getLastPressed(&iface, in.p));
    ASSERT_EQ(LMQRV_OK, lmqInput_requestLastPressed(in.p));
    EXPECT_EQ(LMQRV_WAITING, lmqInput_getLastPressed(&iface, in.p));
    lmqInput_setKeyState(in.p, lmqKey_space, R, 1); /* releases are not captured */
    EXPECT_EQ(LMQRV_WAITING, lmqInput_getLastPort(&port, in.p));
    lmqInput_setKeyState(in.p, lmqKey_a, P, 2);
    lmqInput_setKeyState(in.p, lmqKey_space, P, 3); /* unbound, and the last one wins */
    // Ask for the port first: getLastPort leaves the capture in place, while a successful
    // getLastPressed ends it. A keyboard press reports port -1.
    ASSERT_EQ(LMQRV_OK, lmqInput_getLastPort(&port, in.p));
    EXPECT_EQ(-1, port);
    ASSERT_EQ(LMQRV_OK, lmqInput_getLastPressed(&iface, in.p));
    EXPECT_EQ(lmqKey_space, iface);
    EXPECT_EQ(LMQRV_OPERATION_NOT_ACTIVE, lmqInput_getLastPressed(&iface, in.p));

    /* a stick movement is captured as its direction button, with its port */
    lmqInput_requestLastPressed(in.p);
    // -0.9 is past the threshold, so up is pressed; the release sent to the opposite button does
    // not disturb the capture.
    lmqInput_setGamepadAxis(in.p, 4, lmqController_leftAnalogY, -0.9, 5);
    ASSERT_EQ(LMQRV_OK, lmqInput_getLastPort(&port, in.p));
    EXPECT_EQ(4, port);
    ASSERT_EQ(LMQRV_OK, lmqInput_getLastPressed(&iface, in.p));
    EXPECT_EQ(lmqController_laxis_up, iface);
}

TEST(Input, CaptureWorksWithNothingBound) {
    Input in;
    lmqInput_requestLastPressed(in.p);
    // The capture may depend neither on finding a bound key nor on a following lmqInput_update.
    lmqInput_setButtonState(in.p, lmqController_start, 2, P, 1);
    lmqInputIface iface = lmqIface_none;
    ASSERT_EQ(LMQRV_OK, lmqInput_getLastPressed(&iface, in.p));
    EXPECT_EQ(lmqController_start, iface);
}

TEST(Input, LifetimeChecks) {
    lmqInput* p = nullptr;
    // Free needs a live context and getNew a null pointer, so a live context cannot be overwritten
    // and lost.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_free(&p));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_getNew(nullptr));
    ASSERT_EQ(LMQRV_OK, lmqInput_getNew(&p));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqInput_getNew(&p));
    ASSERT_EQ(LMQRV_OK, lmqInput_init(p));
    EXPECT_EQ(300u, p->multiDelay);
    EXPECT_FLOAT_EQ(0.3f, p->axisTriggerVal);
    EXPECT_EQ(14, p->pVKeys.len);
    EXPECT_EQ(28, p->pKeys.len);
    ASSERT_EQ(LMQRV_OK, lmqInput_init(p)); /* again: nothing new allocated */
    EXPECT_EQ(14, p->pVKeys.len);
    // Clean empties the context but leaves it allocated, so free must still accept it afterwards.
    ASSERT_EQ(LMQRV_OK, lmqInput_clean(p));
    EXPECT_EQ(0, p->pVKeys.len);
    EXPECT_EQ(nullptr, p->pTree);
    ASSERT_EQ(LMQRV_OK, lmqInput_free(&p));
    EXPECT_EQ(nullptr, p);
}

}  // namespace
