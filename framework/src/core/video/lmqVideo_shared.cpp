/*
 * lmqVideo_shared: the window, display-mode, letterbox and texture-slot rules
 * that every video backend follows (see the header). Each operation checks in
 * a fixed order, logs every failed check with its code and changes nothing
 * when it fails: new values are computed first and committed last.
 *
 * Depends on: SDL2 video, lmqLog, lmqFile (through the BMP decoder),
 * lmqUtils_isPow2.
 */
#include "lmqVideo_shared.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <Lumaq/lmqBmp.h>
#include <Lumaq_int/lmqLogLine.h>

namespace {

// Limit on the side a caller may ask for, tested by initWindow before the display clamp: 20000 is
// refused outright, while 4000 passes and is then cut to the display's size.
constexpr int kMaxWindowSide = 16384;
// Held as int because the colour operations take an int; the cast keeps the bit pattern, which
// splitColor turns into alpha 255 and red, green and blue 0.
constexpr int kOpaqueBlack = (int)0xff000000u;

// Asks about display 0, as getSdlMode does, so that count and index refer to the same list. SDL
// gives a negative number on error, which readDisplays refuses.
int countSdlModes(void*) {
    return SDL_GetNumDisplayModes(0);
}

// Returns SDL's own code, 0 for success; readMode passes it on and its callers compare with 0.
int getSdlMode(void*, int index, SDL_DisplayMode* pMode) {
    return SDL_GetDisplayMode(0, index, pMode);
}

// The last member is the user pointer handed to both functions; these two ignore it, so null will
// do.
const lmqVideoModeSource kSdlModes = {countSdlModes, getSdlMode, nullptr};

// A null pModes means SDL's own list, so passing null to setModeSource goes back to the real
// display.
const lmqVideoModeSource* modesOf(lmqVideoCommon* pCom) {
    return pCom->pModes ? pCom->pModes : &kSdlModes;
}

// Reads one mode through the source in force. The struct is cleared first, so a source that fills
// in only some fields leaves zeros and not stack garbage; a zero width or height of mode 0 is then
// caught by readDisplays.
int readMode(lmqVideoCommon* pCom, int index, SDL_DisplayMode* pMode) {
    const lmqVideoModeSource* pSrc = modesOf(pCom);
    SDL_zerop(pMode);
    return pSrc->getMode(pSrc->pUser, index, pMode);
}

/* Display mode 0 bounds every window; the mode count bounds every index.
   Its lines are start-up's: they name the backend's init. */
lmqRV readDisplays(lmqVideoCommon* pCom, const char* pFunc) {
    lmqLog* pLog = pCom->pLog;
    SDL_DisplayMode mode;
    LMQ_ASSERT_SDL_AS(pLog, pFunc, readMode(pCom, 0, &mode) == 0, LMQRV_INTERNAL_ERROR);
    /* progress lines of start-up are informative only */
    (void)LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Main display dimensions: %i x %i\n", mode.w, mode.h);
    /* When no display can be opened SDL falls back to a driver whose display
       has no size; every window would then be clamped to nothing and refused
       as too small for the backbuffer, which hides the real reason. */
    if (mode.w < 1 || mode.h < 1) {
        (void)LMQ_LOG_ERROR_AS(pLog, pFunc, LMQRV_INTERNAL_ERROR);
        (void)LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_error, "No usable display: video driver \"%s\" has none\n",
                                  SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");
        // Nothing has been stored in the shared fields up to here, so the earlier display size and
        // mode count still stand after a refusal.
        return LMQRV_INTERNAL_ERROR;
    }
    const lmqVideoModeSource* pSrc = modesOf(pCom);
    int count = pSrc->countModes(pSrc->pUser);
    /* a negative count is SDL reporting an error */
    LMQ_ASSERT_LOG_AS(pLog, pFunc, count > 0, LMQRV_INTERNAL_ERROR);
    (void)LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Number of available resolutions: %i\n", count);
    // Size and count are stored together once both reads have passed. setModeSource relies on
    // this: when it puts the old source back, the old numbers are still there to match it.
    pCom->devWidth = mode.w;
    pCom->devHeight = mode.h;
    pCom->resCount = count;
    return LMQRV_OK;
}

// Bounds from above only: 2560 on a display 1920 wide gives 1920, and 640 stays 640. Values that
// are too small are left to the callers' own checks.
int clampTo(int value, int bound) {
    return value > bound ? bound : value;
}

/* Undo a half-made window: surfaces, window, and every field it set. */
void releaseWindow(lmqVideo* pVideo, const lmqVideoHooks* pHooks, const lmqVideoCommon* pBefore) {
    // pBefore is a copy of the shared fields taken while no window existed. Surfaces go before the
    // window because they may be tied to it, as a GL context is.
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    pHooks->releaseSurfaces(pVideo);
    if (pCom->pSDLWindow) SDL_DestroyWindow(pCom->pSDLWindow);
    // The texture array is carried over the restore and not taken from the copy: growTextures
    // frees the old slot array when it makes a longer one, so only the current pointer may be
    // trusted to own the slots.
    lmqTexture_genericArray textures = pCom->pTextures;
    *pCom = *pBefore;
    pCom->pTextures = textures;
    // Cleared explicitly so that the next window call passes its "already initialized" check
    // whatever the copy held.
    pCom->pSDLWindow = nullptr;
}

/* The creation step both window calls share; the window is released again
 * if anything after SDL_CreateWindow fails. Its lines name the backend's
 * creation step. */
lmqRV createWindow(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int width, int height, int bbufWidth,
                   int bbufHeight, const char* pName, Uint32 flags, int vsync) {
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    const char* pFunc = pHooks->pCreateWindowName;
    // The backbuffer checks below use the clamped size. On a 1920 x 1080 display a request for
    // 2560 x 720 becomes 1920 x 720, and a backbuffer 2000 wide is refused although the request
    // itself was wide enough.
    int clampedW = clampTo(width, pCom->devWidth);
    int clampedH = clampTo(height, pCom->devHeight);
    /* a backbuffer side below 1 would divide the letterbox by zero */
    LMQ_ASSERT_LOG_AS(pLog, pFunc, bbufWidth >= 1 && clampedW >= bbufWidth, LMQRV_BACKBUFFER_WIDTH_INVALID);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, bbufHeight >= 1 && clampedH >= bbufHeight, LMQRV_BACKBUFFER_HEIGHT_INVALID);
    // Logged through LMQ_CHECK while no window exists yet, so a log failure here needs no
    // clean-up.
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Creating %i x %i window...\n", clampedW, clampedH));

