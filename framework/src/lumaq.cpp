/*
 * lumaq: the context and every context-level call. The context owns all
 * framework objects; its calls check their guards (no context, not
 * initialised) silently and log every further failed check with this file's
 * location. Components are reached through their own calls only: the video
 * backend through the context's function table.
 */
#include <climits>
#include <cstdlib>
#include <cstring>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqCtx.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqUtils_int.h>
#include <Lumaq_int/lmqFPSCounter.h>
#include <Lumaq/lmqAccumulator.h>
#include <Lumaq/core/lmqEvent_bkend.h>
#include <Lumaq/core/lmqTimer_bkend.h>
#include <Lumaq/core/lmqAudio_bkend.h>
#include <Lumaq/core/lmqGifExporter_bkend.h>
#include <Lumaq_int/lmqGifExporter_int.h>
#if defined(LMQ_WITH_GL3)
#include "core/video/opengl3/lmqVideo_opengl3.h"
#endif

// Runs the whole framework through one lmqCtx: start-up and shutdown, events and input, the paced
// update and draw loop, window, textures, tiles, GIF capture and audio. A non-null pLog is what
// marks the context as initialised for the guards. Frame and update rates are set before the loop;
// lmq_handleEvents then fetches the pending steps, which lmq_isUpdating and lmq_isDrawing count
// down. The video object appears with the first resolution query or window set-up, and the camera
// with the window. A capture request only leaves a flag, which lmq_drawEnd serves once the frame
// is finished.
const int sizeofLMQCtx = (int)sizeof(lmqCtx);

/* ---- lifecycle, title and paths ---------------------------------------- */

#define LMQ_DASHES "--------------------------------------------------------------------------------"

/* The title checks that lmq_init runs before it touches anything, and that
   lmq_setTitle repeats: names need not be NUL-terminated, so an empty text
   is found with a bounded scan. */
static int lmq_isTitleValid(const char* pOrg, int orgLen, const char* pName, int nameLen) {
    // The pointer and length tests stand first, so the scans run only on a non-null text with a
    // positive bound. A name of length 3 whose first byte is NUL scans to 0 and is refused like a
    // missing one.
    return pOrg && orgLen > 0 && pName && nameLen > 0 && lmqUtils_strnlen(pOrg, orgLen) > 0 &&
           lmqUtils_strnlen(pName, nameLen) > 0;
}

// Declared ahead because lmq_clean releases the pool, while the pool's code stands further down
// with the other spriteset calls.
static void lmq_freeSpritesets(lmqSpriteset_genericArray* pPool);

// Fills the function table through which the video work goes. The GL3 case exists only in builds
// with LMQ_WITH_GL3; elsewhere that choice falls to the default and is refused, and the table is
// not touched.
static lmqRV lmq_loadBackendTable(lmqVideoFuncs* pFuncs, lmqVideoBackend bkend) {
    switch (bkend) {
        case LMQ_VIDEO_SDL2:
            return lmqVideo_SDL2_loadFunctions(pFuncs);
#if defined(LMQ_WITH_GL3)
        case LMQ_VIDEO_GL3:
            return lmqVideo_GL3_loadFunctions(pFuncs);
#endif
        default:
            /* listed choices without a backend in this library */
            return LMQRV_FUNCTION_NOT_IMPLEMENTED;
    }
}

// The caller's pointer must be NULL on entry, so a live context cannot be overwritten and lost.
// The new context is stored in it before the backend table is loaded, so if that last step fails
// the caller still holds a context and has to release it with lmq_free.
lmqRV lmq_getNew(lmqCtx** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    // The zero fill is relied on everywhere: a NULL pLog means not initialised, NULL members tell
    // lmq_clean that there is nothing to release, and the spriteset pool starts with no array and
    // both counts at 0.
    lmqCtx* pCtx = (lmqCtx*)calloc(1, sizeof(lmqCtx));
    if (!pCtx) return LMQRV_ALLOC_FAILED;
    *ppCtx = pCtx;
    return lmq_setVideoBackend(pCtx, LMQ_VIDEO_SDL2);
}

// Releases what the context owns before the context itself. The caller's pointer is set to NULL,
// so a second call with the same variable gets LMQRV_ARGUMENTS_BAD instead of freeing twice.
lmqRV lmq_free(lmqCtx** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmq_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

// Needs no log, so it can be called between lmq_getNew and lmq_init. Once pVideo exists the table
// must stay as it is, because that object was made by the current backend and would be handed to
// another backend's functions.
lmqRV lmq_setVideoBackend(lmqCtx* pCtx, lmqVideoBackend bkend) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pVideo) return LMQRV_ALREADY_INITIALIZED;
    // The cast to int makes the negative test work even where the compiler gives the enum an
    // unsigned type.
    if ((int)bkend < 0 || bkend >= LMQ_VIDEO_MAX) return LMQRV_ARGUMENTS_BAD;
    return lmq_loadBackendTable(&pCtx->videoFuncs, bkend);
}

/* A start-up step: from the executable path on, any failure cleans the
   whole context again before its code is returned. */
#define LMQ_INIT_STEP(expr)          \
    do {                             \
        lmqRV lmqStep_ = (expr);     \
        if (lmqStep_ != LMQRV_OK) {  \
            lmq_clean(pCtx);         \
            return lmqStep_;         \
        }                            \
    } while (0)

// Builds the context in a fixed order and undoes all of it on a failed step. The test for an
// existing log comes before the first step, so a repeated call is refused without cleaning the
// context that is already running. Failures are returned as codes, since for much of the sequence
// there is no working log to write to.
lmqRV lmq_init(lmqCtx* pCtx, const char* pOrg, int orgLen, const char* pName, int nameLen) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pLog) return LMQRV_ALREADY_INITIALIZED;
    /* Refused before anything is done: a bad title must not use up the
       process's one SDL start-up. */
    if (!lmq_isTitleValid(pOrg, orgLen, pName, nameLen)) return LMQRV_ARGUMENTS_BAD;
    LMQ_INIT_STEP(lmqPath_getRunningPath(&pCtx->pBinPath));
    // Remembers the length of the bare path, which lmq_getBinaryPath needs to cut the shared
    // string back.
    pCtx->binPathLen = pCtx->pBinPath->len;
    LMQ_INIT_STEP(lmqBackend_init());
    pCtx->isBackendInit = 1;
    LMQ_INIT_STEP(lmqLog_getNew(&pCtx->pLog));
    LMQ_INIT_STEP(lmqFPSCounter_getNew(&pCtx->pCounter));
    // Runs after the log object is created but before lmqLog_init, so both names and the save path
    // are in the context by the time the log is given it.
    LMQ_INIT_STEP(lmq_setTitle(pCtx, pOrg, orgLen, pName, nameLen));
    LMQ_INIT_STEP(lmqLog_init(pCtx->pLog, pCtx, lmqLog_debug));
    LMQ_INIT_STEP(LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "\n"));
    LMQ_INIT_STEP(LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, LMQ_DASHES "\n"));
    LMQ_INIT_STEP(LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "Initializing Lumaq...\n"));
    LMQ_INIT_STEP(lmqEvent_getNew(&pCtx->pEvent));
    LMQ_INIT_STEP(lmqEvent_init(pCtx->pEvent, pCtx));
    LMQ_INIT_STEP(lmqInput_getNew(&pCtx->pInput));
    LMQ_INIT_STEP(lmqInput_init(pCtx->pInput));
    LMQ_INIT_STEP(LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "Lumaq initialized!\n"));
    // Audio starts switched on; lmq_disableAudio has to be called before lmq_initAudio to change
    // that.
    pCtx->isAudioEnabled = 1;
    pCtx->doQuit = LMQRV_FALSE;
    // Texture indexes start at 0, so -1 cannot be mistaken for a loaded texture.
    pCtx->defaultTexture = -1;
    return LMQRV_OK;
}

