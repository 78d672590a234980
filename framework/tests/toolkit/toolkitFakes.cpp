/*
 * Stand-ins for the context services (see toolkitFakes.h).
 */
#include "toolkitFakes.h"

#include <Lumaq/lmqSprite.h>

namespace fake {
namespace {

// Plain functions answer the toolkit's service calls from one shared World, and env() hands them
// out as a table of pointers. They read the World on each call, so a change made through world()
// after env() still takes effect. A preset time or draw code is returned before any output is
// written or tile recorded, which lets a test force failures. State carries over until reset()
// runs.
World g_world;
// Only the addresses of these three bytes matter: they serve as distinct non-null handles and are
// never read here.
char g_ssetToken;
char g_ctxToken;
char g_camToken;

lmqRV getElapsedTime(int* pElapsed, lmqCtx*) {
    if (g_world.timeRv != LMQRV_OK) return g_world.timeRv;
    *pElapsed = g_world.stepMs;
    return LMQRV_OK;
}

lmqRV getElapsedTimed(double* pElapsed, lmqCtx*) {
    if (g_world.timeRv != LMQRV_OK) return g_world.timeRv;
    *pElapsed = g_world.stepMs / 1000.0;
    return LMQRV_OK;
}

lmqRV getCamera(lmqCamera** ppCam, lmqCtx*) {
    if (!g_world.hasCamera) return LMQRV_CAMERA_NOT_INITIALIZED;
    *ppCam = reinterpret_cast<lmqCamera*>(&g_camToken);
    return LMQRV_OK;
}

lmqRV getCameraPosition(int* pX, int* pY, lmqCtx*) {
    if (!g_world.hasCamera) return LMQRV_CAMERA_NOT_INITIALIZED;
    *pX = g_world.camX;
    *pY = g_world.camY;
    return LMQRV_OK;
}

lmqRV cameraIsSpriteInside(lmqCamera*, lmqSprite* pSpr) {
    int x, y, ox, oy;
    lmqRV rv = lmqSprite_getPosition(&x, &y, pSpr);
    if (rv != LMQRV_OK) return rv;
    rv = lmqSprite_getOffset(&ox, &oy, pSpr);
    if (rv != LMQRV_OK) return rv;
    // Widened before adding, since position plus offset can exceed int.
    long long bx = (long long)x + ox, by = (long long)y + oy;
    const World& w = g_world;
    // Equality counts as touching: with camX 0, camW 160 and tileW 16, bx from -16 to 160 is
    // inside, -17 and 161 are not.
    bool inside = w.camX + w.camW >= bx && bx + w.tileW >= w.camX && w.camY + w.camH >= by && by + w.tileH >= w.camY;
    return inside ? LMQRV_TRUE : LMQRV_FALSE;
}

lmqRV isSpriteInsideCamera(lmqCtx*, lmqSprite* pSpr) {
    if (!g_world.hasCamera) return LMQRV_CAMERA_NOT_INITIALIZED;
    return cameraIsSpriteInside(nullptr, pSpr);
}

lmqRV spritesetGetDimension(int* pW, int* pH, lmqSpriteset*) {
    *pW = g_world.tileW;
    *pH = g_world.tileH;
    return LMQRV_OK;
}

lmqRV drawTile(lmqCtx*, lmqSpriteset*, int x, int y, int tile, int isFlipped) {
    if (g_world.drawRv != LMQRV_OK) return g_world.drawRv;
    g_world.draws.push_back({x, y, tile, isFlipped});
    return LMQRV_OK;
}

}  // namespace

World& world() { return g_world; }

// Assigns over the same object, so references from world() stay valid while the recorded draws are
// dropped.
void reset() { g_world = World(); }

lmqToolkitEnv env() {
    lmqToolkitEnv e = {};
    e.pCtx = reinterpret_cast<lmqCtx*>(&g_ctxToken);
    e.getElapsedTime = getElapsedTime;
    e.getElapsedTimed = getElapsedTimed;
    e.getCamera = getCamera;
    e.getCameraPosition = getCameraPosition;
    e.isSpriteInsideCamera = isSpriteInsideCamera;
    e.cameraIsSpriteInside = cameraIsSpriteInside;
    e.spritesetGetDimension = spritesetGetDimension;
    e.drawTile = drawTile;
    return e;
}

lmqSpriteset* sset() { return reinterpret_cast<lmqSpriteset*>(&g_ssetToken); }

}  // namespace fake
