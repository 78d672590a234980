/*
 * lmqGroup: a pool of like sprites that the game recycles. Nodes move
 * between an inactive list (free) and an active list (live); every update
 * steps the live sprites, retires the expired ones and rebuilds the step's
 * draw list and collide list. Drawing in a sorted order links the draw nodes
 * into a tree in place and walks it without a stack, so a step allocates
 * nothing once the pool has grown. Nodes, sprites and objects never move.
 * Never logs. Depends on lmqSprite and, for update and draw, the environment
 * table (step length, camera).
 */
#include <Lumaq_int/lmqGroup_int.h>

#include <climits>
#include <cstdlib>
#include <cstring>

/* The group, its defaults and its draw context in one allocation. */
typedef struct stLMQGroupBlock {
    struct stLMQGroup group;
    struct stLMQGroupConf conf;
    struct stLMQGroupDrawCtx draw;
} lmqGroupBlock;

/* ---- nodes ------------------------------------------------------------------- */

lmqRV lmqGroupNode_getNew(lmqGroupNode** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqGroupNode* pNode = (lmqGroupNode*)calloc(1, sizeof(lmqGroupNode));
    if (!pNode) return LMQRV_ALLOC_FAILED;
    *ppCtx = pNode;
    return LMQRV_OK;
}

lmqRV lmqGroupNode_free(lmqGroupNode** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqGroupNode* pNode = *ppCtx;
    /* A node that owns no sprite yet is simply released. */
    if (pNode->autoFree && pNode->pSelf) {
        lmqRV rv = lmqSprite_free(&pNode->pSelf);
        if (rv != LMQRV_OK) return rv;
    }
    free(pNode);
    *ppCtx = NULL;
    return LMQRV_OK;
}

lmqRV lmqGroup_isNodeAlive(lmqGroupNode* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    return pCtx->timeAlive == lmqGroup_forceKill ? LMQRV_FALSE : LMQRV_TRUE;
}

lmqRV lmqGroup_removeNode(lmqGroupNode* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->timeAlive = lmqGroup_forceKill;
    return LMQRV_OK;
}

/* ---- lifecycle ------------------------------------------------------------------ */

lmqRV lmqGroup_getNew(lmqGroup** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqGroupBlock* pBlock = (lmqGroupBlock*)calloc(1, sizeof(lmqGroupBlock));
    if (!pBlock) return LMQRV_ALLOC_FAILED;
    pBlock->group.pConf = &pBlock->conf;
    pBlock->group.pDrawCtx = &pBlock->draw;
    pBlock->conf.ttl = lmqGroup_keepAlive;
    pBlock->draw.drawOrder = lmqDrawOrder_linear;
    pBlock->draw.keyedOrder = lmqDrawOrder_linear;
    *ppCtx = &pBlock->group;
    return LMQRV_OK;
}

static void forgetStepLists(lmqGroup* pCtx) {
    pCtx->pCollideable = NULL;
    pCtx->pLast = NULL;
    pCtx->pDrawCtx->usedElements = 0;
}

lmqRV lmqGroup_clean(lmqGroup* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqGroupNode_genericArray* pNodes = &pCtx->pNodes;
    /* Every slot, spare ones from rolled-back batches included. */
    for (int i = 0; i < pNodes->len; i++)
        if (pNodes->arr[i]) lmqGroupNode_free(&pNodes->arr[i]);
    free(pNodes->arr);
    memset(pNodes, 0, sizeof(*pNodes));
    pCtx->pActive = NULL;
    pCtx->pInactive = NULL;
    forgetStepLists(pCtx);
    pCtx->skippedCollision = 0;
    free(pCtx->pDrawCtx->pDrawArr);
    pCtx->pDrawCtx->pDrawArr = NULL;
    pCtx->pDrawCtx->totalElements = 0;
    return LMQRV_OK;
}