// Also serves a half-built context, since lmq_init calls it after a failed step: members are
// tested before they are released. Results of the log lines and of the video release are dropped
// on purpose, because one failure must not stop the rest of the clean-up.
lmqRV lmq_clean(lmqCtx* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pLog) (void)LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "Finalizing Lumaq...\n");
    /* A running export borrows the title strings released next: let it end first. */
    if (pCtx->pGif) (void)lmqGif_waitExport(pCtx->pGif);
    if (pCtx->pGameOrg) lmqString_free(&pCtx->pGameOrg);
    if (pCtx->pGameTitle) lmqString_free(&pCtx->pGameTitle);
    if (pCtx->pSaveFilename) lmqString_free(&pCtx->pSaveFilename);
    if (pCtx->pBinPath) lmqString_free(&pCtx->pBinPath);
    // The test is on the table entry and not on pVideo: the entry is NULL when no backend was
    // loaded. The call is therefore also made when no video object was created, and its code is
    // ignored.
    if (pCtx->videoFuncs.lmqVideo_free) (void)pCtx->videoFuncs.lmqVideo_free(&pCtx->pVideo);
    if (pCtx->pCamera) lmqCamera_free(&pCtx->pCamera);
    lmq_freeSpritesets(&pCtx->pSpritesets);
    if (pCtx->pUpdateAcc) lmqAccumulator_free(&pCtx->pUpdateAcc);
    if (pCtx->pDrawAcc) lmqAccumulator_free(&pCtx->pDrawAcc);
    if (pCtx->pEvent) lmqEvent_free(&pCtx->pEvent);
    if (pCtx->pCounter) lmqFPSCounter_free(&pCtx->pCounter);
    if (pCtx->pInput) lmqInput_free(&pCtx->pInput);
    if (pCtx->pGif) lmqGif_free(&pCtx->pGif);
    // No test is needed here, as free accepts NULL.
    free(pCtx->pSsData);
    pCtx->pSsData = NULL;
    if (pCtx->pSsPath) lmqString_free(&pCtx->pSsPath);
    if (pCtx->pAudio) lmqAudio_free(&pCtx->pAudio);
    if (pCtx->pTimer) lmqTimer_free(&pCtx->pTimer);
    // The log goes last so that the closing lines can still be written after the other members are
    // gone.
    if (pCtx->pLog) {
        (void)LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "Lumaq finalized!\n");
        (void)LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, LMQ_DASHES "\n");
        (void)LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "\n");
        lmqLog_free(&pCtx->pLog);
    }
    return LMQRV_OK;
}

// Drops the two names and the save path together, so that a failed lmq_setTitle does not leave
// half a title in the context.
static void lmq_releaseTitle(lmqCtx* pCtx) {
    if (pCtx->pGameOrg) lmqString_free(&pCtx->pGameOrg);
    if (pCtx->pGameTitle) lmqString_free(&pCtx->pGameTitle);
    if (pCtx->pSaveFilename) lmqString_free(&pCtx->pSaveFilename);
}

// Takes the text up to its first NUL or up to len, whichever comes first: "abc", a NUL and three
// more bytes with len 7 are stored with length 3. If the set-up of the string fails, the string
// object stays in *ppStr and lmq_setTitle releases it.
static lmqRV lmq_copyText(lmqString** ppStr, const char* pText, int len) {
    LMQ_CHECK(lmqString_getNew(ppStr));
    return lmqString_init(*ppStr, pText, lmqUtils_strnlen(pText, len), 1);
}

// Stores organisation and title, then derives the save path. It does not ask for a log, because
// lmq_init calls it before the log is set up, so failures show up only in the returned code. A
// title can be set once; a second attempt gets LMQRV_TITLE_ALREADY_SET and changes nothing.
lmqRV lmq_setTitle(lmqCtx* pCtx, const char* pOrg, int orgLen, const char* pName, int nameLen) {
    if (!pCtx || !lmq_isTitleValid(pOrg, orgLen, pName, nameLen)) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pGameOrg || pCtx->pGameTitle) return LMQRV_TITLE_ALREADY_SET;
    lmqRV rv = lmq_copyText(&pCtx->pGameOrg, pOrg, orgLen);
    if (rv == LMQRV_OK) rv = lmq_copyText(&pCtx->pGameTitle, pName, nameLen);
    // From here on rv carries the first failure forward: later steps are skipped and the single
    // test below undoes the title. An old save path is released first, so the new one is built
    // into an empty pointer.
    if (rv == LMQRV_OK && pCtx->pSaveFilename) lmqString_free(&pCtx->pSaveFilename);
    if (rv == LMQRV_OK) rv = lmqPath_getLocalPath(&pCtx->pSaveFilename, pCtx);
    if (rv != LMQRV_OK) {
        lmq_releaseTitle(pCtx);
        return rv;
    }
    // Kept apart from the string so that lmq_setCapturePath can take just this prefix for each
    // capture.
    pCtx->saveFilenameLen = pCtx->pSaveFilename->len;
    return LMQRV_OK;
}

lmqRV lmq_getTitle(char** ppOrg, char** ppTitle, lmqCtx* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pLog) return LMQRV_NOT_INITIALIZED;
    LMQ_ASSERT_LOG(pCtx->pLog, ppOrg, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, ppTitle, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pGameOrg, LMQRV_TITLE_NOT_SET);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pGameTitle, LMQRV_TITLE_NOT_SET);
    LMQ_CHECK_LOG(pCtx->pLog, lmqString_getString(ppOrg, pCtx->pGameOrg));
    LMQ_CHECK_LOG(pCtx->pLog, lmqString_getString(ppTitle, pCtx->pGameTitle));
    return LMQRV_OK;
}

// Lends the context's own string, which the caller must not free. Its length is set back to the
// recorded one first, so if an earlier caller appended a file name, this caller gets the bare path
// again. The same step shortens the string under anyone still holding it from an earlier call.
lmqRV lmq_getBinaryPath(lmqString** ppStr, lmqCtx* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pLog) return LMQRV_NOT_INITIALIZED;
    LMQ_ASSERT_LOG(pCtx->pLog, ppStr, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK_LOG(pCtx->pLog, lmqString_setLength(pCtx->pBinPath, pCtx->binPathLen));
    *ppStr = pCtx->pBinPath;
    return LMQRV_OK;
}

// The pointer must be NULL on entry so that no string is overwritten. Bad arguments are refused
// without a log line, and the context does not have to be initialised for that check.
lmqRV lmq_getLocalPath(lmqString** ppLocalPath, lmqCtx* pCtx) {
    if (!ppLocalPath || *ppLocalPath || !pCtx) return LMQRV_ARGUMENTS_BAD;
    return lmqPath_getLocalPath(ppLocalPath, pCtx);
}

// Hands out the context's own log. It is freed by lmq_clean, so the pointer must not be used or
// released by the caller after that.
lmqRV lmq_getLogger(lmqLog** ppLog, lmqCtx* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pLog) return LMQRV_NOT_INITIALIZED;
    LMQ_ASSERT_LOG(pCtx->pLog, ppLog, LMQRV_ARGUMENTS_BAD);
    *ppLog = pCtx->pLog;
    return LMQRV_OK;
}

lmqRV lmq_initAll(void) { return LMQRV_FUNCTION_NOT_SUPPORTED; }

lmqRV lmq_setDefaultTexture(lmqCtx* pCtx, int index) {
    (void)pCtx;
    (void)index;
    return LMQRV_OK;
}

lmqRV lmq_drawLoadCachedTexture(lmqCtx* pCtx, int iTex) {
    (void)pCtx;
    (void)iTex;
    return LMQRV_OK;
}

lmqRV lmq_drawLoadTexture(lmqCtx* pCtx, stLMQTexture* pTex) {
    (void)pCtx;
    (void)pTex;
    return LMQRV_OK;
}

lmqRV lmq_issueFrame(lmqCtx* pCtx) {
    (void)pCtx;
    return LMQRV_OK;
}

lmqRV lmq_waitFrame(lmqCtx* pCtx) {
    (void)pCtx;
    return LMQRV_OK;
}


/* ---- events and input --------------------------------------------------- */

/* The two guards of every context call: silent, in this order. */
#define LMQ_CTX_GUARDS(pCtx)                                   \
    do {                                                       \
        if (!(pCtx)) return LMQRV_ARGUMENTS_BAD;               \
        if (!(pCtx)->pLog) return LMQRV_NOT_INITIALIZED;       \
    } while (0)

// Lends the event object made in lmq_init; the context keeps ownership and releases it in
// lmq_clean. lmq_getInput follows the same rule.
lmqRV lmq_getEventCtx(lmqEvent** ppEvent, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, ppEvent, LMQRV_ARGUMENTS_BAD);
    *ppEvent = pCtx->pEvent;
    return LMQRV_OK;
}