    /* e.g. GL attributes, which decide the window's visual */
    if (pHooks->prepareWindow) LMQ_CHECK(pHooks->prepareWindow(pVideo));
    // Copied after prepareWindow, so anything that hook stored in the shared fields survives a
    // rollback, and before the fields of the new window are set.
    lmqVideoCommon before = *pCom;
    SDL_Window* pWindow = SDL_CreateWindow(pName ? pName : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                           clampedW, clampedH, flags | pHooks->windowFlags);
    // Nothing has been stored yet, so this failure can return directly; from the next line on,
    // failures must go through releaseWindow.
    LMQ_ASSERT_SDL_AS(pLog, pFunc, pWindow != nullptr, LMQRV_INTERNAL_ERROR);
    // Window and backbuffer size are stored before createSurfaces because the hook receives only
    // the video object and vsync and has to find them there. releaseWindow also needs pSDLWindow
    // to destroy the window.
    pCom->pSDLWindow = pWindow;
    pCom->bbufWidth = bbufWidth;
    pCom->bbufHeight = bbufHeight;

    // The steps from here on share one rv and one exit, each running only if the one before
    // succeeded, so that a failure in any of them reaches the rollback below.
    lmqRV rv = pHooks->createSurfaces(pVideo, vsync);
    if (rv == LMQRV_OK) {
        /* a resizable window must never shrink below the picture */
        SDL_SetWindowMinimumSize(pWindow, bbufWidth, bbufHeight);
        // The size is kept for later use by setWindowed and getDimensions. In the fullscreen path
        // it is the display's size, to which the window returns unless setDimensions changes it.
        pCom->wndWidth = clampedW;
        pCom->wndHeight = clampedH;
        pCom->curResolution = 0;
        // Needs the backbuffer size stored above. For a fullscreen start this is a first letterbox
        // for the display's size; setting the chosen resolution works it out again.
        rv = lmqVideoShared_applyLetterbox(pVideo, pHooks, clampedW, clampedH);
    }
    /* through the table's own operation, whose line it is */
    if (rv == LMQRV_OK) rv = pHooks->setBackgroundColor(pVideo, kOpaqueBlack);
    // The copy puts back the sizes, the resolution index and the letterbox fields, so a later
    // attempt starts as if this one had not been made.
    if (rv != LMQRV_OK) {
        releaseWindow(pVideo, pHooks, &before);
        return rv;
    }
    return LMQRV_OK;
}

/* Pixel-format names as logged: SDL's names without their prefix. */
struct FormatName {
    Uint32 format;
    const char* pName;
};

