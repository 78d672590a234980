/*
 * lmqQuadtree: the per-frame collision quadtree. Leaves hold lists of the
 * objects that touch them and split into four when they fill up; an object
 * inserted with tests meets the objects of every leaf it lands in, and each
 * overlapping pair is handed to the caller before the walk resumes, so the
 * walk keeps its place in the root (stack, remaining candidates) instead of
 * recursing. Nodes and entries come from pools that only grow, so a frame
 * allocates only when its tree outgrows every earlier one.
 * Depends on lmqObject for boxes and the overlap test, on sprites and groups
 * for their objects and collide lists, and on lmq_drawRect for debug outlines.
 */
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <Lumaq/lmqQuadtree.h>
#include <Lumaq/lmqTilemap.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqQuadtree_int.h>

#define LMQ_QT_NODE_GROWTH 5
#define LMQ_QT_PALETTE_LEN 32
#define LMQ_QT_SPRITE_TYPE 2
#define LMQ_QT_PLAIN_TYPE 1

static const unsigned char lmqQt_defColors[LMQ_QT_PALETTE_LEN * 3] = {
    153, 229, 80,  172, 50,  50,  203, 219, 252, 0,   0,   0,   34,  32,  52,  215, 123, 186, 95,  205, 228,
    106, 190, 48,  118, 66,  138, 251, 242, 54,  217, 87,  99,  238, 195, 154, 99,  155, 255, 143, 151, 74,
    255, 255, 255, 128, 114, 21,  128, 56,  21,  0,   57,  38,  24,  6,   58,  85,  74,  0,   85,  74,  0,
    85,  74,  0,   85,  74,  0,   85,  74,  0,   85,  74,  0,   85,  74,  0,   85,  74,  0,   85,  74,  0,
    85,  74,  0,   85,  74,  0,   85,  74,  0,   85,  74,  0,
};

static bool lmqQuadtree_isInitialized(const lmqQuadtreeRoot* pRoot) { return pRoot->maxDepth > 0; }

/* ---- pools ---- */

/* Replaces a pointer array by one `extra` slots longer, each slot a new
   zeroed record; on failure the pool is left as it was. */
template <typename T>
static lmqRV lmqQuadtree_growPool(T*** pArr, int* pLen, int64_t extra) {
    const int64_t newLen = (int64_t)*pLen + extra;
    if (extra < 1 || newLen > INT_MAX) return LMQRV_ALLOC_FAILED;
    T** arr = (T**)calloc((size_t)newLen, sizeof(T*));
    if (!arr) return LMQRV_ALLOC_FAILED;
    for (int64_t i = *pLen; i < newLen; i++) {
        arr[i] = (T*)calloc(1, sizeof(T));
        if (!arr[i]) {
            for (int64_t j = *pLen; j < i; j++) free(arr[j]);
            free(arr);
            return LMQRV_ALLOC_FAILED;
        }
    }
    if (*pLen > 0) memcpy(arr, *pArr, (size_t)*pLen * sizeof(T*));
    free(*pArr);
    *pArr = arr;
    *pLen = (int)newLen;
    return LMQRV_OK;
}

static lmqRV lmqQuadtree_reserveNodes(lmqQuadtreeRoot* pRoot, int count) {
    lmqQuadtree_genericArray* pPool = &pRoot->pQTPool;
    while (pPool->len - pPool->used < count) {
        LMQ_CHECK(lmqQuadtree_growPool(&pPool->arr, &pPool->len, LMQ_QT_NODE_GROWTH));
    }
    return LMQRV_OK;
}

/* A fresh node over the given area; the caller has reserved it. */
static lmqQuadtree* lmqQuadtree_takeNode(lmqQuadtreeRoot* pRoot, int cx, int cy, int hw, int hh, int depth) {
    lmqQuadtree* pNode = pRoot->pQTPool.arr[pRoot->pQTPool.used++];
    memset(pNode, 0, sizeof(*pNode));
    pNode->centerX = cx;
    pNode->centerY = cy;
    pNode->halfWidth = hw;
    pNode->halfHeight = hh;
    pNode->depth = depth;
    return pNode;
}

