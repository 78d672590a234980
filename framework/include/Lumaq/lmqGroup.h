/*
 * lmqGroup: a pool of like sprites (bullets, particles, bubbles) that the
 * game recycles instead of creating and freeing them. Each update steps the
 * live sprites, retires the expired ones and builds the step's draw list (in
 * one of five orders) and collide list (thinned by a collision quality).
 * Depends on lmqSprite and the context's camera and step length.
 *
 * Per step: lmqGroup_recycle for each new sprite (then place it with the
 * last-sprite calls below), lmqGroup_update once, collide through the
 * collide list or the quadtree, and lmqGroup_draw in the draw step. The
 * group owns its sprites; a pooled sprite's child pointer is its group node
 * (lmqSprite_getChild gives the node, not the game's record). The collision
 * quality starts at none: set it, or the group offers nothing to collide.
 * Nothing here logs.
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

/* Collide-list selection: none; the sprites inside the camera; every
   second or third live sprite of the walk; every live sprite. */
typedef enum enLMQGroupCollision {
    lmqCollisionQuality_none = 0,
    lmqCollisionQuality_visibleOnly = 1,
    lmqCollisionQuality_everySecond = 2,
    lmqCollisionQuality_everyThird = 3,
    lmqCollisionQuality_collideEverything = 4,
    lmqCollisionQuality_max = 5
} lmqGroupCollision;

/* ---- lifecycle and pool ---- */

/* A new empty group in *ppCtx (which must be NULL); sprites live forever
   until told otherwise. LMQRV_ALLOC_FAILED. Free it with lmqGroup_free. */
LMQ_API lmqRV lmqGroup_getNew(lmqGroup** ppCtx);
/* Cleans the group (freeing every sprite it made) and frees it; *ppCtx NULL. */
LMQ_API lmqRV lmqGroup_free(lmqGroup** ppCtx);
/* Frees every sprite and node; the defaults stay. */
LMQ_API lmqRV lmqGroup_clean(lmqGroup* pCtx);
/* Sets the pool limit (maxLen, 0 for none) and creates initLen sprites now,
   so play needs no allocation. Needs the default spriteset and dimensions
   (LMQRV_GROUP_SPRITESET_NOT_SET, LMQRV_GROUP_WIDTH_NOT_SET,
   LMQRV_GROUP_HEIGHT_NOT_SET); LMQRV_GROUP_MAX_SPRITES when initLen exceeds
   maxLen. Call it before any recycle. */
LMQ_API lmqRV lmqGroup_preCache(lmqGroup* pCtx, int initLen, int maxLen);
/* Creates num more inactive sprites; the codes of lmqGroup_preCache. */
LMQ_API lmqRV lmqGroup_cacheSprites(lmqGroup* pCtx, int num);
/* Hands out an inactive sprite, made live with the default velocity and
   acceleration and the group's time to live, at the position, frame and
   animation it last had: place it next. The sprite stays the group's
   (borrowed). When none is inactive the pool doubles (1, 2, 4, ... up to the
   limit); LMQRV_GROUP_MAX_SPRITES at the limit. */
LMQ_API lmqRV lmqGroup_recycle(lmqSprite** ppSpr, lmqGroup* pCtx);
/* Not provided: LMQRV_FUNCTION_NOT_IMPLEMENTED, nothing changed. */
LMQ_API lmqRV lmqGroup_insert(lmqGroup* pCtx, lmqSprite* pSpr, int autoFree);

/* ---- defaults for the sprites the group makes ---- */

/* The game's child type of new sprites (0 or more). */
LMQ_API lmqRV lmqGroup_setDefType(lmqGroup* pCtx, int type);
/* Their spriteset (borrowed; required before sprites are made). */
LMQ_API lmqRV lmqGroup_setDefSpriteset(lmqGroup* pCtx, lmqSpriteset* pSset);
/* Their animations: an animation record array (lmqSprite_addAnimations),
   borrowed for the group's life. */
LMQ_API lmqRV lmqGroup_setDefAnimData(lmqGroup* pCtx, int* pData, int len);
/* Their hitbox size and tile offset (size required before sprites are made). */
LMQ_API lmqRV lmqGroup_setDefDimensions(lmqGroup* pCtx, int width, int height, int offX, int offY);
/* Velocity and acceleration given at each recycle (pixels per second and
   per second squared). */
