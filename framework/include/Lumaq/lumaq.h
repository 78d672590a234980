/*
 * lumaq: the framework context and its context-level calls. A game holds one
 * lmqCtx and drives everything from its own loop through these calls; the
 * framework never calls back into the game.
 *
 * Start-up, in this order (examples/hello_tile.c is a whole program):
 *   lmq_getNew(&ctx);                       a context, SDL2 renderer chosen
 *   lmq_init(ctx, "org", 3, "game", 4);     SDL, log file, events, input
 *   lmq_setVideoBackend(ctx, LMQ_VIDEO_GL3) optional, before the window
 *   lmq_initGameWindow(ctx, 160, 120, 640, 480, 1, 0);   lmqWindow.h
 *   lmq_initAudio(ctx, ...)                 optional, lmqAudio.h
 *   lmq_loadTexture / lmq_createSpritesetCached / lmq_loadAudio
 *   lmq_addVirtualKey + lmq_bindInput       the game's keys
 *   lmq_setFPS(ctx, 60); lmq_setStateFrameRate(ctx, 60, 60);  both required
 * then the loop:
 *   while (lmq_didGetQuitFlag(ctx) != LMQRV_TRUE) {
 *       lmq_handleEvents(ctx);
 *       while (lmq_isUpdating(ctx) == LMQRV_TRUE) { ...update one step... }
 *       while (lmq_isDrawing(ctx) == LMQRV_TRUE) { lmq_drawBegin ... lmq_drawEnd }
 *   }
 *   lmq_free(&ctx);
 *
 * Files: textures, sounds, maps and object files are read from "assets/"
 * beside the executable (the real directory of the running program). The
 * log "game.log", save files and GIF captures go to the per-user data
 * directory named by organisation and title: on Linux
 * $XDG_DATA_HOME/<organisation>/<title>/ (~/.local/share/... by default).
 * game.log is where the framework reports every failure, with the function,
 * the line and the code's message; nothing is printed to the terminal.
 *
 * Every call returns an lmqRV (lmqError.h). A context call given no context
 * answers LMQRV_ARGUMENTS_BAD and one on a context that is not initialised
 * LMQRV_NOT_INITIALIZED, both without a log line; its other failures are
 * logged. Predicates answer LMQRV_TRUE or LMQRV_FALSE, never LMQRV_OK:
 * compare them with LMQRV_TRUE. Everything runs on the game's thread.
 */
#ifndef LUMAQ_H
#define LUMAQ_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqLog.h>
#include <Lumaq/lmqString.h>
#include <Lumaq/lmqInput.h>
/* window, textures, spritesets, camera, drawing */
#include <Lumaq/lmqWindow.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqCamera.h>
/* sound */
#include <Lumaq/lmqAudio.h>

LMQ_EXTERN_C_BEGIN

/* Video backends for lmq_setVideoBackend. GLES2, GLES3 and WGL are names
   only (LMQRV_FUNCTION_NOT_IMPLEMENTED); the library built without the
   OpenGL 3 backend (libLumaq_nogl3) refuses LMQ_VIDEO_GL3 the same way. */
typedef enum enLMQVideoBackend {
    LMQ_VIDEO_SDL2 = 0,
    LMQ_VIDEO_GL3 = 1,
    LMQ_VIDEO_GLES2 = 2,
    LMQ_VIDEO_GLES3 = 3,
    LMQ_VIDEO_WGL = 4,
    LMQ_VIDEO_MAX = 5
} lmqVideoBackend;

/* Size of the context record, for bindings that allocate it themselves. */
LMQ_API extern const int sizeofLMQCtx;

/* ---- lifecycle ---- */

/* A zeroed context with the SDL2 renderer backend chosen, stored in *ppCtx,
   which must be NULL (else LMQRV_ARGUMENTS_BAD). LMQRV_ALLOC_FAILED when
   memory runs out. The caller releases it with lmq_free. Not logged. */
LMQ_API lmqRV lmq_getNew(lmqCtx** ppCtx);
/* Cleans the context (lmq_clean), frees it and sets *ppCtx to NULL. Works in
   any state, also after a failed lmq_init. */
LMQ_API lmqRV lmq_free(lmqCtx** ppCtx);
/* Chooses the video backend; only until the video object exists (the first
   resolution query or window set-up), then LMQRV_ALREADY_INITIALIZED.
   LMQRV_FUNCTION_NOT_IMPLEMENTED for backends this build lacks; a value
   outside the enum is LMQRV_ARGUMENTS_BAD. Usable before lmq_init. */
LMQ_API lmqRV lmq_setVideoBackend(lmqCtx* pCtx, lmqVideoBackend bkend);
/* Starts the framework: the executable's directory, SDL (once per process),
   the log "game.log" in the per-user directory of organisation pOrg and
   title pName (orgLen and nameLen characters; neither needs a NUL),
   the event context (controllers bound) and the input context.
   Once per process: a second context, or this one after lmq_clean, gets
   LMQRV_BACKEND_ALREADY_INITIALIZED. LMQRV_ALREADY_INITIALIZED on an
   initialised context (left as it was). An empty or missing organisation
   or title is LMQRV_ARGUMENTS_BAD and leaves the context without a log
   file; any other failure cleans the context again. Not logged. */