/* Entries released by splits are reused before the pool. */
static lmqRV lmqQuadtree_takeEntry(lmqQuadtreeLL** ppEntry, lmqQuadtreeRoot* pRoot) {
    if (pRoot->pAvailable) {
        *ppEntry = pRoot->pAvailable;
        pRoot->pAvailable = pRoot->pAvailable->pNext;
        return LMQRV_OK;
    }
    lmqQuadtreeLL_genericArray* pPool = &pRoot->pQTLLPool;
    if (pPool->used == pPool->len) LMQ_CHECK(lmqQuadtree_growPool(&pPool->arr, &pPool->len, pRoot->maxNodes));
    *ppEntry = pPool->arr[pPool->used++];
    return LMQRV_OK;
}

static void lmqQuadtree_releaseList(lmqQuadtreeRoot* pRoot, lmqQuadtreeLL* pList) {
    while (pList) {
        lmqQuadtreeLL* pNext = pList->pNext;
        pList->pSelf = NULL;
        pList->pNext = pRoot->pAvailable;
        pRoot->pAvailable = pList;
        pList = pNext;
    }
}

/* ---- traversal stack ---- */

static void lmqQuadtree_emptyStack(lmqQuadtreeRoot* pRoot) { pRoot->stack.pushPos = 0; }

static lmqRV lmqQuadtree_push(lmqQuadtreeRoot* pRoot, lmqQuadtree* pNode) {
    if (!lmqQuadtree_isInitialized(pRoot)) return LMQRV_QUADTREE_NOT_INITIALIZED;
    lmqQuadtreeStack* pStack = &pRoot->stack;
    if (pStack->pushPos >= pStack->len) return LMQRV_QUADTREE_STACK_OVERFLOW;
    pStack->ppStack[pStack->pushPos++] = pNode;
    return LMQRV_OK;
}

static lmqRV lmqQuadtree_pop(lmqQuadtree** ppNode, lmqQuadtreeRoot* pRoot) {
    if (!lmqQuadtree_isInitialized(pRoot)) return LMQRV_QUADTREE_NOT_INITIALIZED;
    lmqQuadtreeStack* pStack = &pRoot->stack;
    if (pStack->pushPos <= 0) return LMQRV_QUADTREE_EMPTY;
    *ppNode = pStack->ppStack[--pStack->pushPos];
    return LMQRV_OK;
}

static lmqRV lmqQuadtree_fitStack(lmqQuadtreeRoot* pRoot, int maxDepth) {
    const int64_t need = 4 * (int64_t)maxDepth;
    lmqQuadtreeStack* pStack = &pRoot->stack;
    if (pStack->len >= need) return LMQRV_OK;
    if (need > INT_MAX) return LMQRV_ALLOC_FAILED;
    lmqQuadtree** ppStack = (lmqQuadtree**)calloc((size_t)need, sizeof(lmqQuadtree*));
    if (!ppStack) return LMQRV_ALLOC_FAILED;
    free(pStack->ppStack);
    pStack->ppStack = ppStack;
    pStack->len = (int)need;
    return LMQRV_OK;
}

/* ---- geometry ---- */

static bool lmqQuadtree_isLeaf(const lmqQuadtree* pNode) { return pNode->ppChildren[lmqQT_nw] == NULL; }

/* Does the object's box reach into the node? Touching edges count. The sums
   are taken in 64 bits, so boxes at the ends of the int range compare right.
   The centre is worked out from the position and the reported size, so a box
   without extent (a size of 1) still has a place in the tree: its overlap
   tests answer for it, and the walk moves on past them. */
static lmqRV lmqQuadtree_touches(const lmqQuadtree* pNode, lmqObject* pObj) {
    int x = 0, y = 0, w = 0, h = 0;
    LMQ_CHECK(lmqObject_getPosition(&x, &y, pObj));
    LMQ_CHECK(lmqObject_getDimensions(&w, &h, pObj));
    const int64_t dx = (int64_t)x + w / 2 - pNode->centerX;
    const int64_t dy = (int64_t)y + h / 2 - pNode->centerY;
    const bool inX = (dx < 0 ? -dx : dx) <= (int64_t)pNode->halfWidth + w / 2;
    const bool inY = (dy < 0 ? -dy : dy) <= (int64_t)pNode->halfHeight + h / 2;
    return inX && inY ? LMQRV_TRUE : LMQRV_FALSE;
}

