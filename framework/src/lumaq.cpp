/*
 * lumaq: the context and every context-level call. The context owns all
 * framework objects; its calls check their guards (no context, not
 * initialised) silently and log every further failed check with this file's
 * location. Components are reached through their own calls only: the video
 * backend through the context's function table.
 */
#include <cstdlib>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqCtx.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqUtils_int.h>
#include <Lumaq/lmqAccumulator.h>
#include <Lumaq/core/lmqEvent_bkend.h>
#include <Lumaq/core/lmqTimer_bkend.h>

const int sizeofLMQCtx = (int)sizeof(lmqCtx);

/* ---- lifecycle, title and paths ---------------------------------------- */

#define LMQ_DASHES "--------------------------------------------------------------------------------"

/* The title checks that lmq_init runs before it touches anything, and that
   lmq_setTitle repeats: names need not be NUL-terminated, so an empty text
   is found with a bounded scan. */
static int lmq_isTitleValid(const char* pOrg, int orgLen, const char* pName, int nameLen) {
    return pOrg && orgLen > 0 && pName && nameLen > 0 && lmqUtils_strnlen(pOrg, orgLen) > 0 &&
           lmqUtils_strnlen(pName, nameLen) > 0;
}

static lmqRV lmq_loadBackendTable(lmqVideoFuncs* pFuncs, lmqVideoBackend bkend) {
    (void)pFuncs;
    switch (bkend) {
        case LMQ_VIDEO_SDL2:
        case LMQ_VIDEO_GL3:
        default:
            /* No backend table loader is built into this library yet. */
            return LMQRV_FUNCTION_NOT_IMPLEMENTED;
    }
}

lmqRV lmq_getNew(lmqCtx** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqCtx* pCtx = (lmqCtx*)calloc(1, sizeof(lmqCtx));
    if (!pCtx) return LMQRV_ALLOC_FAILED;
    *ppCtx = pCtx;
    return lmq_setVideoBackend(pCtx, LMQ_VIDEO_SDL2);
}

lmqRV lmq_free(lmqCtx** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmq_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

lmqRV lmq_setVideoBackend(lmqCtx* pCtx, lmqVideoBackend bkend) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pVideo) return LMQRV_ALREADY_INITIALIZED;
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

lmqRV lmq_init(lmqCtx* pCtx, const char* pOrg, int orgLen, const char* pName, int nameLen) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pLog) return LMQRV_ALREADY_INITIALIZED;
    /* Refused before anything is done: a bad title must not use up the
       process's one SDL start-up. */
    if (!lmq_isTitleValid(pOrg, orgLen, pName, nameLen)) return LMQRV_ARGUMENTS_BAD;
    LMQ_INIT_STEP(lmqPath_getRunningPath(&pCtx->pBinPath));
    pCtx->binPathLen = pCtx->pBinPath->len;
    LMQ_INIT_STEP(lmqBackend_init());
    pCtx->isBackendInit = 1;
    LMQ_INIT_STEP(lmqLog_getNew(&pCtx->pLog));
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
    pCtx->isAudioEnabled = 1;
    pCtx->doQuit = LMQRV_FALSE;
    pCtx->defaultTexture = -1;
    return LMQRV_OK;
}

lmqRV lmq_clean(lmqCtx* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pLog) (void)LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "Finalizing Lumaq...\n");
    if (pCtx->pGameOrg) lmqString_free(&pCtx->pGameOrg);
    if (pCtx->pGameTitle) lmqString_free(&pCtx->pGameTitle);
    if (pCtx->pSaveFilename) lmqString_free(&pCtx->pSaveFilename);
    if (pCtx->pBinPath) lmqString_free(&pCtx->pBinPath);
    if (pCtx->videoFuncs.lmqVideo_free) (void)pCtx->videoFuncs.lmqVideo_free(&pCtx->pVideo);
    if (pCtx->pUpdateAcc) lmqAccumulator_free(&pCtx->pUpdateAcc);
    if (pCtx->pDrawAcc) lmqAccumulator_free(&pCtx->pDrawAcc);
    if (pCtx->pEvent) lmqEvent_free(&pCtx->pEvent);
    if (pCtx->pInput) lmqInput_free(&pCtx->pInput);
    free(pCtx->pSsData);
    pCtx->pSsData = NULL;
    if (pCtx->pSsPath) lmqString_free(&pCtx->pSsPath);
    if (pCtx->pTimer) lmqTimer_free(&pCtx->pTimer);
    if (pCtx->pLog) {
        (void)LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "Lumaq finalized!\n");
        (void)LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, LMQ_DASHES "\n");
        (void)LMQ_LOG_PROGRESS(pCtx->pLog, lmqLog_info, "\n");
        lmqLog_free(&pCtx->pLog);
    }
    return LMQRV_OK;
}