lmqRV lmq_getInput(lmqInput** ppInput, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, ppInput, LMQRV_ARGUMENTS_BAD);
    *ppInput = pCtx->pInput;
    return LMQRV_OK;
}

// The handle written here is what the bind calls and lmq_getKeyState take to name the virtual key,
// so a key has to be added before it can be bound or queried.
lmqRV lmq_addVirtualKey(int* pHandle, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pHandle, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pInput, LMQRV_INPUT_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqInput_addVirtualKey(pHandle, pCtx->pInput));
    return LMQRV_OK;
}

lmqRV lmq_bindInput(lmqCtx* pCtx, int handle, lmqInputIface key) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pInput, LMQRV_INPUT_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqInput_bindKey(pCtx->pInput, handle, key));
    return LMQRV_OK;
}

// Differs from lmq_bindInput only in the port, which tells apart gamepads that have the same
// buttons.
lmqRV lmq_bindGamepadInput(lmqCtx* pCtx, int handle, lmqInputIface button, int port) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pInput, LMQRV_INPUT_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqInput_bindButton(pCtx->pInput, handle, button, port));
    return LMQRV_OK;
}

lmqRV lmq_resetInput(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pInput, LMQRV_INPUT_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqInput_reset(pCtx->pInput));
    return LMQRV_OK;
}

// The two result pointers and the handle are not examined here but passed on to the input
// component; whatever it refuses is logged under this call's name.
lmqRV lmq_getKeyState(lmqInputState* pState, int* pNum, lmqCtx* pCtx, int handle) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pInput, LMQRV_INPUT_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqInput_getKeyState(pState, pNum, pCtx->pInput, handle));
    return LMQRV_OK;
}

/* A capture query: with no capture running one is started and the caller
   told to wait; waiting and success are normal answers and not logged. */
static lmqRV lmq_answerCapture(lmqCtx* pCtx, lmqRV rv, const char* pFunc) {
    // LMQRV_OPERATION_NOT_ACTIVE is the answer that no capture is running. The first query
    // therefore starts one and returns LMQRV_WAITING, and the caller repeats the query until it
    // gets another code. pFunc carries the public call's name, so log lines point to that call and
    // not to this helper.
    if (rv == LMQRV_OPERATION_NOT_ACTIVE) {
        LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqInput_requestLastPressed(pCtx->pInput));
        return LMQRV_WAITING;
    }
    if (rv != LMQRV_OK && rv != LMQRV_WAITING) (void)LMQ_LOG_ERROR_AS(pCtx->pLog, pFunc, rv);
    return rv;
}

// Meant to be polled, for example once per update on a key binding screen: LMQRV_WAITING means ask
// again, LMQRV_OK means that *pIface holds the answer.
lmqRV lmq_getLastPressed(lmqInputIface* pIface, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pIface, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pInput, LMQRV_INPUT_NOT_INITIALIZED);
    return lmq_answerCapture(pCtx, lmqInput_getLastPressed(pIface, pCtx->pInput), __func__);
}

lmqRV lmq_getLastPort(int* pPort, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pPort, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pInput, LMQRV_INPUT_NOT_INITIALIZED);
    return lmq_answerCapture(pCtx, lmqInput_getLastPort(pPort, pCtx->pInput), __func__);
}

/* ---- frame timing and loop --------------------------------------------- */

lmqRV lmq_setFPS(lmqCtx* pCtx, int fps) {
    // The timer is passed by address because this is the one place where the context gets it.
    // lmq_handleEvents waits on that timer, so a rate has to be set before the loop starts.
    LMQ_CTX_GUARDS(pCtx);
    return lmqTimer_init(&pCtx->pTimer, fps);
}

lmqRV lmq_setRawFPS(lmqCtx* pCtx, int fps) { return lmq_setFPS(pCtx, fps); }

// Frees both together, so the context does not end up with one of the pair.
static void lmq_releaseAccumulators(lmqCtx* pCtx) {
    if (pCtx->pUpdateAcc) lmqAccumulator_free(&pCtx->pUpdateAcc);
    if (pCtx->pDrawAcc) lmqAccumulator_free(&pCtx->pDrawAcc);
}

/* Creates the missing accumulators and rates both; a tenth of the update
   rate (at least one) may be caught up in a single fetch. */
static lmqRV lmq_rateAccumulators(lmqCtx* pCtx, int ups, int dps, const char* pFunc) {
    // Existing accumulators are kept and only get new rates, so the frame rate can be changed
    // while the loop is running.
    if (!pCtx->pUpdateAcc) LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqAccumulator_getNew(&pCtx->pUpdateAcc));
    if (!pCtx->pDrawAcc) LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqAccumulator_getNew(&pCtx->pDrawAcc));
    // With 60 updates per second up to 6 steps may be caught up at once; with 5 per second the
    // division gives 0 and the cap is raised to 1, as a cap of 0 would allow no step at all.
    int updateCap = ups / 10 > 0 ? ups / 10 : 1;
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqAccumulator_setFPS(pCtx->pUpdateAcc, ups, updateCap));
    // Drawing is capped at one frame per fetch: after a delay, repeating the draw would only show
    // the same state again.
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqAccumulator_setFPS(pCtx->pDrawAcc, dps, 1));
    return LMQRV_OK;
}

lmqRV lmq_setStateFrameRate(lmqCtx* pCtx, int ups, int dps) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, ups > 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, dps > 0, LMQRV_ARGUMENTS_BAD);
    lmqRV rv = lmq_rateAccumulators(pCtx, ups, dps, __func__);
    // A refused argument leaves the accumulators in place, with whatever rates they hold. After
    // other failures both are released, so that they exist as a pair: lmq_getStateFrameRate tests
    // only the update one before it reads both.
    if (rv != LMQRV_OK && rv != LMQRV_ARGUMENTS_BAD) lmq_releaseAccumulators(pCtx);
    return rv;
}

lmqRV lmq_getStateFrameRate(int* pUps, int* pDps, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pUps, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pDps, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pUpdateAcc, LMQRV_ACC_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_getFPS(pUps, pCtx->pUpdateAcc));
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_getFPS(pDps, pCtx->pDrawAcc));
    return LMQRV_OK;
}

lmqRV lmq_setQuitFlag(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    pCtx->doQuit = LMQRV_TRUE;
    return LMQRV_OK;
}

// The flag itself is the return value, so the same int can be LMQRV_TRUE, LMQRV_FALSE or a guard's
// error code. Callers should compare with LMQRV_TRUE.
lmqRV lmq_didGetQuitFlag(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    return pCtx->doQuit;
}

// Called once per turn of the main loop. It waits out the frame, queues a time event, works
// through the queue and only then fetches how many update and draw steps are due, so events
// handled in this turn come before the count. It relies on lmq_setFPS for the timer and on
// lmq_setStateFrameRate for both accumulators.
lmqRV lmq_handleEvents(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, lmqTimer_wait(pCtx->pTimer));
    LMQ_CHECK(lmqEvent_pushTimeEvent(pCtx->pEvent));
    LMQ_CHECK_LOG(pCtx->pLog, lmqEvent_processQueued(pCtx->pEvent, pCtx));
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_getFrames(&pCtx->updateFrames, pCtx->pUpdateAcc));
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_getFrames(&pCtx->drawFrames, pCtx->pDrawAcc));
    return LMQRV_OK;
}

// Meant as a loop condition: with 3 steps pending it returns LMQRV_TRUE three times and then
// LMQRV_FALSE. Before each step it works through queued events and advances the input once, so key
// states move in game steps and not in screen frames. Errors use the same return value, so the
// loop should compare with LMQRV_TRUE.
lmqRV lmq_isUpdating(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    if (pCtx->updateFrames <= 0) return LMQRV_FALSE;
    /* counted as taken even if what follows fails, so a failure cannot repeat the step */
    pCtx->updateFrames--;
    LMQ_CHECK_LOG(pCtx->pLog, lmqEvent_processQueued(pCtx->pEvent, pCtx));
    LMQ_CHECK_LOG(pCtx->pLog, lmqInput_update(pCtx->pInput));
    return LMQRV_TRUE;
}

// Counts down like lmq_isUpdating but leaves events and input alone, so drawing does not change
// what the next update sees.
lmqRV lmq_isDrawing(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    if (pCtx->drawFrames <= 0) return LMQRV_FALSE;
    pCtx->drawFrames--;
    return LMQRV_TRUE;
}

