/*
 * lmqGroup: a pool of like sprites (bullets, particles, bubbles) that the
 * game recycles instead of creating and freeing them. Each update steps the
 * live sprites, retires the expired ones and builds the step's draw list (in
 * one of five orders) and collide list (thinned by a collision quality).
 * Depends on lmqSprite and the context's camera and step length.
 */
#ifndef LMQ_GROUP_H
#define LMQ_GROUP_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqSprite.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQGroup lmqGroup;
typedef struct stLMQGroupNode lmqGroupNode;

/* Special times to live. */
enum {
    lmqGroup_keepAlive = -4321, /* never expires */
    lmqGroup_forceKill = -4322  /* killed: dies at the next update */
};

typedef enum enLMQDrawOrder {
    lmqDrawOrder_linear = 0,      /* update order: most recently recycled first */
    lmqDrawOrder_topFirst = 1,    /* smallest y first */
    lmqDrawOrder_bottomFirst = 2, /* largest y first */
    lmqDrawOrder_newestFirst = 3, /* most time to live left first */
    lmqDrawOrder_oldestFirst = 4, /* least time to live left first */
    lmqDrawOrder_max = 5
} lmqDrawOrder;

typedef enum enLMQGroupCollision {
    lmqCollisionQuality_none = 0,
    lmqCollisionQuality_visibleOnly = 1,
    lmqCollisionQuality_everySecond = 2,
    lmqCollisionQuality_everyThird = 3,
    lmqCollisionQuality_collideEverything = 4,
    lmqCollisionQuality_max = 5
} lmqGroupCollision;

/* lifecycle and pool */
LMQ_API lmqRV lmqGroup_getNew(lmqGroup** ppCtx);
LMQ_API lmqRV lmqGroup_free(lmqGroup** ppCtx);
LMQ_API lmqRV lmqGroup_clean(lmqGroup* pCtx);
LMQ_API lmqRV lmqGroup_preCache(lmqGroup* pCtx, int initLen, int maxLen);
LMQ_API lmqRV lmqGroup_cacheSprites(lmqGroup* pCtx, int num);
LMQ_API lmqRV lmqGroup_recycle(lmqSprite** ppSpr, lmqGroup* pCtx);
LMQ_API lmqRV lmqGroup_insert(lmqGroup* pCtx, lmqSprite* pSpr, int autoFree);

/* defaults */
LMQ_API lmqRV lmqGroup_setDefType(lmqGroup* pCtx, int type);
LMQ_API lmqRV lmqGroup_setDefSpriteset(lmqGroup* pCtx, lmqSpriteset* pSset);
LMQ_API lmqRV lmqGroup_setDefAnimData(lmqGroup* pCtx, int* pData, int len);
LMQ_API lmqRV lmqGroup_setDefDimensions(lmqGroup* pCtx, int width, int height, int offX, int offY);
LMQ_API lmqRV lmqGroup_setDefVelocity(lmqGroup* pCtx, int vx, int vy);
LMQ_API lmqRV lmqGroup_setDefAcceleration(lmqGroup* pCtx, int ax, int ay);
LMQ_API lmqRV lmqGroup_setDeathOnLeave(lmqGroup* pCtx, int doDie);
LMQ_API lmqRV lmqGroup_setDeathOnTime(lmqGroup* pCtx, int ttl);
LMQ_API lmqRV lmqGroup_setDrawOrder(lmqGroup* pCtx, lmqDrawOrder order);
LMQ_API lmqRV lmqGroup_setCollisionQuality(lmqGroup* pCtx, lmqGroupCollision col);

/* the sprite handed out by the last recycle, until the next update */
LMQ_API lmqRV lmqGroup_setPosition(lmqGroup* pCtx, int x, int y);
LMQ_API lmqRV lmqGroup_setFrame(lmqGroup* pCtx, int frame);
LMQ_API lmqRV lmqGroup_setAnimation(lmqGroup* pCtx, int anim);
LMQ_API lmqRV lmqGroup_setVelocity(lmqGroup* pCtx, int vx, int vy);
LMQ_API lmqRV lmqGroup_setAcceleration(lmqGroup* pCtx, int ax, int ay);
LMQ_API lmqRV lmqGroup_setType(lmqGroup* pCtx, int type);

/* per step and lists */
LMQ_API lmqRV lmqGroup_update(lmqGroup* pGroup, lmqCtx* pCtx);
LMQ_API lmqRV lmqGroup_draw(lmqGroup* pGroup, lmqCtx* pCtx);
LMQ_API lmqRV lmqGroup_getCollideableList(lmqGroupNode** ppList, lmqGroup* pCtx);
LMQ_API lmqRV lmqGroup_getNextSprite(lmqSprite** ppSpr, lmqGroupNode** ppList);
LMQ_API lmqRV lmqGroup_isNodeAlive(lmqGroupNode* pCtx);
LMQ_API lmqRV lmqGroup_removeNode(lmqGroupNode* pCtx);

LMQ_API lmqRV lmqGroupNode_getNew(lmqGroupNode** ppCtx);
LMQ_API lmqRV lmqGroupNode_free(lmqGroupNode** ppCtx);

LMQ_EXTERN_C_END

#endif