lmqRV lmqGroup_free(lmqGroup** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqGroup_clean(*ppCtx);
    /* The group is the first member of its block. */
    free((lmqGroupBlock*)*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

lmqRV lmqGroup_insert(lmqGroup* pCtx, lmqSprite* pSpr, int autoFree) {
    (void)pCtx;
    (void)pSpr;
    (void)autoFree;
    return LMQRV_FUNCTION_NOT_IMPLEMENTED;
}

/* ---- creating sprites ----------------------------------------------------------- */

static lmqRV checkSpriteDefaults(const lmqGroupConf* pConf) {
    if (!pConf->pDefSset) return LMQRV_GROUP_SPRITESET_NOT_SET;
    if (pConf->defWidth <= 0) return LMQRV_GROUP_WIDTH_NOT_SET;
    if (pConf->defHeight <= 0) return LMQRV_GROUP_HEIGHT_NOT_SET;
    return LMQRV_OK;
}

/* Grows the node array to exactly total slots, a zeroed node in each new
   one; all or nothing. */
static lmqRV ensureNodeSlots(lmqGroupNode_genericArray* pNodes, int total) {
    if (pNodes->len >= total) return LMQRV_OK;
    lmqGroupNode** pArr = (lmqGroupNode**)calloc((size_t)total, sizeof(lmqGroupNode*));
    if (!pArr) return LMQRV_ALLOC_FAILED;
    for (int i = pNodes->len; i < total; i++) {
        lmqRV rv = lmqGroupNode_getNew(&pArr[i]);
        if (rv != LMQRV_OK) {
            for (int j = pNodes->len; j < i; j++) lmqGroupNode_free(&pArr[j]);
            free(pArr);
            return rv;
        }
    }
    if (pNodes->len > 0) memcpy(pArr, pNodes->arr, sizeof(lmqGroupNode*) * (size_t)pNodes->len);
    free(pNodes->arr);
    pNodes->arr = pArr;
    pNodes->len = total;
    return LMQRV_OK;
}

static lmqRV makeNodeSprite(lmqGroupNode* pNode, const lmqGroupConf* pConf) {
    pNode->autoFree = 1;
    lmqRV rv = LMQRV_OK;
    if (!pNode->pSelf) rv = lmqSprite_getNew(&pNode->pSelf);
    if (rv != LMQRV_OK) return rv;
    rv = lmqSprite_init(pNode->pSelf, 0, 0, pConf->defWidth, pConf->defHeight, pConf->pDefSset, pConf->defOffX,
                        pConf->defOffY, pNode, pConf->defType);
    if (rv != LMQRV_OK) return rv;
    if (pConf->pDefAnimData) rv = lmqSprite_addAnimations(pNode->pSelf, pConf->pDefAnimData, pConf->defAnimLen);
    return rv;
}

/* A failed batch leaves the pool as it was: its nodes stay as spare zeroed
   slots for the next batch. */
static void rollBackBatch(lmqGroup* pCtx, int first, int last) {
    for (int i = first; i <= last; i++) {
        lmqGroupNode* pNode = pCtx->pNodes.arr[i];
        if (pNode->pSelf) lmqSprite_free(&pNode->pSelf);
        memset(pNode, 0, sizeof(*pNode));
    }
    pCtx->pNodes.used = first;
}

static void linkBatchToInactive(lmqGroup* pCtx, int first, int total) {
    lmqGroupNode** arr = pCtx->pNodes.arr;
    for (int i = first; i < total - 1; i++) arr[i]->pNext = arr[i + 1];
    arr[total - 1]->pNext = pCtx->pInactive;
    pCtx->pInactive = arr[first];
}

lmqRV lmqGroup_cacheSprites(lmqGroup* pCtx, int num) {
    if (!pCtx || num <= 0) return LMQRV_ARGUMENTS_BAD;
    lmqGroupConf* pConf = pCtx->pConf;
    lmqRV rv = checkSpriteDefaults(pConf);
    if (rv != LMQRV_OK) return rv;
    long long total = (long long)pCtx->pNodes.used + num;
    if (total > INT_MAX || (pConf->maxLen != 0 && pConf->maxLen < total)) return LMQRV_GROUP_MAX_SPRITES;
    rv = ensureNodeSlots(&pCtx->pNodes, (int)total);
    if (rv != LMQRV_OK) return rv;
    int first = pCtx->pNodes.used;
    for (int i = first; i < (int)total; i++) {
        pCtx->pNodes.used++;
        rv = makeNodeSprite(pCtx->pNodes.arr[i], pConf);
        if (rv != LMQRV_OK) {
            rollBackBatch(pCtx, first, i);
            return rv;
        }
    }
    linkBatchToInactive(pCtx, first, (int)total);
    return LMQRV_OK;
}

/* Live sprites go back to the free list instead of being lost. */
static void retireActiveNodes(lmqGroup* pCtx) {
    while (pCtx->pActive) {
        lmqGroupNode* pNode = pCtx->pActive;
        pCtx->pActive = pNode->pNext;
        pNode->timeAlive = lmqGroup_forceKill;
        pNode->pNext = pCtx->pInactive;
        pCtx->pInactive = pNode;
    }
    forgetStepLists(pCtx);
}

lmqRV lmqGroup_preCache(lmqGroup* pCtx, int initLen, int maxLen) {
    if (!pCtx || initLen < 0 || maxLen < 0) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = checkSpriteDefaults(pCtx->pConf);
    if (rv != LMQRV_OK) return rv;
    if (maxLen != 0 && maxLen < initLen) return LMQRV_GROUP_MAX_SPRITES;
    pCtx->pConf->maxLen = maxLen;
    if (initLen > 0) {
        rv = lmqGroup_cacheSprites(pCtx, initLen);
        if (rv != LMQRV_OK) return rv;
    }
    retireActiveNodes(pCtx);
    return LMQRV_OK;
}

/* ---- recycling ------------------------------------------------------------------- */

/* The pool doubles until it reaches its limit. */
static lmqRV growForRecycle(lmqGroup* pCtx) {
    long long used = pCtx->pNodes.used, maxLen = pCtx->pConf->maxLen;
    if (maxLen != 0 && used >= maxLen) return LMQRV_GROUP_MAX_SPRITES;
    long long n = used > 0 ? used : 1;
    if (maxLen > 0 && 2 * n > maxLen) n = maxLen - used;
    if (n > INT_MAX) return LMQRV_GROUP_MAX_SPRITES;
    return lmqGroup_cacheSprites(pCtx, (int)n);
}

/* The head of the free list is taken only once its sprite is ready, so a
   failure strands no node. */
static lmqRV prepareForRecycle(lmqGroupNode* pNode, const lmqGroupConf* pConf) {
    lmqRV rv = lmqSprite_resetObject(pNode->pSelf);
    if (rv != LMQRV_OK) return rv;
    rv = lmqSprite_setVelocity(pNode->pSelf, (double)pConf->defVx, (double)pConf->defVy);
    if (rv != LMQRV_OK) return rv;
    return lmqSprite_setAcceleration(pNode->pSelf, (double)pConf->defAx, (double)pConf->defAy);
}

lmqRV lmqGroup_recycle(lmqSprite** ppSpr, lmqGroup* pCtx) {
    if (!ppSpr || !pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv;
    if (!pCtx->pInactive) {
        rv = growForRecycle(pCtx);
        if (rv != LMQRV_OK) return rv;
    }
    lmqGroupNode* pNode = pCtx->pInactive;
    rv = prepareForRecycle(pNode, pCtx->pConf);
    if (rv != LMQRV_OK) return rv;
    pNode->timeAlive = pCtx->pConf->ttl;
    pCtx->pInactive = pNode->pNext;
    pNode->pNext = pCtx->pActive;
    pCtx->pActive = pNode;
    pCtx->pLast = pNode->pSelf;
    *ppSpr = pNode->pSelf;
    return LMQRV_OK;
}

/* ---- defaults -------------------------------------------------------------------- */

lmqRV lmqGroup_setDefType(lmqGroup* pCtx, int type) {
    if (!pCtx || type < 0) return LMQRV_ARGUMENTS_BAD;
    pCtx->pConf->defType = type;
    return LMQRV_OK;
}

lmqRV lmqGroup_setDefSpriteset(lmqGroup* pCtx, lmqSpriteset* pSset) {
    if (!pCtx || !pSset) return LMQRV_ARGUMENTS_BAD;
    pCtx->pConf->pDefSset = pSset;
    return LMQRV_OK;
}

lmqRV lmqGroup_setDefAnimData(lmqGroup* pCtx, int* pData, int len) {
    if (!pCtx || !pData || len <= 0) return LMQRV_ARGUMENTS_BAD;
    pCtx->pConf->pDefAnimData = pData;
    pCtx->pConf->defAnimLen = len;
    return LMQRV_OK;
}

lmqRV lmqGroup_setDefDimensions(lmqGroup* pCtx, int width, int height, int offX, int offY) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->pConf->defWidth = width;
    pCtx->pConf->defHeight = height;
    pCtx->pConf->defOffX = offX;
    pCtx->pConf->defOffY = offY;
    return LMQRV_OK;
}

lmqRV lmqGroup_setDefVelocity(lmqGroup* pCtx, int vx, int vy) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->pConf->defVx = vx;
    pCtx->pConf->defVy = vy;
    return LMQRV_OK;
}

lmqRV lmqGroup_setDefAcceleration(lmqGroup* pCtx, int ax, int ay) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->pConf->defAx = ax;
    pCtx->pConf->defAy = ay;
    return LMQRV_OK;
}