static void lmq_releaseTitle(lmqCtx* pCtx) {
    if (pCtx->pGameOrg) lmqString_free(&pCtx->pGameOrg);
    if (pCtx->pGameTitle) lmqString_free(&pCtx->pGameTitle);
    if (pCtx->pSaveFilename) lmqString_free(&pCtx->pSaveFilename);
}

static lmqRV lmq_copyText(lmqString** ppStr, const char* pText, int len) {
    LMQ_CHECK(lmqString_getNew(ppStr));
    return lmqString_init(*ppStr, pText, lmqUtils_strnlen(pText, len), 1);
}

lmqRV lmq_setTitle(lmqCtx* pCtx, const char* pOrg, int orgLen, const char* pName, int nameLen) {
    if (!pCtx || !lmq_isTitleValid(pOrg, orgLen, pName, nameLen)) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pGameOrg || pCtx->pGameTitle) return LMQRV_TITLE_ALREADY_SET;
    lmqRV rv = lmq_copyText(&pCtx->pGameOrg, pOrg, orgLen);
    if (rv == LMQRV_OK) rv = lmq_copyText(&pCtx->pGameTitle, pName, nameLen);
    if (rv == LMQRV_OK && pCtx->pSaveFilename) lmqString_free(&pCtx->pSaveFilename);
    if (rv == LMQRV_OK) rv = lmqPath_getLocalPath(&pCtx->pSaveFilename, pCtx);
    if (rv != LMQRV_OK) {
        lmq_releaseTitle(pCtx);
        return rv;
    }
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

lmqRV lmq_getBinaryPath(lmqString** ppStr, lmqCtx* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pLog) return LMQRV_NOT_INITIALIZED;
    LMQ_ASSERT_LOG(pCtx->pLog, ppStr, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK_LOG(pCtx->pLog, lmqString_setLength(pCtx->pBinPath, pCtx->binPathLen));
    *ppStr = pCtx->pBinPath;
    return LMQRV_OK;
}

lmqRV lmq_getLocalPath(lmqString** ppLocalPath, lmqCtx* pCtx) {
    if (!ppLocalPath || *ppLocalPath || !pCtx) return LMQRV_ARGUMENTS_BAD;
    return lmqPath_getLocalPath(ppLocalPath, pCtx);
}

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

lmqRV lmq_getKeyState(lmqInputState* pState, int* pNum, lmqCtx* pCtx, int handle) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pInput, LMQRV_INPUT_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqInput_getKeyState(pState, pNum, pCtx->pInput, handle));
    return LMQRV_OK;
}

/* A capture query: with no capture running one is started and the caller
   told to wait; waiting and success are normal answers and not logged. */
static lmqRV lmq_answerCapture(lmqCtx* pCtx, lmqRV rv) {
    if (rv == LMQRV_OPERATION_NOT_ACTIVE) {
        LMQ_CHECK_LOG(pCtx->pLog, lmqInput_requestLastPressed(pCtx->pInput));
        return LMQRV_WAITING;
    }
    if (rv != LMQRV_OK && rv != LMQRV_WAITING) (void)LMQ_LOG_ERROR(pCtx->pLog, rv);
    return rv;
}

lmqRV lmq_getLastPressed(lmqInputIface* pIface, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pIface, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pInput, LMQRV_INPUT_NOT_INITIALIZED);
    return lmq_answerCapture(pCtx, lmqInput_getLastPressed(pIface, pCtx->pInput));
}

lmqRV lmq_getLastPort(int* pPort, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pPort, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pInput, LMQRV_INPUT_NOT_INITIALIZED);
    return lmq_answerCapture(pCtx, lmqInput_getLastPort(pPort, pCtx->pInput));
}

/* ---- frame timing and loop --------------------------------------------- */

lmqRV lmq_setFPS(lmqCtx* pCtx, int fps) {
    LMQ_CTX_GUARDS(pCtx);
    return lmqTimer_init(&pCtx->pTimer, fps);
}

