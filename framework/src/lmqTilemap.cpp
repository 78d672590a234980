/*
 * lmqTilemap: the grid of tiles, its tile types and its collision areas.
 * Areas are computed greedily from the tile types: the earliest uncovered
 * typed cell in row-major order starts an area, which takes the widest run
 * along its row and then the height that every column of the run shares,
 * so areas never overlap and cover every typed tile.
 * Depends on lmqObject for the areas and on the spriteset's tile size.
 */
#include <climits>

#include <Lumaq/lmqSpriteset.h>
#include <Lumaq_int/lmqObject_int.h>
#include <Lumaq_int/lmqTilemap_int.h>

// Keeps a map as a row-major array of tile numbers and derives typed pixel rectangles from it.
// lmqTilemap_init supplies the spriteset that lmqTilemap_load and the area functions require. Once
// tile types are registered, lmqTilemap_recalculateAreas scans the grid and stores each rectangle
// before it looks at the next cell, because the coverage test reads the stored areas. Changing
// cells or types does not refresh the areas, so the recalculation has to be called again. Area
// coordinates count from the map's own corner; the map position is not added.
#define LMQ_TILEMAP_MIN_USER_TYPE 5

const int sizeofLMQTilemap = (int)sizeof(lmqTilemap);

/* ---- tile type records ---- */

lmqRV lmqTileType_getNew(lmqTileType** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqTileType* pType = (lmqTileType*)calloc(1, sizeof(lmqTileType));
    if (!pType) return LMQRV_ALLOC_FAILED;
    *ppCtx = pType;
    return LMQRV_OK;
}

lmqRV lmqTileType_free(lmqTileType** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

/* ---- lifecycle and grid ---- */

lmqRV lmqTilemap_getNew(lmqTilemap** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    // Zeroed memory means empty lists and no spriteset, which the other calls report as
    // LMQRV_TILEMAP_NOT_INITIALIZED.
    lmqTilemap* pMap = (lmqTilemap*)calloc(1, sizeof(lmqTilemap));
    if (!pMap) return LMQRV_ALLOC_FAILED;
    *ppCtx = pMap;
    return LMQRV_OK;
}

lmqRV lmqTilemap_free(lmqTilemap** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    // The arrays hang off the record, so they must be released before it.
    lmqTilemap_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

lmqRV lmqTilemap_setDimensions(lmqTilemap* pCtx, int widthInTiles, int heightInTiles) {
    if (!pCtx || widthInTiles < 1 || heightInTiles < 1) return LMQRV_ARGUMENTS_BAD;
    /* Sizes come from files: a product beyond int cannot be indexed. */
    long long cells = (long long)widthInTiles * heightInTiles;
    if (cells > INT_MAX) return LMQRV_ARGUMENTS_BAD;
    // dataLen is the capacity, not the current cell count, and it never shrinks here. Going from
    // 10 by 10 to 5 by 5 keeps dataLen at 100 while only the first 25 entries are in use.
    if (pCtx->dataLen < cells) {
        int* pNew = (int*)realloc(pCtx->pData, (size_t)cells * sizeof(int));
        // A failed realloc keeps the old block, and nothing has been changed yet, so the map stays
        // usable at its old size.
        if (!pNew) return LMQRV_ALLOC_FAILED;
        pCtx->pData = pNew;
        pCtx->dataLen = (int)cells;
    }
    pCtx->widthInTiles = widthInTiles;
    pCtx->heightInTiles = heightInTiles;
    return LMQRV_OK;
}

lmqRV lmqTilemap_init(lmqTilemap* pCtx, lmqSpriteset* pSset, int widthInTiles, int heightInTiles, int defTile) {
    if (!pCtx || !pSset || widthInTiles < 1 || heightInTiles < 1) return LMQRV_ARGUMENTS_BAD;
    LMQ_CHECK(lmqTilemap_setDimensions(pCtx, widthInTiles, heightInTiles));
    // Fills the whole capacity, including entries beyond the current grid.
    for (int i = 0; i < pCtx->dataLen; i++) pCtx->pData[i] = defTile;
    pCtx->pSset = pSset;
    // Areas and running animations describe the old grid, so their counts drop to 0. Tile types
    // and animation steps are about tile numbers, not cells, and stay.
    pCtx->pAreas.used = 0;
    pCtx->pTAnims.used = 0;
    return LMQRV_OK;
}

lmqRV lmqTilemap_load(lmqTilemap* pCtx, const int* pData, int dataLen, int mapWidth, int mapHeight) {
    if (!pCtx || !pData || dataLen < 1 || mapWidth < 1 || mapHeight < 1) return LMQRV_ARGUMENTS_BAD;
    // The data must match the grid exactly, which also keeps the copy below within the buffer that
    // lmqTilemap_init has sized.
    if ((long long)dataLen != (long long)mapWidth * mapHeight) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pSset) return LMQRV_TILEMAP_NOT_INITIALIZED;
    // Passes the map's own spriteset back in, so loading changes the grid but not the tile set.
    // The fill value -1 can have no type, since lmqTilemap_addTileType refuses negative tiles.
    LMQ_CHECK(lmqTilemap_init(pCtx, pCtx->pSset, mapWidth, mapHeight, -1));
    pCtx->x = 0;
    pCtx->y = 0;
    memcpy(pCtx->pData, pData, (size_t)dataLen * sizeof(int));
    return LMQRV_OK;
}

static lmqRV lmqTilemap_freeArea(lmqObject** ppObj) { return lmqObject_free(ppObj); }

// Returns the map to an uninitialised state without freeing the record. The spriteset pointer is
// only dropped, as the map does not own it. With dataLen at 0 and pData null, a later
// lmqTilemap_setDimensions allocates afresh.
lmqRV lmqTilemap_clean(lmqTilemap* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    free(pCtx->pData);
    pCtx->pData = NULL;
    pCtx->dataLen = 0;
    pCtx->widthInTiles = 0;
    pCtx->heightInTiles = 0;
    pCtx->pSset = NULL;
    lmqTilemap_releaseArray(&pCtx->pAreas, lmqTilemap_freeArea);
    lmqTilemap_releaseArray(&pCtx->pTTypes, lmqTileType_free);
    lmqTilemap_releaseArray(&pCtx->pTAnims, lmqTileAnimation_free);
    lmqTilemap_releaseArray(&pCtx->pTAnimInfos, lmqTileAnimationInfo_free);
    return LMQRV_OK;
}

lmqRV lmqTilemap_setPosition(lmqTilemap* pCtx, int x, int y) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->x = x;
    pCtx->y = y;
    return LMQRV_OK;
}

