/*
 * group_bench: the per-frame cost of a sprite group. 2,000 keep-alive
 * sprites inside the view, collide everything; per frame one group update
 * and one group draw, in linear order, top first on scattered keys and top
 * first on sorted keys (the degenerate tree). Two passes:
 *  - stand-in services whose tile drawing only counts, so the numbers are
 *    the group's own work;
 *  - the real context on the dummy video driver and the software renderer:
 *    lmqGroup_update, then lmqGroup_draw between lmq_drawBegin and
 *    lmq_drawEnd, every fourth sprite mirrored. The same frame's tiles are
 *    replayed as raw SDL calls, because SDL's software renderer allocates
 *    inside SDL_RenderCopyEx; the framework's own allocations are the
 *    difference.
 * After 60 warm-up frames the program counts the malloc/calloc/realloc calls
 * made during the measured frames: the framework's own must be none (exit
 * status 1 otherwise). Run by hand; prints ns per sprite and the counts.
 *
 * Depends on: the group's internal entry points (lmqGroup_int.h), the public
 * context API, bench_scene, alloc_count (the shim is preloaded by
 * restarting the program).
 */
#include <Lumaq_int/lmqGroup_int.h>

#include <Lumaq_int/lmqToolkit_callees.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "alloc_count.h"
#include "bench_scene.h"
#include "bench_result.h"

/* ---- stand-in services ------------------------------------------------------- */

