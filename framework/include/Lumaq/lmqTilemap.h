/*
 * lmqTilemap: a rectangular grid of tile indexes over one spriteset, placed
 * in the world. Beside the grid it keeps tile types (a user type per tile
 * index), collision areas (fixed objects computed from the types so that
 * solid runs of tiles collide as a few large boxes) and tile animations that
 * rewrite cells as time passes. Maps come from int arrays or from ".lmq"
 * text files.
 *
 * Order of use: lmqTilemap_getNew, lmqTilemap_init (spriteset and a first
 * size: required before loading), tile types, then lmqTilemap_load or
 * lmqTilemap_loadf, tile animations and lmqTilemap_recacheAnimations;
 * then lmqTilemap_update each update step and lmqTilemap_draw each draw
 * step. Collision areas are plain fixed lmqObjects: collide sprites with
 * them (lmqObject_collide, or through the quadtree).
 *
 * A ".lmq" file (read from "assets/" beside the executable) is a list of
 * entries, each token followed by at least one blank (the last one too: a
 * file must end in a newline, else LMQRV_FILE_EOF_REACHED):
 *   type <name> <tile>            tile index -> the dictionary's type of name
 *   map <w> <h> <w*h tiles...>    the tiles, row by row (-1: no tile)
 *   area <name> <x> <y> <w> <h>   a collision area in map-local pixels
 * "map" recomputes the areas from the tile types: put "type" lines before
 * the "map" line, and "area" lines after it (areas before it are dropped
 * when the file has types). Only loadf logs (to game.log).
 */
#ifndef LMQ_TILEMAP_H
#define LMQ_TILEMAP_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqObject.h>

LMQ_EXTERN_C_BEGIN


/* Size of the tilemap record. */
LMQ_API extern const int sizeofLMQTilemap;

/* ---- lifecycle and tiles ---- */

/* A zeroed tilemap in *ppCtx (which must be NULL); LMQRV_ALLOC_FAILED.
   Free it with lmqTilemap_free. */
LMQ_API lmqRV lmqTilemap_getNew(lmqTilemap** ppCtx);
/* Cleans and frees the map; *ppCtx NULL. */
LMQ_API lmqRV lmqTilemap_free(lmqTilemap** ppCtx);
/* Spriteset (borrowed) and size in tiles, every cell set to defTile (-1 for
   none); empties the areas and running animations, keeps tile types and
   animation steps. Required before lmqTilemap_load and lmqTilemap_loadf. */
LMQ_API lmqRV lmqTilemap_init(lmqTilemap* pCtx, lmqSpriteset* pSset, int widthInTiles, int heightInTiles,
                              int defTile);
/* Frees the tiles, areas, types and animations; the position stays. */
LMQ_API lmqRV lmqTilemap_clean(lmqTilemap* pCtx);
/* Replaces the tiles with a copy of mapWidth x mapHeight ints (dataLen must
   equal that, else LMQRV_ARGUMENTS_BAD) and puts the map at 0, 0.
   LMQRV_TILEMAP_NOT_INITIALIZED before lmqTilemap_init. Areas and
   animations are not recomputed: call lmqTilemap_recalculateAreas and
   lmqTilemap_recacheAnimations. */
LMQ_API lmqRV lmqTilemap_load(lmqTilemap* pCtx, const int* pData, int dataLen, int mapWidth, int mapHeight);
/* Reads a ".lmq" file from the assets (format above); pDictNames[i]
   (NUL-terminated) names the user type pDictTypes[i], dictLen pairs. Tile
   types are replaced; areas and animations are recomputed at the end.
   LMQRV_FILE_NOT_FOUND, LMQRV_TILEMAP_NO_TILEMAP_PARSED without a "map"
   entry, LMQRV_PARSER_ERROR for a malformed number or a name missing from
   the dictionary, LMQRV_READ_ERROR for an unknown keyword,
   LMQRV_FILE_EOF_REACHED for a file not ending in a blank. Failures are
   logged; a failed load leaves what the entries before it changed. */
LMQ_API lmqRV lmqTilemap_loadf(lmqTilemap* pTMap, lmqCtx* pCtx, const char* pFilename, int filenameLen,
                               const char* const* pDictNames, const int* pDictTypes, int dictLen);
