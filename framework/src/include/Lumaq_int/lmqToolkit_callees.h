/*
 * lmqToolkit_callees: the context calls the toolkit's update and draw
 * wrappers reach, with the signatures their components give them. Kept here
 * until the components' own public headers declare them.
 */
#ifndef LMQ_TOOLKIT_CALLEES_H
#define LMQ_TOOLKIT_CALLEES_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqSprite.h>
#include <Lumaq/lumaq.h>

LMQ_EXTERN_C_BEGIN

LMQ_API lmqRV lmq_getCamera(lmqCamera** ppCam, lmqCtx* pCtx);
LMQ_API lmqRV lmq_getCameraPosition(int* pX, int* pY, lmqCtx* pCtx);
LMQ_API lmqRV lmq_isSpriteInsideCamera(lmqCtx* pCtx, lmqSprite* pSpr);
LMQ_API lmqRV lmqCamera_isSpriteInside(lmqCamera* pCtx, lmqSprite* pSpr);
LMQ_API lmqRV lmqSpriteset_getDimension(int* pWidth, int* pHeight, lmqSpriteset* pCtx);
LMQ_API lmqRV lmq_drawTile(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped);

LMQ_EXTERN_C_END

#endif
