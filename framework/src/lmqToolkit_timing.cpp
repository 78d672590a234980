/*
 * lmqToolkit_timing: the exported per-step calls of objects, animations and
 * sprites. Each binds the context's step-length queries into the toolkit's
 * environment table and runs the component's own step.
 * Depends on the frame-timing calls of the context.
 */
#include <Lumaq_int/lmqAnimation_int.h>
#include <Lumaq_int/lmqObject_int.h>
#include <Lumaq_int/lmqSprite_int.h>
#include <Lumaq/lumaq.h>

static lmqToolkitEnv timingEnvOf(lmqCtx* pCtx) {
    lmqToolkitEnv env = {};
    env.pCtx = pCtx;
    env.getElapsedTime = lmq_getElapsedTime;
    env.getElapsedTimed = lmq_getElapsedTimed;
    return env;
}

lmqRV lmqObject_update(lmqObject* pObj, lmqCtx* pCtx) {
    lmqToolkitEnv env = timingEnvOf(pCtx);
    return lmqObject_updateWith(pObj, &env);
}

lmqRV lmqAnimation_update(lmqAnimation* pAnim, lmqCtx* pCtx) {
    lmqToolkitEnv env = timingEnvOf(pCtx);
    return lmqAnimation_updateWith(pAnim, &env);
}

lmqRV lmqSprite_update(lmqSprite* pSpr, lmqCtx* pCtx) {
    lmqToolkitEnv env = timingEnvOf(pCtx);
    return lmqSprite_updateWith(pSpr, &env);
}
