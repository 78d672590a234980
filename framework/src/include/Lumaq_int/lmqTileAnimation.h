/*
 * lmqTileAnimation: the two records of animated tiles. A step says that a
 * cell showing `tile` keeps it for `delay` ms and then shows `nextTile`; a
 * running animation follows one cell along its chain of steps. Only the
 * tilemap creates and frees these.
 */
#ifndef LMQ_TILE_ANIMATION_H
#define LMQ_TILE_ANIMATION_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQTileAnimationInfo {
    int tile;
    int delay;          /* ms, at least 1 */
    int nextTile;       /* never equal to tile */
    int nextTileIndex;  /* step that continues the chain, -1 for none */
} lmqTileAnimationInfo;

typedef struct stLMQTileAnimation {
    int index;          /* cell in the tile array, -1 once the chain ended */
    int delay;          /* ms left on the current step */
    int infoIndex;      /* the step of the cell's current tile */
} lmqTileAnimation;

LMQ_API lmqRV lmqTileAnimationInfo_getNew(lmqTileAnimationInfo** ppCtx);
LMQ_API lmqRV lmqTileAnimationInfo_free(lmqTileAnimationInfo** ppCtx);
LMQ_API lmqRV lmqTileAnimation_getNew(lmqTileAnimation** ppCtx);
LMQ_API lmqRV lmqTileAnimation_free(lmqTileAnimation** ppCtx);

LMQ_EXTERN_C_END

#endif