LMQ_API lmqRV lmq_init(lmqCtx* pCtx, const char* pOrg, int orgLen, const char* pName, int nameLen);
/* Releases everything the context made (window, textures, spritesets,
   sounds, audio device, log last) and leaves it uninitialised; SDL stays
   started. */
LMQ_API lmqRV lmq_clean(lmqCtx* pCtx);

/* ---- title and paths ---- */

/* Called by lmq_init: stores copies of organisation and title and derives
   the per-user directory. LMQRV_TITLE_ALREADY_SET when they are set. */
LMQ_API lmqRV lmq_setTitle(lmqCtx* pCtx, const char* pOrg, int orgLen, const char* pName, int nameLen);
/* Organisation and title as NUL-terminated texts, borrowed: the context
   keeps them. LMQRV_TITLE_NOT_SET before lmq_init set them. */
LMQ_API lmqRV lmq_getTitle(char** ppOrg, char** ppTitle, lmqCtx* pCtx);
/* The executable's directory (ending in the path separator) as the
   context's own string, borrowed: read it, do not free it. The asset opener
   appends to it; each call cuts it back to the directory. */
LMQ_API lmqRV lmq_getBinaryPath(lmqString** ppStr, lmqCtx* pCtx);
/* A new string with the per-user directory (where game.log, save files and
   captures go, ending in the separator). *ppLocalPath must be NULL; the
   caller frees the string with lmqString_free. Not logged. */
LMQ_API lmqRV lmq_getLocalPath(lmqString** ppLocalPath, lmqCtx* pCtx);

/* ---- accessors: borrowed, the context keeps ownership ---- */

/* The context's logger, for a game's own lines in game.log (lmqLog.h). */
LMQ_API lmqRV lmq_getLogger(lmqLog** ppLog, lmqCtx* pCtx);

/* ---- events, input and the frame loop ---- */

/* The event context (lmqEvent_bkend.h), borrowed. */
LMQ_API lmqRV lmq_getEventCtx(lmqEvent** ppEvent, lmqCtx* pCtx);
/* The input context (lmqInput.h), borrowed: the pointer position
   (lmqInput_getPointerPosition, in backbuffer pixels) and gamepad analog
   values are read there. */
LMQ_API lmqRV lmq_getInput(lmqInput** ppInput, lmqCtx* pCtx);
/* A new virtual key; *pHandle receives its handle (0, 1, 2, ...). A key reads
   0, not "released", until its first input. */
LMQ_API lmqRV lmq_addVirtualKey(int* pHandle, lmqCtx* pCtx);
/* Binds a keyboard key, the pointer button or a port-0 gamepad input to a
   virtual key; several inputs may drive one key. LMQRV_INPUT_INVALID_HANDLE
   for a handle never handed out, LMQRV_INPUT_ALREADY_BOUND when the input
   drives a key already, LMQRV_ARGUMENTS_BAD for lmqIface_none or a value
   past the enum. */
LMQ_API lmqRV lmq_bindInput(lmqCtx* pCtx, int handle, lmqInputIface key);
/* The same for a gamepad input of a port (0 to LMQ_INPUT_MAX_PORTS - 1). */
LMQ_API lmqRV lmq_bindGamepadInput(lmqCtx* pCtx, int handle, lmqInputIface button, int port);
/* Drops every binding and puts the pointer at (0, 0); the keys stay. */
LMQ_API lmqRV lmq_resetInput(lmqCtx* pCtx);
/* State of a virtual key in this update step (lmqInput_released, _pressed,
   _justPressed, _justReleased; a just state lasts one step) and in *pNum
   the count of quick presses in a row (presses at most 300 ms apart).
   LMQRV_INPUT_INVALID_HANDLE for an unknown handle. */
LMQ_API lmqRV lmq_getKeyState(lmqInputState* pState, int* pNum, lmqCtx* pCtx, int handle);
/* Key configuration, polled once per step: the first call starts listening
   and answers LMQRV_WAITING, as do later calls until an input is pressed
   (bound or not); then LMQRV_OK with the input, which ends the listening. */
LMQ_API lmqRV lmq_getLastPressed(lmqInputIface* pIface, lmqCtx* pCtx);
/* The gamepad port of that input (-1 for keyboard and pointer); call it
   before lmq_getLastPressed ends the listening. */
LMQ_API lmqRV lmq_getLastPort(int* pPort, lmqCtx* pCtx);

/* Loop rate in passes per second (the throttle). Required before the loop:
   without it lmq_handleEvents answers LMQRV_ARGUMENTS_BAD. Not logged. */
