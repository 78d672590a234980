/*
 * lmqCamera: the view rectangle the game's world is seen through. Sprites,
 * groups and tilemaps draw at world position minus camera position. The
 * camera follows a point with a dead zone and stays inside the world.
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

LMQ_API extern const int sizeofLMQCamera;

LMQ_API lmqRV lmqCamera_getNew(lmqCamera** ppCtx);
LMQ_API lmqRV lmqCamera_free(lmqCamera** ppCtx);
LMQ_API lmqRV lmqCamera_init(lmqCamera* pCam, lmqCtx* pCtx, int camWidth, int camHeight);
LMQ_API lmqRV lmqCamera_setWorldDimensions(lmqCamera* pCtx, int worldWidth, int worldHeight);
LMQ_API lmqRV lmqCamera_setDeadzone(lmqCamera* pCtx, int x, int y, int width, int height);
/* LMQRV_CAMERA_MOVED or LMQRV_CAMERA_DIDNT_MOVE (the last of its events). */
LMQ_API lmqRV lmqCamera_centerAtPoint(lmqCamera* pCtx, int x, int y);
LMQ_API lmqRV lmqCamera_screenToWorld(int* pX, int* pY, lmqCamera* pCtx);
LMQ_API lmqRV lmqCamera_getPosition(int* pX, int* pY, lmqCamera* pCtx);
LMQ_API lmqRV lmqCamera_getDimensions(int* pWidth, int* pHeight, lmqCamera* pCtx);
/* LMQRV_TRUE when the sprite's drawn tile touches the view. */
LMQ_API lmqRV lmqCamera_isSpriteInside(lmqCamera* pCtx, lmqSprite* pSpr);

/* context-level: the context's camera, made with the window */
LMQ_API lmqRV lmq_getCamera(lmqCamera** ppCam, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getCameraPosition(int* pX, int* pY, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getCameraDimensions(int* pWidth, int* pHeight, lmqCtx* pCtx);
LMQ_API lmqRV lmq_isSpriteInsideCamera(lmqCtx* pCtx, lmqSprite* pSpr);

LMQ_EXTERN_C_END

#endif
