/*
 * lmqToolkit_view: the exported calls that need the camera and tile drawing
 * as well as the step length: sprite drawing and the group's update and
 * draw. Each binds the context's calls into the toolkit's environment table.
 * Depends on the frame-timing, camera, spriteset and frame-drawing calls of
 * the context.
 */
#include <Lumaq_int/lmqGroup_int.h>
#include <Lumaq_int/lmqSprite_int.h>
#include <Lumaq_int/lmqToolkit_callees.h>

static lmqToolkitEnv viewEnvOf(lmqCtx* pCtx) {
    lmqToolkitEnv env = {};
    env.pCtx = pCtx;
    env.getElapsedTime = lmq_getElapsedTime;
    env.getElapsedTimed = lmq_getElapsedTimed;
    env.getCamera = lmq_getCamera;
    env.getCameraPosition = lmq_getCameraPosition;
    env.isSpriteInsideCamera = lmq_isSpriteInsideCamera;
    env.cameraIsSpriteInside = lmqCamera_isSpriteInside;
    env.spritesetGetDimension = lmqSpriteset_getDimension;
    env.drawTile = lmq_drawTile;
    return env;
}

lmqRV lmqSprite_draw(lmqSprite* pSpr, lmqCtx* pCtx) {
    lmqToolkitEnv env = viewEnvOf(pCtx);
    return lmqSprite_drawWith(pSpr, &env);
}

lmqRV lmqGroup_update(lmqGroup* pGroup, lmqCtx* pCtx) {
    lmqToolkitEnv env = viewEnvOf(pCtx);
    return lmqGroup_updateWith(pGroup, &env);
}

lmqRV lmqGroup_draw(lmqGroup* pGroup, lmqCtx* pCtx) {
    lmqToolkitEnv env = viewEnvOf(pCtx);
    return lmqGroup_drawWith(pGroup, &env);
}
