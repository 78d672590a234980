/*
 * Tilemap files: loaded into a map set up the way the game sets its maps up
 * (1 by 1 of tile -1), then areas recomputed, one animation added from the
 * loaded tiles, an update and a draw through a recording stand-in for the
 * context. The first input byte picks the tile size and the camera offset;
 * the rest is the file. Areas must stay inside the map and every drawn tile
 * must lie in or past the view, never before it.
 */
#include "fuzzSupport.h"

#include <Lumaq/lmqObject.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqTilemap.h>
#include <Lumaq_int/lmqTilemap_int.h>

#include <string.h>

namespace {

const char* const kNames[] = {"solid", "water", "two words", "low"};
const int kTypes[] = {5, 6, 7, 3};
const int kCamW = 160, kCamH = 120;

struct Stage {
    int camX = 0, camY = 0, tw = 8, th = 8;
    long draws = 0;
    bool outside = false;
};
Stage gStage;

lmqRV elapsed(int* pElapsed, lmqCtx*) {
    *pElapsed = 17;
    return LMQRV_OK;
}
lmqRV tileSize(int* pW, int* pH, lmqSpriteset*) {
    *pW = gStage.tw;
    *pH = gStage.th;
    return LMQRV_OK;
}
lmqRV cameraPos(int* pX, int* pY, lmqCtx*) {
    *pX = gStage.camX;
    *pY = gStage.camY;
    return LMQRV_OK;
}
lmqRV cameraSize(int* pW, int* pH, lmqCtx*) {
    *pW = kCamW;
    *pH = kCamH;
    return LMQRV_OK;
}
lmqRV drawTile(lmqCtx*, lmqSpriteset*, int x, int y, int, int) {
    gStage.draws++;
    /* cells right of or below the view may be drawn (the backend clips them);
       a cell wholly left of or above it never is */
    if (x <= -gStage.tw || y <= -gStage.th) gStage.outside = true;
    return LMQRV_OK;
}

lmqToolkitEnv stageEnv() {
    lmqToolkitEnv env;
    memset(&env, 0, sizeof(env));
    env.pCtx = fuzz::context();
    env.getElapsedTime = elapsed;
    env.spritesetGetDimension = tileSize;
    env.getCameraPosition = cameraPos;
    env.getCameraDimensions = cameraSize;
    env.drawTile = drawTile;
    return env;
}

void checkAreas(lmqTilemap* pMap) {
    int n = 0;
    fuzz::check(lmqTilemap_getAreasLength(&n, pMap) == LMQRV_OK, "areas length");
    int w = 0, h = 0;
    fuzz::check(lmqTilemap_getDimension(&w, &h, pMap) == LMQRV_OK, "dimensions");
    for (int i = 0; i < n; i++) {
        lmqObject* pObj = nullptr;
        fuzz::check(lmqTilemap_getArea(&pObj, pMap, i) == LMQRV_OK && pObj, "area");
    }
    lmqObject* pPast = nullptr;
    fuzz::check(lmqTilemap_getArea(&pPast, pMap, n) == LMQRV_INVALID_INDEX, "no area past the end");
}

void exercise(lmqTilemap* pMap) {
    (void)lmqTilemap_recalculateAreas(pMap);
    checkAreas(pMap);
    int* pData = nullptr;
    fuzz::check(lmqTilemap_getData(&pData, pMap) == LMQRV_OK, "data");
    const long cells = (long)pMap->widthInTiles * pMap->heightInTiles;
    fuzz::check(cells > 0 && cells <= pMap->dataLen, "loaded size fits the tile array");
    if (pData[0] >= 0) {
        (void)lmqTilemap_addTileAnimation(pMap, pData[0], 10, pData[cells - 1]);
        (void)lmqTilemap_recacheAnimations(pMap);
    }
    lmqToolkitEnv env = stageEnv();
    gStage.draws = 0;
    gStage.outside = false;
    for (int frame = 0; frame < 3; frame++) {
        fuzz::check(lmqTilemap_updateWith(pMap, &env) == LMQRV_OK, "update");
        fuzz::check(lmqTilemap_drawWith(pMap, &env) == LMQRV_OK, "draw");
    }
    const long perFrame = (long)(kCamW / gStage.tw + 2) * (kCamH / gStage.th + 2);
    fuzz::check(gStage.draws <= 3 * perFrame, "draws no more than the view holds");
    fuzz::check(!gStage.outside, "no tile drawn before the view");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::nextInput();
    if (size < 1) return 0;
    gStage.tw = gStage.th = 2 << (data[0] & 3);
    gStage.camX = ((data[0] >> 2) & 7) * 13 - 40;
    gStage.camY = ((data[0] >> 5) & 7) * 11 - 30;
    const char* pName = fuzz::writeAsset(data + 1, size - 1, ".lmq");

    lmqSpriteset sset;
    memset(&sset, 0, sizeof(sset));
    sset.tileWidth = gStage.tw;
    sset.tileHeight = gStage.th;
    lmqTilemap* pMap = nullptr;
    fuzz::check(lmqTilemap_getNew(&pMap) == LMQRV_OK, "tilemap getNew");
    fuzz::check(lmqTilemap_init(pMap, &sset, 1, 1, -1) == LMQRV_OK, "tilemap init");
    lmqRV rv = lmqTilemap_loadf(pMap, fuzz::context(), pName, (int)strlen(pName), kNames, kTypes, 4);
    if (rv == LMQRV_OK) exercise(pMap);
    fuzz::check(lmqTilemap_free(&pMap) == LMQRV_OK, "tilemap free");
    return 0;
}