LMQ_API lmqRV lmq_setFPS(lmqCtx* pCtx, int fps);
/* The same as lmq_setFPS. */
LMQ_API lmqRV lmq_setRawFPS(lmqCtx* pCtx, int fps);
/* Update steps (ups) and draw steps (dps) per second, 1 to 999 each
   (LMQRV_ACC_FPS_TOO_HIGH above; the rates are then unset again). Required
   before the loop: without it lmq_handleEvents fails with
   LMQRV_ACC_NOT_INITIALIZED. Steps last whole milliseconds: at 60 they
   repeat 17, 17, 16. */
LMQ_API lmqRV lmq_setStateFrameRate(lmqCtx* pCtx, int ups, int dps);
/* The two rates; LMQRV_ACC_NOT_INITIALIZED before lmq_setStateFrameRate. */
LMQ_API lmqRV lmq_getStateFrameRate(int* pUps, int* pDps, lmqCtx* pCtx);
/* Asks the loop to end; closing the window (or SIGTERM) does the same. */
LMQ_API lmqRV lmq_setQuitFlag(lmqCtx* pCtx);
/* LMQRV_TRUE once quitting was asked for, LMQRV_FALSE before. */
LMQ_API lmqRV lmq_didGetQuitFlag(lmqCtx* pCtx);
/* One loop pass: the throttle (sleeps at most 1 ms), one frame tick, and the
   SDL event queue drained (window, keys, pointer, controllers); it decides
   how many update and draw steps are due, at most one of each per pass. */
LMQ_API lmqRV lmq_handleEvents(lmqCtx* pCtx);
/* LMQRV_TRUE when an update step is due: it takes the step, drains the
   events again and advances every virtual key. LMQRV_FALSE when none is. */
LMQ_API lmqRV lmq_isUpdating(lmqCtx* pCtx);
/* LMQRV_TRUE when a draw step is due (and takes it), else LMQRV_FALSE. */
LMQ_API lmqRV lmq_isDrawing(lmqCtx* pCtx);
/* Length of the current update step in milliseconds (the f and d forms in
   seconds). LMQRV_ACC_NOT_INITIALIZED before lmq_setStateFrameRate. */
LMQ_API lmqRV lmq_getElapsedTime(int* pElapsed, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getElapsedTimef(float* pElapsed, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getElapsedTimed(double* pElapsed, lmqCtx* pCtx);
/* Advances both step counters by ms; the event pump calls it for every frame
   tick. A game driving time itself (a replay) may call it. */
LMQ_API lmqRV lmq_updateAccumulators(lmqCtx* pCtx, int ms);

/* ---- capture of the backbuffer as GIF files (SDL2 renderer only) ---- */

/* A still GIF of the next finished frame, written by a worker thread to the
   len characters at pFilepath (put after the per-user directory when
   useLocalPath is non-zero, else used as given). LMQRV_OPERATION_ACTIVE
   while a capture is pending; LMQRV_FUNCTION_NOT_IMPLEMENTED on the
   OpenGL 3 backend, which cannot read the backbuffer back. A new capture
   can start only once lmq_didExportGif has collected the previous one. */
LMQ_API lmqRV lmq_snapshot(lmqCtx* pCtx, const char* pFilepath, int len, int useLocalPath);
/* An animated GIF of the frames drawn in the next ms milliseconds; the
   codes of lmq_snapshot. */
LMQ_API lmqRV lmq_recordGif(lmqCtx* pCtx, int ms, const char* pFilepath, int len, int useLocalPath);
/* Poll once per frame from the frame after the capture started:
   LMQRV_FALSE while the file is being written, LMQRV_TRUE once when it is
   done (this call collects it), the export's failure code when it failed,
   LMQRV_GIF_OPERATION_NOT_ACTIVE when nothing is left to collect.
   LMQRV_TRUE also before any capture was ever asked for. */
LMQ_API lmqRV lmq_didExportGif(lmqCtx* pCtx);

/* ---- kept for older games: they do nothing ---- */

/* LMQRV_FUNCTION_NOT_SUPPORTED. */
LMQ_API lmqRV lmq_initAll(void);
/* The five below check nothing and answer LMQRV_OK. */
LMQ_API lmqRV lmq_setDefaultTexture(lmqCtx* pCtx, int index);
LMQ_API lmqRV lmq_drawLoadCachedTexture(lmqCtx* pCtx, int iTex);
LMQ_API lmqRV lmq_drawLoadTexture(lmqCtx* pCtx, stLMQTexture* pTex);
LMQ_API lmqRV lmq_issueFrame(lmqCtx* pCtx);
LMQ_API lmqRV lmq_waitFrame(lmqCtx* pCtx);

/* ---- process-wide SDL start-up guard (lmq_init calls it) ---- */

/* Starts SDL once per process: LMQRV_BACKEND_ALREADY_INITIALIZED after the
   first success, LMQRV_INTERNAL_ERROR when SDL fails. */
LMQ_API lmqRV lmqBackend_init(void);
/* Shuts SDL down; the guard stays set, so SDL cannot be started again.
   LMQRV_BACKEND_NOT_INITIALIZED before lmqBackend_init. Nothing calls it. */
LMQ_API lmqRV lmqBackend_finalize(void);

LMQ_EXTERN_C_END

#endif
