/*
 * lmqVideo_SDL2: the default video backend, on SDL2's 2D renderer. Tiles are
 * copied one by one into a render-target texture (the backbuffer), which the
 * end of a frame scales by the letterbox zoom into the window. It is the only
 * backend that draws rectangles and reads the backbuffer back for captures.
 * Window, mode, letterbox and texture-slot rules come from lmqVideo_shared;
 * this file adds the renderer, the backbuffer and the drawing.
 *
 * Depends on: SDL2 renderer, lmqVideo_shared, lmqSpriteset (tile geometry).
 */
#include <stdlib.h>

#include <Lumaq/lmqSpriteset.h>
#include <Lumaq_int/lmqLogLine.h>

#include "../lmqVideo_shared.h"

namespace {

// The handle that callers hold points to this record. The shared functions receive the same
// pointer and work on the common part, so c has to stay the first member. The record starts
// zeroed, and a null pRenderer makes the drawing operations answer
// LMQRV_BACKBUFFER_NOT_INITIALIZED until a window step has created the surfaces. A frame then runs
// from drawBegin (target and clear) through tiles and rectangles to drawEnd (scale and present).
typedef struct stLMQVideoSDL2 {
    lmqVideoCommon c;
    SDL_Renderer* pRenderer; /* its existence means the backbuffer is ready */
    // Owned here and created by pRenderer, so it cannot outlive that renderer.
    SDL_Texture* pBackbuffer;
    // A copy of the scr fields in c. drawEnd reads only this copy, so a letterbox change reaches
    // the screen once lmqVideoSDL2_cacheDimensions has run.
    SDL_Rect outRect;        /* the letterbox as the final copy's destination */
    // The background split into bytes, all zero until a colour is stored.
    Uint8 bgRed;
    Uint8 bgGreen;
    Uint8 bgBlue;
    Uint8 bgAlpha;
} lmqVideoSDL2;

// Target-texture support is required because every frame is drawn into a texture first. The vsync
// flag is added at creation, since it depends on the caller.
constexpr Uint32 kRendererFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;

// A plain cast without a null test; the operations that can receive null from a caller test the
// handle first.
lmqVideoSDL2* sdl2(lmqVideo* pVideo) {
    return (lmqVideoSDL2*)pVideo;
}

/* Names of this backend's steps that the shared rules carry out. */
constexpr const char* kCreateWindowName = "lmqVideo_SDL2_createWindow";
constexpr const char* kLetterboxName = "lmqVideoSDL2_cacheDimensions";
constexpr const char* kInitTextureName = "lmqVideoSDL2_initTexture";

/* Renderer and backbuffer: part of the window creation step, whose lines these are. */
lmqRV lmqVideo_SDL2_createSurfaces(lmqVideo* pVideo, int vsync) {
    lmqVideoSDL2* pV = sdl2(pVideo);
    lmqLog* pLog = pV->c.pLog;
    const char* pFunc = kCreateWindowName;
    if (vsync) {
        LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Creating backbuffer with VSYNC...\n"));
    } else {
        LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Creating backbuffer...\n"));
    }
    Uint32 flags = kRendererFlags | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // Index -1 lets SDL pick the first render driver that supports all the requested flags.
    pV->pRenderer = SDL_CreateRenderer(pV->c.pSDLWindow, -1, flags);
    LMQ_ASSERT_SDL_AS(pLog, pFunc, pV->pRenderer != nullptr, LMQRV_INTERNAL_ERROR);
    // The size is that of the backbuffer, not of the window, so drawing coordinates stay the same
    // however the window is resized. RGB24 has no alpha channel and matches the three bytes per
    // pixel that getBackbufferData reports.
    pV->pBackbuffer = SDL_CreateTexture(pV->pRenderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_TARGET,
                                        pV->c.bbufWidth, pV->c.bbufHeight);
    LMQ_ASSERT_SDL_AS(pLog, pFunc, pV->pBackbuffer != nullptr, LMQRV_INTERNAL_ERROR);
    return LMQRV_OK;
}

// The texture goes first, because destroying a renderer also frees its textures and would leave
// pBackbuffer dangling. Clearing both pointers makes a second call do nothing and turns
// lmqVideo_SDL2_hasBackbuffer false again.
void lmqVideo_SDL2_releaseSurfaces(lmqVideo* pVideo) {
    lmqVideoSDL2* pV = sdl2(pVideo);
    if (pV->pBackbuffer) SDL_DestroyTexture(pV->pBackbuffer);
    if (pV->pRenderer) SDL_DestroyRenderer(pV->pRenderer);
    pV->pBackbuffer = nullptr;
    pV->pRenderer = nullptr;
}

int lmqVideo_SDL2_hasBackbuffer(lmqVideo* pVideo) {
    return sdl2(pVideo)->pRenderer != nullptr;
}

void lmqVideoSDL2_cacheDimensions(lmqVideo* pVideo) {
    lmqVideoSDL2* pV = sdl2(pVideo);
    pV->outRect.x = pV->c.scrPosX;
    pV->outRect.y = pV->c.scrPosY;
    pV->outRect.w = pV->c.scrWidth;
    pV->outRect.h = pV->c.scrHeight;
}

// Only stores the bytes; the colour becomes visible at the next drawBegin, which clears with it.
void lmqVideo_SDL2_storeBackground(lmqVideo* pVideo, const lmqColor* pColor) {
    lmqVideoSDL2* pV = sdl2(pVideo);
    pV->bgAlpha = pColor->alpha;
    pV->bgRed = pColor->red;
    pV->bgGreen = pColor->green;
    pV->bgBlue = pColor->blue;
}

/* Pixels are the decoder's RGBA bytes, which ABGR8888 stores as they are on
 * a little-endian machine. */
lmqRV lmqVideoSDL2_initTexture(lmqVideo* pVideo, stLMQTexture* pTex, int width, int height,
                               const unsigned char* pPixels) {
    lmqVideoSDL2* pV = sdl2(pVideo);
    // The texture belongs to the current renderer, so a window must have been created before any
    // texture is loaded, and the texture is lost when that renderer is destroyed.
    SDL_Texture* pSdlTex =
        SDL_CreateTexture(pV->pRenderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!pSdlTex) return LMQRV_INTERNAL_ERROR;
    // Stored before the upload, so that lmqVideo_SDL2_freeTexture can still find and destroy the
    // texture if one of the next two calls fails.
    pTex->pTexture = pSdlTex;
    // The pitch assumes tightly packed rows of four bytes per pixel: an image 100 pixels wide has
    // rows of 400 bytes.
    if (SDL_UpdateTexture(pSdlTex, nullptr, pPixels, width * 4) != 0) return LMQRV_INTERNAL_ERROR;
    // Blending makes transparent texels leave the backbuffer pixels beneath them in place.
    if (SDL_SetTextureBlendMode(pSdlTex, SDL_BLENDMODE_BLEND) != 0) return LMQRV_INTERNAL_ERROR;
    return LMQRV_OK;
}

void lmqVideo_SDL2_freeTexture(lmqVideo*, stLMQTexture* pTex) {
    if (pTex->pTexture) SDL_DestroyTexture(pTex->pTexture);
    pTex->pTexture = nullptr;
}

// Declared early because of a cycle: kHooks holds the addresses of these two functions, while
// their bodies pass kHooks to the shared code.
lmqRV lmqVideo_SDL2_setBackgroundColor(lmqVideo* pVideo, int color);
lmqRV lmqVideo_SDL2_setResolution(lmqVideo* pVideo, int index);

// The entries are positional, so their order must follow the members of lmqVideoHooks exactly.
const lmqVideoHooks kHooks = {
    0,
    lmqVideo_SDL2_createSurfaces,
    lmqVideo_SDL2_releaseSurfaces,
    lmqVideo_SDL2_hasBackbuffer,
    lmqVideoSDL2_cacheDimensions,
    lmqVideo_SDL2_storeBackground,
    0,
    lmqVideoSDL2_initTexture,
    lmqVideo_SDL2_freeTexture,
    nullptr,
    0, /* a failed texture creation is logged by the slot, then by the load */
    kCreateWindowName,
    kLetterboxName,
    kInitTextureName,
    lmqVideo_SDL2_setBackgroundColor,
    lmqVideo_SDL2_setResolution,
};

/* ---- table operations ------------------------------------------------------ */

lmqRV lmqVideo_SDL2_init(lmqVideo** ppVideo, lmqLog* pLog) {
    // A non-null *ppVideo is refused, since overwriting it would lose the object it already points
    // to.
    if (!ppVideo || *ppVideo) return LMQRV_ARGUMENTS_BAD;
    // Zeroed memory is part of the contract: the null window, renderer and backbuffer pointers are
    // what the later checks and lmqVideo_SDL2_free rely on.
    lmqVideoSDL2* pV = (lmqVideoSDL2*)calloc(1, sizeof(lmqVideoSDL2));
    if (!pV) {
        (void)LMQ_LOG_ERROR(pLog, LMQRV_ALLOC_FAILED);
        return LMQRV_ALLOC_FAILED;
    }
    pV->c.pLog = pLog;
    lmqRV rv = LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Initializing SDL2 video backend\n");
    // Each step runs only if the previous one succeeded, and a failed log line counts as a failure
    // too.
    if (rv == LMQRV_OK) rv = lmqVideoShared_startVideo(pV, pLog, __func__);
    if (rv == LMQRV_OK) {
        rv = LMQ_LOG_PROGRESS(pLog, lmqLog_info, "SDL2 video context initialized\n");
        // SDL video was already started at this point, so it has to be stopped again before the
        // record is freed.
        if (rv != LMQRV_OK) lmqVideoShared_stopVideo(pV);
    }
    // On failure *ppVideo stays null, so the caller has nothing to free and may call init again.
    if (rv != LMQRV_OK) {
        free(pV);
        return rv;
    }
    *ppVideo = pV;
    return LMQRV_OK;
}

lmqRV lmqVideo_SDL2_free(lmqVideo** ppVideo) {
    if (!ppVideo || !*ppVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoSDL2* pV = sdl2(*ppVideo);
    // Textures are released while their renderer still exists, then the surfaces, then the window
    // the renderer draws to. Reversing this would destroy textures that SDL had already freed
    // along with the renderer.
    lmqVideoShared_freeTextures(pV, &kHooks);
    lmqVideo_SDL2_releaseSurfaces(pV);
    if (pV->c.pSDLWindow) SDL_DestroyWindow(pV->c.pSDLWindow);
    free(pV);
    *ppVideo = nullptr;
    return LMQRV_OK;
}

// Like the other thin wrappers here, this passes its own __func__, so that the shared code can log
// under the name of the operation the caller used.
lmqRV lmqVideo_SDL2_countResolutions(int* pCount, lmqVideo* pVideo) {
    return lmqVideoShared_countResolutions(pCount, pVideo, __func__);
}

lmqRV lmqVideo_SDL2_getResolution(int* pWidth, int* pHeight, int* pRefRate, lmqVideo* pVideo, int index) {
    return lmqVideoShared_getResolution(pWidth, pHeight, pRefRate, pVideo, index, __func__);
}

// kHooks is how the shared window rules get back to this backend, for example to create the
// renderer and backbuffer once the window exists.
lmqRV lmqVideo_SDL2_initWindow(lmqVideo* pVideo, int width, int height, int bbufWidth, int bbufHeight,
                               const char* pName, int isUserResizable, int vsync) {
    return lmqVideoShared_initWindow(pVideo, &kHooks, width, height, bbufWidth, bbufHeight, pName,
                                     isUserResizable, vsync, __func__);
}

lmqRV lmqVideo_SDL2_initWindowFullscreen(lmqVideo* pVideo, int resolution, int bbufWidth, int bbufHeight,
                                         const char* pName, int isUserResizable, int vsync) {
    return lmqVideoShared_initWindowFullscreen(pVideo, &kHooks, resolution, bbufWidth, bbufHeight, pName,
                                               isUserResizable, vsync, __func__);
}

lmqRV lmqVideo_SDL2_setDimensions(lmqVideo* pVideo, int width, int height) {
    return lmqVideoShared_setDimensions(pVideo, &kHooks, width, height, __func__);
}

lmqRV lmqVideo_SDL2_getDimensions(int* pWidth, int* pHeight, lmqVideo* pVideo) {
    return lmqVideoShared_getDimensions(pWidth, pHeight, pVideo, __func__);
}

lmqRV lmqVideo_SDL2_setFullscreen(lmqVideo* pVideo) {
    return lmqVideoShared_setFullscreen(pVideo, &kHooks, __func__);
}

lmqRV lmqVideo_SDL2_setWindowed(lmqVideo* pVideo) {
    return lmqVideoShared_setWindowed(pVideo, &kHooks, __func__);
}

lmqRV lmqVideo_SDL2_setResolution(lmqVideo* pVideo, int index) {
    return lmqVideoShared_setResolution(pVideo, &kHooks, index, __func__);
}

lmqRV lmqVideo_SDL2_getBackbufferDimensions(int* pWidth, int* pHeight, lmqVideo* pVideo) {
    return lmqVideoShared_getBackbufferDimensions(pWidth, pHeight, pVideo, __func__);
}

lmqRV lmqVideo_SDL2_windowToBackbuffer(int* pX, int* pY, lmqVideo* pVideo) {
    return lmqVideoShared_windowToBackbuffer(pX, pY, pVideo, &kHooks, __func__);
}

// The shared function does the checking and splitting, and the result comes back through the
// lmqVideo_SDL2_storeBackground hook.
lmqRV lmqVideo_SDL2_setBackgroundColor(lmqVideo* pVideo, int color) {
    return lmqVideoShared_setBackgroundColor(pVideo, &kHooks, color, __func__);
}

lmqRV lmqVideo_SDL2_drawBegin(lmqVideo* pVideo) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoSDL2* pV = sdl2(pVideo);
    lmqLog* pLog = pV->c.pLog;
    LMQ_ASSERT_LOG(pLog, pV->pRenderer != nullptr, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    // The target must be set before the clear, which acts on the current target; the previous
    // drawEnd left that pointing at the window.
    LMQ_ASSERT_LOG(pLog, SDL_SetRenderTarget(pV->pRenderer, pV->pBackbuffer) == 0, LMQRV_INTERNAL_ERROR);
    // The draw colour is renderer state that drawRectangle and drawEnd also change, so it is set
    // anew for each frame.
    LMQ_ASSERT_LOG(pLog, SDL_SetRenderDrawColor(pV->pRenderer, pV->bgRed, pV->bgGreen, pV->bgBlue, pV->bgAlpha) == 0,
                   LMQRV_INTERNAL_ERROR);
    LMQ_ASSERT_LOG(pLog, SDL_RenderClear(pV->pRenderer) == 0, LMQRV_INTERNAL_ERROR);
    // Counting starts only after the clear succeeded, so a failed begin leaves the counts as they
    // were.
    lmqVideoShared_beginFrameCount(pV);
    return LMQRV_OK;
}

lmqRV lmqVideo_SDL2_drawTile(lmqVideo* pVideo, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoSDL2* pV = sdl2(pVideo);
    lmqLog* pLog = pV->c.pLog;
    LMQ_ASSERT_LOG(pLog, pSset != nullptr, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, tile >= 0, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pV->pRenderer != nullptr, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    stLMQTexture* pTex = nullptr;
    SDL_Rect src;
    LMQ_CHECK_LOG(pLog, lmqSpriteset_getTexture(&pTex, pSset));
    LMQ_CHECK_LOG(pLog, lmqSpriteset_getDimension(&src.w, &src.h, pSset));
    LMQ_CHECK_LOG(pLog, lmqSpriteset_getPosition(&src.x, &src.y, pSset, tile));
    // The destination has the size of the source, so tiles are never scaled here; only drawEnd
    // scales. Positions partly outside the backbuffer are clipped by SDL.
    SDL_Rect dst = {x, y, src.w, src.h};
    int rv;
    if (isFlipped) {
        // The flip mirrors the tile inside its destination, so the position does not shift: a
        // 16-pixel tile at x = 10 covers columns 10 to 25 either way.
        rv = SDL_RenderCopyEx(pV->pRenderer, pTex->pTexture, &src, &dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    } else {
        rv = SDL_RenderCopy(pV->pRenderer, pTex->pTexture, &src, &dst);
    }
    LMQ_ASSERT_LOG(pLog, rv == 0, LMQRV_INTERNAL_ERROR);
    // Every successful copy counts, even one that lands wholly outside the backbuffer, whereas
    // culled rectangles are not counted.
    pV->c.totalNumObjects++;
    return LMQRV_OK;
}

/* Wholly left of or above the backbuffer (sums in 64 bits), or past its far edges. */
int isRectangleCulled(const lmqVideoSDL2* pV, int x, int y, int width, int height) {
    // With x = -20 and width 10 the sum is -10 and the rectangle is dropped; with x = -5 it is 5
    // and the rectangle is kept. An int sum could overflow for an x near INT_MAX, hence the wider
    // type.
    return (long long)x + width < 0 || (long long)y + height < 0 || x >= pV->c.bbufWidth || y >= pV->c.bbufHeight;
}

// Common body of the outline and filled operations. pFunc carries the public operation's name, so
// that a failure is logged under that name and not under this helper's.
lmqRV drawRectangle(lmqVideo* pVideo, int x, int y, int width, int height, int color, int isFilled,
                    const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoSDL2* pV = sdl2(pVideo);
    lmqLog* pLog = pV->c.pLog;
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pV->pRenderer != nullptr, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    // A culled rectangle is a success, but it changes neither the draw colour nor the object
    // count.
    if (isRectangleCulled(pV, x, y, width, height)) return LMQRV_OK;
    lmqColor split;
    lmqVideoShared_splitColor(&split, color);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_SetRenderDrawColor(pV->pRenderer, split.red, split.green, split.blue, split.alpha) == 0,
                   LMQRV_INTERNAL_ERROR);
    SDL_Rect rect = {x, y, width, height};
    int rv = isFilled ? SDL_RenderFillRect(pV->pRenderer, &rect) : SDL_RenderDrawRect(pV->pRenderer, &rect);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, rv == 0, LMQRV_INTERNAL_ERROR);
    pV->c.totalNumObjects++;
    return LMQRV_OK;
}

lmqRV lmqVideo_SDL2_drawRectangle(lmqVideo* pVideo, int x, int y, int width, int height, int color) {
    return drawRectangle(pVideo, x, y, width, height, color, 0, __func__);
}

lmqRV lmqVideo_SDL2_drawFillRectangle(lmqVideo* pVideo, int x, int y, int width, int height, int color) {
    return drawRectangle(pVideo, x, y, width, height, color, 1, __func__);
}

lmqRV lmqVideo_SDL2_getBackbufferData(unsigned char* pData, int* pLen, lmqVideo* pVideo) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoSDL2* pV = sdl2(pVideo);
    lmqLog* pLog = pV->c.pLog;
    LMQ_ASSERT_LOG(pLog, pLen != nullptr, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pV->pRenderer != nullptr, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    /* sides are at most 16384, so the RGB24 picture fits an int */
    int len = pV->c.bbufWidth * pV->c.bbufHeight * 3;
    // A null pData is a size query: a 320 by 240 backbuffer reports 230400 bytes. Callers ask
    // first, allocate, then call again with *pLen holding the capacity.
    if (!pData) {
        *pLen = len;
        return LMQRV_OK;
    }
    // When the buffer is too small *pLen keeps the caller's value, so the needed size has to come
    // from a query with null pData.
    LMQ_ASSERT_LOG(pLog, *pLen >= len, LMQRV_BUFFER_TOO_SMALL);
    *pLen = len;
    // SDL reads pixels from the current target, and after drawEnd that is the window. The
    // backbuffer stays the target when this function returns.
    LMQ_ASSERT_LOG(pLog, SDL_SetRenderTarget(pV->pRenderer, pV->pBackbuffer) == 0, LMQRV_INTERNAL_ERROR);
    // The pitch is exactly three bytes per pixel, so the rows arrive without padding and fill the
    // reported length.
    LMQ_ASSERT_LOG(pLog,
                   SDL_RenderReadPixels(pV->pRenderer, nullptr, SDL_PIXELFORMAT_RGB24, pData, pV->c.bbufWidth * 3) == 0,
                   LMQRV_INTERNAL_ERROR);
    return LMQRV_OK;
}

lmqRV lmqVideo_SDL2_drawEnd(lmqVideo* pVideo) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoSDL2* pV = sdl2(pVideo);
    lmqLog* pLog = pV->c.pLog;
    LMQ_ASSERT_LOG(pLog, pV->pRenderer != nullptr, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    // A null target means the window. It stays selected after this function, so tiles and
    // rectangles belong between drawBegin and drawEnd.
    LMQ_ASSERT_LOG(pLog, SDL_SetRenderTarget(pV->pRenderer, nullptr) == 0, LMQRV_INTERNAL_ERROR);
    LMQ_ASSERT_LOG(pLog, SDL_SetRenderDrawColor(pV->pRenderer, 0, 0, 0, 0) == 0, LMQRV_INTERNAL_ERROR);
    // Clears the whole window to black, which forms the letterbox bars around outRect. It is
    // needed each frame because SDL does not preserve the window's contents across a present.
    LMQ_ASSERT_LOG(pLog, SDL_RenderClear(pV->pRenderer) == 0, LMQRV_INTERNAL_ERROR);
    // The null source takes the whole backbuffer, and SDL stretches it to the size of outRect.
    LMQ_ASSERT_LOG(pLog, SDL_RenderCopy(pV->pRenderer, pV->pBackbuffer, nullptr, &pV->outRect) == 0,
                   LMQRV_INTERNAL_ERROR);
    SDL_RenderPresent(pV->pRenderer);
    return LMQRV_OK;
}

lmqRV lmqVideo_SDL2_loadTexture(int* pTex, lmqVideo* pVideo, lmqFile* pFile, int colorKey) {
    return lmqVideoShared_loadTexture(pTex, pVideo, &kHooks, pFile, colorKey, __func__);
}

lmqRV lmqVideo_SDL2_getTexture(stLMQTexture** ppTexture, lmqVideo* pVideo, int handle, lmqLog* pLog) {
    return lmqVideoShared_getTexture(ppTexture, pVideo, handle, pLog, __func__);
}

// There is no video handle among the parameters, so this wrapper has neither a log nor a function
// name to pass on.
lmqRV lmqVideo_SDL2_getTextureDimensions(int* pWidth, int* pHeight, stLMQTexture* pTexture) {
    return lmqVideoShared_getTextureDimensions(pWidth, pHeight, pTexture);
}

}  // namespace

// Defined outside the unnamed namespace because it is exported and can be called directly as well
// as through the table.
LMQ_API lmqRV lmqVideo_SDL2_getDrawInfo(int* pBatched, int* pNum, lmqVideo* pVideo) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoSDL2* pV = sdl2(pVideo);
    lmqLog* pLog = pV->c.pLog;
    // Both outputs are required; neither is written when a check fails.
    LMQ_ASSERT_LOG(pLog, pBatched && pNum, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pV->pRenderer != nullptr, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    /* every tile and rectangle is its own SDL call: batches equal draws */
    *pBatched = pV->c.lastNumObjects;
    *pNum = pV->c.lastNumObjects;
    return LMQRV_OK;
}

// Needs no video object and must run before one exists, since lmqVideo_init is itself reached
// through the table. Most operations are local to this file, so a new one stays out of callers'
// reach until its slot is assigned here.
LMQ_API lmqRV lmqVideo_SDL2_loadFunctions(lmqVideoFuncs* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->lmqVideo_init = lmqVideo_SDL2_init;
    pCtx->lmqVideo_free = lmqVideo_SDL2_free;
    pCtx->lmqVideo_countResolutions = lmqVideo_SDL2_countResolutions;
    pCtx->lmqVideo_getResolution = lmqVideo_SDL2_getResolution;
    pCtx->lmqVideo_initWindow = lmqVideo_SDL2_initWindow;
    pCtx->lmqVideo_initWindowFullscreen = lmqVideo_SDL2_initWindowFullscreen;
    pCtx->lmqVideo_setDimensions = lmqVideo_SDL2_setDimensions;
    pCtx->lmqVideo_getDimensions = lmqVideo_SDL2_getDimensions;
    pCtx->lmqVideo_setFullscreen = lmqVideo_SDL2_setFullscreen;
    pCtx->lmqVideo_setWindowed = lmqVideo_SDL2_setWindowed;
    pCtx->lmqVideo_setResolution = lmqVideo_SDL2_setResolution;
    pCtx->lmqVideo_getBackbufferDimensions = lmqVideo_SDL2_getBackbufferDimensions;
    pCtx->lmqVideo_windowToBackbuffer = lmqVideo_SDL2_windowToBackbuffer;
    pCtx->lmqVideo_setBackgroundColor = lmqVideo_SDL2_setBackgroundColor;
    pCtx->lmqVideo_drawBegin = lmqVideo_SDL2_drawBegin;
    pCtx->lmqVideo_drawTile = lmqVideo_SDL2_drawTile;
    pCtx->lmqVideo_drawRectangle = lmqVideo_SDL2_drawRectangle;
    pCtx->lmqVideo_drawFillRectangle = lmqVideo_SDL2_drawFillRectangle;
    pCtx->lmqVideo_getBackbufferData = lmqVideo_SDL2_getBackbufferData;
    pCtx->lmqVideo_drawEnd = lmqVideo_SDL2_drawEnd;
    pCtx->lmqVideo_getDrawInfo = lmqVideo_SDL2_getDrawInfo;
    pCtx->lmqVideo_loadTexture = lmqVideo_SDL2_loadTexture;
    pCtx->lmqVideo_getTexture = lmqVideo_SDL2_getTexture;
    pCtx->lmqVideo_getTextureDimensions = lmqVideo_SDL2_getTextureDimensions;
    return LMQRV_OK;
}