lmqRV lmq_setRawFPS(lmqCtx* pCtx, int fps) { return lmq_setFPS(pCtx, fps); }

static void lmq_releaseAccumulators(lmqCtx* pCtx) {
    if (pCtx->pUpdateAcc) lmqAccumulator_free(&pCtx->pUpdateAcc);
    if (pCtx->pDrawAcc) lmqAccumulator_free(&pCtx->pDrawAcc);
}

/* Creates the missing accumulators and rates both; a tenth of the update
   rate (at least one) may be caught up in a single fetch. */
static lmqRV lmq_rateAccumulators(lmqCtx* pCtx, int ups, int dps) {
    if (!pCtx->pUpdateAcc) LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_getNew(&pCtx->pUpdateAcc));
    if (!pCtx->pDrawAcc) LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_getNew(&pCtx->pDrawAcc));
    int updateCap = ups / 10 > 0 ? ups / 10 : 1;
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_setFPS(pCtx->pUpdateAcc, ups, updateCap));
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_setFPS(pCtx->pDrawAcc, dps, 1));
    return LMQRV_OK;
}

lmqRV lmq_setStateFrameRate(lmqCtx* pCtx, int ups, int dps) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, ups > 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, dps > 0, LMQRV_ARGUMENTS_BAD);
    lmqRV rv = lmq_rateAccumulators(pCtx, ups, dps);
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

lmqRV lmq_didGetQuitFlag(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    return pCtx->doQuit;
}

lmqRV lmq_handleEvents(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_CHECK_LOG(pCtx->pLog, lmqTimer_wait(pCtx->pTimer));
    LMQ_CHECK(lmqEvent_pushTimeEvent(pCtx->pEvent));
    LMQ_CHECK_LOG(pCtx->pLog, lmqEvent_processQueued(pCtx->pEvent, pCtx));
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_getFrames(&pCtx->updateFrames, pCtx->pUpdateAcc));
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_getFrames(&pCtx->drawFrames, pCtx->pDrawAcc));
    return LMQRV_OK;
}

lmqRV lmq_isUpdating(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    if (pCtx->updateFrames <= 0) return LMQRV_FALSE;
    /* counted as taken even if what follows fails, so a failure cannot repeat the step */
    pCtx->updateFrames--;
    LMQ_CHECK_LOG(pCtx->pLog, lmqEvent_processQueued(pCtx->pEvent, pCtx));
    LMQ_CHECK_LOG(pCtx->pLog, lmqInput_update(pCtx->pInput));
    return LMQRV_TRUE;
}

lmqRV lmq_isDrawing(lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    if (pCtx->drawFrames <= 0) return LMQRV_FALSE;
    pCtx->drawFrames--;
    return LMQRV_TRUE;
}

static lmqRV lmq_currentStepMs(int* pMs, lmqCtx* pCtx) {
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->pUpdateAcc, LMQRV_ACC_NOT_INITIALIZED);
    LMQ_CHECK_LOG(pCtx->pLog, lmqAccumulator_getDelay(pMs, pCtx->pUpdateAcc));
    return LMQRV_OK;
}

lmqRV lmq_getElapsedTime(int* pElapsed, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pElapsed, LMQRV_ARGUMENTS_BAD);
    return lmq_currentStepMs(pElapsed, pCtx);
}

lmqRV lmq_getElapsedTimef(float* pElapsed, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pElapsed, LMQRV_ARGUMENTS_BAD);
    int ms = 0;
    LMQ_CHECK(lmq_currentStepMs(&ms, pCtx));
    *pElapsed = (float)ms / 1000.0f;
    return LMQRV_OK;
}

lmqRV lmq_getElapsedTimed(double* pElapsed, lmqCtx* pCtx) {
    LMQ_CTX_GUARDS(pCtx);
    LMQ_ASSERT_LOG(pCtx->pLog, pElapsed, LMQRV_ARGUMENTS_BAD);
    int ms = 0;
    LMQ_CHECK(lmq_currentStepMs(&ms, pCtx));
    *pElapsed = (double)ms / 1000.0;
    return LMQRV_OK;
}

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


/* ---- spritesets ---------------------------------------------------------- */


/* ---- camera --------------------------------------------------------------- */


/* ---- frame drawing ------------------------------------------------------- */


/* ---- FPS counter and numbers ------------------------------------------- */


/* ---- audio ----------------------------------------------------------------- */

