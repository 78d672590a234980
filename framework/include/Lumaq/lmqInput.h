/*
 * lmqInput: virtual keys over keyboard, mouse and gamepad input. The event
 * pump queues raw changes as interface values with millisecond timestamps;
 * once per update step every virtual key advances to released, pressed,
 * just pressed or just released. Also keeps the pointer position, the analog
 * values per gamepad port and a capture of the next input pressed. Pure
 * code: no SDL, no logging.
 *
 * Games use the context's input (lmq_getInput) through the lmq_ key calls
 * of lumaq.h; the calls here read what those do not: the pointer position
 * and the analog values. A virtual key reads 0 (no state) until its first
 * input. Controllers: SDL drops controller events for a window without
 * focus (a headless window never has it) unless the hint
 * SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS is "1".
 */
#ifndef LMQ_INPUT_H
#define LMQ_INPUT_H

#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

typedef enum enLMQInputIface {
    lmqIface_none = 0,
    /* letters in QWERTY row order */
    lmqKey_q = 1, lmqKey_w, lmqKey_e, lmqKey_r, lmqKey_t, lmqKey_y, lmqKey_u, lmqKey_i,
    lmqKey_o, lmqKey_p, lmqKey_a, lmqKey_s, lmqKey_d, lmqKey_f, lmqKey_g, lmqKey_h,
    lmqKey_j, lmqKey_k, lmqKey_l, lmqKey_z, lmqKey_x, lmqKey_c, lmqKey_v, lmqKey_b,
    lmqKey_n, lmqKey_m,
    lmqKey_f1 = 27, lmqKey_f2, lmqKey_f3, lmqKey_f4, lmqKey_f5, lmqKey_f6, lmqKey_f7,
    lmqKey_f8, lmqKey_f9, lmqKey_f10, lmqKey_f11, lmqKey_f12,
    lmqKey_1 = 39, lmqKey_2, lmqKey_3, lmqKey_4, lmqKey_5, lmqKey_6, lmqKey_7, lmqKey_8,
    lmqKey_9, lmqKey_0,
    /* keypad */
    lmqKey_n1 = 49, lmqKey_n2, lmqKey_n3, lmqKey_n4, lmqKey_n5, lmqKey_n6, lmqKey_n7,
    lmqKey_n8, lmqKey_n9, lmqKey_n0, lmqKey_nReturn,
    lmqKey_lctrl = 60, lmqKey_lalt, lmqKey_lshift, lmqKey_rctrl, lmqKey_ralt, lmqKey_rshift,
    lmqKey_esc = 66, lmqKey_tab, lmqKey_space, lmqKey_return, lmqKey_backspace,
    lmqKey_left, lmqKey_right, lmqKey_up, lmqKey_down, lmqKey_insert, lmqKey_delete,
    lmqKey_home, lmqKey_end, lmqKey_pageUp, lmqKey_pageDown,
    lmqPointer_button = 81, /* any mouse button */
    /* gamepad d-pad and buttons */
    lmqController_left = 82, lmqController_right, lmqController_up, lmqController_down,
    lmqController_a = 86, lmqController_b, lmqController_x, lmqController_y,
    lmqController_l1 = 90, lmqController_l2, lmqController_l3,
    lmqController_r1, lmqController_r2, lmqController_r3,
    /* stick directions as buttons */
    lmqController_laxis_left = 96, lmqController_laxis_right, lmqController_laxis_up,
    lmqController_laxis_down, lmqController_raxis_left, lmqController_raxis_right,
    lmqController_raxis_up, lmqController_raxis_down,
    lmqController_start = 104, lmqController_select, lmqController_home,
    /* analog queries */
    lmqController_leftAnalog = 107, lmqController_rightAnalog,
    lmqController_leftTrigger, lmqController_rightTrigger,
    /* raw axes */
    lmqController_leftAnalogX = 111, lmqController_leftAnalogY,
    lmqController_rightAnalogX, lmqController_rightAnalogY,
    lmqIface_max = 115
} lmqInputIface;

typedef enum enLMQInputState {
    lmqInput_released = 1,
    lmqInput_pressed = 2,
    lmqInput_justPressed = 6,
    lmqInput_justReleased = 9,
    lmqInput_stateMask = 3,
    lmqInput_justMask = 12,
    lmqInput_curFrame = 15
} lmqInputState;

/* Gamepad ports run from 0 to LMQ_INPUT_MAX_PORTS - 1; higher ports are
   refused, and controllers in slots beyond them are not read. */