namespace {

const int kSprites = 2000;
const int kWarmup = 60;
const int kFrames = 600;
long g_tiles = 0;
char g_token;

lmqRV elapsed(int* p, lmqCtx*) { *p = 17; return LMQRV_OK; }
lmqRV elapsedd(double* p, lmqCtx*) { *p = 0.017; return LMQRV_OK; }
lmqRV camera(lmqCamera** pp, lmqCtx*) { *pp = reinterpret_cast<lmqCamera*>(&g_token); return LMQRV_OK; }
lmqRV cameraPos(int* x, int* y, lmqCtx*) { *x = 0; *y = 0; return LMQRV_OK; }
lmqRV inside(lmqCamera*, lmqSprite* s) {
    int x, y;
    lmqSprite_getPosition(&x, &y, s);
    return (x >= -16 && x <= 160 && y >= -16 && y <= 120) ? LMQRV_TRUE : LMQRV_FALSE;
}
lmqRV insideCtx(lmqCtx*, lmqSprite* s) { return inside(nullptr, s); }
lmqRV tileSize(int* w, int* h, lmqSpriteset*) { *w = 8; *h = 8; return LMQRV_OK; }
lmqRV drawTile(lmqCtx*, lmqSpriteset*, int, int, int, int) { g_tiles++; return LMQRV_OK; }

lmqToolkitEnv makeEnv() {
    lmqToolkitEnv e = {};
    e.pCtx = reinterpret_cast<lmqCtx*>(&g_token);
    e.getElapsedTime = elapsed;
    e.getElapsedTimed = elapsedd;
    e.getCamera = camera;
    e.getCameraPosition = cameraPos;
    e.isSpriteInsideCamera = insideCtx;
    e.cameraIsSpriteInside = inside;
    e.spritesetGetDimension = tileSize;
    e.drawTile = drawTile;
    return e;
}

double nowNs() {
    return (double)std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

/* Sorted: the walk meets the sprites in rising y, so every insert goes right. */
long runStandIn(const char* name, lmqDrawOrder order, bool sortedKeys) {
    lmqToolkitEnv env = makeEnv();
    lmqGroup* g = nullptr;
    lmqGroup_getNew(&g);
    lmqGroup_setDefSpriteset(g, reinterpret_cast<lmqSpriteset*>(&g_token));
    lmqGroup_setDefDimensions(g, 8, 8, 0, 0);
    lmqGroup_setCollisionQuality(g, lmqCollisionQuality_collideEverything);
    lmqGroup_setDrawOrder(g, order);
    lmqGroup_preCache(g, kSprites, 0);
    srand(7);
    for (int i = 0; i < kSprites; i++) {
        lmqSprite* s = nullptr;
        lmqGroup_recycle(&s, g);
        int y = sortedKeys ? (kSprites - 1 - i) * 110 / kSprites : rand() % 110;
        lmqSprite_setPosition(s, rand() % 150, y);
    }
    for (int f = 0; f < kWarmup; f++) {
        lmqGroup_updateWith(g, &env);
        lmqGroup_drawWith(g, &env);
    }
    double updateNs = 0, drawNs = 0;
    g_tiles = 0;
    long allocs = 0;
    for (int f = 0; f < kFrames; f++) {
        allocCount_start();
        double t0 = nowNs();
        lmqRV ru = lmqGroup_updateWith(g, &env);
        double t1 = nowNs();
        lmqRV rd = lmqGroup_drawWith(g, &env);
        double t2 = nowNs();
        allocs += allocCount_stop();
        if (ru != LMQRV_OK || rd != LMQRV_OK) {
            printf("%s: update %d draw %d\n", name, ru, rd);
            break;
        }
        updateNs += t1 - t0;
        drawNs += t2 - t1;
    }
    printf("%-22s update %7.1f ns/sprite  draw %8.1f ns/sprite  (%ld tiles/frame)  allocations %ld\n", name,
           updateNs / kFrames / kSprites, drawNs / kFrames / kSprites, g_tiles / kFrames, allocs);
    lmqGroup_free(&g);
    return allocs;
}

/* ---- real context ------------------------------------------------------------ */

using benchscene::RawTile;

benchscene::Scene g_scene;
lmqSpriteset* g_sset = nullptr;
SDL_Texture* g_rawBackbuffer = nullptr;
std::vector<RawTile> g_recorded;

lmqRV recordTile(lmqCtx*, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped) {
    if (tile >= 0) g_recorded.push_back(benchscene::rawTileOf(pSset, x, y, tile, isFlipped));
    return LMQRV_OK;
}

/* The context's own services, as the exported draw call binds them, with
 * the tile drawing recorded instead of drawn. */
lmqToolkitEnv recordingEnv() {
    lmqToolkitEnv e = {};
    e.pCtx = g_scene.ctx;
    e.getElapsedTime = lmq_getElapsedTime;
    e.getElapsedTimed = lmq_getElapsedTimed;
    e.getCamera = lmq_getCamera;
    e.getCameraPosition = lmq_getCameraPosition;
    e.isSpriteInsideCamera = lmq_isSpriteInsideCamera;
    e.cameraIsSpriteInside = lmqCamera_isSpriteInside;
    e.spritesetGetDimension = lmqSpriteset_getDimension;
    e.drawTile = recordTile;
    return e;
}

void startRealScene() {
    benchscene::startScene(g_scene, 160, 120, "group_bench_atlas.bmp");
    benchscene::check("lmq_createSpritesetCached",
                      lmq_createSpritesetCached(&g_sset, g_scene.ctx, g_scene.texIndex, 8, 8));
    g_rawBackbuffer = SDL_CreateTexture(g_scene.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_TARGET, 160, 120);
    if (!g_rawBackbuffer) benchscene::die("raw backbuffer", -1);
}

lmqGroup* makeRealGroup(lmqDrawOrder order, bool sortedKeys) {
    lmqGroup* g = nullptr;
    benchscene::check("lmqGroup_getNew", lmqGroup_getNew(&g));
    lmqGroup_setDefSpriteset(g, g_sset);
    lmqGroup_setDefDimensions(g, 8, 8, 0, 0);
    lmqGroup_setCollisionQuality(g, lmqCollisionQuality_collideEverything);
    lmqGroup_setDrawOrder(g, order);
    benchscene::check("lmqGroup_preCache", lmqGroup_preCache(g, kSprites, 0));
    srand(7);
    for (int i = 0; i < kSprites; i++) {
        lmqSprite* s = nullptr;
        benchscene::check("lmqGroup_recycle", lmqGroup_recycle(&s, g));
        int y = sortedKeys ? (kSprites - 1 - i) * 110 / kSprites : rand() % 110;
        lmqSprite_setPosition(s, rand() % 150, y);
        lmqSprite_setFrame(s, i % 64);
        lmqSprite_setDirection(s, i % 4 == 3);
    }
    return g;
}

lmqRV realFrame(lmqGroup* g, double* pUpdateNs, double* pDrawNs) {
    double t0 = nowNs();
    lmqRV rv = lmqGroup_update(g, g_scene.ctx);
    double t1 = nowNs();
    if (rv == LMQRV_OK) rv = lmq_drawBegin(g_scene.ctx);
    double t2 = nowNs();
    if (rv == LMQRV_OK) rv = lmqGroup_draw(g, g_scene.ctx);
    double t3 = nowNs();
    if (rv == LMQRV_OK) rv = lmq_drawEnd(g_scene.ctx);
    *pUpdateNs += t1 - t0;
    *pDrawNs += t3 - t2;
    return rv;
}

/* What the frame above asks of SDL, as direct calls on the same renderer. */
void rawFrame() {
    SDL_Renderer* r = g_scene.renderer;
    SDL_SetRenderTarget(r, g_rawBackbuffer);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0xff);
    SDL_RenderClear(r);
    for (const RawTile& t : g_recorded) benchscene::rawCopy(r, g_scene.atlas, t);
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_Rect out = {0, 0, 160, 120};
    SDL_RenderCopy(r, g_rawBackbuffer, nullptr, &out);
    SDL_RenderPresent(r);
}

long runReal(const char* name, lmqDrawOrder order, bool sortedKeys) {
    lmqGroup* g = makeRealGroup(order, sortedKeys);
    double updateNs = 0, drawNs = 0;
    for (int f = 0; f < kWarmup; f++) benchscene::check("warm-up frame", realFrame(g, &updateNs, &drawNs));
    lmqToolkitEnv rec = recordingEnv();
    g_recorded.clear();
    benchscene::check("recording draw", lmqGroup_drawWith(g, &rec));
    for (int f = 0; f < kWarmup; f++) rawFrame();

    updateNs = drawNs = 0;
    long lumaq = 0, raw = 0;
    double rawNs = 0;
    for (int f = 0; f < kFrames; f++) {
        allocCount_start();
        lmqRV rv = realFrame(g, &updateNs, &drawNs);
        lumaq += allocCount_stop();
        benchscene::check("frame", rv);
        allocCount_start();
        double t0 = nowNs();
        rawFrame();
        rawNs += nowNs() - t0;
        raw += allocCount_stop();
    }
    printf("%-22s update %7.1f ns/sprite  draw %8.1f ns/sprite  raw SDL frame %8.1f ns/sprite  (%zu tiles/frame)\n",
           name, updateNs / kFrames / kSprites, drawNs / kFrames / kSprites, rawNs / kFrames / kSprites,
           g_recorded.size());
    printf("%-22s allocations over %d frames: lumaq %ld, raw SDL %ld, framework's own %ld\n", "", kFrames, lumaq, raw,
           lumaq - raw);
    lmqGroup_free(&g);
    return lumaq - raw;
}

}  // namespace

int main(int, char** argv) {
    allocCount_preload(argv);
    long own = 0;
    printf("stand-in services (the group's own work):\n");
    own += runStandIn("linear", lmqDrawOrder_linear, false);
    own += runStandIn("top first, scattered", lmqDrawOrder_topFirst, false);
    own += runStandIn("top first, sorted", lmqDrawOrder_topFirst, true);
    printf("\nreal context, dummy video driver, software renderer:\n");
    startRealScene();
    own += runReal("linear", lmqDrawOrder_linear, false);
    own += runReal("top first, scattered", lmqDrawOrder_topFirst, false);
    own += runReal("top first, sorted", lmqDrawOrder_topFirst, true);
    SDL_DestroyTexture(g_rawBackbuffer);
    benchscene::endScene(g_scene);
    bool met = benchResult("group_bench", "0", own == 0,
                           "framework's own allocations over the measured frames of 2,000 sprites: %ld", own);
    return met ? 0 : 1;
}
