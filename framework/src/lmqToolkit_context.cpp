/*
 * lmqToolkit_context: the toolkit's exported per-step calls (object,
 * animation and sprite updates, sprite drawing, the group's update and
 * draw). Each binds the context's calls into the toolkit's environment table
 * and runs the component's own step, so the rules themselves never touch the
 * context and tests can run them on stand-ins.
 * Depends on the frame-timing, camera, spriteset and frame-drawing calls of
 * the context.
 */
#include <Lumaq_int/lmqAnimation_int.h>
#include <Lumaq_int/lmqGroup_int.h>
#include <Lumaq_int/lmqObject_int.h>
#include <Lumaq_int/lmqSprite_int.h>
#include <Lumaq_int/lmqToolkit_callees.h>

lmqToolkitEnv lmqToolkitEnv_ofContext(lmqCtx* pCtx) {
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
    env.getCameraDimensions = lmq_getCameraDimensions;
    return env;
}

lmqRV lmqObject_update(lmqObject* pObj, lmqCtx* pCtx) {
    lmqToolkitEnv env = lmqToolkitEnv_ofContext(pCtx);
    return lmqObject_updateWith(pObj, &env);
}

lmqRV lmqAnimation_update(lmqAnimation* pAnim, lmqCtx* pCtx) {
    lmqToolkitEnv env = lmqToolkitEnv_ofContext(pCtx);
    return lmqAnimation_updateWith(pAnim, &env);
}

lmqRV lmqSprite_update(lmqSprite* pSpr, lmqCtx* pCtx) {
    lmqToolkitEnv env = lmqToolkitEnv_ofContext(pCtx);
    return lmqSprite_updateWith(pSpr, &env);
}

lmqRV lmqSprite_draw(lmqSprite* pSpr, lmqCtx* pCtx) {
    lmqToolkitEnv env = lmqToolkitEnv_ofContext(pCtx);
    return lmqSprite_drawWith(pSpr, &env);
}

lmqRV lmqGroup_update(lmqGroup* pGroup, lmqCtx* pCtx) {
    lmqToolkitEnv env = lmqToolkitEnv_ofContext(pCtx);
    return lmqGroup_updateWith(pGroup, &env);
}

lmqRV lmqGroup_draw(lmqGroup* pGroup, lmqCtx* pCtx) {
    lmqToolkitEnv env = lmqToolkitEnv_ofContext(pCtx);
    return lmqGroup_drawWith(pGroup, &env);
}