#define LMQ_INPUT_MAX_PORTS 32
/* Distance between the binding values of neighbouring ports: the number of
   gamepad inputs (82 to 114), so no two ports share a value. */
#define LMQ_INPUT_PORT_SPACING 33

/* A zeroed input context / free it (*ppCtx NULL afterwards). The framework
   context owns one; these are for tools and tests. */
LMQ_API lmqRV lmqInput_getNew(lmqInput** ppCtx);
LMQ_API lmqRV lmqInput_free(lmqInput** ppCtx);
/* Defaults: presses at most 300 ms apart count as a run, sticks and
   triggers act as buttons beyond 0.3; no keys, no bindings. */
LMQ_API lmqRV lmqInput_init(lmqInput* pCtx);
LMQ_API lmqRV lmqInput_clean(lmqInput* pCtx);
/* Longest gap in ms between presses that still counts them as one run (the
   count of lmq_getKeyState). */
LMQ_API lmqRV lmqInput_setMultiDelay(lmqInput* pCtx, unsigned int ms);
/* How far a stick or trigger must move (0 to 1) to press its button. */
LMQ_API lmqRV lmqInput_setAxisTrigger(lmqInput* pCtx, float val);
/* Advances every virtual key one step (lmq_isUpdating calls it): a press
   queued since the last step becomes just pressed, then pressed; a release
   just released, then released. */
LMQ_API lmqRV lmqInput_update(lmqInput* pCtx);
/* Drops every binding and puts the pointer at (0, 0); keys stay. */
LMQ_API lmqRV lmqInput_reset(lmqInput* pCtx);
/* The component forms of lmq_addVirtualKey, lmq_bindInput and
   lmq_bindGamepadInput (lumaq.h), with the same codes, not logged. */
LMQ_API lmqRV lmqInput_addVirtualKey(int* pHandle, lmqInput* pCtx);
LMQ_API lmqRV lmqInput_bindKey(lmqInput* pCtx, int handle, lmqInputIface key);
LMQ_API lmqRV lmqInput_bindButton(lmqInput* pCtx, int handle, lmqInputIface button, int port);
/* The pointer position in backbuffer pixels (the event pump sets it from
   every mouse motion, converted from window pixels). */
LMQ_API lmqRV lmqInput_setPointerPosition(lmqInput* pCtx, int x, int y);
LMQ_API lmqRV lmqInput_getPointerPosition(int* pX, int* pY, lmqInput* pCtx);
/* A stick's x and y, or a trigger's value in both, of a gamepad port (-1 to
   1; 0 for a port never seen); analog is lmqController_leftAnalog,
   _rightAnalog, _leftTrigger or _rightTrigger. */
LMQ_API lmqRV lmqInput_getGamepadAnalog(float* pX, float* pY, lmqInput* pCtx, int port, lmqInputIface analog);
/* Feeding input, as the event pump does (and as tests and replays may):
   an axis value with the stick-as-button presses it implies, and queued
   presses (lmqInput_justPressed) or releases (lmqInput_justReleased) of
   keys and gamepad buttons at a millisecond time stamp. */
LMQ_API lmqRV lmqInput_setGamepadAxis(lmqInput* pCtx, int port, lmqInputIface analogAxis, double val,
                                      unsigned int time);
LMQ_API lmqRV lmqInput_setKeyState(lmqInput* pCtx, lmqInputIface key, lmqInputState state, unsigned int time);
LMQ_API lmqRV lmqInput_setButtonState(lmqInput* pCtx, lmqInputIface button, int port, lmqInputState state,
                                      unsigned int time);
/* The component form of lmq_getKeyState. */
LMQ_API lmqRV lmqInput_getKeyState(lmqInputState* pState, int* pNum, lmqInput* pCtx, int handle);
/* Capture of the next input pressed (lmq_getLastPressed does all three):
   request starts it; getLastPressed answers LMQRV_OPERATION_NOT_ACTIVE
   without a capture, LMQRV_WAITING until a press, then LMQRV_OK with the
   input and ends it; getLastPort gives its port (-1 for keys) and keeps it
   running. */
LMQ_API lmqRV lmqInput_requestLastPressed(lmqInput* pCtx);
LMQ_API lmqRV lmqInput_getLastPressed(lmqInputIface* pIface, lmqInput* pCtx);
LMQ_API lmqRV lmqInput_getLastPort(int* pPort, lmqInput* pCtx);

LMQ_EXTERN_C_END

#endif
