/*
 * lmqTilemap_draw: draws the part of a tilemap that the camera sees, one
 * tile call per visible cell, at world position minus camera position, and
 * binds the context's services for the exported update and draw calls.
 * Depends on the spriteset's tile size, the camera and lmq_drawTile.
 */
#include <algorithm>
#include <climits>

#include <Lumaq_int/lmqTilemap_int.h>
#include <Lumaq_int/lmqToolkit_callees.h>

/* The visible span of the map along one axis. */
typedef struct stLMQTileSpan {
    int first;        /* first drawn cell */
    long long screen; /* screen position of that cell */
    int count;        /* cells drawn */
} lmqTileSpan;

/* Left of (or above) the camera the map starts with a partial tile; the two
   extra cells cover partial tiles at both edges, but never reach past the
   map's own edge: a cell beyond a row's end would be the next row's. */
static lmqTileSpan lmqTilemap_visibleSpan(int mapPos, int camPos, int camSize, int tileSize, int cellsInMap) {
    lmqTileSpan span = {0, 0, 0};
    long long offset = (long long)camPos - mapPos;
    if (offset > 0) {
        long long first = offset / tileSize;
        if (first >= cellsInMap) return span;
        span.first = (int)first;
        span.screen = -(offset % tileSize);
    } else {
        span.screen = -offset;
    }
    long long inView = (long long)camSize / tileSize + 2;
    span.count = (int)std::min<long long>(cellsInMap - span.first, inView);
    return span;
}

static int lmqTilemap_screenInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v; }

lmqRV lmqTilemap_drawWith(lmqTilemap* pTMap, const lmqToolkitEnv* pEnv) {
    if (!pTMap || !pEnv || !pEnv->pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pTMap->pSset || pTMap->widthInTiles < 1 || pTMap->heightInTiles < 1) return LMQRV_TILEMAP_NOT_INITIALIZED;
    lmqCtx* pCtx = pEnv->pCtx;
    int tw = 0, th = 0, camX = 0, camY = 0, camW = 0, camH = 0;
    LMQ_CHECK(pEnv->spritesetGetDimension(&tw, &th, pTMap->pSset));
    LMQ_CHECK(pEnv->getCameraPosition(&camX, &camY, pCtx));
    LMQ_CHECK(pEnv->getCameraDimensions(&camW, &camH, pCtx));
    if (tw < 1 || th < 1) return LMQRV_TILEMAP_NOT_INITIALIZED;
    lmqTileSpan cols = lmqTilemap_visibleSpan(pTMap->x, camX, camW, tw, pTMap->widthInTiles);
    lmqTileSpan rows = lmqTilemap_visibleSpan(pTMap->y, camY, camH, th, pTMap->heightInTiles);
    for (int j = 0; j < rows.count; j++) {
        const int* pRow = pTMap->pData + (long long)(rows.first + j) * pTMap->widthInTiles;
        int y = lmqTilemap_screenInt(rows.screen + (long long)j * th);
        for (int i = 0; i < cols.count; i++) {
            int x = lmqTilemap_screenInt(cols.screen + (long long)i * tw);
            /* An empty cell draws nothing; the result is not looked at. */
            (void)pEnv->drawTile(pCtx, pTMap->pSset, x, y, pRow[cols.first + i], 0);
        }
    }
    return LMQRV_OK;
}

lmqRV lmqTilemap_update(lmqTilemap* pTMap, lmqCtx* pCtx) {
    if (!pCtx || !pTMap) return LMQRV_ARGUMENTS_BAD;
    lmqToolkitEnv env = lmqToolkitEnv_ofContext(pCtx);
    return lmqTilemap_updateWith(pTMap, &env);
}

lmqRV lmqTilemap_draw(lmqTilemap* pTMap, lmqCtx* pCtx) {
    if (!pTMap || !pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqToolkitEnv env = lmqToolkitEnv_ofContext(pCtx);
    return lmqTilemap_drawWith(pTMap, &env);
}