// Searched from the top by lmqVideoShared_formatName. A format that is not listed yields null, and
// getResolution then leaves out its colour format line, so a gap here costs a log line and no
// error.
const FormatName kFormatNames[] = {
    {SDL_PIXELFORMAT_UNKNOWN, "UNKNOWN"},       {SDL_PIXELFORMAT_INDEX1LSB, "INDEX1LSB"},
    {SDL_PIXELFORMAT_INDEX1MSB, "INDEX1MSB"},   {SDL_PIXELFORMAT_INDEX4LSB, "INDEX4LSB"},
    {SDL_PIXELFORMAT_INDEX4MSB, "INDEX4MSB"},   {SDL_PIXELFORMAT_INDEX8, "INDEX8"},
    {SDL_PIXELFORMAT_RGB332, "RGB332"},         {SDL_PIXELFORMAT_RGB444, "RGB444"},
    {SDL_PIXELFORMAT_RGB555, "RGB555"},         {SDL_PIXELFORMAT_BGR555, "BGR555"},
    {SDL_PIXELFORMAT_ARGB4444, "ARGB4444"},     {SDL_PIXELFORMAT_RGBA4444, "RGBA4444"},
    {SDL_PIXELFORMAT_ABGR4444, "ABGR4444"},     {SDL_PIXELFORMAT_BGRA4444, "BGRA4444"},
    {SDL_PIXELFORMAT_ARGB1555, "ARGB1555"},     {SDL_PIXELFORMAT_RGBA5551, "RGBA5551"},
    {SDL_PIXELFORMAT_ABGR1555, "ABGR1555"},     {SDL_PIXELFORMAT_BGRA5551, "BGRA5551"},
    {SDL_PIXELFORMAT_RGB565, "RGB565"},         {SDL_PIXELFORMAT_BGR565, "BGR565"},
    {SDL_PIXELFORMAT_RGB24, "RGB24"},           {SDL_PIXELFORMAT_BGR24, "BGR24"},
    {SDL_PIXELFORMAT_RGB888, "RGB888"},         {SDL_PIXELFORMAT_RGBX8888, "RGBX8888"},
    {SDL_PIXELFORMAT_BGR888, "BGR888"},         {SDL_PIXELFORMAT_BGRX8888, "BGRX8888"},
    {SDL_PIXELFORMAT_ARGB8888, "ARGB8888"},     {SDL_PIXELFORMAT_RGBA8888, "RGBA8888"},
    {SDL_PIXELFORMAT_ABGR8888, "ABGR8888"},     {SDL_PIXELFORMAT_BGRA8888, "BGRA8888"},
    {SDL_PIXELFORMAT_ARGB2101010, "ARGB2101010"}, {SDL_PIXELFORMAT_YV12, "YV12"},
    {SDL_PIXELFORMAT_IYUV, "IYUV"},             {SDL_PIXELFORMAT_YUY2, "YUY2"},
    {SDL_PIXELFORMAT_UYVY, "UYVY"},             {SDL_PIXELFORMAT_YVYU, "YVYU"},
};

/* One slot more, its empty texture object made; a failure leaves the array as it was. */
lmqRV growTextures(lmqTexture_genericArray* pArr) {
    // Both allocations are made before the array is touched; if the second fails, the first is
    // freed and the caller still has its old slots.
    stLMQTexture* pNew = (stLMQTexture*)calloc(1, sizeof(stLMQTexture));
    if (!pNew) return LMQRV_ALLOC_FAILED;
    stLMQTexture** pSlots = (stLMQTexture**)calloc((size_t)pArr->len + 1, sizeof(stLMQTexture*));
    if (!pSlots) {
        free(pNew);
        return LMQRV_ALLOC_FAILED;
    }
    // The guard keeps memcpy away from the null pointer an empty array holds, which is not allowed
    // even for a size of zero.
    if (pArr->len > 0) memcpy(pSlots, pArr->arr, (size_t)pArr->len * sizeof(stLMQTexture*));
    pSlots[pArr->len] = pNew;
    // Only the array of pointers is replaced. The texture objects stay where they are, so pointers
    // handed out by getTexture remain valid when later loads grow the array.
    free(pArr->arr);
    pArr->arr = pSlots;
    // Only len rises here; used is raised by loadTexture once the new slot has been filled.
    pArr->len++;
    return LMQRV_OK;
}

/* Decoded size and pixels of a texture file; a file that is no bitmap, or
 * whose test fails, gives an empty picture, refused later by the size check. */
lmqRV decodeTextureFile(char** ppPixels, int* pWidth, int* pHeight, lmqFile* pFile, lmqLog* pLog, int colorKey) {
    *ppPixels = nullptr;
    *pWidth = 0;
    *pHeight = 0;
    // Anything but LMQRV_TRUE, error codes included, goes this way. The caller then sees
    // LMQRV_ARGUMENTS_BAD from checkTextureSize for the 0 x 0 picture.
    if (lmqVideo_isBmp(pFile, pLog) != LMQRV_TRUE) return LMQRV_OK;
    /* the decoder logs its own failure; the caller adds its line */
    return lmqVideo_loadFileAsBmp(ppPixels, pWidth, pHeight, pFile, pLog, colorKey);
}

// Zero and negative sides are sorted out first, so the power-of-two test sees positive numbers
// only. 0 x 0 gives LMQRV_ARGUMENTS_BAD, 100 x 100 the width code, since width is tested first,
// and 256 x 100 the height code.
lmqRV checkTextureSize(lmqLog* pLog, int width, int height, const char* pFunc) {
    LMQ_ASSERT_LOG_AS(pLog, pFunc, width > 0 && height > 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, lmqUtils_isPow2(width) == LMQRV_TRUE, LMQRV_TEXTURE_INVALID_WIDTH);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, lmqUtils_isPow2(height) == LMQRV_TRUE, LMQRV_TEXTURE_INVALID_HEIGHT);
    return LMQRV_OK;
}

/* Size checks, then the backend's texture; a failure empties the slot's
 * object. Its lines name the backend's texture set-up. */
