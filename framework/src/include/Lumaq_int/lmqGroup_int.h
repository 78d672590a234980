/*
 * lmqGroup_int: the group's records. One allocation holds the group, its
 * defaults and its draw context. Nodes, sprites and objects are each
 * allocated on their own and never move, since collision reports and the
 * game hold pointers to them; the node array holds pointers.
 */
#ifndef LMQ_GROUP_INT_H
#define LMQ_GROUP_INT_H

#include <Lumaq/lmqGroup.h>
#include <Lumaq_int/lmqSprite_int.h>
#include <Lumaq_int/lmqToolkitEnv.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQGroupConf lmqGroupConf;
typedef struct stLMQGroupDrawCtx lmqGroupDrawCtx;
typedef struct stLMQGroupDrawNode lmqGroupDrawNode;
typedef union unLMQGroupRenderUnion lmqGroupRenderUnion;

struct stLMQGroupNode {
    lmqGroupNode* pNext;            /* active or inactive list */
    lmqGroupNode* pNextCollideable; /* this step's collide list */
    lmqSprite* pSelf;
    int timeAlive;                  /* ms left, lmqGroup_keepAlive or lmqGroup_forceKill */
    int autoFree;                   /* the node owns its sprite */
};

typedef struct stLMQGroupNode_genericArray {
    lmqGroupNode** arr;
    int len;  /* slots, each holding an allocated node */
    int used; /* nodes in service: the pool size */
} lmqGroupNode_genericArray;

/* The sort key, or the return link once the tree walk has passed. */
union unLMQGroupRenderUnion {
    int y;
    int timeAlive;
    lmqGroupDrawNode* pStackNext;
};

struct stLMQGroupDrawNode {
    lmqGroupRenderUnion data;
    lmqGroupDrawNode* pLeft;
    lmqGroupDrawNode* pRight;
    lmqSprite* pSelf;
    int key; /* the key as the update took it: the walk overwrites data */
};

struct stLMQGroupDrawCtx {
    lmqGroupDrawNode* pDrawArr;
    lmqDrawOrder drawOrder;
    int totalElements;
    int usedElements;
    lmqDrawOrder keyedOrder; /* the order the last update took its keys for */
};

struct stLMQGroupConf {
    lmqSpriteset* pDefSset;
    int* pDefAnimData;
    int maxLen;
    int ttl;
    int defType;
    int defAnimLen;
    int defWidth, defHeight;
    int defOffX, defOffY;
    int defVx, defVy;
    int defAx, defAy;
};

struct stLMQGroup {
    lmqGroupConf* pConf;
    lmqGroupDrawCtx* pDrawCtx;
    lmqGroupNode_genericArray pNodes;
    lmqGroupNode* pActive;
    lmqGroupNode* pInactive;
    lmqGroupNode* pCollideable;
    lmqGroupCollision collisionQuality;
    lmqSprite* pLast;
    int skippedCollision;
    int dieOnLeave;
};

lmqRV lmqGroup_updateWith(lmqGroup* pGroup, const lmqToolkitEnv* pEnv);
lmqRV lmqGroup_drawWith(lmqGroup* pGroup, const lmqToolkitEnv* pEnv);

LMQ_EXTERN_C_END

#endif
