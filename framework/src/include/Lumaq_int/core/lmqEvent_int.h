/*
 * lmqEvent_int: the event context record and the pump's hidden helpers
 * (controller binding, SDL-to-interface conversion, the tick interval),
 * shared with the tests that drive them directly.
 */
#ifndef LMQ_EVENT_INT_H
#define LMQ_EVENT_INT_H

#include <SDL.h>

#include <Lumaq/core/lmqEvent_bkend.h>
#include <Lumaq/lmqInput.h>
#include <Lumaq/lmqLog.h>

LMQ_EXTERN_C_BEGIN

struct stLMQEvent {
    Uint32 accLastTime;            /* tick count at the last frame tick handled */
    SDL_Event accTimerEvent;       /* the prepared frame tick */
    SDL_GameController** pGamepads; /* one per slot; NULL = free slot */
    Sint32* pGamepadIDs;           /* joystick instance id per slot; -1 = free */
    Sint32 numControllers;         /* slots in both arrays */
};

lmqRV lmqEvent_bindAllControllers(lmqEvent* pCtx, lmqLog* pLog);
lmqRV lmqEvent_unbindAllControllers(lmqEvent* pCtx);
lmqRV lmqEvent_bindController(lmqEvent* pCtx, int index, lmqLog* pLog);
lmqRV lmqEvent_unbindController(lmqEvent* pCtx, SDL_JoystickID id, lmqLog* pLog);

/* Interface value of an SDL keycode or controller button; 0 when unmapped. */
lmqInputIface st_lmqEvent_convertSDLKey2LMQ(SDL_Keycode sym);
lmqInputIface st_lmqEvent_convertSDLButton2LMQ(Uint8 button);
lmqInputIface st_lmqEvent_convertSDLAxis2LMQ(Uint8 axis);

/* Milliseconds since the previous tick (wrap-safe, clamped to INT_MAX);
   the tick time becomes now. */
int lmqEvent_takeTickInterval(lmqEvent* pCtx, Uint32 now);

LMQ_EXTERN_C_END

#endif