// Yields the fixed length of one update step, not the real time since the last one, so movement
// computed from it is the same on fast and slow machines. It needs lmq_setStateFrameRate first,
// and it logs under the name of the public call.
static lmqRV lmq_currentStepMs(int* pMs, lmqCtx* pCtx, const char* pFunc) {
    LMQ_ASSERT_LOG_AS(pCtx->pLog, pFunc, pCtx->pUpdateAcc, LMQRV_ACC_NOT_INITIALIZED);
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqAccumulator_getDelay(pMs, pCtx->pUpdateAcc));
    return LMQRV_OK;
}

lmqRV lmq_getElapsedTime(int* pElapsed, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pElapsed, LMQRV_ARGUMENTS_BAD);
    return lmq_currentStepMs(pElapsed, pCtx, __func__);
}

lmqRV lmq_getElapsedTimef(float* pElapsed, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pElapsed, LMQRV_ARGUMENTS_BAD);
    int ms = 0;
    // The helper has already logged a failure, so it is only passed on. Steps are whole
    // milliseconds: 16 ms become 0.016 seconds here.
    LMQ_CHECK(lmq_currentStepMs(&ms, pCtx, __func__));
    *pElapsed = (float)ms / 1000.0f;
    return LMQRV_OK;
}

lmqRV lmq_getElapsedTimed(double* pElapsed, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pElapsed, LMQRV_ARGUMENTS_BAD);
    int ms = 0;
    LMQ_CHECK(lmq_currentStepMs(&ms, pCtx, __func__));
    *pElapsed = (double)ms / 1000.0;
    return LMQRV_OK;
}

// Adds elapsed milliseconds to both accumulators. Both are tested before either is advanced, so a
// missing one cannot let updates and draws drift apart.
lmqRV lmq_updateAccumulators(lmqCtx* pCtx, int ms) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, ms > 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pUpdateAcc, LMQRV_ACC_NOT_INITIALIZED);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pDrawAcc, LMQRV_ACC_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_update(pCtx->pUpdateAcc, ms));
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_update(pCtx->pDrawAcc, ms));
    return LMQRV_OK;
}

/* ---- window, resolution and textures ----------------------------------- */

/* The first resolution query or window set-up creates the video object,
   which fixes the backend choice. */
static lmqRV lmq_ensureVideo(lmqCtx* pCtx) {
    if (pCtx->pVideo) return LMQRV_OK;
    // An empty entry means that no backend table was loaded, so the call is refused rather than
    // made through a NULL function pointer.
    if (!pCtx->videoFuncs.lmqVideo_init) return LMQRV_FUNCTION_NOT_IMPLEMENTED;
    return pCtx->videoFuncs.lmqVideo_init(&pCtx->pVideo, pCtx->pLog);
}

/* A camera the size of the backbuffer; one that exists already refuses. */
static lmqRV lmq_createCamera(lmqCtx* pCtx, int bufWidth, int bufHeight, const char* pFunc) {
    // The object is stored in the context before it is set up, so lmq_clean releases it even if
    // the set-up fails.
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqCamera_getNew(&pCtx->pCamera));
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqCamera_init(pCtx->pCamera, pCtx, bufWidth, bufHeight));
    return LMQRV_OK;
}

// Creates the video object when needed, so resolutions can be listed before any window is open.
// Indexes for lmq_getResolution, lmq_setResolution and lmq_initGameFullScreen are chosen from this
// list, so this call comes first.
lmqRV lmq_queryResolutions(int* pCount, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pCount, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK_LOG(pCtx->pLog, lmq_ensureVideo(pCtx));
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_countResolutions(pCount, pCtx->pVideo));
    return LMQRV_OK;
}

lmqRV lmq_getResolution(int* pWidth, int* pHeight, int* pRefRate, lmqCtx* pCtx, int index) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pWidth, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pHeight, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pRefRate, LMQRV_ARGUMENTS_BAD);
    // Unlike lmq_queryResolutions this does not create the video object, and the range of the
    // index is left for the backend to judge.
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_getResolution(pWidth, pHeight, pRefRate, pCtx->pVideo, index));
    return LMQRV_OK;
}

// Opens the window first and then makes the camera. The camera takes the backbuffer's size, not
// the window's: a 1280x720 window with a 320x180 backbuffer gets a 320x180 camera. Only the window
// size is checked here; the backbuffer size goes on to the backend and the camera as given.
lmqRV lmq_initGameWindow(lmqCtx* pCtx, int bufWidth, int bufHeight, int wndWidth, int wndHeight,
                         int isUserResizable, int useVsync) {
    LMQ_CTX_GUARDS(pCtx);
    lmqLog* pLog = pCtx->pLog;
    LMQ_ASSERT_LOG(pLog, wndWidth > 0, LMQRV_INVALID_WIDTH);
    LMQ_ASSERT_LOG(pLog, wndHeight > 0, LMQRV_INVALID_HEIGHT);
    // lmq_getTitle insists on both result pointers, so the organisation is fetched too although
    // only the title goes to the backend.
    char* pOrg = NULL;
    char* pTitle = NULL;
    LMQ_CHECK_LOG(pLog, lmq_getTitle(&pOrg, &pTitle, pCtx));
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Initializing window to %ix%i (backbuffer: %ix%i)\n", wndWidth,
                               wndHeight, bufWidth, bufHeight));
    LMQ_CHECK_LOG(pLog, lmq_ensureVideo(pCtx));
    LMQ_CHECK_LOG(pLog, pCtx->videoFuncs.lmqVideo_initWindow(pCtx->pVideo, wndWidth, wndHeight, bufWidth, bufHeight,
                                                             pTitle, isUserResizable, useVsync));
    LMQ_CHECK(lmq_createCamera(pCtx, bufWidth, bufHeight, __func__));
    return LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Window initialized!\n");
}

// Follows lmq_initGameWindow, but the screen size comes from a resolution index. Only negative
// indexes are refused here; the upper end is left to the backend.
lmqRV lmq_initGameFullScreen(lmqCtx* pCtx, int bufWidth, int bufHeight, int resIndex, int isUserResizable,
                             int useVsync) {
    LMQ_CTX_GUARDS(pCtx);
    lmqLog* pLog = pCtx->pLog;
    LMQ_ASSERT_LOG(pLog, resIndex >= 0, LMQRV_ARGUMENTS_BAD);
    char* pOrg = NULL;
    char* pTitle = NULL;
    LMQ_CHECK_LOG(pLog, lmq_getTitle(&pOrg, &pTitle, pCtx));
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Initializing window in fullscreen mode (backbuffer: %ix%i)\n",
                               bufWidth, bufHeight));
    LMQ_CHECK_LOG(pLog, lmq_ensureVideo(pCtx));
    LMQ_CHECK_LOG(pLog, pCtx->videoFuncs.lmqVideo_initWindowFullscreen(pCtx->pVideo, resIndex, bufWidth, bufHeight,
                                                                       pTitle, isUserResizable, useVsync));
    LMQ_CHECK(lmq_createCamera(pCtx, bufWidth, bufHeight, __func__));
    return LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Window initialized!\n");
}

/* Window changes need the video object; the backend checks for the window. */
#define LMQ_VIDEO_GUARD(pCtx) LMQ_ASSERT_LOG((pCtx)->pLog, (pCtx)->pVideo, LMQRV_BACKBUFFER_NOT_INITIALIZED)

// This and the following window calls share one pattern: without a video object they log and
// return LMQRV_BACKBUFFER_NOT_INITIALIZED, otherwise the values go to the backend unchecked and
// its failure is logged here.
lmqRV lmq_setDimensions(lmqCtx* pCtx, int width, int height) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_VIDEO_GUARD(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_setDimensions(pCtx->pVideo, width, height));
    return LMQRV_OK;
}

lmqRV lmq_setFullscreen(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_VIDEO_GUARD(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_setFullscreen(pCtx->pVideo));
    return LMQRV_OK;
}

lmqRV lmq_setWindowed(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_VIDEO_GUARD(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_setWindowed(pCtx->pVideo));
    return LMQRV_OK;
}

lmqRV lmq_setResolution(lmqCtx* pCtx, int resIndex) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_VIDEO_GUARD(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_setResolution(pCtx->pVideo, resIndex));
    return LMQRV_OK;
}

