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
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <Lumaq/lmqQuadtree.h>
#include <Lumaq/lmqTilemap.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqObject_int.h>
#include <Lumaq_int/lmqQuadtree_int.h>

#define LMQ_QT_NODE_GROWTH 5
/* The steps of the walk's inner loop, kept in one body. */
#define LMQ_QT_INLINE inline __attribute__((always_inline))
/* The rarer steps, kept out of the short paths that call them. */
#define LMQ_QT_NOINLINE __attribute__((noinline))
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

/* Records come in blocks, one allocation each, aligned to a cache line:
   the records taken one after the other (the four children of a split, the
   entries of a leaf being filled) lie side by side, and a 64-byte node sits
   on a line of its own. A block starts with a header line holding its record
   count; the pool's slots point at the records, block after block, so the
   blocks are found again from the first slot of each. */
#define LMQ_QT_LINE 64

typedef struct stLMQQuadtreeBlock {
    int64_t count;
} lmqQuadtreeBlock;

template <typename T>
static lmqQuadtreeBlock* lmqQuadtree_blockOf(T* pFirst) {
    return (lmqQuadtreeBlock*)((char*)pFirst - LMQ_QT_LINE);
}

/* Replaces a pointer array by one `extra` slots longer, pointing at the
   zeroed records of a new block; on failure the pool is left as it was. */
template <typename T>
static lmqRV lmqQuadtree_growPool(T*** pArr, int* pLen, int64_t extra) {
    const int64_t newLen = (int64_t)*pLen + extra;
    if (extra < 1 || newLen > INT_MAX) return LMQRV_ALLOC_FAILED;
    const size_t size = (LMQ_QT_LINE + (size_t)extra * sizeof(T) + LMQ_QT_LINE - 1) / LMQ_QT_LINE * LMQ_QT_LINE;
    char* pBlock = (char*)aligned_alloc(LMQ_QT_LINE, size);
    T** arr = (T**)calloc((size_t)newLen, sizeof(T*));
    if (!pBlock || !arr) {
        free(pBlock);
        free(arr);
        return LMQRV_ALLOC_FAILED;
    }
    memset(pBlock, 0, size);
    ((lmqQuadtreeBlock*)pBlock)->count = extra;
    T* pRecords = (T*)(pBlock + LMQ_QT_LINE);
    if (*pLen > 0) memcpy(arr, *pArr, (size_t)*pLen * sizeof(T*));
    for (int64_t i = 0; i < extra; i++) arr[*pLen + i] = pRecords + i;
    free(*pArr);
    *pArr = arr;
    *pLen = (int)newLen;
    return LMQRV_OK;
}