lmqRV fillTextureSlot(lmqVideo* pVideo, const lmqVideoHooks* pHooks, stLMQTexture* pTex, int width, int height,
                      const unsigned char* pPixels) {
    lmqLog* pLog = lmqVideoShared_common(pVideo)->pLog;
    const char* pFunc = pHooks->pInitTextureName;
    // A bad size returns before the slot's object is touched, so it stays empty and the next load
    // can use it.
    LMQ_CHECK(checkTextureSize(pLog, width, height, pFunc));
    lmqRV rv = pHooks->createTexture(pVideo, pTex, width, height, pPixels);
    if (rv != LMQRV_OK) {
        // createTexture may have stopped halfway, so a backend's releaseTexture has to accept a
        // partly filled object. The memset then drops the stale handles, since the same slot is
        // offered to the next load.
        pHooks->releaseTexture(pVideo, pTex);
        memset(pTex, 0, sizeof(*pTex));
        // A backend that sets createTextureLogs has already written its line; without this test
        // the failure would appear twice under the same name.
        if (!pHooks->createTextureLogs) (void)LMQ_LOG_ERROR_AS(pLog, pFunc, rv);
        return rv;
    }
    // Set after creation, so createTexture must take the size from its arguments and not from
    // these fields.
    pTex->width = width;
    pTex->height = height;
    return LMQRV_OK;
}

// Narrows by clamping, where a plain cast would wrap: -2147483748 becomes INT32_MIN and not a
// large positive number.
int saturateToInt(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return (int)value;
}

/* Quotient truncated toward zero, as C's division does. */
int windowToPixel(int value, int offset, int zoom) {
    // The subtraction is done in 64 bits because value comes from outside and could overflow an
    // int. With offset 320 and zoom 4, 500 gives 180 / 4 = 45, 316 gives -1, and 318 gives 0
    // because -2 / 4 is truncated. zoom must not be 0; windowToBackbuffer checks that first.
    return saturateToInt(((int64_t)value - offset) / zoom);
}

}  // namespace

/* ---- start-up and release ------------------------------------------------ */

lmqRV lmqVideoShared_startVideo(lmqVideo* pVideo, lmqLog* pLog, const char* pFunc) {
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    // Stored first because readDisplays takes the log from the shared fields.
    pCom->pLog = pLog;
    // Video is started only if nobody in the process has done so, and startedVideo remembers it.
    // If the host program already runs SDL video, stopVideo leaves it running.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        LMQ_ASSERT_SDL_AS(pLog, pFunc, SDL_InitSubSystem(SDL_INIT_VIDEO) == 0, LMQRV_INTERNAL_ERROR);
        pCom->startedVideo = 1;
    }
    lmqRV rv = readDisplays(pCom, pFunc);
    // Ends the subsystem again if this call started it; otherwise the flag is 0 and the call does
    // nothing.
    if (rv != LMQRV_OK) lmqVideoShared_stopVideo(pVideo);
    return rv;
}

// Clearing the flag makes a second call do nothing, so SDL's count of subsystem starts is lowered
// once for the one start made here.
void lmqVideoShared_stopVideo(lmqVideo* pVideo) {
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    if (pCom->startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    pCom->startedVideo = 0;
}

// The pointer is kept, not copied, so the source must live as long as it is in use. A successful
// call replaces the display size and mode count used by later checks; an open window is not
// resized.
lmqRV lmqVideoShared_setModeSource(lmqVideo* pVideo, const lmqVideoModeSource* pModes) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    const lmqVideoModeSource* pOld = pCom->pModes;
    // Installed before the check because readDisplays reads through pModes; on failure the old
    // source is put back.
    pCom->pModes = pModes;
    lmqRV rv = readDisplays(pCom, __func__);
    if (rv != LMQRV_OK) pCom->pModes = pOld;
    return rv;
}

// Walks len and not used, since a failed load can leave an empty object in the slot after the last
// used one; releaseTexture therefore also meets zeroed objects. The backend's part goes before
// free, as its handles are in the object. The array ends empty, so a second call finds nothing to
// do, old handles are refused by getTexture, and loading can begin again.
void lmqVideoShared_freeTextures(lmqVideo* pVideo, const lmqVideoHooks* pHooks) {
    lmqTexture_genericArray* pArr = &lmqVideoShared_common(pVideo)->pTextures;
    for (int i = 0; i < pArr->len; i++) {
        if (!pArr->arr[i]) continue;
        pHooks->releaseTexture(pVideo, pArr->arr[i]);
        free(pArr->arr[i]);
    }
    free(pArr->arr);
    pArr->arr = nullptr;
    pArr->len = 0;
    pArr->used = 0;
}

/* ---- display modes --------------------------------------------------------- */

lmqRV lmqVideoShared_countResolutions(int* pCount, lmqVideo* pVideo, const char* pFunc) {
    // A null video returns without a log line because the log is reached through it; the other
    // operations that take their log from the video do the same.
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    LMQ_ASSERT_LOG_AS(pCom->pLog, pFunc, pCount != nullptr, LMQRV_ARGUMENTS_BAD);
    *pCount = pCom->resCount;
    return LMQRV_OK;
}

// The result points to a string constant and must not be freed; null means the format is not in
// the table.
const char* lmqVideoShared_formatName(Uint32 format) {
    for (const FormatName& entry : kFormatNames) {
        if (entry.format == format) return entry.pName;
    }
    return nullptr;
}

