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

LMQ_API lmqRV lmqQuadtree_getNew(lmqQuadtreeRoot** ppCtx);
LMQ_API lmqRV lmqQuadtree_free(lmqQuadtreeRoot** ppCtx);
LMQ_API lmqRV lmqQuadtree_clean(lmqQuadtreeRoot* pCtx);
/* Starts a frame; the previous frame's nodes and entries are reused. */
LMQ_API lmqRV lmqQuadtree_initRoot(lmqQuadtreeRoot* pCtx, int x, int y, int width, int height, int maxDepth,
                                   int maxNodes);

/* insertion without tests */
LMQ_API lmqRV lmqQuadtree_populateObject(lmqQuadtreeRoot* pCtx, lmqObject* pObj);
LMQ_API lmqRV lmqQuadtree_populateSprite(lmqQuadtreeRoot* pCtx, lmqSprite* pSpr);
/* Every collision area of the map, in order. */
LMQ_API lmqRV lmqQuadtree_populateTilemap(lmqQuadtreeRoot* pCtx, lmqTilemap* pTMap);
LMQ_API lmqRV lmqQuadtree_populateGroup(lmqQuadtreeRoot* pCtx, lmqGroup* pGrp);

/* insertion with tests */
LMQ_API lmqRV lmqQuadtree_collideObject(lmqQuadtreeRoot* pCtx, lmqObject* pObj);
LMQ_API lmqRV lmqQuadtree_collideSprite(lmqQuadtreeRoot* pCtx, lmqSprite* pSpr);
LMQ_API lmqRV lmqQuadtree_collideGroup(lmqQuadtreeRoot* pCtx, lmqGroup* pGrp);
LMQ_API lmqRV lmqQuadtree_collideTilemap(lmqQuadtreeRoot* pCtx, lmqTilemap* pTMap);
/* The pair of the last report: the object being inserted, then the one in the tree. */
LMQ_API lmqRV lmqQuadtree_getOverlaping(lmqObject** ppObj1, lmqObject** ppObj2, lmqQuadtreeRoot* pCtx);
LMQ_API lmqRV lmqQuadtree_continue(lmqQuadtreeRoot* pCtx);

/* Debug outlines of the nodes and boxes of the objects, in world space;
   pColors is 32 RGB triplets (entry 0 the nodes, entry t objects of type t),
   NULL for the default palette. Meant for after the frame's operations. */
LMQ_API lmqRV lmqQuadtree_drawBounds(lmqQuadtreeRoot* pQt, lmqCtx* pCtx, unsigned char* pColors);

LMQ_EXTERN_C_END

#endif
