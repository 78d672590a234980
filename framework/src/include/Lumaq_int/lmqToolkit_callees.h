/*
 * lmqToolkit_callees: the context calls the toolkit's draw and group
 * wrappers reach. The camera's sprite test is declared here, with the
 * signatures the camera gives it, until the camera's public header declares
 * it; the rest comes from the components' own headers.
 */
#ifndef LMQ_TOOLKIT_CALLEES_H
#define LMQ_TOOLKIT_CALLEES_H

#include <Lumaq/lmqCamera.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqSprite.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq/lumaq.h>

LMQ_EXTERN_C_BEGIN

LMQ_API lmqRV lmq_isSpriteInsideCamera(lmqCtx* pCtx, lmqSprite* pSpr);
LMQ_API lmqRV lmqCamera_isSpriteInside(lmqCamera* pCtx, lmqSprite* pSpr);

LMQ_EXTERN_C_END

#endif