// The three outputs are written at the very end, so the caller's values stay as they were after
// any failure, a failed log line included.
lmqRV lmqVideoShared_getResolution(int* pWidth, int* pHeight, int* pRefRate, lmqVideo* pVideo, int index,
                                  const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pWidth && pHeight && pRefRate, LMQRV_ARGUMENTS_BAD);
    // The two ends of the range have different codes: with 5 modes, -1 gives LMQRV_ARGUMENTS_BAD
    // and 5 gives LMQRV_INVALID_INDEX.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, index >= 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, index < pCom->resCount, LMQRV_INVALID_INDEX);
    SDL_DisplayMode mode;
    // Can fail even for an index in range, because resCount was stored earlier while the mode is
    // asked for now.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, readMode(pCom, index, &mode) == 0, LMQRV_INTERNAL_ERROR);
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Resolution %i: %i x %i @ %iHz\n", index, mode.w, mode.h,
                               mode.refresh_rate));
    const char* pFormat = lmqVideoShared_formatName(mode.format);
    if (pFormat) LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Color format: %s\n", pFormat));
    *pWidth = mode.w;
    *pHeight = mode.h;
    *pRefRate = mode.refresh_rate;
    return LMQRV_OK;
}

/* ---- window ------------------------------------------------------------------ */

lmqRV lmqVideoShared_initWindow(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int width, int height,
                                int bbufWidth, int bbufHeight, const char* pName, int isUserResizable,
                                int vsync, const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    // These checks look at the request as given; the fit to the display and the backbuffer is
    // judged in createWindow after clamping.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, width > 0 && height > 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, width <= kMaxWindowSide && height <= kMaxWindowSide, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pCom->pSDLWindow == nullptr, LMQRV_WINDOW_ALREADY_INITIALIZED);
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Initializing game in windowed mode\n"));
    Uint32 flags = isUserResizable ? SDL_WINDOW_RESIZABLE : 0;
    // createWindow has logged the failure under the backend's creation step; this adds a second
    // line under the calling operation's name.
    LMQ_CHECK_LOG_AS(pLog, pFunc, createWindow(pVideo, pHooks, width, height, bbufWidth, bbufHeight, pName, flags, vsync));
    pCom->isFullscreen = 0;
    return LMQRV_OK;
}

lmqRV lmqVideoShared_initWindowFullscreen(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int resolution,
                                          int bbufWidth, int bbufHeight, const char* pName,
                                          int isUserResizable, int vsync, const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    // The index is checked before any window is made, so a wrong one causes no flicker of a window
    // that is taken down again.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, resolution >= 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, resolution < pCom->resCount, LMQRV_INVALID_INDEX);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pCom->pSDLWindow == nullptr, LMQRV_WINDOW_ALREADY_INITIALIZED);
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Initializing game in fullscreen mode\n"));
    Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP | (isUserResizable ? SDL_WINDOW_RESIZABLE : 0);
    // createWindow rolls back its own failures; this copy serves the step after it, when the
    // window exists but the resolution is refused.
    lmqVideoCommon before = *pCom;
    LMQ_CHECK_LOG_AS(pLog, pFunc, createWindow(pVideo, pHooks, pCom->devWidth, pCom->devHeight, bbufWidth, bbufHeight,
                                     pName, flags, vsync));
    // Has to be set before setResolution, because lmqVideoShared_setResolution applies the
    // letterbox for the new mode only while this flag is set.
    pCom->isFullscreen = 1;
    /* through the table's own operation, whose lines they are */
    lmqRV rv = pHooks->setResolution(pVideo, resolution);
    if (rv != LMQRV_OK) {
        /* a failed set-up leaves no window behind, so a retry can succeed */
        releaseWindow(pVideo, pHooks, &before);
        (void)LMQ_LOG_ERROR_AS(pLog, pFunc, rv);
        return rv;
    }
    return LMQRV_OK;
}

// A request above the display size is cut down, not refused; one below the backbuffer is refused.
// With a 1280 x 720 display and a 320 x 240 backbuffer, 2000 x 2000 becomes 1280 x 720, and 300 x
// 200 fails.
lmqRV lmqVideoShared_setDimensions(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int width, int height,
                                   const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, width > 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, height > 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pCom->pSDLWindow != nullptr, LMQRV_WINDOW_NOT_INITIALIZED);
    int clampedW = clampTo(width, pCom->devWidth);
    int clampedH = clampTo(height, pCom->devHeight);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, clampedW >= pCom->bbufWidth, LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, clampedH >= pCom->bbufHeight, LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    // A trial run into a local box, so a size that cannot be letterboxed is refused before SDL
    // changes the window. In fullscreen the picture follows the display mode, so the window's size
    // does not matter to it.
    if (!pCom->isFullscreen) {
        lmqLetterbox box;
        LMQ_ASSERT_LOG_AS(pLog, pFunc, lmqVideoShared_computeLetterbox(&box, clampedW, clampedH, pCom->bbufWidth,
                                                             pCom->bbufHeight) == LMQRV_OK,
                       LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    }
    /* in fullscreen this only sets the size SDL restores when leaving it */
    SDL_SetWindowSize(pCom->pSDLWindow, clampedW, clampedH);
    if (!pCom->isFullscreen) LMQ_CHECK_LOG_AS(pLog, pFunc, lmqVideoShared_applyLetterbox(pVideo, pHooks, clampedW, clampedH));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Window dimensions set to %i x %i\n", clampedW, clampedH));
    // Kept in fullscreen too: setWindowed brings the window back at this size.
    pCom->wndWidth = clampedW;
    pCom->wndHeight = clampedH;
    return LMQRV_OK;
}

