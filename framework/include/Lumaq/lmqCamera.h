/*
 * lmqCamera: the view rectangle the game's world is seen through. Sprites,
 * groups and tilemaps draw at world position minus camera position. The
 * camera follows a point with a dead zone and stays inside the world.
 *
 * The window set-up makes the context's camera, the size of the backbuffer
 * at (0, 0), with a world of the same size: call lmqCamera_setWorldDimensions
 * before the camera can move. The component calls do not log; the lmq_
 * calls log their failures.
 */
#ifndef LMQ_CAMERA_H
#define LMQ_CAMERA_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

struct stLMQCamera {
    int x;          /* world position of the view's top-left corner */
    int y;
    int viewWidth;  /* positive once initialised */
    int viewHeight;
    int worldWidth;
    int worldHeight;
    int deadX;      /* dead-zone centre, relative to the view's corner */
    int deadY;
    int deadWidth;  /* half extents of the dead zone */
    int deadHeight;
};

/* Size of the camera record. */
LMQ_API extern const int sizeofLMQCamera;

/* A zeroed camera of the caller's own / free it (*ppCtx NULL afterwards).
   Games use the context's camera (lmq_getCamera). */
LMQ_API lmqRV lmqCamera_getNew(lmqCamera** ppCtx);
LMQ_API lmqRV lmqCamera_free(lmqCamera** ppCtx);
/* A view of camWidth x camHeight at (0, 0); LMQRV_CAMERA_INVALID_WIDTH /
   _HEIGHT when larger than the backbuffer. */
LMQ_API lmqRV lmqCamera_init(lmqCamera* pCam, lmqCtx* pCtx, int camWidth, int camHeight);
/* The world's size in pixels; the view is pulled back inside it.
   LMQRV_CAMERA_NOT_INITIALIZED before init. */
LMQ_API lmqRV lmqCamera_setWorldDimensions(lmqCamera* pCtx, int worldWidth, int worldHeight);
/* The dead zone, a rectangle in view coordinates inside which the followed
   point moves without moving the camera (LMQRV_CAMERA_INVALID_WIDTH /
   _HEIGHT when it reaches past the view). */
LMQ_API lmqRV lmqCamera_setDeadzone(lmqCamera* pCtx, int x, int y, int width, int height);
/* Follows world point (x, y): the camera moves just enough to bring it back
   to the dead zone's edge, then stays inside the world. Answers
   LMQRV_CAMERA_MOVED or LMQRV_CAMERA_DIDNT_MOVE (the last of its events;
   a clamp at the world's edge counts as not moved), never LMQRV_OK: do not
   test it with "== LMQRV_OK". */
LMQ_API lmqRV lmqCamera_centerAtPoint(lmqCamera* pCtx, int x, int y);
/* Adds the camera position to a view point in place;
   LMQRV_CAMERA_POINTER_OUT_OF_SCREEN when the converted point lies outside
   0 .. the view's size (the point is converted all the same). */
LMQ_API lmqRV lmqCamera_screenToWorld(int* pX, int* pY, lmqCamera* pCtx);
/* World position of the view's top-left corner. */
LMQ_API lmqRV lmqCamera_getPosition(int* pX, int* pY, lmqCamera* pCtx);
/* Size of the view. */
LMQ_API lmqRV lmqCamera_getDimensions(int* pWidth, int* pHeight, lmqCamera* pCtx);
/* LMQRV_TRUE when the sprite's drawn tile touches the view, else
   LMQRV_FALSE. */
LMQ_API lmqRV lmqCamera_isSpriteInside(lmqCamera* pCtx, lmqSprite* pSpr);

/* ---- context-level: the context's camera, made with the window ----
   LMQRV_CAMERA_NOT_INITIALIZED before the window set-up. */

/* The context's camera, borrowed (never free it). */
LMQ_API lmqRV lmq_getCamera(lmqCamera** ppCam, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getCameraPosition(int* pX, int* pY, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getCameraDimensions(int* pWidth, int* pHeight, lmqCtx* pCtx);
/* lmqCamera_isSpriteInside on the context's camera. */
LMQ_API lmqRV lmq_isSpriteInsideCamera(lmqCtx* pCtx, lmqSprite* pSpr);

LMQ_EXTERN_C_END

#endif