lmqRV lmqTilemap_getData(int** ppData, lmqTilemap* pCtx) {
    if (!ppData || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pData) return LMQRV_TILEMAP_NOT_INITIALIZED;
    *ppData = pCtx->pData;
    return LMQRV_OK;
}

static int lmqTilemap_clampToInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v; }

lmqRV lmqTilemap_getDimension(int* pWidth, int* pHeight, lmqTilemap* pCtx) {
    if (!pWidth || !pHeight || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pSset || pCtx->widthInTiles < 1 || pCtx->heightInTiles < 1) return LMQRV_TILEMAP_NOT_INITIALIZED;
    int tw = 0, th = 0;
    LMQ_CHECK(lmqSpriteset_getDimension(&tw, &th, pCtx->pSset));
    /* A huge map of large tiles pins at the int range instead of wrapping. */
    *pWidth = lmqTilemap_clampToInt((long long)pCtx->widthInTiles * tw);
    *pHeight = lmqTilemap_clampToInt((long long)pCtx->heightInTiles * th);
    return LMQRV_OK;
}

/* ---- tile types ---- */

lmqRV lmqTilemap_addTileType(lmqTilemap* pCtx, int tile, int type) {
    // lmqTilemap_addArea applies the same lower limit to types, so a type accepted here is not
    // refused when its area is stored.
    if (!pCtx || tile < 0 || type < LMQ_TILEMAP_MIN_USER_TYPE) return LMQRV_ARGUMENTS_BAD;
    lmqTileType* pType = NULL;
    LMQ_CHECK(lmqTilemap_prepareNext(&pType, &pCtx->pTTypes, lmqTileType_getNew));
    pType->tile = tile;
    pType->type = type;
    // The entry counts only after both fields are filled; lookups stop at used.
    pCtx->pTTypes.used++;
    return LMQRV_OK;
}

lmqRV lmqTilemap_addTileTypes(lmqTilemap* pCtx, const int* pData, int dataLen) {
    if (!pCtx || !pData || dataLen < 1 || dataLen % 2 != 0) return LMQRV_ARGUMENTS_BAD;
    // Data is a flat list of tile and type pairs. The first bad pair ends the call, and the pairs
    // before it stay registered.
    for (int i = 0; i < dataLen; i += 2) LMQ_CHECK(lmqTilemap_addTileType(pCtx, pData[i], pData[i + 1]));
    return LMQRV_OK;
}

// Linear search in the order of registration: if a tile was registered twice, the first type wins.
// The output is written only on a match.
lmqRV lmqTilemap_getTileType(int* pType, lmqTilemap* pCtx, int tile) {
    if (!pType || !pCtx) return LMQRV_ARGUMENTS_BAD;
    for (unsigned int i = 0; i < pCtx->pTTypes.used; i++) {
        const lmqTileType* pPair = pCtx->pTTypes.arr[i];
        if (pPair->tile == tile) {
            *pType = pPair->type;
            return LMQRV_OK;
        }
    }
    return LMQRV_TILEMAP_NO_TILETYPE;
}