lmqRV lmqVideoShared_getDimensions(int* pWidth, int* pHeight, lmqVideo* pVideo, const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pWidth && pHeight, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pCom->pSDLWindow != nullptr, LMQRV_WINDOW_NOT_INITIALIZED);
    // In fullscreen the answer is the size of the chosen mode, read afresh from the mode source;
    // in a window it is the stored size, without asking SDL.
    if (pCom->isFullscreen) {
        SDL_DisplayMode mode;
        LMQ_ASSERT_LOG_AS(pLog, pFunc, readMode(pCom, pCom->curResolution, &mode) == 0, LMQRV_INTERNAL_ERROR);
        *pWidth = mode.w;
        *pHeight = mode.h;
        return LMQRV_OK;
    }
    *pWidth = pCom->wndWidth;
    *pHeight = pCom->wndHeight;
    return LMQRV_OK;
}

// Uses the mode in curResolution, which setResolution may have picked while the game was still in
// a window. Calling this when already fullscreen gives LMQRV_WINDOW_MODE_UNCHANGED.
lmqRV lmqVideoShared_setFullscreen(lmqVideo* pVideo, const lmqVideoHooks* pHooks, const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pCom->pSDLWindow != nullptr, LMQRV_WINDOW_NOT_INITIALIZED);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, !pCom->isFullscreen, LMQRV_WINDOW_MODE_UNCHANGED);
    SDL_DisplayMode mode;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, readMode(pCom, pCom->curResolution, &mode) == 0, LMQRV_INTERNAL_ERROR);
    lmqLetterbox box;
    // Tried before the switch, so a mode that cannot hold the backbuffer leaves the game in its
    // window.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, lmqVideoShared_computeLetterbox(&box, mode.w, mode.h, pCom->bbufWidth,
                                                         pCom->bbufHeight) == LMQRV_OK,
                   LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_SetWindowFullscreen(pCom->pSDLWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0,
                   LMQRV_INTERNAL_ERROR);
    // Set only after SDL has switched, and before the letterbox, so an onLetterbox hook that looks
    // at the flag sees the new mode.
    pCom->isFullscreen = 1;
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Just switched to fullscreen mode\n"));
    LMQ_CHECK_LOG_AS(pLog, pFunc, lmqVideoShared_applyLetterbox(pVideo, pHooks, mode.w, mode.h));
    return LMQRV_OK;
}

lmqRV lmqVideoShared_setWindowed(lmqVideo* pVideo, const lmqVideoHooks* pHooks, const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pCom->pSDLWindow != nullptr, LMQRV_WINDOW_NOT_INITIALIZED);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pCom->isFullscreen, LMQRV_WINDOW_MODE_UNCHANGED);
    lmqLetterbox box;
    // Checks the stored window size while still in fullscreen; if it does not fit, nothing has
    // been switched.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, lmqVideoShared_computeLetterbox(&box, pCom->wndWidth, pCom->wndHeight, pCom->bbufWidth,
                                                         pCom->bbufHeight) == LMQRV_OK,
                   LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    // A flag value of 0 is SDL's way to leave fullscreen. The size is set after it, so it applies
    // to the window and not to the fullscreen state.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_SetWindowFullscreen(pCom->pSDLWindow, 0) == 0, LMQRV_INTERNAL_ERROR);
    /* the window comes back at the size the game last asked for */
    SDL_SetWindowSize(pCom->pSDLWindow, pCom->wndWidth, pCom->wndHeight);
    pCom->isFullscreen = 0;
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Just switched to windowed mode\n"));
    LMQ_CHECK_LOG_AS(pLog, pFunc, lmqVideoShared_applyLetterbox(pVideo, pHooks, pCom->wndWidth, pCom->wndHeight));
    return LMQRV_OK;
}

// Also works in a window: the mode is then handed to SDL and the index stored for a later
// setFullscreen, while the letterbox on show stays as it is.
lmqRV lmqVideoShared_setResolution(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int index, const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, index >= 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, index < pCom->resCount, LMQRV_INVALID_INDEX);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pCom->pSDLWindow != nullptr, LMQRV_WINDOW_NOT_INITIALIZED);
    SDL_DisplayMode mode;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, readMode(pCom, index, &mode) == 0, LMQRV_INTERNAL_ERROR);
    // Tested in both window modes, so a resolution too small for the backbuffer is refused when
    // chosen and not first at the switch to fullscreen.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, mode.w >= pCom->bbufWidth, LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, mode.h >= pCom->bbufHeight, LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    if (pCom->isFullscreen) {
        lmqLetterbox box;
        LMQ_ASSERT_LOG_AS(pLog, pFunc, lmqVideoShared_computeLetterbox(&box, mode.w, mode.h, pCom->bbufWidth,
                                                             pCom->bbufHeight) == LMQRV_OK,
                       LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    }
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_SetWindowDisplayMode(pCom->pSDLWindow, &mode) == 0, LMQRV_INTERNAL_ERROR);
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Fullscreen resolution set to %i x %i @ %iHz\n", mode.w, mode.h,
                               mode.refresh_rate));
    if (pCom->isFullscreen) LMQ_CHECK_LOG_AS(pLog, pFunc, lmqVideoShared_applyLetterbox(pVideo, pHooks, mode.w, mode.h));
    // Stored last, because getDimensions and setFullscreen take it as the mode in force.
    pCom->curResolution = index;
    return LMQRV_OK;
}

