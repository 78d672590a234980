/*
 * lmqCamera: view position, world bounds and dead-zone following. All sums
 * of outside values are done in 64 bits, so extreme points clamp instead of
 * wrapping. A world smaller than the view on an axis is centred in it, the
 * same placement for setting the world and for following a point, so the
 * picture never jumps. Nothing is logged.
 *
 * Depends on: lmq_getBackbufferDimensions (the view may not exceed it).
 */
#include <stdint.h>
#include <stdlib.h>

#include <Lumaq/lumaq.h>
#include <Lumaq/lmqSprite.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq_int/lmqCamera_int.h>
#include <Lumaq_int/lmqLogLine.h>

const int sizeofLMQCamera = (int)sizeof(lmqCamera);

namespace {

int isInitialised(const lmqCamera* pCam) {
    return pCam->viewWidth > 0 && pCam->viewHeight > 0;
}

/* Where a view of `view` pixels sits over a smaller world: centred, so the
 * position is negative. */
int centredPosition(int view, int world) {
    return -((view - world) / 2);
}

/* One axis pulled inside the world; tells whether it had to be. */
int clampAxis(int64_t* pPos, int view, int world) {
    if (world < view) {
        int64_t centred = centredPosition(view, world);
        *pPos = centred;
        return 1;
    }
    if (*pPos < 0) {
        *pPos = 0;
        return 1;
    }
    if (*pPos + view > world) {
        *pPos = (int64_t)world - view;
        return 1;
    }
    return 0;
}

/* One axis of the dead-zone follow: a point past the zone's edge moves the
 * camera so that the point rests on that edge. */
int followAxis(int64_t* pPos, int point, int dead, int half) {
    int64_t delta = (int64_t)point - *pPos - dead;
    if (delta > half) {
        *pPos = (int64_t)point - dead - half;
        return 1;
    }
    if (delta < -(int64_t)half) {
        *pPos = (int64_t)point - dead + half;
        return 1;
    }
    return 0;
}

int saturate(int64_t value, int* pClipped) {
    if (value > INT32_MAX) {
        *pClipped = 1;
        return INT32_MAX;
    }
    if (value < INT32_MIN) {
        *pClipped = 1;
        return INT32_MIN;
    }
    return (int)value;
}

}  // namespace

lmqRV lmqCamera_getNew(lmqCamera** ppCtx) {
    /* a set pointer would leak the camera it holds */
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqCamera* pCam = (lmqCamera*)calloc(1, sizeof(lmqCamera));
    if (!pCam) return LMQRV_ALLOC_FAILED;
    *ppCtx = pCam;
    return LMQRV_OK;
}

lmqRV lmqCamera_free(lmqCamera** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    free(*ppCtx);
    *ppCtx = nullptr;
    return LMQRV_OK;
}

lmqRV lmqCamera_init(lmqCamera* pCam, lmqCtx* pCtx, int camWidth, int camHeight) {
    if (!pCam || !pCtx || camWidth < 1 || camHeight < 1) return LMQRV_ARGUMENTS_BAD;
    int bbufWidth = 0;
    int bbufHeight = 0;
    lmqRV rv = lmq_getBackbufferDimensions(&bbufWidth, &bbufHeight, pCtx);
    if (rv != LMQRV_OK) return rv;
    if (camWidth > bbufWidth) return LMQRV_CAMERA_INVALID_WIDTH;
    if (camHeight > bbufHeight) return LMQRV_CAMERA_INVALID_HEIGHT;
    pCam->x = 0;
    pCam->y = 0;
    pCam->viewWidth = camWidth;
    pCam->viewHeight = camHeight;
    pCam->worldWidth = camWidth;
    pCam->worldHeight = camHeight;
    pCam->deadX = 0;
    pCam->deadY = 0;
    pCam->deadWidth = camWidth;
    pCam->deadHeight = camHeight;
    return LMQRV_OK;
}

lmqRV lmqCamera_setWorldDimensions(lmqCamera* pCtx, int worldWidth, int worldHeight) {
    if (!pCtx || worldWidth < 1 || worldHeight < 1) return LMQRV_ARGUMENTS_BAD;
    if (!isInitialised(pCtx)) return LMQRV_CAMERA_NOT_INITIALIZED;
    pCtx->worldWidth = worldWidth;
    pCtx->worldHeight = worldHeight;
    int64_t x = pCtx->x;
    int64_t y = pCtx->y;
    clampAxis(&x, pCtx->viewWidth, worldWidth);
    clampAxis(&y, pCtx->viewHeight, worldHeight);
    pCtx->x = (int)x;
    pCtx->y = (int)y;
    return LMQRV_OK;
}

