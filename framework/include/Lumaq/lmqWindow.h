/*
 * lmqWindow: the context's calls for the window over a fixed-size
 * backbuffer, display modes, textures, frame drawing, numbers and the FPS
 * counter. Each forwards to the context's video backend after its own checks.
 * Colours are 0xAARRGGBB, colour keys 0xRRGGBB; texture handles are indices.
 *
 * The game draws into a fixed backbuffer (160 x 120, say) that is scaled by
 * a whole factor into the window and centred; the rest stays black. Every
 * failure is logged in game.log with its code. Headless runs:
 * SDL_VIDEODRIVER=dummy with SDL_RENDER_DRIVER=software for the SDL2
 * renderer; the OpenGL 3 backend needs an X server (Xvfb).
 */
#ifndef LMQ_WINDOW_H
#define LMQ_WINDOW_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

/* ---- display modes ---- */

/* Number of display modes of the first display. The first query (or window
   set-up) creates the video object, which fixes the backend choice. */
LMQ_API lmqRV lmq_queryResolutions(int* pCount, lmqCtx* pCtx);
/* Size and refresh rate (Hz) of display mode `index`; call
   lmq_queryResolutions first (else LMQRV_ARGUMENTS_BAD).
   LMQRV_INVALID_INDEX past the last mode. */
LMQ_API lmqRV lmq_getResolution(int* pWidth, int* pHeight, int* pRefRate, lmqCtx* pCtx, int index);

/* ---- window set-up: once per context; also makes the camera the size of
   the backbuffer ---- */

/* A window of wndWidth x wndHeight (clamped to the display) titled with the
   game's title, over a bufWidth x bufHeight backbuffer; resizable by the
   user when isUserResizable is non-zero. LMQRV_INVALID_WIDTH /
   LMQRV_INVALID_HEIGHT for a window side below 1;
   LMQRV_BACKBUFFER_WIDTH_INVALID / _HEIGHT_INVALID when the clamped window
   is smaller than the backbuffer; LMQRV_INTERNAL_ERROR when SDL cannot
   open a display or a window (game.log then holds SDL's reason);
   LMQRV_WINDOW_ALREADY_INITIALIZED for a second window. A failed set-up
   may be tried again. */
LMQ_API lmqRV lmq_initGameWindow(lmqCtx* pCtx, int bufWidth, int bufHeight, int wndWidth, int wndHeight,
                                 int isUserResizable, int useVsync);
/* The same fullscreen (desktop fullscreen) in display mode resIndex;
   LMQRV_ARGUMENTS_BAD for a negative index, LMQRV_INVALID_INDEX past the
   last mode. */
LMQ_API lmqRV lmq_initGameFullScreen(lmqCtx* pCtx, int bufWidth, int bufHeight, int resIndex, int isUserResizable,
                                     int useVsync);

/* ---- window changes: LMQRV_BACKBUFFER_NOT_INITIALIZED before set-up ---- */

/* Resizes the window (clamped to the display); in fullscreen only the
   windowed size changes. LMQRV_BACKBUFFER_WINDOW_TOO_SMALL below the
   backbuffer's size. The event pump calls it when the user resizes. */
LMQ_API lmqRV lmq_setDimensions(lmqCtx* pCtx, int width, int height);
/* Switches to fullscreen / back to the windowed size;
   LMQRV_WINDOW_MODE_UNCHANGED when already in that mode. */
LMQ_API lmqRV lmq_setFullscreen(lmqCtx* pCtx);
LMQ_API lmqRV lmq_setWindowed(lmqCtx* pCtx);
/* Display mode used in fullscreen; LMQRV_INVALID_INDEX past the last mode,
   LMQRV_BACKBUFFER_WINDOW_TOO_SMALL for a mode smaller than the backbuffer. */
LMQ_API lmqRV lmq_setResolution(lmqCtx* pCtx, int resIndex);
/* The 0xAARRGGBB colour the backbuffer is cleared to at each frame start
   (opaque black after set-up). */
LMQ_API lmqRV lmq_setBackground(lmqCtx* pCtx, int color);

/* ---- backbuffer ---- */

/* The backbuffer's size. */
LMQ_API lmqRV lmq_getBackbufferDimensions(int* pWidth, int* pHeight, lmqCtx* pCtx);
/* Converts a window point to backbuffer pixels in place (not clamped:
   points beside the picture give negative or too large values). The pointer
   position of lmqInput is already converted. */