/* ---- collision areas ---- */

lmqRV lmqTilemap_addArea(lmqTilemap* pCtx, int x, int y, int width, int height, int type) {
    if (!pCtx || x < 0 || y < 0 || width < 1 || height < 1 || type < LMQ_TILEMAP_MIN_USER_TYPE)
        return LMQRV_ARGUMENTS_BAD;
    lmqObject* pArea = NULL;
    LMQ_CHECK(lmqTilemap_prepareNext(&pArea, &pCtx->pAreas, lmqObject_getNew));
    LMQ_CHECK(lmqObject_init(pArea, x, y, width, height, NULL, type));
    LMQ_CHECK(lmqObject_setFixed(pArea));
    // Counted last, so an area whose setup failed is not seen by the coverage test or by
    // lmqTilemap_getArea.
    pCtx->pAreas.used++;
    return LMQRV_OK;
}

lmqRV lmqTilemap_getAreasLength(int* pLen, lmqTilemap* pCtx) {
    if (!pLen || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pSset) return LMQRV_TILEMAP_NOT_INITIALIZED;
    *pLen = (int)pCtx->pAreas.used;
    return LMQRV_OK;
}

lmqRV lmqTilemap_getArea(lmqObject** ppObj, lmqTilemap* pCtx, int i) {
    if (!ppObj || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (i < 0 || (unsigned int)i >= pCtx->pAreas.used) return LMQRV_INVALID_INDEX;
    *ppObj = pCtx->pAreas.arr[i];
    return LMQRV_OK;
}

// Tests the centre of the cell against each stored area. Areas consist of whole tiles, so the
// centre decides for the whole cell and avoids any question about shared edges.
lmqRV lmqTilemap_isTileInAnyArea(lmqTilemap* pCtx, int tileIndex) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pSset || pCtx->widthInTiles < 1) return LMQRV_TILEMAP_NOT_INITIALIZED;
    int column = tileIndex % pCtx->widthInTiles;
    int row = tileIndex / pCtx->widthInTiles;
    int tw = 0, th = 0;
    LMQ_CHECK(lmqSpriteset_getDimension(&tw, &th, pCtx->pSset));
    // With 16 pixel tiles, column 3 gives 3 * 16 + 8 = 56, the middle of the span from 48 to 63.
    int px = lmqTilemap_clampToInt((long long)column * tw + tw / 2);
    int py = lmqTilemap_clampToInt((long long)row * th + th / 2);
    for (unsigned int i = 0; i < pCtx->pAreas.used; i++) {
        lmqRV rv = lmqObject_isPointInside(pCtx->pAreas.arr[i], px, py);
        // Passes on both a hit and an error code, so callers must compare with LMQRV_TRUE and
        // LMQRV_FALSE rather than test for nonzero.
        if (rv != LMQRV_FALSE) return rv;
    }
    return LMQRV_FALSE;
}

/* LMQRV_TRUE when the cell can join an area of type `type`: it has that
   type and no area covers it yet. */
static lmqRV lmqTilemap_cellBelongs(lmqTilemap* pCtx, int cell, int type) {
    int cellType = 0;
    lmqRV rv = lmqTilemap_getTileType(&cellType, pCtx, pCtx->pData[cell]);
    // An untyped tile is an ordinary end of a run, not a failure, so it must not reach the callers
    // as an error code.
    if (rv == LMQRV_TILEMAP_NO_TILETYPE) return LMQRV_FALSE;
    if (rv != LMQRV_OK) return rv;
    if (cellType != type) return LMQRV_FALSE;
    rv = lmqTilemap_isTileInAnyArea(pCtx, cell);
    // The answer flips here: a covered cell does not belong, an uncovered one does. Other codes
    // pass through as errors.
    if (rv == LMQRV_TRUE) return LMQRV_FALSE;
    if (rv == LMQRV_FALSE) return LMQRV_TRUE;
    return rv;
}

/* Length of the run of belonging cells from (row, column) rightwards. */
static lmqRV lmqTilemap_measureRun(int* pLen, lmqTilemap* pCtx, int row, int column, int type) {
    int n = 0;
    // Stops at the right edge; without this bound the index would run on into the next row.
    while (column + n < pCtx->widthInTiles) {
        lmqRV rv = lmqTilemap_cellBelongs(pCtx, row * pCtx->widthInTiles + column + n, type);
        if (rv == LMQRV_FALSE) break;
        if (rv != LMQRV_TRUE) return rv;
        n++;
    }
    *pLen = n;
    return LMQRV_OK;
}