lmqRV lmqGroup_setDeathOnLeave(lmqGroup* pCtx, int doDie) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->dieOnLeave = doDie;
    return LMQRV_OK;
}

lmqRV lmqGroup_setDeathOnTime(lmqGroup* pCtx, int ttl) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->pConf->ttl = ttl == -1 ? (int)lmqGroup_keepAlive : ttl;
    return LMQRV_OK;
}

lmqRV lmqGroup_setDrawOrder(lmqGroup* pCtx, lmqDrawOrder order) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if ((int)order < 0 || (int)order > 4) return LMQRV_GROUP_INVALID_TYPE;
    pCtx->pDrawCtx->drawOrder = order;
    return LMQRV_OK;
}

lmqRV lmqGroup_setCollisionQuality(lmqGroup* pCtx, lmqGroupCollision col) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if ((int)col < 0 || (int)col > 4) return LMQRV_GROUP_INVALID_TYPE;
    pCtx->collisionQuality = col;
    return LMQRV_OK;
}

/* ---- the last recycled sprite --------------------------------------------------- */

#define LMQ_GROUP_NEEDS_LAST(p)                              \
    do {                                                     \
        if (!(p)) return LMQRV_ARGUMENTS_BAD;                \
        if (!(p)->pLast) return LMQRV_GROUP_NO_LAST_SPRITE;  \
    } while (0)