template <typename T>
static void lmqQuadtree_freePool(T** arr, int len) {
    for (int64_t i = 0; i < len;) {
        lmqQuadtreeBlock* pBlock = lmqQuadtree_blockOf(arr[i]);
        i += pBlock->count;
        free(pBlock);
    }
    free(arr);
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
static LMQ_QT_INLINE lmqRV lmqQuadtree_takeEntry(lmqQuadtreeLL** ppEntry, lmqQuadtreeRoot* pRoot) {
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

static void lmqQuadtree_releaseEntry(lmqQuadtreeRoot* pRoot, lmqQuadtreeLL* pEntry) {
    pEntry->pSelf = NULL;
    pEntry->pNext = pRoot->pAvailable;
    pRoot->pAvailable = pEntry;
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

/* Where the tree places an object, and how the walk tests it against the
   candidates: its integer centre and half extents, in 64 bits, so boxes at
   the ends of the int range compare right. Objects keep whole half sizes
   (the integer half of the size given), so these are the halves of the
   reported size, and the sum of two halves converts to the same integer as
   the two halves added: the tests below answer as lmqObject_isOverlaping
   and as the reported sizes would. The centre is worked out from the
   position and the half size, so a box without extent (a size of 1) still
   has a place in the tree: its overlap tests answer for it, and the walk
   moves on past them. The records are read directly because this runs for
   every node and candidate the walk meets. */
typedef struct stLMQQuadtreeBox {
    int64_t cx;
    int64_t cy;
    int64_t hw;
    int64_t hh;
    bool hasExtent;
} lmqQuadtreeBox;

static inline void lmqQuadtree_boxOf(lmqQuadtreeBox* pBox, const lmqObject* pObj) {
    pBox->hw = (int64_t)pObj->halfWidth;
    pBox->hh = (int64_t)pObj->halfHeight;
    pBox->cx = (int64_t)pObj->x + pBox->hw;
    pBox->cy = (int64_t)pObj->y + pBox->hh;
    pBox->hasExtent = pBox->hw > 0 && pBox->hh > 0;
}

/* |d| <= reach for a reach of 0 or more, as one unsigned compare. */
static inline bool lmqQuadtree_reaches(int64_t d, int64_t reach) {
    return (uint64_t)(d + reach) <= (uint64_t)reach * 2;
}

/* Does the box reach into the node? Touching edges count. */
static inline bool lmqQuadtree_touches(const lmqQuadtree* pNode, const lmqQuadtreeBox* pBox) {
    return lmqQuadtree_reaches(pBox->cx - pNode->centerX, pNode->halfWidth + pBox->hw) &&
           lmqQuadtree_reaches(pBox->cy - pNode->centerY, pNode->halfHeight + pBox->hh);
}

/* The children of a node that the box touches, one bit per
   lmqQuadtreePosition. The children's geometry follows from their parent's
   (lmqQuadtree_split: offsets of half the parent's half extents rounded
   down, half extents rounded up; both are at least 1), so only the parent's
   record is read; the four share their half extents and line up in two
   columns and two rows, so two tests per axis decide all four. */
static inline unsigned lmqQuadtree_touchedChildren(const lmqQuadtree* pParent, const lmqQuadtreeBox* pBox) {
    const int64_t hw = pParent->halfWidth, hh = pParent->halfHeight;
    const int64_t offX = hw >> 1, offY = hh >> 1;
    const int64_t reachX = hw - offX + pBox->hw, reachY = hh - offY + pBox->hh;
    const int64_t dx = pBox->cx - pParent->centerX, dy = pBox->cy - pParent->centerY;
    const unsigned west = lmqQuadtree_reaches(dx + offX, reachX);
    const unsigned east = lmqQuadtree_reaches(dx - offX, reachX);
    const unsigned north = lmqQuadtree_reaches(dy + offY, reachY);
    const unsigned south = lmqQuadtree_reaches(dy - offY, reachY);
    return (west & north) << lmqQT_nw | (east & north) << lmqQT_ne | (west & south) << lmqQT_sw |
           (east & south) << lmqQT_se;
}

/* The inserted object as its candidates meet it. Does a candidate overlap
   it? Touching counts; boxes without extent, on either side, overlap
   nothing. Evaluated whole, without early outs: in a crowd the answer
   changes from candidate to candidate and branches would mispredict. */
#if defined(__SSE2__)
/* Both axes at once, in doubles: positions are ints and half sizes whole
   numbers of at most 2^30, so every sum and difference below is exact and
   the answer is the one of the integer test. x and y, and the two half
   sizes, lie side by side in the object, one load each. */
static_assert(offsetof(lmqObject, y) == offsetof(lmqObject, x) + sizeof(int), "x and y side by side");
static_assert(offsetof(lmqObject, halfHeight) == offsetof(lmqObject, halfWidth) + sizeof(double),
              "the half sizes side by side");

typedef struct stLMQQuadtreeProbe {
    __m128d center;
    __m128d half;
    int hit; /* the movemask of an overlap: both axes; none for a box without extent */
} lmqQuadtreeProbe;

static inline __m128d lmqQuadtree_halvesOf(const lmqObject* pObj) {
    return _mm_loadu_pd((const double*)((const char*)pObj + offsetof(lmqObject, halfWidth)));
}

static inline __m128d lmqQuadtree_centerOf(const lmqObject* pObj, __m128d half) {
    const __m128i pos = _mm_loadl_epi64((const __m128i*)((const char*)pObj + offsetof(lmqObject, x)));
    return _mm_add_pd(_mm_cvtepi32_pd(pos), half);
}

static inline void lmqQuadtree_probeOf(lmqQuadtreeProbe* pProbe, const lmqObject* pObj) {
    pProbe->half = lmqQuadtree_halvesOf(pObj);
    pProbe->center = lmqQuadtree_centerOf(pObj, pProbe->half);
    pProbe->hit = _mm_movemask_pd(_mm_cmplt_pd(_mm_setzero_pd(), pProbe->half)) == 3 ? 3 : -1;
}
static inline bool lmqQuadtree_overlaps(const lmqQuadtreeProbe* pSelf, const lmqObject* pOther) {
    const __m128d half = lmqQuadtree_halvesOf(pOther);
    const __m128d d = _mm_sub_pd(pSelf->center, lmqQuadtree_centerOf(pOther, half));
    const __m128d absD = _mm_andnot_pd(_mm_set1_pd(-0.0), d);
    const __m128d within = _mm_cmple_pd(absD, _mm_add_pd(pSelf->half, half));
    const __m128d extent = _mm_cmplt_pd(_mm_setzero_pd(), half);
    return _mm_movemask_pd(_mm_and_pd(within, extent)) == pSelf->hit;
}
#else
typedef lmqQuadtreeBox lmqQuadtreeProbe;

static inline void lmqQuadtree_probeOf(lmqQuadtreeProbe* pProbe, const lmqObject* pObj) {
    lmqQuadtree_boxOf(pProbe, pObj);
}
static inline bool lmqQuadtree_overlaps(const lmqQuadtreeProbe* pSelf, const lmqObject* pOther) {
    const int64_t hw = (int64_t)pOther->halfWidth, hh = (int64_t)pOther->halfHeight;
    const bool inX = lmqQuadtree_reaches(pSelf->cx - ((int64_t)pOther->x + hw), pSelf->hw + hw);
    const bool inY = lmqQuadtree_reaches(pSelf->cy - ((int64_t)pOther->y + hh), pSelf->hh + hh);
    return pSelf->hasExtent & (hw > 0) & (hh > 0) & inX & inY;
}
#endif

static int lmqQuadtree_halfUp(int v) { return v / 2 + v % 2; }

/* Children overlap their parent's centre lines so that together they cover it. */
static void lmqQuadtree_childArea(const lmqQuadtree* pParent, int pos, int* pCx, int* pCy) {
    const int ox = pParent->halfWidth / 2;
    const int oy = pParent->halfHeight / 2;
    *pCx = pParent->centerX + (pos == lmqQT_nw || pos == lmqQT_sw ? -ox : ox);
    *pCy = pParent->centerY + (pos == lmqQT_nw || pos == lmqQT_ne ? -oy : oy);
}

/* ---- leaves ---- */

static LMQ_QT_INLINE lmqRV lmqQuadtree_insertIntoLeaf(lmqQuadtreeLL** ppEntry, lmqQuadtreeRoot* pRoot,
                                                     lmqQuadtree* pLeaf, lmqObject* pObj) {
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

/* Room for the most a split can take beyond the leaf's own entries: every
   object in all four children, three entries more each. Made before the
   leaf's list is taken apart, so that nothing fails once it is. */
static lmqRV lmqQuadtree_reserveSplitEntries(lmqQuadtreeRoot* pRoot, const lmqQuadtree* pLeaf) {
    lmqQuadtreeLL_genericArray* pPool = &pRoot->pQTLLPool;
    const int64_t need = (int64_t)(lmqQT_max - 1) * pLeaf->numObjects;
    while ((int64_t)pPool->len - pPool->used < need) {
        LMQ_CHECK(lmqQuadtree_growPool(&pPool->arr, &pPool->len, pRoot->maxNodes));
    }
    return LMQRV_OK;
}

/* Puts the entry in front of the leaf's list. */
static LMQ_QT_INLINE void lmqQuadtree_link(lmqQuadtree* pLeaf, lmqQuadtreeLL* pEntry) {
    pEntry->pNext = pLeaf->pNodes;
    pLeaf->pNodes = pEntry;
    pLeaf->numObjects++;
}

/* Hands every object of the leaf to each child it touches, in the leaf's
   list order. The leaf's own entry moves to the first of those children;
   the others take entries of their own, which the reserve guarantees. An
   object that no longer touches the leaf (it moved since it came in) goes
   nowhere, and its entry is released. */
static void lmqQuadtree_distribute(lmqQuadtreeRoot* pRoot, lmqQuadtree* pLeaf, lmqQuadtree** ppChildren) {
    lmqQuadtreeLL* pEntry = pLeaf->pNodes;
    pLeaf->pNodes = NULL;
    while (pEntry) {
        lmqQuadtreeLL* pNext = pEntry->pNext;
        lmqObject* pObj = pEntry->pSelf;
        lmqQuadtreeBox box;
        lmqQuadtree_boxOf(&box, pObj);
        unsigned touched = lmqQuadtree_touchedChildren(pLeaf, &box);
        if (touched) {
            lmqQuadtree_link(ppChildren[__builtin_ctz(touched)], pEntry);
        } else {
            lmqQuadtree_releaseEntry(pRoot, pEntry);
        }
        /* The other touched children in rising order, lowest bit first. */
        for (touched &= touched - 1; touched; touched &= touched - 1) {
            (void)lmqQuadtree_insertIntoLeaf(NULL, pRoot, ppChildren[__builtin_ctz(touched)], pObj);
        }
        pEntry = pNext;
    }
}

/* Everything a split needs is reserved before the tree changes, so a
   failed split leaves the tree as it was. */
static lmqRV lmqQuadtree_split(lmqQuadtreeRoot* pRoot, lmqQuadtree* pLeaf) {
    LMQ_CHECK(lmqQuadtree_reserveNodes(pRoot, lmqQT_max));
    LMQ_CHECK(lmqQuadtree_reserveSplitEntries(pRoot, pLeaf));
    const int hw = lmqQuadtree_halfUp(pLeaf->halfWidth);
    const int hh = lmqQuadtree_halfUp(pLeaf->halfHeight);
    for (int pos = 0; pos < lmqQT_max; pos++) {
        int cx = 0, cy = 0;
        lmqQuadtree_childArea(pLeaf, pos, &cx, &cy);
        pLeaf->ppChildren[pos] = lmqQuadtree_takeNode(pRoot, cx, cy, hw, hh, pLeaf->depth + 1);
    }
    lmqQuadtree_distribute(pRoot, pLeaf, pLeaf->ppChildren);
    return LMQRV_OK;
}

/* Writes the first count children onto the stack top in order, keeping
   each by advancing the top only when its bit is set in touched: no branch
   on the box's position. Answers how many were kept. */
static LMQ_QT_INLINE int lmqQuadtree_writeTouched(lmqQuadtree** ppTop, lmqQuadtree* const* ppChildren, unsigned touched,
                                           int count) {
    unsigned kept = 0;
    for (int pos = 0; pos < count; pos++) {
        ppTop[kept] = ppChildren[pos];
        kept += touched >> pos & 1u;
    }
    return (int)kept;
}

/* Pushes the children the box touches, nw first, so se is visited first.
   With room for all four, each is written and kept by advancing the top
   only for a touched one: no branch on the box's position. */
static inline lmqRV lmqQuadtree_pushTouchedChildren(lmqQuadtreeRoot* pRoot, lmqQuadtree* pNode,
                                                    const lmqQuadtreeBox* pBox) {
    const unsigned touched = lmqQuadtree_touchedChildren(pNode, pBox);
    lmqQuadtreeStack* pStack = &pRoot->stack;
    if (pStack->len - pStack->pushPos >= lmqQT_max) {
        pStack->pushPos +=
            lmqQuadtree_writeTouched(pStack->ppStack + pStack->pushPos, pNode->ppChildren, touched, lmqQT_max);
        return LMQRV_OK;
    }
    for (int pos = 0; pos < lmqQT_max; pos++) {
        if (touched >> pos & 1u) LMQ_CHECK(lmqQuadtree_push(pRoot, pNode->ppChildren[pos]));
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
    lmqQuadtree_freePool(pCtx->pQTPool.arr, pCtx->pQTPool.len);
    lmqQuadtree_freePool(pCtx->pQTLLPool.arr, pCtx->pQTLLPool.len);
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
    lmqQuadtreeBox box;
    lmqQuadtree_boxOf(&box, pObj);
    if (!lmqQuadtree_touches(pCtx->pSelf, &box)) return LMQRV_OK;
    lmqQuadtree_emptyStack(pCtx);
    pCtx->pOther = NULL;
    LMQ_CHECK(lmqQuadtree_push(pCtx, pCtx->pSelf));
    lmqQuadtree* pNode = NULL;
    while (lmqQuadtree_pop(&pNode, pCtx) == LMQRV_OK) {
        if (!lmqQuadtree_isLeaf(pNode)) {
            LMQ_CHECK(lmqQuadtree_pushTouchedChildren(pCtx, pNode, &box));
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

/* Tests the remaining candidates of the leaf in hand; answers whether one
   overlaps, which is then the pair to report. */
static LMQ_QT_INLINE bool lmqQuadtree_findOverlap(lmqQuadtreeRoot* pRoot, const lmqQuadtreeProbe* pSelf) {
    lmqQuadtreeLL* pEntry = pRoot->pColliding;
    lmqObject* pOther = pRoot->pOther;
    bool found = false;
    while (pEntry && !found) {
        pOther = pEntry->pSelf;
        pEntry = pEntry->pNext;
        found = lmqQuadtree_overlaps(pSelf, pOther);
    }
    pRoot->pColliding = pEntry;
    pRoot->pOther = pOther;
    return found;
}

/* Pushes the children the box touches but the last, which the walk visits
   next: it goes on with it at once instead of pushing and popping it, and
   the stack seen between calls is the same. *ppNext is that child, or NULL.
   The stack's top is the walk's local copy. */
static LMQ_QT_INLINE lmqRV lmqQuadtree_descend(lmqQuadtree** ppNext, const lmqQuadtreeStack* pStack, int* pTop,
                                               const lmqQuadtreeBox* pBox) {
    lmqQuadtree* const* ppChildren = (*ppNext)->ppChildren;
    unsigned touched = lmqQuadtree_touchedChildren(*ppNext, pBox);
    *ppNext = NULL;
    if (!touched) return LMQRV_OK; /* the object has moved off the node since it was pushed */
    const int last = 31 - __builtin_clz(touched);
    touched &= ~(1u << last);
    if (pStack->len - *pTop < lmqQT_max - 1) {
        for (int pos = 0; pos < last; pos++) {
            if (!(touched >> pos & 1u)) continue;
            if (*pTop >= pStack->len) return LMQRV_QUADTREE_STACK_OVERFLOW;
            pStack->ppStack[(*pTop)++] = ppChildren[pos];
        }
    } else {
        *pTop += lmqQuadtree_writeTouched(pStack->ppStack + *pTop, ppChildren, touched, lmqQT_max - 1);
    }
    *ppNext = ppChildren[last];
    return LMQRV_OK;
}

/* The object joins the leaf, in front of its list so that it is not among
   its own candidates, and meets the objects already there. */
static LMQ_QT_INLINE lmqRV lmqQuadtree_enterLeaf(lmqQuadtreeRoot* pRoot, lmqQuadtree* pLeaf, lmqObject* pObj,
                                                 const lmqQuadtreeProbe* pProbe) {
    lmqQuadtreeLL* pEntry = NULL;
    LMQ_CHECK(lmqQuadtree_insertIntoLeaf(&pEntry, pRoot, pLeaf, pObj));
    pRoot->pColliding = pEntry->pNext;
    if (pRoot->pColliding && lmqQuadtree_findOverlap(pRoot, pProbe)) return LMQRV_QUADTREE_OVERLAPED;
    return LMQRV_OK;
}

/* Walks on from node to node until a leaf's candidates give a pair
   (OVERLAPED) or the stack is empty (DONE). The stack's top lives in a
   local meanwhile: stores into nodes and entries could alias the root's
   copy, which would then be read again at every step. */
static LMQ_QT_NOINLINE lmqRV lmqQuadtree_walkNodes(lmqQuadtreeRoot* pRoot, const lmqQuadtreeProbe* pProbe) {
    lmqObject* const pObj = pRoot->pObject;
    lmqQuadtreeBox box;
    lmqQuadtree_boxOf(&box, pObj);
    lmqQuadtreeStack* const pStack = &pRoot->stack;
    int top = pStack->pushPos;
    lmqQuadtree* pNode = NULL;
    lmqRV rv = LMQRV_OK;
    while (rv == LMQRV_OK && (pNode || top > 0)) {
        if (!pNode) pNode = pStack->ppStack[--top];
        if (!lmqQuadtree_isLeaf(pNode)) {
            rv = lmqQuadtree_descend(&pNode, pStack, &top, &box);
        } else if (lmqQuadtree_mustSplit(pRoot, pNode)) {
            rv = lmqQuadtree_split(pRoot, pNode);
        } else {
            rv = lmqQuadtree_enterLeaf(pRoot, pNode, pObj, pProbe);
            pNode = NULL;
        }
    }
    pStack->pushPos = top;
    return rv == LMQRV_OK ? LMQRV_QUADTREE_DONE : rv;
}

/* Tests the candidates of the leaf in hand, then walks on to the next leaf;
   answers OVERLAPED at each pair and DONE when the object's walk is over.
   The object is read again on every call: the caller may have moved it
   while handling the last pair. Most calls come right after a report and
   find the next pair among the same leaf's candidates: that case is kept
   short, the walk on to other nodes is a call of its own. */
static LMQ_QT_INLINE lmqRV lmqQuadtree_walkObject(lmqQuadtreeRoot* pRoot) {
    lmqQuadtreeProbe probe;
    lmqQuadtree_probeOf(&probe, pRoot->pObject);
    if (pRoot->pColliding && lmqQuadtree_findOverlap(pRoot, &probe)) return LMQRV_QUADTREE_OVERLAPED;
    if (pRoot->stack.pushPos <= 0) return LMQRV_QUADTREE_DONE;
    return lmqQuadtree_walkNodes(pRoot, &probe);
}

/* The first steps of a collide: an object outside the world is neither
   tested nor inserted. */
static lmqRV lmqQuadtree_startObject(lmqQuadtreeRoot* pRoot, lmqObject* pObj) {
    lmqQuadtreeBox box;
    lmqQuadtree_boxOf(&box, pObj);
    if (!lmqQuadtree_touches(pRoot->pSelf, &box)) return LMQRV_QUADTREE_DONE;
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

/* A finished operation has no pair left to read: get overlapping answers
   NO_OVERLAP until the next report. */
static lmqRV lmqQuadtree_finish(lmqQuadtreeRoot* pRoot) {
    pRoot->pObject = NULL;
    pRoot->pOther = NULL;
    return LMQRV_QUADTREE_DONE;
}

/* The object's walk is over: the group's next sprites, then the end of the
   operation. */
static LMQ_QT_NOINLINE lmqRV lmqQuadtree_endObject(lmqQuadtreeRoot* pRoot) {
    lmqRV rv = lmqQuadtree_walkGroup(pRoot);
    if (rv != LMQRV_QUADTREE_DONE) return rv;
    return lmqQuadtree_finish(pRoot);
}

/* Continue once the root is known; collides go on with it directly. */
static LMQ_QT_INLINE lmqRV lmqQuadtree_proceed(lmqQuadtreeRoot* pRoot) {
    if (pRoot->pObject) {
        lmqRV rv = lmqQuadtree_walkObject(pRoot);
        if (rv != LMQRV_QUADTREE_DONE) return rv;
    } else if (!pRoot->pGroupList) {
        return LMQRV_QUADTREE_OPERATION_NOT_ACTIVE;
    }
    return lmqQuadtree_endObject(pRoot);
}

lmqRV lmqQuadtree_continue(lmqQuadtreeRoot* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    return lmqQuadtree_proceed(pCtx);
}

lmqRV lmqQuadtree_collideObject(lmqQuadtreeRoot* pCtx, lmqObject* pObj) {
    if (!pCtx || !pObj) return LMQRV_ARGUMENTS_BAD;
    if (!lmqQuadtree_isInitialized(pCtx)) return LMQRV_QUADTREE_NOT_INITIALIZED;
    lmqRV rv = lmqQuadtree_startObject(pCtx, pObj);
    if (rv == LMQRV_QUADTREE_DONE) return lmqQuadtree_finish(pCtx);
    if (rv != LMQRV_OK) return rv;
    return lmqQuadtree_proceed(pCtx);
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
    if (rv == LMQRV_GROUP_LIST_EMPTY) return lmqQuadtree_finish(pCtx);
    if (rv != LMQRV_OK) return rv;
    pCtx->pGroupList = pList;
    lmqQuadtree_emptyStack(pCtx);
    pCtx->pOther = NULL;
    return lmqQuadtree_proceed(pCtx);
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