lmqRV lmqCamera_setDeadzone(lmqCamera* pCtx, int x, int y, int width, int height) {
    if (!pCtx || x < 0 || y < 0 || width < 1 || height < 1) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->viewWidth < 1) return LMQRV_CAMERA_NOT_INITIALIZED;
    if ((int64_t)x + width > pCtx->viewWidth) return LMQRV_CAMERA_INVALID_WIDTH;
    if ((int64_t)y + height > pCtx->viewHeight) return LMQRV_CAMERA_INVALID_HEIGHT;
    pCtx->deadWidth = width / 2;
    pCtx->deadHeight = height / 2;
    pCtx->deadX = x + width / 2;
    pCtx->deadY = y + height / 2;
    return LMQRV_OK;
}

lmqRV lmqCamera_centerAtPoint(lmqCamera* pCtx, int x, int y) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->viewWidth < 1) return LMQRV_CAMERA_NOT_INITIALIZED;
    lmqRV result = LMQRV_CAMERA_DIDNT_MOVE;
    int64_t camX = pCtx->x;
    int64_t camY = pCtx->y;
    if (followAxis(&camY, y, pCtx->deadY, pCtx->deadHeight)) result = LMQRV_CAMERA_MOVED;
    if (clampAxis(&camY, pCtx->viewHeight, pCtx->worldHeight)) result = LMQRV_CAMERA_DIDNT_MOVE;
    if (followAxis(&camX, x, pCtx->deadX, pCtx->deadWidth)) result = LMQRV_CAMERA_MOVED;
    if (clampAxis(&camX, pCtx->viewWidth, pCtx->worldWidth)) result = LMQRV_CAMERA_DIDNT_MOVE;
    pCtx->x = (int)camX;
    pCtx->y = (int)camY;
    return result;
}

lmqRV lmqCamera_screenToWorld(int* pX, int* pY, lmqCamera* pCtx) {
    if (!pX || !pY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!isInitialised(pCtx)) return LMQRV_CAMERA_NOT_INITIALIZED;
    /* the point is judged on screen, where the view's bounds are */
    int outside = *pX < 0 || *pX > pCtx->viewWidth || *pY < 0 || *pY > pCtx->viewHeight;
    *pX = saturate((int64_t)*pX + pCtx->x, &outside);
    *pY = saturate((int64_t)*pY + pCtx->y, &outside);
    return outside ? LMQRV_CAMERA_POINTER_OUT_OF_SCREEN : LMQRV_OK;
}

lmqRV lmqCamera_getPosition(int* pX, int* pY, lmqCamera* pCtx) {
    if (!pX || !pY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pX = pCtx->x;
    *pY = pCtx->y;
    return LMQRV_OK;
}

lmqRV lmqCamera_getDimensions(int* pWidth, int* pHeight, lmqCamera* pCtx) {
    if (!pWidth || !pHeight || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!isInitialised(pCtx)) return LMQRV_CAMERA_NOT_INITIALIZED;
    *pWidth = pCtx->viewWidth;
    *pHeight = pCtx->viewHeight;
    return LMQRV_OK;
}

lmqRV lmqCamera_isBoxInside(lmqCamera* pCam, long long x, long long y, int width, int height) {
    if (!pCam) return LMQRV_ARGUMENTS_BAD;
    if (!isInitialised(pCam)) return LMQRV_CAMERA_NOT_INITIALIZED;
    int inside = (int64_t)pCam->x + pCam->viewWidth >= x && x + width >= pCam->x &&
                 (int64_t)pCam->y + pCam->viewHeight >= y && y + height >= pCam->y;
    return inside ? LMQRV_TRUE : LMQRV_FALSE;
}

lmqRV lmqCamera_isSpriteInside(lmqCamera* pCtx, lmqSprite* pSpr) {
    if (!pCtx || !pSpr) return LMQRV_ARGUMENTS_BAD;
    if (!isInitialised(pCtx)) return LMQRV_CAMERA_NOT_INITIALIZED;
    lmqSpriteset* pSset = NULL;
    int offX = 0, offY = 0, x = 0, y = 0, tileWidth = 0, tileHeight = 0;
    LMQ_CHECK(lmqSprite_getSpriteset(&pSset, pSpr));
    LMQ_CHECK(lmqSprite_getOffset(&offX, &offY, pSpr));
    LMQ_CHECK(lmqSprite_getPosition(&x, &y, pSpr));
    LMQ_CHECK(lmqSpriteset_getDimension(&tileWidth, &tileHeight, pSset));
    /* The drawn tile, not the collision box, decides what the view shows. */
    return lmqCamera_isBoxInside(pCtx, (long long)x + offX, (long long)y + offY, tileWidth, tileHeight);
}