lmqRV lmqGroup_setPosition(lmqGroup* pCtx, int x, int y) {
    LMQ_GROUP_NEEDS_LAST(pCtx);
    return lmqSprite_setPosition(pCtx->pLast, x, y);
}

lmqRV lmqGroup_setFrame(lmqGroup* pCtx, int frame) {
    LMQ_GROUP_NEEDS_LAST(pCtx);
    return lmqSprite_setFrame(pCtx->pLast, frame);
}

/* Always restarts, even when the animation is the one playing. */
lmqRV lmqGroup_setAnimation(lmqGroup* pCtx, int anim) {
    LMQ_GROUP_NEEDS_LAST(pCtx);
    lmqRV rv = lmqSprite_playAnimation(pCtx->pLast, anim);
    if (rv != LMQRV_OK) return rv;
    return lmqSprite_resetAnimation(pCtx->pLast);
}

lmqRV lmqGroup_setVelocity(lmqGroup* pCtx, int vx, int vy) {
    LMQ_GROUP_NEEDS_LAST(pCtx);
    return lmqSprite_setVelocity(pCtx->pLast, (double)vx, (double)vy);
}

lmqRV lmqGroup_setAcceleration(lmqGroup* pCtx, int ax, int ay) {
    LMQ_GROUP_NEEDS_LAST(pCtx);
    return lmqSprite_setAcceleration(pCtx->pLast, (double)ax, (double)ay);
}

lmqRV lmqGroup_setType(lmqGroup* pCtx, int type) {
    LMQ_GROUP_NEEDS_LAST(pCtx);
    return lmqSprite_setType(pCtx->pLast, type);
}

/* ---- collide list ------------------------------------------------------------------ */

lmqRV lmqGroup_getCollideableList(lmqGroupNode** ppList, lmqGroup* pCtx) {
    if (!ppList || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pCollideable) return LMQRV_GROUP_LIST_EMPTY;
    *ppList = pCtx->pCollideable;
    return LMQRV_OK;
}

lmqRV lmqGroup_getNextSprite(lmqSprite** ppSpr, lmqGroupNode** ppList) {
    if (!ppSpr || !ppList || !*ppList) return LMQRV_ARGUMENTS_BAD;
    *ppSpr = (*ppList)->pSelf;
    *ppList = (*ppList)->pNextCollideable;
    return LMQRV_OK;
}

/* ---- update ------------------------------------------------------------------------- */

/* The draw list can hold every node of the pool; the old array is kept
   when a bigger one cannot be had. */
static lmqRV fitDrawArray(lmqGroup* pCtx) {
    lmqGroupDrawCtx* pDraw = pCtx->pDrawCtx;
    int need = pCtx->pNodes.used;
    if (pDraw->totalElements >= need) return LMQRV_OK;
    lmqGroupDrawNode* pArr = (lmqGroupDrawNode*)calloc((size_t)need, sizeof(lmqGroupDrawNode));
    if (!pArr) return LMQRV_ALLOC_FAILED;
    free(pDraw->pDrawArr);
    pDraw->pDrawArr = pArr;
    pDraw->totalElements = need;
    return LMQRV_OK;
}