static int lmqQuadtree_halfUp(int v) { return v / 2 + v % 2; }

/* Children overlap their parent's centre lines so that together they cover it. */
static void lmqQuadtree_childArea(const lmqQuadtree* pParent, int pos, int* pCx, int* pCy) {
    const int ox = pParent->halfWidth / 2;
    const int oy = pParent->halfHeight / 2;
    *pCx = pParent->centerX + (pos == lmqQT_nw || pos == lmqQT_sw ? -ox : ox);
    *pCy = pParent->centerY + (pos == lmqQT_nw || pos == lmqQT_ne ? -oy : oy);
}

/* ---- leaves ---- */

static lmqRV lmqQuadtree_insertIntoLeaf(lmqQuadtreeLL** ppEntry, lmqQuadtreeRoot* pRoot, lmqQuadtree* pLeaf,
                                        lmqObject* pObj) {
    lmqQuadtreeLL* pEntry = NULL;
    LMQ_CHECK(lmqQuadtree_takeEntry(&pEntry, pRoot));
    pEntry->pSelf = pObj;
    pEntry->pNext = pLeaf->pNodes;
    pLeaf->pNodes = pEntry;
    pLeaf->numObjects++;
    if (ppEntry) *ppEntry = pEntry;
    return LMQRV_OK;
}

static bool lmqQuadtree_mustSplit(const lmqQuadtreeRoot* pRoot, const lmqQuadtree* pLeaf) {
    return pLeaf->numObjects >= pRoot->maxNodes && pLeaf->depth + 1 < pRoot->maxDepth;
}

/* Hands every object of the leaf to each child it touches. */
static lmqRV lmqQuadtree_distribute(lmqQuadtreeRoot* pRoot, lmqQuadtreeLL* pList, lmqQuadtree** ppChildren) {
    for (lmqQuadtreeLL* pEntry = pList; pEntry; pEntry = pEntry->pNext) {
        for (int pos = 0; pos < lmqQT_max; pos++) {
            lmqRV rv = lmqQuadtree_touches(ppChildren[pos], pEntry->pSelf);
            if (rv == LMQRV_FALSE) continue;
            if (rv != LMQRV_TRUE) return rv;
            LMQ_CHECK(lmqQuadtree_insertIntoLeaf(NULL, pRoot, ppChildren[pos], pEntry->pSelf));
        }
    }
    return LMQRV_OK;
}

/* The leaf keeps its objects until its children hold them all, so a failed
   split leaves the tree as it was. */
static lmqRV lmqQuadtree_split(lmqQuadtreeRoot* pRoot, lmqQuadtree* pLeaf) {
    LMQ_CHECK(lmqQuadtree_reserveNodes(pRoot, lmqQT_max));
    const int hw = lmqQuadtree_halfUp(pLeaf->halfWidth);
    const int hh = lmqQuadtree_halfUp(pLeaf->halfHeight);
    lmqQuadtree* ppChildren[lmqQT_max];
    for (int pos = 0; pos < lmqQT_max; pos++) {
        int cx = 0, cy = 0;
        lmqQuadtree_childArea(pLeaf, pos, &cx, &cy);
        ppChildren[pos] = lmqQuadtree_takeNode(pRoot, cx, cy, hw, hh, pLeaf->depth + 1);
    }
    lmqRV rv = lmqQuadtree_distribute(pRoot, pLeaf->pNodes, ppChildren);
    if (rv != LMQRV_OK) {
        for (int pos = 0; pos < lmqQT_max; pos++) lmqQuadtree_releaseList(pRoot, ppChildren[pos]->pNodes);
        pRoot->pQTPool.used -= lmqQT_max;
        return rv;
    }
    for (int pos = 0; pos < lmqQT_max; pos++) pLeaf->ppChildren[pos] = ppChildren[pos];
    lmqQuadtree_releaseList(pRoot, pLeaf->pNodes);
    pLeaf->pNodes = NULL;
    return LMQRV_OK;
}