lmqRV lmq_setBackground(lmqCtx* pCtx, int color) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_VIDEO_GUARD(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_setBackgroundColor(pCtx->pVideo, color));
    return LMQRV_OK;
}

lmqRV lmq_getBackbufferDimensions(int* pWidth, int* pHeight, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pWidth, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pHeight, LMQRV_ARGUMENTS_BAD);
    LMQ_VIDEO_GUARD(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_getBackbufferDimensions(pWidth, pHeight, pCtx->pVideo));
    return LMQRV_OK;
}

// The two pointers are both input and output: the caller fills in a window position, and the
// backend overwrites it with the matching backbuffer position.
lmqRV lmq_windowToBackbuffer(int* pX, int* pY, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pX, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pY, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_windowToBackbuffer(pX, pY, pCtx->pVideo));
    return LMQRV_OK;
}

/* Open, decode, look up: the file never outlives the call. */
static lmqRV lmq_loadTextureFile(int* pIndex, int* pWidth, int* pHeight, lmqCtx* pCtx, lmqFile* pFile,
                                 const char* pFilename, int filenameLen, int colorKey, const char* pFunc) {
    lmqLog* pLog = pCtx->pLog;
    stLMQTexture* pTex = NULL;
    LMQ_CHECK_LOG_AS(pLog, pFunc, lmqFile_openAsset(pFile, pCtx, pFilename, filenameLen, 0));
    LMQ_CHECK_LOG_AS(pLog, pFunc, pCtx->videoFuncs.lmqVideo_loadTexture(pIndex, pCtx->pVideo, pFile, colorKey));
    // The lookup and the size query serve only the caller's log line; the index that later calls
    // need is already in *pIndex.
    LMQ_CHECK_LOG_AS(pLog, pFunc, pCtx->videoFuncs.lmqVideo_getTexture(&pTex, pCtx->pVideo, *pIndex, pLog));
    LMQ_CHECK_LOG_AS(pLog, pFunc, pCtx->videoFuncs.lmqVideo_getTextureDimensions(pWidth, pHeight, pTex));
    return LMQRV_OK;
}

// The file object is created here and the work done in a helper, so the helper can return at any
// failing step and the single release below still runs. Arguments are checked before the first
// progress line, because that line already uses the name and its length.
lmqRV lmq_loadTexture(int* pIndex, lmqCtx* pCtx, const char* pFilename, int filenameLen, int colorKey) {
    LMQ_CTX_GUARDS(pCtx);
    lmqLog* pLog = pCtx->pLog;
    LMQ_ASSERT_LOG(pLog, pIndex, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pFilename, LMQRV_ARGUMENTS_BAD);
    /* a negative length would make the log read past the name */
    LMQ_ASSERT_LOG(pLog, filenameLen >= 1, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Loading texture \"%*s\"\n", filenameLen, pFilename));
    lmqFile* pFile = NULL;
    LMQ_CHECK_LOG(pLog, lmqFile_getNew(&pFile));
    int width = 0;
    int height = 0;
    lmqRV rv = lmq_loadTextureFile(pIndex, &width, &height, pCtx, pFile, pFilename, filenameLen, colorKey, __func__);
    if (rv == LMQRV_OK) {
        rv = LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Texture \"%*s\" loaded (w=%i, h=%i) at index %i!\n", filenameLen,
                              pFilename, width, height, *pIndex);
    }
    // The result of the release is ignored, so the caller gets the outcome of the load itself.
    lmqFile_free(&pFile);
    return rv;
}

lmqRV lmq_getTexture(stLMQTexture** ppTex, lmqCtx* pCtx, int index) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, ppTex, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, index >= 0, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_getTexture(ppTex, pCtx->pVideo, index, pCtx->pLog));
    return LMQRV_OK;
}

// Asks the texture directly, so no video object is passed. The two result pointers are not tested
// here.
lmqRV lmq_getTextureDimensions(int* pWidth, int* pHeight, lmqCtx* pCtx, stLMQTexture* pTex) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pTex, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_getTextureDimensions(pWidth, pHeight, pTex));
    return LMQRV_OK;
}


/* ---- spritesets ---------------------------------------------------------- */

/* One pool slot more with its zeroed spriteset; a failure leaves the pool as it was. */
static lmqRV lmq_growSpritesets(lmqSpriteset_genericArray* pPool) {
    // Both allocations are made before the pool is touched, which is what keeps it intact on
    // failure: if the array cannot be had, the new spriteset is given back.
    lmqSpriteset* pNew = NULL;
    LMQ_CHECK(lmqSpriteset_getNew(&pNew));
    lmqSpriteset** pArr = (lmqSpriteset**)calloc((size_t)pPool->len + 1, sizeof(lmqSpriteset*));
    if (!pArr) {
        lmqSpriteset_free(&pNew);
        return LMQRV_ALLOC_FAILED;
    }
    // Only the pointers move to the bigger array. The spritesets stay where they are, so those
    // already handed to callers remain valid as the pool grows.
    for (int i = 0; i < pPool->len; i++) pArr[i] = pPool->arr[i];
    pArr[pPool->len] = pNew;
    free(pPool->arr);
    pPool->arr = pArr;
    pPool->len++;
    return LMQRV_OK;
}

// Runs to len and not to used, as the last slot may hold a spriteset whose set-up failed and which
// was not handed out. Spritesets that callers still hold are freed as well. Both counts return to
// 0 to match the missing array.
static void lmq_freeSpritesets(lmqSpriteset_genericArray* pPool) {
    for (int i = 0; i < pPool->len; i++) {
        if (pPool->arr[i]) lmqSpriteset_free(&pPool->arr[i]);
    }
    free(pPool->arr);
    pPool->arr = NULL;
    pPool->len = 0;
    pPool->used = 0;
}

// The pool owns the spriteset it returns, so callers must not free it. used counts those handed
// out and does not exceed len, the number of slots.
lmqRV lmq_createSpritesetCached(lmqSpriteset** ppSset, lmqCtx* pCtx, int index, int tileWidth, int tileHeight) {
    LMQ_CTX_GUARDS(pCtx);
    lmqLog* pLog = pCtx->pLog;
    LMQ_ASSERT_LOG(pLog, ppSset, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Creating %ix%i spriteset for texture %i\n", tileWidth, tileHeight,
                               index));
    lmqSpriteset_genericArray* pPool = &pCtx->pSpritesets;
    // With 2 slots both used, the pool grows to 3 and slot 2 is set up. If that set-up fails, used
    // stays 2 while len is 3, so the next call skips the growth and tries slot 2 again.
    if (pPool->used == pPool->len) LMQ_CHECK_LOG(pLog, lmq_growSpritesets(pPool));
    /* a failed set-up keeps the element unhanded for the next call */
    lmqSpriteset* pSset = pPool->arr[pPool->used];
    LMQ_CHECK_LOG(pLog, lmqSpriteset_initCached(pSset, pCtx, index, tileWidth, tileHeight));
    pPool->used++;
    *ppSset = pSset;
    return LMQRV_OK;
}


/* ---- camera --------------------------------------------------------------- */

lmqRV lmq_getCamera(lmqCamera** ppCam, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, ppCam, LMQRV_ARGUMENTS_BAD);
    // There is no camera until a window set-up has succeeded in making one; the other camera calls
    // test the same thing.
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pCamera, LMQRV_CAMERA_NOT_INITIALIZED);
    *ppCam = pCtx->pCamera;
    return LMQRV_OK;
}

lmqRV lmq_getCameraPosition(int* pX, int* pY, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pX && pY, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pCamera, LMQRV_CAMERA_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqCamera_getPosition(pX, pY, pCtx->pCamera));
    return LMQRV_OK;
}

lmqRV lmq_getCameraDimensions(int* pWidth, int* pHeight, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pWidth && pHeight, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pCamera, LMQRV_CAMERA_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqCamera_getDimensions(pWidth, pHeight, pCtx->pCamera));
    return LMQRV_OK;
}

lmqRV lmq_isSpriteInsideCamera(lmqCtx* pCtx, lmqSprite* pSpr) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pSpr, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pCamera, LMQRV_CAMERA_NOT_INITIALIZED);
    /* The answer is a predicate (or the sprite's own code): not a failure of this call. */
    return lmqCamera_isSpriteInside(pCtx->pCamera, pSpr);
}


