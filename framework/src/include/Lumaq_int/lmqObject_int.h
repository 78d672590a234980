/*
 * lmqObject_int: the physics object's record and its context-free step, for
 * the components built on it (sprites, tilemap areas, the quadtree).
 * Positions are kept inside the int range by saturation: a body that falls
 * for hours pins at the edge instead of wrapping.
 */
#ifndef LMQ_OBJECT_INT_H
#define LMQ_OBJECT_INT_H

#include <Lumaq/lmqObject.h>
#include <Lumaq_int/lmqToolkitEnv.h>

LMQ_EXTERN_C_BEGIN

struct stLMQObject {
    int x;              /* trunc(dx), saturated */
    int y;              /* trunc(dy), saturated */
    double dx;
    double dy;
    double ldx;         /* dx at the start of the last step, or last set directly */
    double ldy;
    double vx, vy;      /* pixels per second */
    double ax, ay;      /* pixels per second squared */
    double dragX, dragY;
    double halfWidth;   /* whole numbers: integer half of the size given */
    double halfHeight;
    int justMoved;
    int type;
    void* pChild;
    int isFixed;
    lmqCollision instantHit;
    lmqCollision hit;   /* low nibble this step, high nibble the previous one */
};

/* Truncation toward zero that pins out-of-range values (and NaN to 0). */
int lmqObject_truncToInt(double value);
/* A 64-bit value pinned to the int range. */
int lmqObject_clampToInt(long long value);

/* One fixed step of t seconds (the body of lmqObject_update). */
lmqRV lmqObject_step(lmqObject* pObj, double t);
/* lmqObject_update with its step read through the environment. */
lmqRV lmqObject_updateWith(lmqObject* pObj, const lmqToolkitEnv* pEnv);

LMQ_EXTERN_C_END

#endif