/* Pushes the children the object touches, nw first, so se is visited first. */
static lmqRV lmqQuadtree_pushTouchedChildren(lmqQuadtreeRoot* pRoot, lmqQuadtree* pNode, lmqObject* pObj) {
    for (int pos = 0; pos < lmqQT_max; pos++) {
        lmqRV rv = lmqQuadtree_touches(pNode->ppChildren[pos], pObj);
        if (rv == LMQRV_FALSE) continue;
        if (rv != LMQRV_TRUE) return rv;
        LMQ_CHECK(lmqQuadtree_push(pRoot, pNode->ppChildren[pos]));
    }
    return LMQRV_OK;
}

/* ---- lifecycle ---- */

lmqRV lmqQuadtree_getNew(lmqQuadtreeRoot** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqQuadtreeRoot* pRoot = (lmqQuadtreeRoot*)calloc(1, sizeof(lmqQuadtreeRoot));
    if (!pRoot) return LMQRV_ALLOC_FAILED;
    *ppCtx = pRoot;
    return LMQRV_OK;
}

lmqRV lmqQuadtree_free(lmqQuadtreeRoot** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqQuadtree_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

lmqRV lmqQuadtree_clean(lmqQuadtreeRoot* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    for (int i = 0; i < pCtx->pQTPool.len; i++) free(pCtx->pQTPool.arr[i]);
    for (int i = 0; i < pCtx->pQTLLPool.len; i++) free(pCtx->pQTLLPool.arr[i]);
    free(pCtx->pQTPool.arr);
    free(pCtx->pQTLLPool.arr);
    free(pCtx->stack.ppStack);
    memset(pCtx, 0, sizeof(*pCtx));
    return LMQRV_OK;
}

/* The root's area must lie inside the int range, so every node's does. */
static bool lmqQuadtree_rootFits(int64_t cx, int64_t cy, int64_t hw, int64_t hh) {
    return cx - hw >= INT_MIN && cx + hw <= INT_MAX && cy - hh >= INT_MIN && cy + hh <= INT_MAX;
}

lmqRV lmqQuadtree_initRoot(lmqQuadtreeRoot* pCtx, int x, int y, int width, int height, int maxDepth, int maxNodes) {
    if (!pCtx || width <= 0 || height <= 0 || maxDepth <= 0 || maxNodes <= 0) return LMQRV_ARGUMENTS_BAD;
    const int64_t cx = (int64_t)x + width / 2;
    const int64_t cy = (int64_t)y + height / 2;
    const int hw = lmqQuadtree_halfUp(width);
    const int hh = lmqQuadtree_halfUp(height);
    if (!lmqQuadtree_rootFits(cx, cy, hw, hh)) return LMQRV_ARGUMENTS_BAD;
    /* Allocate first: a failure keeps the previous frame's state. */
    LMQ_CHECK(lmqQuadtree_fitStack(pCtx, maxDepth));
    pCtx->pQTPool.used = 0;
    LMQ_CHECK(lmqQuadtree_reserveNodes(pCtx, 1));
    pCtx->maxNodes = maxNodes;
    pCtx->maxDepth = maxDepth;
    pCtx->pQTLLPool.used = 0;
    pCtx->pAvailable = NULL;
    pCtx->pColliding = NULL;
    pCtx->pObject = NULL;
    pCtx->pOther = NULL;
    pCtx->pGroupList = NULL;
    lmqQuadtree_emptyStack(pCtx);
    pCtx->pSelf = lmqQuadtree_takeNode(pCtx, (int)cx, (int)cy, hw, hh, 0);
    return LMQRV_OK;
}

/* ---- insertion without tests ---- */

lmqRV lmqQuadtree_populateObject(lmqQuadtreeRoot* pCtx, lmqObject* pObj) {
    if (!pCtx || !pObj) return LMQRV_ARGUMENTS_BAD;
    if (!lmqQuadtree_isInitialized(pCtx)) return LMQRV_QUADTREE_NOT_INITIALIZED;
    lmqRV rv = lmqQuadtree_touches(pCtx->pSelf, pObj);
    if (rv == LMQRV_FALSE) return LMQRV_OK;
    if (rv != LMQRV_TRUE) return rv;
    lmqQuadtree_emptyStack(pCtx);
    pCtx->pOther = NULL;
    LMQ_CHECK(lmqQuadtree_push(pCtx, pCtx->pSelf));
    lmqQuadtree* pNode = NULL;
    while (lmqQuadtree_pop(&pNode, pCtx) == LMQRV_OK) {
        if (!lmqQuadtree_isLeaf(pNode)) {
            LMQ_CHECK(lmqQuadtree_pushTouchedChildren(pCtx, pNode, pObj));
        } else if (lmqQuadtree_mustSplit(pCtx, pNode)) {
            LMQ_CHECK(lmqQuadtree_split(pCtx, pNode));
            LMQ_CHECK(lmqQuadtree_push(pCtx, pNode));
        } else {
            LMQ_CHECK(lmqQuadtree_insertIntoLeaf(NULL, pCtx, pNode, pObj));
        }
    }
    return LMQRV_OK;
}

lmqRV lmqQuadtree_populateSprite(lmqQuadtreeRoot* pCtx, lmqSprite* pSpr) {
    if (!pCtx || !pSpr) return LMQRV_ARGUMENTS_BAD;
    lmqObject* pObj = NULL;
    LMQ_CHECK(lmqSprite_getObject(&pObj, pSpr));
    return lmqQuadtree_populateObject(pCtx, pObj);
}

lmqRV lmqQuadtree_populateTilemap(lmqQuadtreeRoot* pCtx, lmqTilemap* pTMap) {
    if (!pCtx || !pTMap) return LMQRV_ARGUMENTS_BAD;
    int len = 0;
    LMQ_CHECK(lmqTilemap_getAreasLength(&len, pTMap));
    for (int i = 0; i < len; i++) {
        lmqObject* pArea = NULL;
        LMQ_CHECK(lmqTilemap_getArea(&pArea, pTMap, i));
        LMQ_CHECK(lmqQuadtree_populateObject(pCtx, pArea));
    }
    return LMQRV_OK;
}

lmqRV lmqQuadtree_populateGroup(lmqQuadtreeRoot* pCtx, lmqGroup* pGrp) {
    (void)pCtx;
    (void)pGrp;
    return LMQRV_FUNCTION_NOT_IMPLEMENTED;
}

/* ---- insertion with tests ---- */

/* Tests the candidates of the leaf in hand, then walks on to the next leaf;
   answers OVERLAPED at each pair and DONE when the object's walk is over. */
static lmqRV lmqQuadtree_walkObject(lmqQuadtreeRoot* pRoot) {
    while (pRoot->stack.pushPos > 0 || pRoot->pColliding) {
        if (pRoot->pColliding) {
            lmqQuadtreeLL* pEntry = pRoot->pColliding;
            pRoot->pColliding = pEntry->pNext;
            pRoot->pOther = pEntry->pSelf;
            if (lmqObject_isOverlaping(pRoot->pObject, pRoot->pOther) == LMQRV_TRUE) return LMQRV_QUADTREE_OVERLAPED;
            continue;
        }
        lmqQuadtree* pNode = NULL;
        LMQ_CHECK(lmqQuadtree_pop(&pNode, pRoot));
        if (!lmqQuadtree_isLeaf(pNode)) {
            LMQ_CHECK(lmqQuadtree_pushTouchedChildren(pRoot, pNode, pRoot->pObject));
        } else if (lmqQuadtree_mustSplit(pRoot, pNode)) {
            LMQ_CHECK(lmqQuadtree_split(pRoot, pNode));
            LMQ_CHECK(lmqQuadtree_push(pRoot, pNode));
        } else {
            /* In front of the list, so it is not among its own candidates. */
            lmqQuadtreeLL* pEntry = NULL;
            LMQ_CHECK(lmqQuadtree_insertIntoLeaf(&pEntry, pRoot, pNode, pRoot->pObject));
            pRoot->pColliding = pEntry->pNext;
        }
    }
    return LMQRV_QUADTREE_DONE;
}

/* The first steps of a collide: an object outside the world is neither
   tested nor inserted. */
static lmqRV lmqQuadtree_startObject(lmqQuadtreeRoot* pRoot, lmqObject* pObj) {
    lmqRV rv = lmqQuadtree_touches(pRoot->pSelf, pObj);
    if (rv == LMQRV_FALSE) return LMQRV_QUADTREE_DONE;
    if (rv != LMQRV_TRUE) return rv;
    pRoot->pObject = pObj;
    lmqQuadtree_emptyStack(pRoot);
    pRoot->pOther = NULL;
    LMQ_CHECK(lmqQuadtree_push(pRoot, pRoot->pSelf));
    return LMQRV_OK;
}

/* Collides the remaining sprites of the group list one after the other. */
static lmqRV lmqQuadtree_walkGroup(lmqQuadtreeRoot* pRoot) {
    while (pRoot->pGroupList) {
        lmqSprite* pSpr = NULL;
        lmqObject* pObj = NULL;
        LMQ_CHECK(lmqGroup_getNextSprite(&pSpr, &pRoot->pGroupList));
        LMQ_CHECK(lmqSprite_getObject(&pObj, pSpr));
        lmqRV rv = lmqQuadtree_startObject(pRoot, pObj);
        if (rv == LMQRV_OK) rv = lmqQuadtree_walkObject(pRoot);
        if (rv != LMQRV_QUADTREE_DONE) return rv;
    }
    return LMQRV_QUADTREE_DONE;
}

lmqRV lmqQuadtree_continue(lmqQuadtreeRoot* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pGroupList && !pCtx->pObject) return LMQRV_QUADTREE_OPERATION_NOT_ACTIVE;
    lmqRV rv = lmqQuadtree_walkObject(pCtx);
    if (rv == LMQRV_QUADTREE_DONE) rv = lmqQuadtree_walkGroup(pCtx);
    if (rv != LMQRV_QUADTREE_DONE) return rv;
    pCtx->pObject = NULL;
    return LMQRV_QUADTREE_DONE;
}