/* ---- frame drawing ------------------------------------------------------- */

lmqRV lmq_drawBegin(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_VIDEO_GUARD(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, lmqFPSCounter_initDraw(pCtx->pCounter));
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_drawBegin(pCtx->pVideo));
    return LMQRV_OK;
}

// Draws at backbuffer coordinates: the camera is not subtracted here, so callers working in world
// coordinates have to do that themselves, unlike with lmq_drawRect.
lmqRV lmq_drawTile(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pSset, LMQRV_ARGUMENTS_BAD);
    LMQ_VIDEO_GUARD(pCtx);
    // A negative tile means an empty cell and counts as success. The test comes after the guards,
    // so a missing spriteset or video object is still reported for it.
    if (tile < 0) return LMQRV_OK;
    /* backends may scale by the flag itself: hand them 0 or 1 only */
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_drawTile(pCtx->pVideo, pSset, x, y, tile, isFlipped != 0));
    return LMQRV_OK;
}

// Takes world coordinates and subtracts the camera position, so it needs a camera as well as the
// video object. A rectangle at x 100 with the camera at x 40 is drawn at 60.
lmqRV lmq_drawRect(lmqCtx* pCtx, int x, int y, int width, int height, unsigned char red, unsigned char green,
                   unsigned char blue) {
    LMQ_CTX_GUARDS(pCtx);
    lmqLog* pLog = pCtx->pLog;
    LMQ_ASSERT_LOG(pLog, width > 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, height > 0, LMQRV_ARGUMENTS_BAD);
    LMQ_VIDEO_GUARD(pCtx);
    int camX = 0;
    int camY = 0;
    LMQ_CHECK_LOG(pLog, lmq_getCameraPosition(&camX, &camY, pCtx));
    // Computed in long long because the difference of two ints may not fit an int, and signed
    // overflow is undefined.
    long long screenX = (long long)x - camX;
    long long screenY = (long long)y - camY;
    /* a rectangle shifted out of int range lies far outside the backbuffer */
    if (screenX < INT_MIN || screenX > INT_MAX || screenY < INT_MIN || screenY > INT_MAX) return LMQRV_OK;
    // Packs an opaque colour with alpha in the top byte: red 255, green 128 and blue 0 give
    // 0xffff8000. The work is done unsigned, as the top byte reaches the sign bit of an int.
    unsigned int color = 0xff000000u | ((unsigned int)red << 16) | ((unsigned int)green << 8) | (unsigned int)blue;
    LMQ_CHECK_LOG(pLog, pCtx->videoFuncs.lmqVideo_drawRectangle(pCtx->pVideo, (int)screenX, (int)screenY, width,
                                                                height, (int)color));
    return LMQRV_OK;
}

/* How long ago the previous frame ended, kept for diagnostics. */
static void lmq_stampDraw(lmqCtx* pCtx) {
    unsigned int now = 0;
    // The stamp is only informative, so a failing clock leaves the old values and does not fail
    // the frame.
    if (lmqTimer_getCurTimeMs(&now) != LMQRV_OK) return;
    // A last time of 0 means that no frame was stamped yet, so there is nothing to measure.
    // Unsigned subtraction stays right when the clock wraps: from 0xfffffff0 to 0x10 gives 32 ms.
    if (pCtx->lastDrawnTime != 0) pCtx->lastDrawElapsed = now - pCtx->lastDrawnTime;
    pCtx->lastDrawnTime = now;
}

// Declared ahead because lmq_drawEnd uses it before the capture code below defines it.
static lmqRV lmq_serveCapture(lmqCtx* pCtx, const char* pFunc);

lmqRV lmq_drawEnd(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_VIDEO_GUARD(pCtx);
    // Drawn before the backend finishes the frame, so that the counter is part of it and also
    // shows up in captures.
    if (pCtx->showFPS) LMQ_CHECK_LOG(pCtx->pLog, lmqFPSCounter_draw(pCtx->pCounter, pCtx));
    LMQ_CHECK_LOG(pCtx->pLog, pCtx->videoFuncs.lmqVideo_drawEnd(pCtx->pVideo));
    lmq_stampDraw(pCtx);
    if (!pCtx->takeSnapshot) return LMQRV_OK;
    // Served only after the backend has ended the frame, so the capture holds everything drawn in
    // it. A failing capture is returned from lmq_drawEnd although the frame itself was shown.
    return lmq_serveCapture(pCtx, __func__);
}


/* ---- capture ------------------------------------------------------------- */

/* The read-back delivers the top row first, while the exporter stores the
   first row of a frame file as the bottom row of the image: turning the rows
   over here makes the GIF show the backbuffer the right way up. */
static lmqRV lmq_turnRowsOver(lmqCtx* pCtx, int len, const char* pFunc) {
    int width = 0;
    int height = 0;
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, pCtx->videoFuncs.lmqVideo_getBackbufferDimensions(&width, &height, pCtx->pVideo));
    // With one row there is nothing to turn over. A length that does not divide evenly by the
    // height gives no usable row size, so the data is left as it is and the capture goes on.
    if (height <= 1 || len % height != 0) return LMQRV_OK;
    size_t rowBytes = (size_t)(len / height);
    unsigned char* pTop = pCtx->pSsData;
    unsigned char* pBottom = pCtx->pSsData + (size_t)(height - 1) * rowBytes;
    /* swapped through a small buffer: whole-block copies, not byte moves */
    unsigned char piece[256];
    // The two pointers walk towards each other and stop when they meet. With 48 bytes and 3 rows
    // of 16, the rows at offsets 0 and 32 are swapped and the middle one stays. The rows are
    // distinct while the loop runs, so memcpy never gets overlapping blocks.
    for (; pTop < pBottom; pTop += rowBytes, pBottom -= rowBytes) {
        for (size_t i = 0; i < rowBytes; i += sizeof(piece)) {
            // The last piece of a row is shorter: a row of 600 bytes is swapped as 256, 256 and
            // 88.
            size_t n = rowBytes - i < sizeof(piece) ? rowBytes - i : sizeof(piece);
            memcpy(piece, pTop + i, n);
            memcpy(pTop + i, pBottom + i, n);
            memcpy(pBottom + i, piece, n);
        }
    }
    return LMQRV_OK;
}

/* Counted in draw-step lengths, so a recording stores a fixed number of
   frames whatever the real frame times were. The rest stops at 0 rather
   than running below it, where a huge negative time would wrap around. */
static lmqRV lmq_exportWhenRecorded(lmqCtx* pCtx, const char* pFunc) {
    int stepMs = 0;
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqAccumulator_getDelay(&stepMs, pCtx->pDrawAcc));
    // With 50 ms asked for and steps of 16 ms the rest goes 34, 18, 2, 0, so the fourth stored
    // frame starts the export.
    pCtx->animationTime = pCtx->animationTime > stepMs ? pCtx->animationTime - stepMs : 0;
    if (pCtx->animationTime > 0) return LMQRV_OK;
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqGif_exportAnimation(pCtx->pGif, pCtx->pSsPath));
    // Both flags are cleared only once the export was accepted. If it was refused they stay set,
    // and the next finished frame is stored and the export tried again.
    pCtx->takeSnapshot = 0;
    pCtx->isAnimation = 0;
    return LMQRV_OK;
}

static lmqRV lmq_exportStill(lmqCtx* pCtx, const char* pFunc) {
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqGif_exportImage(pCtx->pGif, pCtx->pSsPath));
    pCtx->takeSnapshot = 0;
    return LMQRV_OK;
}

/* Stores the presented frame; a failure leaves the capture pending, so the
   next finished frame tries again. A still whose frame is already stored
   only tries its export again: another frame would make it an animation. */
static lmqRV lmq_serveCapture(lmqCtx* pCtx, const char* pFunc) {
    if (!pCtx->isAnimation && pCtx->pGif->frameCount == 1) return lmq_exportStill(pCtx, pFunc);
    // len goes in as the size of the buffer; the value after the call is what the row turning and
    // the exporter work with.
    int len = pCtx->ssDataLen;
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, pCtx->videoFuncs.lmqVideo_getBackbufferData(pCtx->pSsData, &len, pCtx->pVideo));
    // Has to happen before the frame is stored, since the exporter takes the rows in the order
    // found in the buffer.
    LMQ_CHECK(lmq_turnRowsOver(pCtx, len, pFunc));
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqGif_storeFrame(pCtx->pGif, pCtx->pSsData, len));
    if (pCtx->isAnimation) return lmq_exportWhenRecorded(pCtx, pFunc);
    return lmq_exportStill(pCtx, pFunc);
}