/* ---- letterbox ------------------------------------------------------------- */

lmqRV lmqVideoShared_computeLetterbox(lmqLetterbox* pOut, int width, int height, int bbufWidth,
                                      int bbufHeight) {
    // Sides below 1 are refused ahead of the divisions. On any refusal pOut is left unwritten, so
    // callers must look at the code before using the box.
    if (bbufWidth < 1 || bbufHeight < 1) return LMQRV_BACKBUFFER_WINDOW_TOO_SMALL;
    if (width < bbufWidth || height < bbufHeight) return LMQRV_BACKBUFFER_WINDOW_TOO_SMALL;
    // Whole-number zoom, the smaller of the two so that both sides fit. For a 1920 x 1080 window
    // and a 320 x 240 backbuffer: 6 and 4, so zoom 4, a picture of 1280 x 960 and a position of
    // 320, 60.
    int zoomX = width / bbufWidth;
    int zoomY = height / bbufHeight;
    int zoom = zoomX < zoomY ? zoomX : zoomY;
    if (zoom < 1) return LMQRV_BACKBUFFER_WINDOW_TOO_SMALL;
    /* zoom x side never exceeds the window side, so nothing here overflows */
    pOut->zoom = zoom;
    pOut->width = zoom * bbufWidth;
    pOut->height = zoom * bbufHeight;
    // Half of what is left over goes before the picture. With an odd rest the division rounds down
    // and the spare pixel falls on the right or bottom: a rest of 5 gives 2 before and 3 after.
    pOut->posX = (width - pOut->width) / 2;
    pOut->posY = (height - pOut->height) / 2;
    return LMQRV_OK;
}

// Works out the box for the given size and makes it the current one. Callers that have a window on
// screen try the same calculation beforehand, so a refusal here is not expected after SDL has been
// changed.
lmqRV lmqVideoShared_applyLetterbox(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int width, int height) {
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    /* the letterbox is the backend's own step; its caller logs a failure again */
    const char* pFunc = pHooks->pLetterboxName;
    lmqLetterbox box;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, lmqVideoShared_computeLetterbox(&box, width, height, pCom->bbufWidth,
                                                         pCom->bbufHeight) == LMQRV_OK,
                   LMQRV_BACKBUFFER_WINDOW_TOO_SMALL);
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Backbuffer position: %i x %i\n", box.posX, box.posY));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Backbuffer resized dimensions: %i x %i\n", box.width,
                               box.height));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Backbuffer scalling ratio: %i times\n", box.zoom));
    // Stored after the log lines, so a failed line leaves the old letterbox whole; the five fields
    // belong together and windowToBackbuffer reads them as a set.
    pCom->scrPosX = box.posX;
    pCom->scrPosY = box.posY;
    pCom->scrWidth = box.width;
    pCom->scrHeight = box.height;
    pCom->scrZoom = box.zoom;
    // Comes last because the hook is given only the video object and has to read the new values
    // from the fields above. A backend without such a step leaves it null.
    if (pHooks->onLetterbox) pHooks->onLetterbox(pVideo);
    return LMQRV_OK;
}

/* ---- backbuffer queries and colour ------------------------------------------- */

lmqRV lmqVideoShared_getBackbufferDimensions(int* pWidth, int* pHeight, lmqVideo* pVideo, const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    LMQ_ASSERT_LOG_AS(pCom->pLog, pFunc, pWidth && pHeight, LMQRV_ARGUMENTS_BAD);
    // The size is filled in by createWindow, so without a window there is nothing valid to report.
    LMQ_ASSERT_LOG_AS(pCom->pLog, pFunc, pCom->pSDLWindow != nullptr, LMQRV_WINDOW_NOT_INITIALIZED);
    *pWidth = pCom->bbufWidth;
    *pHeight = pCom->bbufHeight;
    return LMQRV_OK;
}