static bool orderUsesY(lmqDrawOrder order) {
    return order == lmqDrawOrder_topFirst || order == lmqDrawOrder_bottomFirst;
}

static bool orderUsesTime(lmqDrawOrder order) {
    return order == lmqDrawOrder_newestFirst || order == lmqDrawOrder_oldestFirst;
}

static lmqRV addDrawNode(lmqGroup* pCtx, lmqGroupNode* pNode) {
    lmqGroupDrawCtx* pDraw = pCtx->pDrawCtx;
    if (pDraw->usedElements >= pDraw->totalElements) return LMQRV_BUFFER_TOO_SMALL;
    lmqGroupDrawNode* pDn = &pDraw->pDrawArr[pDraw->usedElements];
    memset(pDn, 0, sizeof(*pDn));
    pDn->pSelf = pNode->pSelf;
    if (orderUsesY(pDraw->keyedOrder)) {
        lmqRV rv = lmqSprite_getVerticalPosition(&pDn->key, pNode->pSelf);
        if (rv != LMQRV_OK) return rv;
    } else if (orderUsesTime(pDraw->keyedOrder)) {
        pDn->key = pNode->timeAlive;
    }
    pDn->data.y = pDn->key;
    pDraw->usedElements++;
    return LMQRV_OK;
}

static void pushCollideable(lmqGroup* pCtx, lmqGroupNode* pNode) {
    pNode->pNextCollideable = pCtx->pCollideable;
    pCtx->pCollideable = pNode;
}

/* The quality cascade: each stage either ends the node's turn or hands it
   on to the next, more permissive one. The counter counts nodes of the walk,
   dead ones too; a candidate that is not taken leaves it as it is. */
static void selectForCollision(lmqGroup* pCtx, lmqGroupNode* pNode, bool inside, bool alive) {
    switch (pCtx->collisionQuality) {
    case lmqCollisionQuality_everyThird:
        if (pCtx->skippedCollision <= 1) {
            pCtx->skippedCollision++;
            return;
        }
        [[fallthrough]];
    case lmqCollisionQuality_everySecond:
        if (pCtx->skippedCollision <= 0) {
            pCtx->skippedCollision++;
            return;
        }
        [[fallthrough]];
    case lmqCollisionQuality_visibleOnly:
        if (!inside) return;
        [[fallthrough]];
    case lmqCollisionQuality_collideEverything:
        if (!alive) return;
        pCtx->skippedCollision = 0;
        pushCollideable(pCtx, pNode);
        return;
    default:
        return;
    }
}

static bool mustDie(const lmqGroup* pCtx, const lmqGroupNode* pNode, bool inside) {
    if (pCtx->dieOnLeave && !inside) return true;
    return pNode->timeAlive != lmqGroup_keepAlive && pNode->timeAlive <= 0;
}

static void ageNode(lmqGroupNode* pNode, int ms) {
    if (pNode->timeAlive <= 0) return;
    long long left = (long long)pNode->timeAlive - ms;
    pNode->timeAlive = left < INT_MIN ? INT_MIN : (int)left;
}

/* Moves a dying node from the active list (after pPrev) to the free list. */
static void retireNode(lmqGroup* pCtx, lmqGroupNode* pPrev, lmqGroupNode* pNode) {
    if (pPrev) pPrev->pNext = pNode->pNext;
    else pCtx->pActive = pNode->pNext;
    pNode->timeAlive = lmqGroup_forceKill;
    pNode->pNext = pCtx->pInactive;
    pCtx->pInactive = pNode;
}

static void startStep(lmqGroup* pCtx) {
    forgetStepLists(pCtx);
    pCtx->skippedCollision = 0;
    pCtx->pDrawCtx->keyedOrder = pCtx->pDrawCtx->drawOrder;
}