lmqRV lmqQuadtree_collideObject(lmqQuadtreeRoot* pCtx, lmqObject* pObj) {
    if (!pCtx || !pObj) return LMQRV_ARGUMENTS_BAD;
    if (!lmqQuadtree_isInitialized(pCtx)) return LMQRV_QUADTREE_NOT_INITIALIZED;
    lmqRV rv = lmqQuadtree_startObject(pCtx, pObj);
    if (rv != LMQRV_OK) return rv;
    return lmqQuadtree_continue(pCtx);
}

lmqRV lmqQuadtree_collideSprite(lmqQuadtreeRoot* pCtx, lmqSprite* pSpr) {
    if (!pCtx || !pSpr) return LMQRV_ARGUMENTS_BAD;
    lmqObject* pObj = NULL;
    LMQ_CHECK(lmqSprite_getObject(&pObj, pSpr));
    return lmqQuadtree_collideObject(pCtx, pObj);
}

lmqRV lmqQuadtree_collideGroup(lmqQuadtreeRoot* pCtx, lmqGroup* pGrp) {
    if (!pCtx || !pGrp) return LMQRV_ARGUMENTS_BAD;
    if (!lmqQuadtree_isInitialized(pCtx)) return LMQRV_QUADTREE_NOT_INITIALIZED;
    lmqGroupNode* pList = NULL;
    lmqRV rv = lmqGroup_getCollideableList(&pList, pGrp);
    if (rv == LMQRV_GROUP_LIST_EMPTY) return LMQRV_QUADTREE_DONE;
    if (rv != LMQRV_OK) return rv;
    pCtx->pGroupList = pList;
    lmqQuadtree_emptyStack(pCtx);
    pCtx->pOther = NULL;
    return lmqQuadtree_continue(pCtx);
}