/* The map's world position (its top-left corner). */
LMQ_API lmqRV lmqTilemap_setPosition(lmqTilemap* pCtx, int x, int y);
/* The map's own row-major tile array, borrowed: read and change tiles
   through it; valid until the next load, init or clean. */
LMQ_API lmqRV lmqTilemap_getData(int** ppData, lmqTilemap* pCtx);
/* Size in pixels (tiles times the spriteset's tile size). */
LMQ_API lmqRV lmqTilemap_getDimension(int* pWidth, int* pHeight, lmqTilemap* pCtx);

/* ---- tile types: user types are 5 or more (LMQRV_ARGUMENTS_BAD below) ---- */

/* Gives tile index `tile` the user type `type`; the first type added for a
   tile is the one found. */
LMQ_API lmqRV lmqTilemap_addTileType(lmqTilemap* pCtx, int tile, int type);
/* (tile, type) pairs; dataLen counts ints (even). */
LMQ_API lmqRV lmqTilemap_addTileTypes(lmqTilemap* pCtx, const int* pData, int dataLen);
/* The type of a tile index; LMQRV_TILEMAP_NO_TILETYPE when it has none. */
LMQ_API lmqRV lmqTilemap_getTileType(int* pType, lmqTilemap* pCtx, int tile);

/* ---- collision areas, in map-local pixels ---- */

/* Adds a fixed collision area (an lmqObject of child type `type`, 5 or more). */
LMQ_API lmqRV lmqTilemap_addArea(lmqTilemap* pCtx, int x, int y, int width, int height, int type);
/* Number of areas. */
LMQ_API lmqRV lmqTilemap_getAreasLength(int* pLen, lmqTilemap* pCtx);
/* Area i (borrowed: the map owns it, valid until the next recompute, init
   or clean); LMQRV_INVALID_INDEX out of range. */
LMQ_API lmqRV lmqTilemap_getArea(lmqObject** ppObj, lmqTilemap* pCtx, int i);
/* LMQRV_TRUE when the centre of cell tileIndex lies in an area. */
LMQ_API lmqRV lmqTilemap_isTileInAnyArea(lmqTilemap* pCtx, int tileIndex);
/* The rectangle an area starting at that cell would cover (widest run of
   the cell's type along the row, then as tall as all its columns allow). */
LMQ_API lmqRV lmqTilemap_getAreaBounds(int* pX, int* pY, int* pWidth, int* pHeight, lmqTilemap* pCtx,
                                       int tileIndex);
/* Replaces every area by areas computed from the tile types, so runs of
   typed tiles collide as a few large boxes. */
LMQ_API lmqRV lmqTilemap_recalculateAreas(lmqTilemap* pCtx);

/* ---- tile animations: a cell showing `tile` turns into `nextTile` ---- */

/* One step: after `delay` ms a cell showing `tile` shows `nextTile`. */
LMQ_API lmqRV lmqTilemap_addTileAnimation(lmqTilemap* pCtx, int tile, int delay, int nextTile);
/* The steps of a frame list of numFrames tiles (at least 2) at fps frames
   per second, the last back to the first when doLoop is non-zero. The
   tiles are copied. */
LMQ_API lmqRV lmqTilemap_addAnimation(lmqTilemap* pCtx, const int* pData, int numFrames, int fps, int doLoop);
/* Frame-animation records: count, fps, loop flag, then count tiles
   (lmqSprite_addAnimations's format); dataLen counts ints, at least 5. */
LMQ_API lmqRV lmqTilemap_addAnimations(lmqTilemap* pCtx, const int* pData, int dataLen);
/* Starts an animation on every cell whose tile begins a step. Needed after
   animations are added or tiles change (loadf calls it itself).
   LMQRV_TILEMAP_NO_TILEANIM when there are no steps. */
LMQ_API lmqRV lmqTilemap_recacheAnimations(lmqTilemap* pCtx);

/* ---- per frame: update step and draw step ---- */

/* Advances the running animations by the update step's length. */
LMQ_API lmqRV lmqTilemap_update(lmqTilemap* pTMap, lmqCtx* pCtx);
/* Draws the cells in the camera's view at world position minus camera
   position; cells of tile -1 stay empty. Needs the window's camera. */
LMQ_API lmqRV lmqTilemap_draw(lmqTilemap* pTMap, lmqCtx* pCtx);

LMQ_EXTERN_C_END

#endif