lmqRV lmqGroup_updateWith(lmqGroup* pGroup, const lmqToolkitEnv* pEnv) {
    if (!pGroup || !pEnv || !pEnv->pCtx) return LMQRV_ARGUMENTS_BAD;
    startStep(pGroup);
    lmqCamera* pCam = NULL;
    lmqRV rv = pEnv->getCamera(&pCam, pEnv->pCtx);
    if (rv != LMQRV_OK) return rv;
    rv = fitDrawArray(pGroup);
    if (rv != LMQRV_OK) return rv;
    int ms = 0;
    rv = pEnv->getElapsedTime(&ms, pEnv->pCtx);
    if (rv != LMQRV_OK) return rv;

    lmqGroupNode* pPrev = NULL;
    lmqGroupNode* pNode = pGroup->pActive;
    while (pNode) {
        /* Taken first: a dying node is relinked into the free list. */
        lmqGroupNode* pNext = pNode->pNext;
        rv = lmqSprite_updateWith(pNode->pSelf, pEnv);
        if (rv != LMQRV_OK) return rv;
        ageNode(pNode, ms);
        lmqRV in = pEnv->cameraIsSpriteInside(pCam, pNode->pSelf);
        if (in != LMQRV_TRUE && in != LMQRV_FALSE) return in;
        bool inside = in == LMQRV_TRUE;
        bool alive = !mustDie(pGroup, pNode, inside);
        if (!alive) {
            retireNode(pGroup, pPrev, pNode);
        } else {
            if (inside) {
                rv = addDrawNode(pGroup, pNode);
                if (rv != LMQRV_OK) return rv;
            }
            pPrev = pNode;
        }
        selectForCollision(pGroup, pNode, inside, alive);
        pNode = pNext;
    }
    return LMQRV_OK;
}

/* ---- draw ---------------------------------------------------------------------------- */

/* Whether a new key descends to the left of the visited one; the choice of
   <= or > decides on which side equal keys fall. */
static bool goesLeft(lmqDrawOrder order, int key, int visited) {
    switch (order) {
    case lmqDrawOrder_topFirst:
    case lmqDrawOrder_oldestFirst:
        return key <= visited;
    default:
        return key > visited;
    }
}

/* Links the draw nodes into a search tree rooted at node 0, in place. */
static void buildDrawTree(lmqGroupDrawCtx* pDraw, lmqDrawOrder order) {
    lmqGroupDrawNode* arr = pDraw->pDrawArr;
    for (int i = 0; i < pDraw->usedElements; i++) {
        arr[i].pLeft = arr[i].pRight = NULL;
        arr[i].data.y = arr[i].key;
    }
    for (int i = 1; i < pDraw->usedElements; i++) {
        lmqGroupDrawNode* pCur = &arr[0];
        for (;;) {
            lmqGroupDrawNode** ppNext = goesLeft(order, arr[i].key, pCur->key) ? &pCur->pLeft : &pCur->pRight;
            if (!*ppNext) {
                *ppNext = &arr[i];
                break;
            }
            pCur = *ppNext;
        }
    }
}

/* In-order walk without a stack: each node's union holds the node to go
   back to, and a parent's left link is cut once it has been descended. */
static lmqRV drawTreeInOrder(lmqGroupDrawNode* pRoot, const lmqToolkitEnv* pEnv) {
    pRoot->data.pStackNext = NULL;
    lmqGroupDrawNode* pCur = pRoot;
    while (pCur) {
        if (pCur->pLeft) {
            lmqGroupDrawNode* pChild = pCur->pLeft;
            pChild->data.pStackNext = pCur;
            pCur->pLeft = NULL;
            pCur = pChild;
            continue;
        }
        lmqRV rv = lmqSprite_drawWith(pCur->pSelf, pEnv);
        if (rv != LMQRV_OK) return rv;
        if (pCur->pRight) {
            pCur->pRight->data.pStackNext = pCur->data.pStackNext;
            pCur = pCur->pRight;
        } else {
            pCur = pCur->data.pStackNext;
        }
    }
    return LMQRV_OK;
}

static lmqRV drawLinear(lmqGroupDrawCtx* pDraw, const lmqToolkitEnv* pEnv) {
    for (int i = 0; i < pDraw->usedElements; i++) {
        lmqRV rv = lmqSprite_drawWith(pDraw->pDrawArr[i].pSelf, pEnv);
        if (rv != LMQRV_OK) return rv;
    }
    return LMQRV_OK;
}

/* Draws in the order the last update took its keys for; the tree is
   rebuilt from the kept keys, so a second draw repeats the same order. */
lmqRV lmqGroup_drawWith(lmqGroup* pGroup, const lmqToolkitEnv* pEnv) {
    if (!pGroup || !pEnv || !pEnv->pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqGroupDrawCtx* pDraw = pGroup->pDrawCtx;
    if (pDraw->usedElements == 0) return LMQRV_OK;
    if (pDraw->keyedOrder == lmqDrawOrder_linear) return drawLinear(pDraw, pEnv);
    buildDrawTree(pDraw, pDraw->keyedOrder);
    return drawTreeInOrder(&pDraw->pDrawArr[0], pEnv);
}
