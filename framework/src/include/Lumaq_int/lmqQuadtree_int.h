/*
 * lmqQuadtree_int: the records behind lmqQuadtreeRoot: tree nodes, object
 * list entries, their pools and the traversal stack.
 */
#ifndef LMQ_QUADTREE_INT_H
#define LMQ_QUADTREE_INT_H

#include <Lumaq/lmqQuadtree.h>

LMQ_EXTERN_C_BEGIN

typedef enum enLMQQuadtreePosition {
    lmqQT_nw = 0, /* x below the centre, y above */
    lmqQT_ne = 1,
    lmqQT_sw = 2,
    lmqQT_se = 3,
    lmqQT_max = 4
} lmqQuadtreePosition;

typedef struct stLMQQuadtreeLL {
    lmqObject* pSelf; /* borrowed */
    struct stLMQQuadtreeLL* pNext;
} lmqQuadtreeLL;

typedef struct stLMQQuadtree {
    struct stLMQQuadtree* ppChildren[lmqQT_max]; /* all NULL for a leaf */
    lmqQuadtreeLL* pNodes;                        /* the leaf's objects, newest first */
    int centerX;
    int centerY;
    int halfWidth;
    int halfHeight;
    int depth;
    int numObjects; /* objects inserted while it was a leaf */
} lmqQuadtree;

/* Pools hold pointers to separately allocated records, which never move. */
typedef struct stLMQQuadtree_genericArray {
    lmqQuadtree** arr;
    int len;
    int used;
} lmqQuadtree_genericArray;

typedef struct stLMQQuadtreeLL_genericArray {
    lmqQuadtreeLL** arr;
    int len;
    int used;
} lmqQuadtreeLL_genericArray;

typedef struct stLMQQuadtreeStack {
    lmqQuadtree** ppStack;
    int pushPos;
    int len; /* 4 * maxDepth */
} lmqQuadtreeStack;

struct stLMQQuadtreeRoot {
    int maxNodes;
    int maxDepth; /* 0 while not initialised */
    lmqQuadtree_genericArray pQTPool;
    lmqQuadtreeLL_genericArray pQTLLPool;
    lmqGroupNode* pGroupList;
    lmqQuadtree* pSelf;
    lmqQuadtreeLL* pAvailable;
    lmqQuadtreeLL* pColliding;
    lmqQuadtreeStack stack;
    lmqObject* pObject;
    lmqObject* pOther;
};

LMQ_EXTERN_C_END

#endif
