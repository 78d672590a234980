/*
 * lmqTileType: one (tile index, user type) pair of a tilemap. Only the
 * tilemap creates and frees these.
 */
#ifndef LMQ_TILE_TYPE_H
#define LMQ_TILE_TYPE_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQTileType {
    int tile;
    int type;
} lmqTileType;

LMQ_API lmqRV lmqTileType_getNew(lmqTileType** ppCtx);
LMQ_API lmqRV lmqTileType_free(lmqTileType** ppCtx);

LMQ_EXTERN_C_END

#endif
