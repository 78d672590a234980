/*
 * input: creates and binds the two virtual buttons and reads them once per
 * update step. The fullscreen toggle lives in memory only; it is never
 * written back to the configuration file.
 */
#include "input.h"

#include <Lumaq/lmqInput.h>
#include <Lumaq/lumaq.h>

#include "global.h"

lmqRV input_init(void) {
    lmqCtx* pCtx = pGame->pCtx;
    lmqRV rv = lmq_addVirtualKey(&pButton[BUTTON_FULLSCREEN].handle, pCtx);
    if (rv == LMQRV_OK) rv = lmq_addVirtualKey(&pButton[BUTTON_POINTER].handle, pCtx);
    if (rv == LMQRV_OK) rv = lmq_bindInput(pCtx, pButton[BUTTON_FULLSCREEN].handle, lmqKey_f12);
    if (rv == LMQRV_OK) rv = lmq_bindInput(pCtx, pButton[BUTTON_POINTER].handle, lmqPointer_button);
    return rv;
}

static lmqRV input_toggleFullscreen(void) {
    lmqRV rv;
    if (pConfig->flags & CFG_FULLSCREEN) {
        rv = lmq_setWindowed(pGame->pCtx);
        if (rv == LMQRV_OK) pConfig->flags &= ~CFG_FULLSCREEN;
    } else {
        rv = lmq_setFullscreen(pGame->pCtx);
        if (rv == LMQRV_OK) pConfig->flags |= CFG_FULLSCREEN;
    }
    return rv;
}

lmqRV input_updateButtons(void) {
    for (int i = 0; i < BUTTON_COUNT; i++) {
        lmqInputState state = lmqInput_released;
        lmqRV rv = lmq_getKeyState(&state, &pButton[i].num, pGame->pCtx, pButton[i].handle);
        if (rv != LMQRV_OK) return rv;
        pButton[i].state = (int)state;
    }
    if ((pButton[BUTTON_FULLSCREEN].state & lmqInput_justReleased) == lmqInput_justReleased)
        return input_toggleFullscreen();
    return LMQRV_OK;
}