lmqRV lmqQuadtree_collideTilemap(lmqQuadtreeRoot* pCtx, lmqTilemap* pTMap) {
    (void)pCtx;
    (void)pTMap;
    return LMQRV_FUNCTION_NOT_IMPLEMENTED;
}

lmqRV lmqQuadtree_getOverlaping(lmqObject** ppObj1, lmqObject** ppObj2, lmqQuadtreeRoot* pCtx) {
    if (!ppObj1 || !ppObj2 || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!lmqQuadtree_isInitialized(pCtx)) return LMQRV_QUADTREE_NOT_INITIALIZED;
    if (!pCtx->pOther) return LMQRV_QUADTREE_NO_OVERLAP;
    *ppObj1 = pCtx->pObject;
    *ppObj2 = pCtx->pOther;
    return LMQRV_OK;
}

/* ---- debug drawing ---- */

/* The palette entry of an object: a sprite shows its game type, anything
   else its object type; 0 falls back to the kind (2 sprite, 1 object). */
static lmqRV lmqQuadtree_colorType(int* pType, lmqObject* pObj) {
    void* pChild = NULL;
    int type = 0;
    LMQ_CHECK(lmqObject_getChild(&pChild, &type, pObj));
    if (type == LMQ_QT_SPRITE_TYPE) {
        void* pGameChild = NULL;
        int gameType = 0;
        LMQ_CHECK(lmqSprite_getChild(&pGameChild, &gameType, (lmqSprite*)pChild));
        type = gameType == 0 ? LMQ_QT_SPRITE_TYPE : gameType;
    } else if (type == 0) {
        type = LMQ_QT_PLAIN_TYPE;
    }
    /* Negative types wrap into the palette like large ones. */
    *pType = ((type % LMQ_QT_PALETTE_LEN) + LMQ_QT_PALETTE_LEN) % LMQ_QT_PALETTE_LEN;
    return LMQRV_OK;
}

