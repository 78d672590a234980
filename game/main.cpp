/*
 * main: the potion game's start-up, frame loop and shutdown. The framework
 * is driven from here alone: nothing is registered with it, the loop asks
 * it when to update and when to draw.
 */
#include <cstdlib>

#include <Lumaq/lmqAudio.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq/lumaq.h>

#include "assets.h"
#include "config.h"
#include "gamestate.h"
#include "global.h"
#include "input.h"

// Starts the framework and runs the game until the quit flag or an error. main allocates the
// global record, main_start sets everything up and requests the scene, and main_loop then repeats
// switch, events, updates and draws. The scene changes through nextState: main_switchState builds
// the requested one at the top of a pass, and sets curState and clears the request once gs_init
// has succeeded. Results travel up as lmqRV values and become the exit code.
static lmqRV main_switchState(void) {
    if (pGame->nextState == ST_NONE) return LMQRV_OK;
    if (pGame->nextState != ST_GAME) return LMQRV_INTERNAL_ERROR;
    lmqRV rv = gs_init();
    if (rv != LMQRV_OK) return rv;
    pGame->curState = pGame->nextState;
    pGame->nextState = ST_NONE;
    return LMQRV_OK;
}

static lmqRV main_updateSteps(lmqCtx* pCtx) {
    // The framework decides how many steps are due, so one pass of main_loop may run none or
    // several. Buttons and elapsed time are refreshed before gs_update, so the scene works with
    // the values of its own step.
    while (lmq_isUpdating(pCtx) == LMQRV_TRUE) {
        lmqRV rv = lmq_fpsCounterUpdateBegin(pCtx);
        if (rv == LMQRV_OK) rv = input_updateButtons();
        if (rv == LMQRV_OK) rv = lmq_getElapsedTime(&pGame->elapsed, pCtx);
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

lmqRV main_loop(void) {
    lmqCtx* pCtx = pGame->pCtx;
    for (;;) {
        if (lmq_didGetQuitFlag(pCtx) == LMQRV_TRUE) return LMQRV_OK;
        lmqRV rv = main_switchState();
        if (rv == LMQRV_OK) rv = lmq_handleEvents(pCtx);
        if (rv == LMQRV_OK) rv = main_updateSteps(pCtx);
        if (rv == LMQRV_OK) rv = main_drawSteps(pCtx);
        if (rv != LMQRV_OK) return rv;
        // main_switchState has cleared the request that built this scene, so a value here was set
        // during the pass. The old scene is freed now, and the new one is built at the top of the
        // next pass.
        if (pGame->nextState != ST_NONE) {
            if (pGame->curState != ST_GAME) return LMQRV_INTERNAL_ERROR;
            gs_free();
            pGame->curState = ST_NONE;
        }
    }
}

static lmqRV main_openWindow(lmqCtx* pCtx) {
    const int vsync = pConfig->flags & CFG_VSYNC;
    // Fullscreen uses the stored res, a window the stored width and height. The 160 by 120 game
    // area is fixed in both, and the gesture centre and the quadtree bounds are written for that
    // size.
    if (pConfig->flags & CFG_FULLSCREEN) return lmq_initGameFullScreen(pCtx, 160, 120, pConfig->res, 1, vsync);
    return lmq_initGameWindow(pCtx, 160, 120, pConfig->width, pConfig->height, 1, vsync);
}

// Everything after the context exists; the first failure is the exit code.
static lmqRV main_start(void) {
    lmqRV rv = lmq_init(pGame->pCtx, "organization", 12, "base", 4);
    // The order matters: the save is bound to the initialised context, and the loaded flags choose
    // the video backend before a window is opened.
    if (rv == LMQRV_OK) rv = config_load();
    if (rv == LMQRV_OK)
        rv = lmq_setVideoBackend(pGame->pCtx, (pConfig->flags & CFG_GL3) ? LMQ_VIDEO_GL3 : LMQ_VIDEO_SDL2);
    if (rv != LMQRV_OK) return rv;
    // A window that cannot be opened marks the configuration, so that the
    // next start falls back to the last settings that worked.
    if (main_openWindow(pGame->pCtx) != LMQRV_OK) return config_saveError();
    lmqCtx* pCtx = pGame->pCtx;
    rv = lmq_initAudio(pCtx, (lmqAudioQuality)pConfig->audio);
    if (rv == LMQRV_OK) rv = input_init();
    // Has to come before the FPS counter and the music, which take the spriteset and the song
    // index it stores.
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
    // Requested after the whole set-up has succeeded; the first pass of main_loop builds the
    // scene.
    pGame->nextState = ST_GAME;
    rv = lmq_playAudio(NULL, pCtx, pAudio->song, 1.0);
    if (rv != LMQRV_OK) return rv;
    return main_loop();
}

int main(void) {
    globalRecord* pRecord = (globalRecord*)calloc(1, sizeof(globalRecord));
    if (!pRecord) return LMQRV_ALLOC_FAILED;
    global_init(pRecord);
    lmqRV rv = lmq_getNew(&pGame->pCtx);
    if (rv == LMQRV_OK) rv = main_start();
    // Runs after failures too, which works because the record starts zeroed and pointers that were
    // not set are skipped. The record goes last, since pGame, pGlobal and the others point into
    // it.
    global_freeUserVar();
    if (pGame->pCtx) lmq_free(&pGame->pCtx);
    free(pRecord);
    return (int)rv;
}