// pX and pY are read and overwritten in place. The result is not cut to the backbuffer, so points
// in the bars come out beyond it: with position 320, zoom 4 and a width of 320, window x 1700
// gives 345. Callers must test the range themselves.
lmqRV lmqVideoShared_windowToBackbuffer(int* pX, int* pY, lmqVideo* pVideo, const lmqVideoHooks* pHooks,
                                        const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    LMQ_ASSERT_LOG_AS(pCom->pLog, pFunc, pX && pY, LMQRV_ARGUMENTS_BAD);
    // scrZoom is the divisor in windowToPixel, so this check also prevents a division by zero
    // before the first letterbox.
    LMQ_ASSERT_LOG_AS(pCom->pLog, pFunc, pHooks->hasBackbuffer(pVideo) && pCom->scrZoom > 0, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    *pX = windowToPixel(*pX, pCom->scrPosX, pCom->scrZoom);
    *pY = windowToPixel(*pY, pCom->scrPosY, pCom->scrZoom);
    return LMQRV_OK;
}

// The int is read as 0xAARRGGBB. It is made unsigned first because an alpha of 0x80 or more makes
// it negative, and shifting that right would drag the sign along. 0x80FF4000 splits into alpha
// 128, red 255, green 64 and blue 0.
void lmqVideoShared_splitColor(lmqColor* pOut, int color) {
    unsigned int bits = (unsigned int)color;
    pOut->alpha = (unsigned char)((bits >> 24) & 0xffu);
    pOut->red = (unsigned char)((bits >> 16) & 0xffu);
    pOut->green = (unsigned char)((bits >> 8) & 0xffu);
    pOut->blue = (unsigned char)(bits & 0xffu);
}

lmqRV lmqVideoShared_setBackgroundColor(lmqVideo* pVideo, const lmqVideoHooks* pHooks, int color,
                                        const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqColor split;
    lmqVideoShared_splitColor(&split, color);
    // The order matters only when the log line fails: a backend that stores first keeps the new
    // colour although the call reports an error, the others keep the old one.
    if (pHooks->storesBackgroundFirst) pHooks->storeBackground(pVideo, &split);
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(lmqVideoShared_common(pVideo)->pLog, pFunc, lmqLog_info, "Setting BG color to 0x%X\n",
                               color));
    if (!pHooks->storesBackgroundFirst) pHooks->storeBackground(pVideo, &split);
    return LMQRV_OK;
}

// Meant to run once at the start of a frame, before objects are counted: the finished total moves
// to lastNumObjects and counting restarts at 0. A second call with nothing counted in between
// would overwrite the last total with 0.
void lmqVideoShared_beginFrameCount(lmqVideo* pVideo) {
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    pCom->lastNumObjects = pCom->totalNumObjects;
    pCom->totalNumObjects = 0;
}

/* ---- textures ----------------------------------------------------------------- */

lmqRV lmqVideoShared_loadTexture(int* pTex, lmqVideo* pVideo, const lmqVideoHooks* pHooks, lmqFile* pFile,
                                 int colorKey, const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoCommon* pCom = lmqVideoShared_common(pVideo);
    lmqLog* pLog = pCom->pLog;
    // Unlike most operations this one insists on a log, because the decoder and the size checks
    // are handed it too.
    if (!pLog) return LMQRV_ARGUMENTS_BAD;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pTex != nullptr, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pFile != nullptr, LMQRV_ARGUMENTS_BAD);

    char* pPixels = nullptr;
    int width = 0;
    int height = 0;
    LMQ_CHECK_LOG_AS(pLog, pFunc, decodeTextureFile(&pPixels, &width, &height, pFile, pLog, colorKey));

    lmqTexture_genericArray* pArr = &pCom->pTextures;
    lmqRV rv = LMQRV_OK;
    // A slot left empty by a failed load is used again: with used 3 and len 4 no growth is needed,
    // with 4 and 4 one slot is added.
    if (pArr->used == pArr->len) rv = growTextures(pArr);
    if (rv != LMQRV_OK) {
        free(pPixels);
        (void)LMQ_LOG_ERROR_AS(pLog, pFunc, rv);
        return rv;
    }
    // The pixels are freed on the next line, so createTexture must have finished with them when it
    // returns and cannot keep the pointer.
    rv = fillTextureSlot(pVideo, pHooks, pArr->arr[pArr->used], width, height, (const unsigned char*)pPixels);
    free(pPixels);
    // Checked only after the free, so the pixels are released on failure as well.
    LMQ_CHECK_LOG_AS(pLog, pFunc, rv);
    *pTex = pArr->used;
    // The handle is the slot index, so the first texture gets 0 and the next 1. Raising used only
    // on success means a failed load uses up no handle.
    pArr->used++;
    return LMQRV_OK;
}

// The log is passed in rather than taken from the video, so a null video can still be logged. The
// texture stays owned by the array and is valid until freeTextures.
lmqRV lmqVideoShared_getTexture(stLMQTexture** ppTexture, lmqVideo* pVideo, int handle, lmqLog* pLog,
                               const char* pFunc) {
    if (!pLog) return LMQRV_ARGUMENTS_BAD;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pVideo && ppTexture && handle >= 0, LMQRV_ARGUMENTS_BAD);
    lmqTexture_genericArray* pArr = &lmqVideoShared_common(pVideo)->pTextures;
    // Compared with used and not len, because a slot beyond used may hold an object with no
    // texture in it.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, handle < pArr->used, LMQRV_INVALID_INDEX);
    *ppTexture = pArr->arr[handle];
    return LMQRV_OK;
}

// Has no log to write to, so bad arguments show only in the return code.
lmqRV lmqVideoShared_getTextureDimensions(int* pWidth, int* pHeight, stLMQTexture* pTexture) {
    if (!pWidth || !pHeight || !pTexture) return LMQRV_ARGUMENTS_BAD;
    *pWidth = pTexture->width;
    *pHeight = pTexture->height;
    return LMQRV_OK;
}