static int lmqQuadtree_clampToInt(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v; }

static lmqRV lmqQuadtree_drawBox(lmqCtx* pCtx, int64_t x, int64_t y, int64_t w, int64_t h, const unsigned char* pRgb) {
    return lmq_drawRect(pCtx, lmqQuadtree_clampToInt(x), lmqQuadtree_clampToInt(y), lmqQuadtree_clampToInt(w),
                        lmqQuadtree_clampToInt(h), pRgb[0], pRgb[1], pRgb[2]);
}

static lmqRV lmqQuadtree_drawLeafObjects(const lmqQuadtree* pLeaf, lmqCtx* pCtx, const unsigned char* pColors) {
    for (lmqQuadtreeLL* pEntry = pLeaf->pNodes; pEntry; pEntry = pEntry->pNext) {
        int type = 0, x = 0, y = 0, w = 0, h = 0;
        LMQ_CHECK(lmqQuadtree_colorType(&type, pEntry->pSelf));
        LMQ_CHECK(lmqObject_getPosition(&x, &y, pEntry->pSelf));
        LMQ_CHECK(lmqObject_getDimensions(&w, &h, pEntry->pSelf));
        LMQ_CHECK(lmqQuadtree_drawBox(pCtx, x, y, w, h, pColors + 3 * type));
    }
    return LMQRV_OK;
}

lmqRV lmqQuadtree_drawBounds(lmqQuadtreeRoot* pQt, lmqCtx* pCtx, unsigned char* pColors) {
    if (!pQt || !pCtx) return LMQRV_ARGUMENTS_BAD;
    const unsigned char* pPalette = pColors ? pColors : lmqQt_defColors;
    lmqQuadtree_emptyStack(pQt);
    LMQ_CHECK(lmqQuadtree_push(pQt, pQt->pSelf));
    while (pQt->stack.pushPos > 0 || pQt->pColliding) {
        lmqQuadtree* pNode = NULL;
        LMQ_CHECK(lmqQuadtree_pop(&pNode, pQt));
        LMQ_CHECK(lmqQuadtree_drawBox(pCtx, (int64_t)pNode->centerX - pNode->halfWidth,
                                      (int64_t)pNode->centerY - pNode->halfHeight, 2 * (int64_t)pNode->halfWidth,
                                      2 * (int64_t)pNode->halfHeight, pPalette));
        if (!lmqQuadtree_isLeaf(pNode)) {
            for (int pos = 0; pos < lmqQT_max; pos++) LMQ_CHECK(lmqQuadtree_push(pQt, pNode->ppChildren[pos]));
        } else {
            LMQ_CHECK(lmqQuadtree_drawLeafObjects(pNode, pCtx, pPalette));
        }
    }
    return LMQRV_OK;
}