LMQ_API lmqRV lmq_windowToBackbuffer(int* pX, int* pY, lmqCtx* pCtx);

/* ---- textures, owned by the backend ---- */

/* Loads "assets/<pFilename>" (filenameLen characters, no NUL needed) as a
   texture; *pIndex receives its handle (0, 1, 2, ... in load order).
   Uncompressed 24-bit BMP with power-of-two sides only; pixels of colour
   colorKey (0xRRGGBB) become transparent. LMQRV_FILE_NOT_FOUND for a
   missing file, LMQRV_TEXTURE_NOT_BITMAP for another format,
   LMQRV_TEXTURE_INVALID_WIDTH / _HEIGHT for sides that are not powers of
   two. Textures live until lmq_clean. */
LMQ_API lmqRV lmq_loadTexture(int* pIndex, lmqCtx* pCtx, const char* pFilename, int filenameLen, int colorKey);
/* The texture object of a handle, borrowed (the backend owns it). */
LMQ_API lmqRV lmq_getTexture(stLMQTexture** ppTex, lmqCtx* pCtx, int index);
/* Pixel size of a texture object. */
LMQ_API lmqRV lmq_getTextureDimensions(int* pWidth, int* pHeight, lmqCtx* pCtx, stLMQTexture* pTex);

/* ---- frame drawing: lmq_drawBegin, tiles and rectangles, lmq_drawEnd ---- */

/* Starts a frame: clears the backbuffer to the background colour. */
LMQ_API lmqRV lmq_drawBegin(lmqCtx* pCtx);
/* Draws tile `tile` of the spriteset with its top-left corner at backbuffer
   pixel (x, y), mirrored left to right when isFlipped is non-zero. No camera
   is applied (sprites, groups and tilemaps subtract it themselves); a
   negative tile draws nothing. */
LMQ_API lmqRV lmq_drawTile(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped);
/* A one-pixel outline in world coordinates (the camera is applied). The
   OpenGL 3 backend draws no rectangles: LMQRV_FUNCTION_NOT_IMPLEMENTED. */
LMQ_API lmqRV lmq_drawRect(lmqCtx* pCtx, int x, int y, int width, int height, unsigned char red,
                           unsigned char green, unsigned char blue);
/* Ends the frame: draws the FPS counter when shown, scales the backbuffer
   into the window and presents it, and stores a frame of a pending GIF
   capture. */
LMQ_API lmqRV lmq_drawEnd(lmqCtx* pCtx);

/* ---- FPS counter and numbers, drawn with a bitmap font: a spriteset whose
   tiles hold the ASCII characters from "!" on, firstTile being "!" (so the
   digit d is tile firstTile + 15 + d, "-" is firstTile + 12) ---- */

/* Sets the counter's font and shows it (LMQRV_ARGUMENTS_BAD for no
   spriteset or a negative tile). */
LMQ_API lmqRV lmq_initFPSCounter(lmqCtx* pCtx, lmqSpriteset* pSset, int firstTile);
/* Backbuffer position of the counter. */
LMQ_API lmqRV lmq_setFPSCounterPos(lmqCtx* pCtx, int x, int y);
/* Show or hide the counter (showing it before lmq_initFPSCounter makes
   lmq_drawEnd fail with LMQRV_FPSCOUNTER_NOT_INITIALIZED). */
LMQ_API lmqRV lmq_showFPSCounter(lmqCtx* pCtx);
LMQ_API lmqRV lmq_hideFPSCounter(lmqCtx* pCtx);
/* Bracket each update step with these two for the counter's update time. */
LMQ_API lmqRV lmq_fpsCounterUpdateBegin(lmqCtx* pCtx);
LMQ_API lmqRV lmq_fpsCounterUpdateEnd(lmqCtx* pCtx);
/* Draws num with exactly `res` digits (at least one; higher digits are cut,
   leading zeros added) at backbuffer pixel (x, y), a minus glyph first for
   negatives. */
LMQ_API lmqRV lmq_drawNumber(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int num, int res, int firstTile);
/* Draws the backend's two draw counts of the previous frame. */
LMQ_API lmqRV lmq_drawRenderInfo(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int firstTile);

LMQ_EXTERN_C_END

#endif