/* Height of the run of belonging cells from (row, column) downwards. */
static lmqRV lmqTilemap_measureColumn(int* pLen, lmqTilemap* pCtx, int row, int column, int type) {
    int k = 0;
    while (row + k < pCtx->heightInTiles) {
        lmqRV rv = lmqTilemap_cellBelongs(pCtx, (row + k) * pCtx->widthInTiles + column, type);
        if (rv == LMQRV_FALSE) break;
        if (rv != LMQRV_TRUE) return rv;
        k++;
    }
    *pLen = k;
    return LMQRV_OK;
}

// Measures the rectangle that would start at this cell, in pixels, without storing it. Cells left
// of or above the start are not considered, so a cell in the middle of a typed block yields only
// the part to its right and below.
lmqRV lmqTilemap_getAreaBounds(int* pX, int* pY, int* pWidth, int* pHeight, lmqTilemap* pCtx, int tileIndex) {
    if (!pX || !pY || !pWidth || !pHeight || !pCtx || tileIndex < 0) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pSset) return LMQRV_TILEMAP_NOT_INITIALIZED;
    if ((long long)tileIndex >= (long long)pCtx->widthInTiles * pCtx->heightInTiles) return LMQRV_ARGUMENTS_BAD;
    int c = tileIndex % pCtx->widthInTiles;
    int r = tileIndex / pCtx->widthInTiles;
    int type = 0;
    LMQ_CHECK(lmqTilemap_getTileType(&type, pCtx, pCtx->pData[tileIndex]));
    int w = 0;
    LMQ_CHECK(lmqTilemap_measureRun(&w, pCtx, r, c, type));
    // Starts at the maximum so that the first column measured always sets the height; the shortest
    // column then decides. For a run of 2 columns with heights 3 and 2, h ends at 2, and with 16
    // pixel tiles the area is 32 by 32.
    int h = INT_MAX;
    for (int i = 0; i < w; i++) {
        int k = 0;
        LMQ_CHECK(lmqTilemap_measureColumn(&k, pCtx, r, c + i, type));
        if (k < h) h = k;
    }
    // A start cell that an area already covers gives an empty run. The loop is then skipped and h
    // would still be INT_MAX.
    if (w == 0) h = 0;
    int tw = 0, th = 0;
    LMQ_CHECK(lmqSpriteset_getDimension(&tw, &th, pCtx->pSset));
    *pX = lmqTilemap_clampToInt((long long)c * tw);
    *pY = lmqTilemap_clampToInt((long long)r * th);
    *pWidth = lmqTilemap_clampToInt((long long)w * tw);
    *pHeight = lmqTilemap_clampToInt((long long)h * th);
    return LMQRV_OK;
}

/* LMQRV_TRUE when the cell starts a new area, with its type. */
static lmqRV lmqTilemap_startsArea(int* pType, lmqTilemap* pCtx, int cell) {
    lmqRV rv = lmqTilemap_getTileType(pType, pCtx, pCtx->pData[cell]);
    if (rv == LMQRV_TILEMAP_NO_TILETYPE) return LMQRV_FALSE;
    if (rv != LMQRV_OK) return rv;
    rv = lmqTilemap_isTileInAnyArea(pCtx, cell);
    if (rv == LMQRV_TRUE) return LMQRV_FALSE;
    if (rv == LMQRV_FALSE) return LMQRV_TRUE;
    return rv;
}

lmqRV lmqTilemap_recalculateAreas(lmqTilemap* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pSset) return LMQRV_TILEMAP_NOT_INITIALIZED;
    // Checked before the old areas are dropped, so a map without tile types keeps the areas it
    // has.
    if (pCtx->pTTypes.used == 0) return LMQRV_TILEMAP_NO_TILETYPE;
    // Must come before the scan: areas left from an earlier run would make their cells look
    // covered.
    pCtx->pAreas.used = 0;
    int cells = pCtx->widthInTiles * pCtx->heightInTiles;
    for (int cell = 0; cell < cells; cell++) {
        int type = 0;
        lmqRV rv = lmqTilemap_startsArea(&type, pCtx, cell);
        if (rv == LMQRV_FALSE) continue;
        if (rv != LMQRV_TRUE) return rv;
        int x = 0, y = 0, w = 0, h = 0;
        LMQ_CHECK(lmqTilemap_getAreaBounds(&x, &y, &w, &h, pCtx, cell));
        // Storing the area now makes its remaining cells count as covered when the scan reaches
        // them. An error here or above ends the scan and leaves the areas found so far.
        LMQ_CHECK(lmqTilemap_addArea(pCtx, x, y, w, h, type));
    }
    return LMQRV_OK;
}