/* The read-back buffer only grows; a failed growth keeps the old one. */
static lmqRV lmq_reserveCaptureBuffer(lmqCtx* pCtx, int len, const char* pFunc) {
    if (pCtx->ssDataLen >= len) return LMQRV_OK;
    // The new block is allocated before the old one is freed, so buffer and length still match
    // after a failure. The old contents are not copied, because a frame is read back afresh before
    // the buffer is used.
    unsigned char* pData = (unsigned char*)malloc((size_t)len);
    LMQ_ASSERT_LOG_AS(pCtx->pLog, pFunc, pData, LMQRV_ALLOC_FAILED);
    free(pCtx->pSsData);
    pCtx->pSsData = pData;
    pCtx->ssDataLen = len;
    return LMQRV_OK;
}

// Stores the output path, reusing the string object of earlier requests. With useLocalPath the
// save path is put in front and nothing is inserted between the two: "dir/" and "shot.gif" become
// "dir/shot.gif". The prefix is set anew for each request, so names of earlier captures do not
// pile up.
static lmqRV lmq_setCapturePath(lmqCtx* pCtx, const char* pFilepath, int len, int useLocalPath, const char* pFunc) {
    if (!pCtx->pSsPath) LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqString_getNew(&pCtx->pSsPath));
    if (!useLocalPath) {
        LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqString_init(pCtx->pSsPath, pFilepath, len, 1));
        return LMQRV_OK;
    }
    LMQ_ASSERT_LOG_AS(pCtx->pLog, pFunc, pCtx->pSaveFilename, LMQRV_TITLE_NOT_SET);
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc,
                     lmqString_init(pCtx->pSsPath, pCtx->pSaveFilename->self, pCtx->saveFilenameLen, 1));
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, lmqString_concat(pCtx->pSsPath, pFilepath, len));
    return LMQRV_OK;
}

/* The read-back buffer and the output path of a request, then pending. */
static lmqRV lmq_prepareCapture(lmqCtx* pCtx, const char* pFilepath, int len, int useLocalPath, const char* pFunc) {
    int frameLen = 0;
    // Called without a buffer, the backend only reports how many bytes a frame takes.
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, pCtx->videoFuncs.lmqVideo_getBackbufferData(NULL, &frameLen, pCtx->pVideo));
    LMQ_CHECK(lmq_reserveCaptureBuffer(pCtx, frameLen, pFunc));
    LMQ_CHECK(lmq_setCapturePath(pCtx, pFilepath, len, useLocalPath, pFunc));
    // Set last, so lmq_drawEnd cannot start on a request whose buffer or path is not ready.
    pCtx->takeSnapshot = 1;
    return LMQRV_OK;
}

// Only prepares the capture; the picture is taken when the next lmq_drawEnd finishes a frame. One
// request can be pending at a time, and another gets LMQRV_OPERATION_ACTIVE until the first is
// exported. The GIF object is made on the first request and kept for later ones.
lmqRV lmq_snapshot(lmqCtx* pCtx, const char* pFilepath, int len, int useLocalPath) {
    LMQ_CTX_GUARDS(pCtx);
    lmqLog* pLog = pCtx->pLog;
    LMQ_ASSERT_LOG(pLog, pFilepath, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, len > 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, lmqGif_isSupported() == LMQRV_TRUE, LMQRV_FUNCTION_NOT_SUPPORTED);
    LMQ_ASSERT_LOG(pLog, !pCtx->takeSnapshot, LMQRV_OPERATION_ACTIVE);
    if (!pCtx->pGif) LMQ_CHECK_LOG(pLog, lmqGif_getNew(&pCtx->pGif));
    int width = 0;
    int height = 0;
    LMQ_CHECK_LOG(pLog, pCtx->videoFuncs.lmqVideo_getBackbufferDimensions(&width, &height, pCtx->pVideo));
    LMQ_CHECK_LOG(pLog, lmqGif_init(pCtx->pGif, pCtx, width, height));
    lmqRV rv = lmq_prepareCapture(pCtx, pFilepath, len, useLocalPath, __func__);
    /* a request that failed gives the exporter's capture back, so the next
       request meets the same check again instead of a busy exporter */
    if (rv != LMQRV_OK) (void)lmqGif_waitExport(pCtx->pGif);
    return rv;
}

// Starts out as a snapshot and is then turned into a recording. That works because no frame is
// read before the next lmq_drawEnd, by which time both fields below are set. Frames are counted in
// draw steps, so lmq_setStateFrameRate has to come first. Failures were already logged under
// lmq_snapshot.
lmqRV lmq_recordGif(lmqCtx* pCtx, int ms, const char* pFilepath, int len, int useLocalPath) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_CHECK(lmq_snapshot(pCtx, pFilepath, len, useLocalPath));
    pCtx->isAnimation = 1;
    /* a time at or below 0 still records the two frames an animation needs */
    pCtx->animationTime = ms > 0 ? ms : 0;
    return LMQRV_OK;
}

lmqRV lmq_didExportGif(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, lmqGif_isSupported() == LMQRV_TRUE, LMQRV_FUNCTION_NOT_SUPPORTED);
    // Without an exporter nothing was ever requested, so nothing is outstanding and the answer is
    // yes.
    if (!pCtx->pGif) return LMQRV_TRUE;
    return lmqGif_didExport(pCtx->pGif);
}


/* ---- FPS counter and numbers ------------------------------------------- */

#define LMQ_COUNTER_GUARD(pCtx) \
    LMQ_ASSERT_LOG((pCtx)->pLog, (pCtx)->pCounter, LMQRV_FPSCOUNTER_NOT_INITIALIZED)

// Gives the counter its spriteset and first tile and switches the display on at once;
// lmq_hideFPSCounter turns it off again without losing that set-up.
lmqRV lmq_initFPSCounter(lmqCtx* pCtx, lmqSpriteset* pSset, int firstTile) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pSset && firstTile >= 0, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK_LOG(pCtx->pLog, lmqFPSCounter_init(pCtx->pCounter, pSset, firstTile));
    pCtx->showFPS = 1;
    return LMQRV_OK;
}

lmqRV lmq_setFPSCounterPos(lmqCtx* pCtx, int x, int y) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_COUNTER_GUARD(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, lmqFPSCounter_setPosition(pCtx->pCounter, x, y));
    return LMQRV_OK;
}

// Only sets the flag that lmq_drawEnd reads, so the change shows from the next finished frame on.
lmqRV lmq_showFPSCounter(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_COUNTER_GUARD(pCtx);
    pCtx->showFPS = 1;
    return LMQRV_OK;
}

lmqRV lmq_hideFPSCounter(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_COUNTER_GUARD(pCtx);
    pCtx->showFPS = 0;
    return LMQRV_OK;
}

lmqRV lmq_fpsCounterUpdateBegin(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_COUNTER_GUARD(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, lmqFPSCounter_updateBegin(pCtx->pCounter));
    return LMQRV_OK;
}

lmqRV lmq_fpsCounterUpdateEnd(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_COUNTER_GUARD(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, lmqFPSCounter_updateEnd(pCtx->pCounter));
    return LMQRV_OK;
}

/* Digit `place` (0 = units) of a magnitude below 10^10: places from the
   tenth on are leading zeros, so no power of ten beyond int is needed. */
static int lmq_digitAt(unsigned int magnitude, int place) {
    if (place >= 10) return 0;
    // For 1234 and place 2 the divisor is 100, 1234 / 100 is 12, and its last digit is 2. The
    // largest divisor, 10^9 for place 9, still fits an unsigned int.
    unsigned int divisor = 1;
    for (int i = 0; i < place; i++) divisor *= 10u;
    return (int)((magnitude / divisor) % 10u);
}

