/*
 * lmqQuadtree: finds the overlapping pairs of physics objects in one frame.
 * Rebuilt every frame over the world rectangle: objects that only need to be
 * hit are populated without tests, then moving objects are collided one by
 * one against what is already in the tree, and each overlapping pair is
 * reported to the caller before the walk goes on. Nodes and list entries are
 * pooled in the root and reused from frame to frame. Nothing here logs.
 *
 * Every frame:
 *   lmqQuadtree_initRoot over the world; any populate calls; then for each
 *   thing to test, a collide call and, while it or the following continue
 *   answers LMQRV_QUADTREE_OVERLAPED, lmqQuadtree_getOverlaping, handle the
 *   pair, lmqQuadtree_continue; LMQRV_QUADTREE_DONE ends the operation.
 */
/*
 * Things to know: a pair can be reported more than once in a frame, and
 * which object comes first depends on the order of the collide calls
 * (collide the player before the groups), so guard against counting a
 * contact twice. A group offers its collide list only: set its collision
 * quality (lmqGroup_setCollisionQuality), which starts at none. Objects
 * lead to their owners through lmqObject_getChild.
 */
#ifndef LMQ_QUADTREE_H
#define LMQ_QUADTREE_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqObject.h>
#include <Lumaq/lmqSprite.h>
#include <Lumaq/lmqGroup.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQQuadtreeRoot lmqQuadtreeRoot;

/* A zeroed root, not yet initialised: LMQRV_ARGUMENTS_BAD when *ppCtx is
   already set, LMQRV_ALLOC_FAILED. Free cleans it and nulls *ppCtx. */
LMQ_API lmqRV lmqQuadtree_getNew(lmqQuadtreeRoot** ppCtx);
LMQ_API lmqRV lmqQuadtree_free(lmqQuadtreeRoot** ppCtx);
/* Frees every pooled node and entry; the root answers
   LMQRV_QUADTREE_NOT_INITIALIZED until the next initRoot. */
LMQ_API lmqRV lmqQuadtree_clean(lmqQuadtreeRoot* pCtx);
/* Starts a frame over the world rectangle; the previous frame's nodes and
   entries are reused. maxNodes objects fit in a leaf before it splits;
   maxDepth levels at most (the deepest leaves take any number). A size,
   depth or capacity below 1 is LMQRV_ARGUMENTS_BAD. */
LMQ_API lmqRV lmqQuadtree_initRoot(lmqQuadtreeRoot* pCtx, int x, int y, int width, int height, int maxDepth,
                                   int maxNodes);

/* Insertion without tests: objects that are only hit (walls, static
   things). An object outside the world is ignored (LMQRV_OK). The objects
   are borrowed until the next initRoot. */
LMQ_API lmqRV lmqQuadtree_populateObject(lmqQuadtreeRoot* pCtx, lmqObject* pObj);
LMQ_API lmqRV lmqQuadtree_populateSprite(lmqQuadtreeRoot* pCtx, lmqSprite* pSpr);
/* Every collision area of the map, in order. */
LMQ_API lmqRV lmqQuadtree_populateTilemap(lmqQuadtreeRoot* pCtx, lmqTilemap* pTMap);
/* Not implemented: LMQRV_FUNCTION_NOT_IMPLEMENTED. */
LMQ_API lmqRV lmqQuadtree_populateGroup(lmqQuadtreeRoot* pCtx, lmqGroup* pGrp);

/* Insertion with tests against everything already in the tree: answers
   LMQRV_QUADTREE_OVERLAPED for each pair found (read it, then continue) and
   LMQRV_QUADTREE_DONE when the insertion is complete (also for an object
   outside the world or an empty collide list). The object stays in the tree,
   so later ones are tested against it. Finish one operation before the next
   collide call. */
LMQ_API lmqRV lmqQuadtree_collideObject(lmqQuadtreeRoot* pCtx, lmqObject* pObj);
LMQ_API lmqRV lmqQuadtree_collideSprite(lmqQuadtreeRoot* pCtx, lmqSprite* pSpr);
LMQ_API lmqRV lmqQuadtree_collideGroup(lmqQuadtreeRoot* pCtx, lmqGroup* pGrp);
/* Not implemented: LMQRV_FUNCTION_NOT_IMPLEMENTED. */
LMQ_API lmqRV lmqQuadtree_collideTilemap(lmqQuadtreeRoot* pCtx, lmqTilemap* pTMap);
/* The pair of the last report: the object being inserted, then the one in
   the tree (both borrowed). LMQRV_QUADTREE_NO_OVERLAP, with the out-pointers
   untouched, when no candidate was examined yet or the operation is done. */
LMQ_API lmqRV lmqQuadtree_getOverlaping(lmqObject** ppObj1, lmqObject** ppObj2, lmqQuadtreeRoot* pCtx);
/* Resumes the walk after a report: LMQRV_QUADTREE_OVERLAPED again or
   LMQRV_QUADTREE_DONE; LMQRV_QUADTREE_OPERATION_NOT_ACTIVE with no collide
   call in progress. */
LMQ_API lmqRV lmqQuadtree_continue(lmqQuadtreeRoot* pCtx);

/* Debug outlines of the nodes and boxes of the objects, in world space;
   pColors is 32 RGB triplets (entry 0 the nodes, entry t objects of type t),
   NULL for the default palette. Meant for after the frame's operations. */
LMQ_API lmqRV lmqQuadtree_drawBounds(lmqQuadtreeRoot* pQt, lmqCtx* pCtx, unsigned char* pColors);

LMQ_EXTERN_C_END

#endif
