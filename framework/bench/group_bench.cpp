/*
 * group_bench: the per-frame cost of a sprite group. 2,000 keep-alive
 * sprites inside the view, collide everything; per frame one group update
 * and one group draw, in linear order, top first on scattered keys and top
 * first on sorted keys (the degenerate tree). The group runs against
 * stand-in context services whose tile drawing only counts, so the numbers
 * are the group's own work. After 60 warm-up frames the program counts the
 * malloc/calloc/realloc calls made during update and draw: there must be
 * none. Run by hand; prints ns per sprite and the allocation count.
 */
#include <Lumaq_int/lmqGroup_int.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

/* ---- allocation counting shim -------------------------------------------- */

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

static bool g_counting = false;
static long g_allocs = 0;

extern "C" void* malloc(size_t n) {
    if (g_counting) g_allocs++;
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t m) {
    if (g_counting) g_allocs++;
    return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, size_t n) {
    if (g_counting) g_allocs++;
    return __libc_realloc(p, n);
}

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
void run(const char* name, lmqDrawOrder order, bool sortedKeys) {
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
    g_allocs = 0;
    for (int f = 0; f < kFrames; f++) {
        g_counting = true;
        double t0 = nowNs();
        lmqRV ru = lmqGroup_updateWith(g, &env);
        double t1 = nowNs();
        lmqRV rd = lmqGroup_drawWith(g, &env);
        double t2 = nowNs();
        g_counting = false;
        if (ru != LMQRV_OK || rd != LMQRV_OK) {
            printf("%s: update %d draw %d\n", name, ru, rd);
            break;
        }
        updateNs += t1 - t0;
        drawNs += t2 - t1;
    }
    printf("%-22s update %7.1f ns/sprite  draw %8.1f ns/sprite  (%ld tiles/frame)  allocations %ld\n", name,
           updateNs / kFrames / kSprites, drawNs / kFrames / kSprites, g_tiles / kFrames, g_allocs);
    lmqGroup_free(&g);
}

}  // namespace

int main() {
    run("linear", lmqDrawOrder_linear, false);
    run("top first, scattered", lmqDrawOrder_topFirst, false);
    run("top first, sorted", lmqDrawOrder_topFirst, true);
    return g_allocs == 0 ? 0 : 1;
}