/* A glyph straight to the backend; glyphs placed past int range are skipped. */
static lmqRV lmq_drawGlyph(lmqCtx* pCtx, lmqSpriteset* pSset, long long x, int y, long long tile, const char* pFunc) {
    // The tile is checked before the position, so an index past int range is reported even for a
    // glyph that would be skipped. The position needs only an upper limit, since callers start
    // from an int and move right.
    LMQ_ASSERT_LOG_AS(pCtx->pLog, pFunc, tile <= INT_MAX, LMQRV_INVALID_INDEX);
    if (x > INT_MAX) return LMQRV_OK;
    LMQ_CHECK_LOG_AS(pCtx->pLog, pFunc, pCtx->videoFuncs.lmqVideo_drawTile(pCtx->pVideo, pSset, (int)x, y, (int)tile, 0));
    return LMQRV_OK;
}

// Draws exactly res digits, or one if res is below 1, with a minus sign in front of negative
// numbers. -42 with res 4 appears as -0042, while 12345 with res 3 loses its upper digits and
// appears as 345. The position is in backbuffer coordinates.
lmqRV lmq_drawNumber(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int num, int res, int firstTile) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pSset, LMQRV_ARGUMENTS_BAD);
    LMQ_VIDEO_GUARD(pCtx);
    int tileWidth = 0;
    int tileHeight = 0;
    LMQ_CHECK_LOG(pCtx->pLog, lmqSpriteset_getDimension(&tileWidth, &tileHeight, pSset));
    long long glyphX = x;
    /* the magnitude as unsigned, so the most negative int has one too */
    unsigned int magnitude = num < 0 ? 0u - (unsigned int)num : (unsigned int)num;
    if (num < 0) {
        // firstTile is the tile of character code 33, and the following tiles are expected in
        // ASCII order. The minus sign, code 45, is thus 12 tiles further on.
        LMQ_CHECK(lmq_drawGlyph(pCtx, pSset, glyphX, y, (long long)firstTile + ('-' - 33), __func__));
        glyphX += tileWidth;
    }
    int digits = res < 1 ? 1 : res;
    // Goes from the highest place down, so digits come out left to right. It stops once the
    // position leaves int range, so a huge res does not keep looping over glyphs that cannot be
    // drawn.
    for (int place = digits - 1; place >= 0 && glyphX <= INT_MAX; place--) {
        // The digit 0 has code 48 and so lies 15 tiles after firstTile: with firstTile 100, the
        // digit 7 is tile 122.
        long long tile = (long long)firstTile + ('0' - 33) + lmq_digitAt(magnitude, place);
        LMQ_CHECK(lmq_drawGlyph(pCtx, pSset, glyphX, y, tile, __func__));
        glyphX += tileWidth;
    }
    return LMQRV_OK;
}

// Draws two rows: B with the batched figure, and below it N with the drawn one, each as five
// digits, so 123 shows as 00123. The tiles must be in the character order that lmq_drawNumber
// expects.
lmqRV lmq_drawRenderInfo(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int firstTile) {
    LMQ_CTX_GUARDS(pCtx);
    lmqLog* pLog = pCtx->pLog;
    LMQ_ASSERT_LOG(pLog, pSset, LMQRV_ARGUMENTS_BAD);
    LMQ_VIDEO_GUARD(pCtx);
    int tileWidth = 0;
    int tileHeight = 0;
    int batched = 0;
    int drawn = 0;
    LMQ_CHECK_LOG(pLog, lmqSpriteset_getDimension(&tileWidth, &tileHeight, pSset));
    // Read before this call draws its own tiles, so those are not part of the figures shown.
    LMQ_CHECK_LOG(pLog, pCtx->videoFuncs.lmqVideo_getDrawInfo(&batched, &drawn, pCtx->pVideo));
    // Leaves the letter and one blank tile before the figures: with x 10 and tiles 8 wide they
    // start at 26. Wide arithmetic keeps positions near the int limit from overflowing.
    long long figureX = (long long)x + 2LL * tileWidth;
    long long secondY = (long long)y + tileHeight;
    long long letterB = (long long)firstTile + ('B' - 33);
    long long letterN = (long long)firstTile + ('N' - 33);
    // Both letters are checked before the first is drawn, so a bad firstTile does not leave half
    // the display on screen.
    LMQ_ASSERT_LOG(pLog, letterB <= INT_MAX && letterN <= INT_MAX, LMQRV_INVALID_INDEX);
    LMQ_CHECK_LOG(pLog, lmq_drawTile(pCtx, pSset, x, y, (int)letterB, 0));
    if (figureX <= INT_MAX) LMQ_CHECK_LOG(pLog, lmq_drawNumber(pCtx, pSset, (int)figureX, y, batched, 5, firstTile));
    if (secondY > INT_MAX) return LMQRV_OK;
    LMQ_CHECK_LOG(pLog, lmq_drawTile(pCtx, pSset, x, (int)secondY, (int)letterN, 0));
    if (figureX <= INT_MAX)
        LMQ_CHECK_LOG(pLog, lmq_drawNumber(pCtx, pSset, (int)figureX, (int)secondY, drawn, 5, firstTile));
    return LMQRV_OK;
}


/* ---- audio ----------------------------------------------------------------- */

/* Audio calls do nothing at all while audio is switched off. */
static int lmq_isAudioDisabled(const lmqCtx* pCtx) {
    return pCtx->isAudioEnabled != 1;
}

// Has to come before lmq_initAudio, as an existing audio object makes it refuse. Afterwards the
// audio calls report success without doing anything, so a game needs no separate code for running
// silent.
lmqRV lmq_disableAudio(lmqCtx* pCtx) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT(pCtx->pLog, LMQRV_NOT_INITIALIZED);
    LMQ_ASSERT_LOG(pCtx->pLog, !pCtx->pAudio, LMQRV_AUDIO_ALREADY_INITIALIZED);
    pCtx->isAudioEnabled = 0;
    return LMQRV_OK;
}

/* A context whose device failed to open stays until lmq_clean. */
lmqRV lmq_initAudio(lmqCtx* pCtx, lmqAudioQuality settings) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT(pCtx->pLog, LMQRV_NOT_INITIALIZED);
    // No audio object is created in this case; the other audio calls make the same test before
    // they reach for it.
    if (lmq_isAudioDisabled(pCtx)) return LMQRV_OK;
    LMQ_CHECK(LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "Initializing audio subsystem...\n"));
    LMQ_CHECK_LOG(pCtx->pLog, lmqAudio_getNew(&pCtx->pAudio));
    LMQ_CHECK_LOG(pCtx->pLog, lmqAudio_initSubsystem(pCtx->pAudio, pCtx, settings));
    return LMQRV_OK;
}

lmqRV lmq_loadAudio(int* pHandle, lmqCtx* pCtx, const char* pFilename, int filenameLen) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT(pCtx->pLog, LMQRV_NOT_INITIALIZED);
    LMQ_ASSERT_LOG(pCtx->pLog, pHandle, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pFilename, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, filenameLen > 0, LMQRV_ARGUMENTS_BAD);
    // The arguments are checked first, so mistakes show up even with audio off. *pHandle is not
    // written then, so the caller should give it a starting value.
    if (lmq_isAudioDisabled(pCtx)) return LMQRV_OK;
    LMQ_CHECK(LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "Loading audio \"%*s\"...\n", filenameLen, pFilename));
    LMQ_CHECK_LOG(pCtx->pLog, lmqAudio_loadAudio(pHandle, pCtx->pAudio, pCtx, pFilename, filenameLen));
    return LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "Audio \"%*s\" loaded as handle %i!\n", filenameLen,
                            pFilename, *pHandle);
}

lmqRV lmq_setRepeat(lmqCtx* pCtx, int handle, int pos) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT(pCtx->pLog, LMQRV_NOT_INITIALIZED);
    if (lmq_isAudioDisabled(pCtx)) return LMQRV_OK;
    LMQ_CHECK_LOG(pCtx->pLog, lmqAudio_setRepeat(pCtx->pAudio, handle, pos));
    return LMQRV_OK;
}

// With audio off this returns LMQRV_OK and leaves *ppHnd as it was, so a caller that uses the
// playback handle later should set it to NULL beforehand. Handle and volume are passed on for the
// audio component to judge.
lmqRV lmq_playAudio(lmqAudioHandle** ppHnd, lmqCtx* pCtx, int handle, double volume) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT(pCtx->pLog, LMQRV_NOT_INITIALIZED);
    if (lmq_isAudioDisabled(pCtx)) return LMQRV_OK;
    LMQ_CHECK_LOG(pCtx->pLog, lmqAudio_playAudio(ppHnd, pCtx->pAudio, handle, volume));
    return LMQRV_OK;
}

