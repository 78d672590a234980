/*
 * main: the potion game's start-up, frame loop and shutdown. The framework
 * is driven from here alone: nothing is registered with it, the loop asks
 * it when to update and when to draw.
 */
#include <cstdio>
#include <cstdlib>

#include <Lumaq/lmqAudio.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq/lumaq.h>

#include "assets.h"
#include "config.h"
#include "gamestate.h"
#include "global.h"
#include "input.h"
#include "start.h"

static lmqRV main_switchState(void) {
    if (pGame->nextState == ST_NONE) return LMQRV_OK;
    if (pGame->nextState != ST_GAME) return LMQRV_INTERNAL_ERROR;
    // gs_init insists on nextState still being ST_GAME, so the request is cleared only after it
    // returns. If it fails, curState is left unchanged.
    lmqRV rv = gs_init();
    if (rv != LMQRV_OK) return rv;
    pGame->curState = pGame->nextState;
    pGame->nextState = ST_NONE;
    return LMQRV_OK;
}

// One pass of the main loop may run several update steps or none, as lmq_isUpdating decides.
// Buttons and elapsed time are refreshed before gs_update, so that the scene works with values of
// the current step.
static lmqRV main_updateSteps(lmqCtx* pCtx) {
    while (lmq_isUpdating(pCtx) == LMQRV_TRUE) {
        lmqRV rv = lmq_fpsCounterUpdateBegin(pCtx);
        if (rv == LMQRV_OK) rv = input_updateButtons();
        if (rv == LMQRV_OK) rv = lmq_getElapsedTime(&pGame->elapsed, pCtx);
        // gs_update would quietly return LMQRV_OK without a running scene; this check turns that
        // situation into an error that ends the loop.
        if (rv == LMQRV_OK && pGame->curState != ST_GAME) rv = LMQRV_INTERNAL_ERROR;
        if (rv == LMQRV_OK) rv = gs_update();
        if (rv == LMQRV_OK) rv = lmq_fpsCounterUpdateEnd(pCtx);
        if (rv != LMQRV_OK) return rv;
    }
    return LMQRV_OK;
}

static lmqRV main_drawSteps(lmqCtx* pCtx) {
    while (lmq_isDrawing(pCtx) == LMQRV_TRUE) {
        lmqRV rv = lmq_drawBegin(pCtx);
        if (rv == LMQRV_OK && pGame->curState != ST_GAME) rv = LMQRV_INTERNAL_ERROR;
        if (rv == LMQRV_OK) rv = gs_draw();
        if (rv == LMQRV_OK) rv = lmq_drawEnd(pCtx);
        if (rv != LMQRV_OK) return rv;
    }
    return LMQRV_OK;
}

// Returns LMQRV_OK only for the quit flag; any other return is an error that becomes the exit
// code.
lmqRV main_loop(void) {
    lmqCtx* pCtx = pGame->pCtx;
    for (;;) {
        if (lmq_didGetQuitFlag(pCtx) == LMQRV_TRUE) return LMQRV_OK;
        lmqRV rv = main_switchState();
        if (rv == LMQRV_OK) rv = lmq_handleEvents(pCtx);
        if (rv == LMQRV_OK) rv = main_updateSteps(pCtx);
        if (rv == LMQRV_OK) rv = main_drawSteps(pCtx);
        if (rv != LMQRV_OK) return rv;
        // A requested change tears the old scene down after the pass's last draw, so no step meets
        // a freed scene. The next pass then builds the new one in main_switchState.
        if (pGame->nextState != ST_NONE) {
            if (pGame->curState != ST_GAME) return LMQRV_INTERNAL_ERROR;
            gs_free();
            pGame->curState = ST_NONE;
        }
    }
}

// Everything after the context exists; the first failure is the exit code.
// `*pHasLog` tells whether the context's start-up (and so game.log) worked.
static lmqRV main_start(int* pHasLog) {
    lmqRV rv = lmq_init(pGame->pCtx, "organization", 12, "base", 4);
    *pHasLog = rv == LMQRV_OK;
    // The settings come before the backend and the window because both are chosen from
    // pConfig->flags.
    if (rv == LMQRV_OK) rv = config_load();
    if (rv == LMQRV_OK)
        rv = lmq_setVideoBackend(pGame->pCtx, (pConfig->flags & CFG_GL3) ? LMQ_VIDEO_GL3 : LMQ_VIDEO_SDL2);
    if (rv == LMQRV_OK) rv = start_openWindow();
    if (rv != LMQRV_OK) return rv;
    lmqCtx* pCtx = pGame->pCtx;
    rv = lmq_initAudio(pCtx, (lmqAudioQuality)pConfig->audio);
    if (rv == LMQRV_OK) rv = input_init();
    if (rv == LMQRV_OK) rv = assets_load();
    if (rv == LMQRV_OK) rv = global_initUserVar();
    if (rv == LMQRV_OK) rv = lmq_setBackground(pCtx, (int)0xff000000);
    if (rv == LMQRV_OK && pGfx->pSset8) {
        rv = lmq_initFPSCounter(pCtx, pGfx->pSset8, 0);
        if (rv == LMQRV_OK) rv = lmq_setFPSCounterPos(pCtx, 0, 0);
    }
    if (rv == LMQRV_OK) rv = lmq_setFPS(pCtx, pConfig->fps);
    if (rv == LMQRV_OK) rv = lmq_setStateFrameRate(pCtx, pConfig->fps, pConfig->fps);
    if (rv == LMQRV_OK) rv = lmq_hideFPSCounter(pCtx);
    if (rv != LMQRV_OK) return rv;
    // This only files the request. The scene is built by main_switchState in the first pass of
    // main_loop, so a bad map or object file surfaces as main_loop's result.
    pGame->nextState = ST_GAME;
    rv = lmq_playAudio(NULL, pCtx, pAudio->song, 1.0);
    if (rv != LMQRV_OK) return rv;
    return main_loop();
}

int main(void) {
    // Zeroing gives the starting state the rest relies on: both states are ST_NONE and the
    // pointers tested during shutdown are null, even if start-up stops early.
    globalRecord* pRecord = (globalRecord*)calloc(1, sizeof(globalRecord));
    if (!pRecord) {
        start_reportFailure(stderr, LMQRV_ALLOC_FAILED, 0);
        return LMQRV_ALLOC_FAILED;
    }
    // Must precede any use of pGame, pConfig and the other game-wide pointers, which are null
    // until they are aimed into the record.
    global_init(pRecord);
    int hasLog = 0;
    lmqRV rv = lmq_getNew(&pGame->pCtx);
    if (rv == LMQRV_OK) rv = main_start(&hasLog);
    // Asked before the context goes: it knows where its log is.
    if (rv != LMQRV_OK) start_reportFailure(stderr, rv, hasLog);
    // The scene's records go before the context they were made with.
    gs_free();
    global_freeUserVar();
    if (pGame->pCtx) lmq_free(&pGame->pCtx);
    // The record goes last, since pGame and pGlobal point into it and the calls above still read
    // them.
    free(pRecord);
    return (int)rv;
}
