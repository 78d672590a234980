/*
 * lmqTilemap: a rectangular grid of tile indexes over one spriteset, placed
 * in the world. Beside the grid it keeps tile types (a user type per tile
 * index), collision areas (fixed objects computed from the types so that
 * solid runs of tiles collide as a few large boxes) and tile animations that
 * rewrite cells as time passes. Maps come from int arrays or from ".lmq"
 * text files.
 */
#ifndef LMQ_TILEMAP_H
#define LMQ_TILEMAP_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqObject.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQTilemap lmqTilemap;

LMQ_API extern const int sizeofLMQTilemap;

/* lifecycle and tiles */
LMQ_API lmqRV lmqTilemap_getNew(lmqTilemap** ppCtx);
LMQ_API lmqRV lmqTilemap_free(lmqTilemap** ppCtx);
LMQ_API lmqRV lmqTilemap_init(lmqTilemap* pCtx, lmqSpriteset* pSset, int widthInTiles, int heightInTiles,
                              int defTile);
LMQ_API lmqRV lmqTilemap_clean(lmqTilemap* pCtx);
LMQ_API lmqRV lmqTilemap_load(lmqTilemap* pCtx, const int* pData, int dataLen, int mapWidth, int mapHeight);
/* pDictNames[i] (NUL-terminated) names the user type pDictTypes[i]. */
LMQ_API lmqRV lmqTilemap_loadf(lmqTilemap* pTMap, lmqCtx* pCtx, const char* pFilename, int filenameLen,
                               const char* const* pDictNames, const int* pDictTypes, int dictLen);
LMQ_API lmqRV lmqTilemap_setPosition(lmqTilemap* pCtx, int x, int y);
/* The map's own row-major tile array, borrowed. */
LMQ_API lmqRV lmqTilemap_getData(int** ppData, lmqTilemap* pCtx);
/* Size in pixels. */
LMQ_API lmqRV lmqTilemap_getDimension(int* pWidth, int* pHeight, lmqTilemap* pCtx);

/* tile types: user types are 5 or more */
LMQ_API lmqRV lmqTilemap_addTileType(lmqTilemap* pCtx, int tile, int type);
/* (tile, type) pairs; dataLen counts ints. */
LMQ_API lmqRV lmqTilemap_addTileTypes(lmqTilemap* pCtx, const int* pData, int dataLen);
LMQ_API lmqRV lmqTilemap_getTileType(int* pType, lmqTilemap* pCtx, int tile);

/* collision areas, in map-local pixels */
LMQ_API lmqRV lmqTilemap_addArea(lmqTilemap* pCtx, int x, int y, int width, int height, int type);
LMQ_API lmqRV lmqTilemap_getAreasLength(int* pLen, lmqTilemap* pCtx);
LMQ_API lmqRV lmqTilemap_getArea(lmqObject** ppObj, lmqTilemap* pCtx, int i);
LMQ_API lmqRV lmqTilemap_isTileInAnyArea(lmqTilemap* pCtx, int tileIndex);
LMQ_API lmqRV lmqTilemap_getAreaBounds(int* pX, int* pY, int* pWidth, int* pHeight, lmqTilemap* pCtx,
                                       int tileIndex);
LMQ_API lmqRV lmqTilemap_recalculateAreas(lmqTilemap* pCtx);

/* tile animations */
LMQ_API lmqRV lmqTilemap_addTileAnimation(lmqTilemap* pCtx, int tile, int delay, int nextTile);
LMQ_API lmqRV lmqTilemap_addAnimation(lmqTilemap* pCtx, const int* pData, int numFrames, int fps, int doLoop);
/* Frame-animation records: count, fps, loop flag, then count tiles. */
LMQ_API lmqRV lmqTilemap_addAnimations(lmqTilemap* pCtx, const int* pData, int dataLen);
LMQ_API lmqRV lmqTilemap_recacheAnimations(lmqTilemap* pCtx);

/* per frame: update step and draw step */
LMQ_API lmqRV lmqTilemap_update(lmqTilemap* pTMap, lmqCtx* pCtx);
LMQ_API lmqRV lmqTilemap_draw(lmqTilemap* pTMap, lmqCtx* pCtx);

LMQ_EXTERN_C_END

#endif