LMQ_API lmqRV lmqGroup_setDefVelocity(lmqGroup* pCtx, int vx, int vy);
LMQ_API lmqRV lmqGroup_setDefAcceleration(lmqGroup* pCtx, int ax, int ay);
/* Non-zero: a sprite dies at the update that finds it outside the camera. */
LMQ_API lmqRV lmqGroup_setDeathOnLeave(lmqGroup* pCtx, int doDie);
/* Time to live in ms given at each recycle; -1 or lmqGroup_keepAlive: never. */
LMQ_API lmqRV lmqGroup_setDeathOnTime(lmqGroup* pCtx, int ttl);
/* Draw order of lmqGroup_draw; LMQRV_GROUP_INVALID_TYPE past the enum. */
LMQ_API lmqRV lmqGroup_setDrawOrder(lmqGroup* pCtx, lmqDrawOrder order);
/* Which live sprites go on the collide list each update (default none);
   LMQRV_GROUP_INVALID_TYPE past the enum. */
LMQ_API lmqRV lmqGroup_setCollisionQuality(lmqGroup* pCtx, lmqGroupCollision col);

/* ---- the sprite handed out by the last recycle, until the next update ----
   Each forwards to the lmqSprite call of the same purpose;
   LMQRV_GROUP_NO_LAST_SPRITE after an update or before any recycle.
   lmqGroup_setAnimation always restarts the animation. */
LMQ_API lmqRV lmqGroup_setPosition(lmqGroup* pCtx, int x, int y);
LMQ_API lmqRV lmqGroup_setFrame(lmqGroup* pCtx, int frame);
LMQ_API lmqRV lmqGroup_setAnimation(lmqGroup* pCtx, int anim);
LMQ_API lmqRV lmqGroup_setVelocity(lmqGroup* pCtx, int vx, int vy);
LMQ_API lmqRV lmqGroup_setAcceleration(lmqGroup* pCtx, int ax, int ay);
LMQ_API lmqRV lmqGroup_setType(lmqGroup* pCtx, int type);

/* ---- per step and lists ---- */

/* One update step: updates every live sprite, counts down the times to
   live, retires the sprites that died (to be recycled later), and rebuilds
   the draw list (sprites inside the camera) and the collide list. Needs
   the window's camera and lmq_setStateFrameRate. */
LMQ_API lmqRV lmqGroup_update(lmqGroup* pGroup, lmqCtx* pCtx);
/* Draws the sprites of the last update in the draw order. */
LMQ_API lmqRV lmqGroup_draw(lmqGroup* pGroup, lmqCtx* pCtx);
/* Head of the last update's collide list (borrowed);
   LMQRV_GROUP_LIST_EMPTY when it is empty. Walk it with
   lmqGroup_getNextSprite:
     lmqGroupNode* n; lmqSprite* s;
     if (lmqGroup_getCollideableList(&n, g) == LMQRV_OK)
         while (n && lmqGroup_getNextSprite(&s, &n) == LMQRV_OK) { ... }  */
LMQ_API lmqRV lmqGroup_getCollideableList(lmqGroupNode** ppList, lmqGroup* pCtx);
/* The sprite of node *ppList, and *ppList moves to the next node (NULL after
   the last). LMQRV_ARGUMENTS_BAD once the list is exhausted. */
LMQ_API lmqRV lmqGroup_getNextSprite(lmqSprite** ppSpr, lmqGroupNode** ppList);
/* LMQRV_FALSE for a node killed with lmqGroup_removeNode, else LMQRV_TRUE. */
LMQ_API lmqRV lmqGroup_isNodeAlive(lmqGroupNode* pCtx);
/* Kills the node's sprite (a pooled sprite's child, see lmqSprite_getChild):
   it leaves the lists at the next update. */
LMQ_API lmqRV lmqGroup_removeNode(lmqGroupNode* pCtx);

/* Nodes are made by the group; these two are its building blocks. A node
   freed with autoFree set frees its sprite too. */
LMQ_API lmqRV lmqGroupNode_getNew(lmqGroupNode** ppCtx);
LMQ_API lmqRV lmqGroupNode_free(lmqGroupNode** ppCtx);

LMQ_EXTERN_C_END

#endif
