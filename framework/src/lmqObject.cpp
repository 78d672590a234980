/*
 * lmqObject: the toolkit's physics body. Integrates velocity, acceleration
 * and drag once per fixed step, tests boxes against points and each other,
 * tells on which side a new contact happened and pushes the boxes apart.
 * Never logs. Centres and differences are computed in 64 bits and pinned to
 * the int range on the way out, so extreme positions cannot overflow.
 * Depends on the environment table for the step length (lmqToolkitEnv).
 */
#include <Lumaq_int/lmqObject_int.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Each body keeps its position twice: dx and dy hold the exact value, and x and y the whole pixels
// derived from it. lmqObject_step saves the exact position as the last one, moves the body and
// ages its contact bits. lmqObject_collide then runs lmqObject_justOverlaped, which compares
// present and last positions and leaves the touched sides in instantHit, and the separate
// functions read those sides to place the boxes. The order therefore matters: step first, then the
// contact test, then the separation for that same pair. A body has no usable size until
// lmqObject_init, and the functions that need one answer LMQRV_OBJECT_NOT_INITIALIZED before that.
const int sizeofLMQObject = (int)sizeof(lmqObject);

/* ---- numeric helpers ------------------------------------------------------ */

int lmqObject_truncToInt(double value) {
    // NaN has to be caught first: it fails both range comparisons below, and casting it to int is
    // undefined. Ordinary values lose their fraction towards zero, so 2.9 gives 2 and -2.9 gives
    // -2.
    if (std::isnan(value)) return 0;
    if (value >= (double)INT_MAX) return INT_MAX;
    if (value <= (double)INT_MIN) return INT_MIN;
    return (int)value;
}

int lmqObject_clampToInt(long long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

static bool isFiniteValue(double v) { return std::isfinite(v); }

// A zeroed or cleaned object has both halves at 0, so this also tells whether the object has been
// set up.
static bool hasExtent(const lmqObject* pObj) {
    return pObj->halfWidth > 0 && pObj->halfHeight > 0;
}

static long long centerX(const lmqObject* p) { return (long long)p->x + (long long)p->halfWidth; }
static long long centerY(const lmqObject* p) { return (long long)p->y + (long long)p->halfHeight; }
// The exact last position is cut to a whole pixel just as lmqObject_step cuts dx into x, so
// present and last centres are compared on the same grid.
static long long lastCenterX(const lmqObject* p) {
    return (long long)lmqObject_truncToInt(p->ldx) + (long long)p->halfWidth;
}
static long long lastCenterY(const lmqObject* p) {
    return (long long)lmqObject_truncToInt(p->ldy) + (long long)p->halfHeight;
}

static long long absDiff(long long a, long long b) {
    long long d = a - b;
    return d < 0 ? -d : d;
}

/* ---- lifecycle ------------------------------------------------------------ */

lmqRV lmqObject_getNew(lmqObject** ppCtx) {
    // The target pointer must be NULL on entry, so that an object already held there is not
    // overwritten and leaked.
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    // Zeroed memory is the same state lmqObject_clean leaves: no extent, no motion, no contacts.
    lmqObject* pObj = (lmqObject*)calloc(1, sizeof(lmqObject));
    if (!pObj) return LMQRV_ALLOC_FAILED;
    *ppCtx = pObj;
    return LMQRV_OK;
}

lmqRV lmqObject_free(lmqObject** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    // Cleaning only forgets pChild and does not free it; the child stays the caller's to release.
    // The caller's pointer is set to NULL afterwards, so a second call gets LMQRV_ARGUMENTS_BAD.
    lmqObject_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

lmqRV lmqObject_init(lmqObject* pCtx, int x, int y, int width, int height, void* pChild, int type) {
    if (!pCtx || width <= 0 || height <= 0) return LMQRV_ARGUMENTS_BAD;
    // Velocity, acceleration, drag, the fixed flag and old contacts are all wiped, so they must be
    // set after this call. The arguments are checked first, so a refused call leaves the object as
    // it was.
    memset(pCtx, 0, sizeof(*pCtx));
    pCtx->x = x;
    pCtx->y = y;
    // Exact and last positions start equal to the given one, so a contact test before the first
    // step sees no motion.
    pCtx->dx = pCtx->ldx = x;
    pCtx->dy = pCtx->ldy = y;
    // This is a whole-number division: a width of 5 is stored as 2 and reads back as 4.
    pCtx->halfWidth = width / 2;
    pCtx->halfHeight = height / 2;
    pCtx->pChild = pChild;
    pCtx->type = type;
    return LMQRV_OK;
}

lmqRV lmqObject_clean(lmqObject* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    memset(pCtx, 0, sizeof(*pCtx));
    return LMQRV_OK;
}

/* ---- size ----------------------------------------------------------------- */

lmqRV lmqObject_setHorizontalDimension(lmqObject* pCtx, int width) {
    if (!pCtx || width <= 0) return LMQRV_ARGUMENTS_BAD;
    // x is the left edge and stays put, so the centre moves with the size: at x 10, going from
    // width 20 to 40 shifts the centre from 20 to 30.
    pCtx->halfWidth = width / 2;
    return LMQRV_OK;
}

lmqRV lmqObject_setVerticalDimension(lmqObject* pCtx, int height) {
    if (!pCtx || height <= 0) return LMQRV_ARGUMENTS_BAD;
    pCtx->halfHeight = height / 2;
    return LMQRV_OK;
}

lmqRV lmqObject_setDimensions(lmqObject* pCtx, int width, int height) {
    // Both sizes are checked before either is stored, so a bad height cannot leave a new width
    // behind.
    if (!pCtx || width <= 0 || height <= 0) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqObject_setHorizontalDimension(pCtx, width);
    if (rv != LMQRV_OK) return rv;
    return lmqObject_setVerticalDimension(pCtx, height);
}

lmqRV lmqObject_getWidth(int* pWidth, lmqObject* pCtx) {
    if (!pWidth || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pWidth = lmqObject_truncToInt(2 * pCtx->halfWidth);
    return LMQRV_OK;
}

lmqRV lmqObject_getHeight(int* pHeight, lmqObject* pCtx) {
    if (!pHeight || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pHeight = lmqObject_truncToInt(2 * pCtx->halfHeight);
    return LMQRV_OK;
}

lmqRV lmqObject_getDimensions(int* pWidth, int* pHeight, lmqObject* pCtx) {
    if (!pWidth || !pHeight || !pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqObject_getWidth(pWidth, pCtx);
    if (rv != LMQRV_OK) return rv;
    return lmqObject_getHeight(pHeight, pCtx);
}

/* ---- position ------------------------------------------------------------- */

/* A direct placement is a teleport: the last position follows it, so the
   next contact test sees no motion on that axis. */
lmqRV lmqObject_setHorizontalPosition(lmqObject* pCtx, int x) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->x = x;
    // Writing dx also drops any fraction gathered by earlier steps.
    pCtx->dx = pCtx->ldx = x;
    // The flag lasts until the next lmqObject_step, which clears it.
    pCtx->justMoved = 1;
    return LMQRV_OK;
}

lmqRV lmqObject_setVerticalPosition(lmqObject* pCtx, int y) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->y = y;
    pCtx->dy = pCtx->ldy = y;
    pCtx->justMoved = 1;
    return LMQRV_OK;
}

lmqRV lmqObject_setPosition(lmqObject* pCtx, int x, int y) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqObject_setHorizontalPosition(pCtx, x);
    if (rv != LMQRV_OK) return rv;
    return lmqObject_setVerticalPosition(pCtx, y);
}

lmqRV lmqObject_getHorizontalPosition(int* pX, lmqObject* pCtx) {
    if (!pX || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pX = pCtx->x;
    return LMQRV_OK;
}

lmqRV lmqObject_getVerticalPosition(int* pY, lmqObject* pCtx) {
    if (!pY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pY = pCtx->y;
    return LMQRV_OK;
}

lmqRV lmqObject_getPosition(int* pX, int* pY, lmqObject* pCtx) {
    if (!pX || !pY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pX = pCtx->x;
    *pY = pCtx->y;
    return LMQRV_OK;
}

lmqRV lmqObject_getCenter(int* pX, int* pY, lmqObject* pCtx) {
    if (!pX || !pY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    // Without an extent the centre would just be the corner, so the call is refused instead.
    if (!hasExtent(pCtx)) return LMQRV_OBJECT_NOT_INITIALIZED;
    *pX = lmqObject_clampToInt(centerX(pCtx));
    *pY = lmqObject_clampToInt(centerY(pCtx));
    return LMQRV_OK;
}

lmqRV lmqObject_getLastCenter(int* pX, int* pY, lmqObject* pCtx) {
    if (!pX || !pY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!hasExtent(pCtx)) return LMQRV_OBJECT_NOT_INITIALIZED;
    *pX = lmqObject_clampToInt(lastCenterX(pCtx));
    *pY = lmqObject_clampToInt(lastCenterY(pCtx));
    return LMQRV_OK;
}

/* ---- velocity, acceleration, drag ----------------------------------------- */

/* Non-finite rates would poison the position for good: refused. */
lmqRV lmqObject_setHorizontalVelocity(lmqObject* pCtx, double vx) {
    if (!pCtx || !isFiniteValue(vx)) return LMQRV_ARGUMENTS_BAD;
    pCtx->vx = vx;
    return LMQRV_OK;
}

lmqRV lmqObject_setVerticalVelocity(lmqObject* pCtx, double vy) {
    if (!pCtx || !isFiniteValue(vy)) return LMQRV_ARGUMENTS_BAD;
    pCtx->vy = vy;
    return LMQRV_OK;
}

lmqRV lmqObject_setVelocity(lmqObject* pCtx, double vx, double vy) {
    // Both values are tested up front, so a refused vy does not leave a changed vx.
    if (!pCtx || !isFiniteValue(vx) || !isFiniteValue(vy)) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqObject_setHorizontalVelocity(pCtx, vx);
    if (rv != LMQRV_OK) return rv;
    return lmqObject_setVerticalVelocity(pCtx, vy);
}

lmqRV lmqObject_getHorizontalVelocity(double* pVx, lmqObject* pCtx) {
    if (!pVx || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pVx = pCtx->vx;
    return LMQRV_OK;
}

lmqRV lmqObject_getVerticalVelocity(double* pVy, lmqObject* pCtx) {
    if (!pVy || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pVy = pCtx->vy;
    return LMQRV_OK;
}

lmqRV lmqObject_getVelocity(double* pVx, double* pVy, lmqObject* pCtx) {
    if (!pVx || !pVy || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pVx = pCtx->vx;
    *pVy = pCtx->vy;
    return LMQRV_OK;
}

lmqRV lmqObject_setHorizontalAcceleration(lmqObject* pCtx, double ax) {
    if (!pCtx || !isFiniteValue(ax)) return LMQRV_ARGUMENTS_BAD;
    pCtx->ax = ax;
    return LMQRV_OK;
}

lmqRV lmqObject_setVerticalAcceleration(lmqObject* pCtx, double ay) {
    if (!pCtx || !isFiniteValue(ay)) return LMQRV_ARGUMENTS_BAD;
    pCtx->ay = ay;
    return LMQRV_OK;
}

lmqRV lmqObject_setAcceleration(lmqObject* pCtx, double ax, double ay) {
    // As with the velocity, neither axis changes unless both values are finite.
    if (!pCtx || !isFiniteValue(ax) || !isFiniteValue(ay)) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqObject_setHorizontalAcceleration(pCtx, ax);
    if (rv != LMQRV_OK) return rv;
    return lmqObject_setVerticalAcceleration(pCtx, ay);
}

lmqRV lmqObject_getHorizontalAcceleration(double* pAx, lmqObject* pCtx) {
    if (!pAx || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pAx = pCtx->ax;
    return LMQRV_OK;
}

lmqRV lmqObject_getVerticalAcceleration(double* pAy, lmqObject* pCtx) {
    if (!pAy || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pAy = pCtx->ay;
    return LMQRV_OK;
}

lmqRV lmqObject_getAcceleration(double* pAx, double* pAy, lmqObject* pCtx) {
    if (!pAx || !pAy || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pAx = pCtx->ax;
    *pAy = pCtx->ay;
    return LMQRV_OK;
}

/* "Not 0 or more" also catches NaN. */
lmqRV lmqObject_setHorizontalDrag(lmqObject* pCtx, double dragX) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!(dragX >= 0)) return LMQRV_NEGATIVE_DRAG;
    pCtx->dragX = dragX;
    return LMQRV_OK;
}

lmqRV lmqObject_setVerticalDrag(lmqObject* pCtx, double dragY) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!(dragY >= 0)) return LMQRV_NEGATIVE_DRAG;
    pCtx->dragY = dragY;
    return LMQRV_OK;
}

lmqRV lmqObject_setDrag(lmqObject* pCtx, double dragX, double dragY) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqObject_setHorizontalDrag(pCtx, dragX);
    if (rv != LMQRV_OK) return rv;
    return lmqObject_setVerticalDrag(pCtx, dragY);
}

lmqRV lmqObject_getHorizontalDrag(double* pDragX, lmqObject* pCtx) {
    if (!pDragX || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pDragX = pCtx->dragX;
    return LMQRV_OK;
}

lmqRV lmqObject_getVerticalDrag(double* pDragY, lmqObject* pCtx) {
    if (!pDragY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pDragY = pCtx->dragY;
    return LMQRV_OK;
}

lmqRV lmqObject_getDrag(double* pDragX, double* pDragY, lmqObject* pCtx) {
    if (!pDragX || !pDragY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pDragX = pCtx->dragX;
    *pDragY = pCtx->dragY;
    return LMQRV_OK;
}

/* ---- owner, fixed flag, contact directions -------------------------------- */

lmqRV lmqObject_getChild(void** ppChild, int* pType, lmqObject* pCtx) {
    if (!ppChild || !pType || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *ppChild = pCtx->pChild;
    *pType = pCtx->type;
    return LMQRV_OK;
}

lmqRV lmqObject_setFixed(lmqObject* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    // The flag decides who gives way in a collision. lmqObject_step does not look at it, so a
    // fixed body with a velocity still moves.
    pCtx->isFixed = 1;
    return LMQRV_OK;
}

lmqRV lmqObject_setMovable(lmqObject* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->isFixed = 0;
    return LMQRV_OK;
}

lmqRV lmqObject_getCollision(lmqCollision* pDir, lmqObject* pCtx) {
    // The low four bits of hit gather the sides touched since the last step, over all partners
    // tested in that time.
    if (!pDir || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pDir = (lmqCollision)(pCtx->hit & lmqCollision_cur);
    return LMQRV_OK;
}

lmqRV lmqObject_getLastCollision(lmqCollision* pDir, lmqObject* pCtx) {
    // The previous step's sides sit four bits higher; shifting them down makes them comparable
    // with the same side constants as the current ones.
    if (!pDir || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pDir = (lmqCollision)((pCtx->hit & lmqCollision_last) >> 4);
    return LMQRV_OK;
}

lmqRV lmqObject_getCurrentCollision(lmqCollision* pDir, lmqObject* pCtx) {
    // instantHit belongs to the latest pair test alone: testing this body against another partner
    // overwrites it.
    if (!pDir || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pDir = pCtx->instantHit;
    return LMQRV_OK;
}

/* ---- update step ------------------------------------------------------------ */

/* Acceleration wins over drag; drag brings the velocity to rest without
   reversing it. */
static double stepVelocity(double v, double a, double drag, double t) {
    // With any acceleration on the axis, drag is skipped altogether. Otherwise drag takes off drag
    // * t: at drag 2 and t 1, a velocity of 3 becomes 1, then 0, because 1 is no longer above 2.
    // The final return covers everything within one drag step of rest, which is what keeps the
    // sign from flipping.
    if (a != 0) return v + a * t;
    if (drag == 0) return v;
    double d = drag * t;
    if (v > d) return v - d;
    if (v < -d) return v + d;
    return 0;
}

/* This step's contacts become the previous step's; the older ones go. */
static void ageCollisions(lmqObject* pObj) {
    // A hit of 0x21 becomes 0x10: the current bit 0x01 moves up to the last half, while the older
    // 0x20 is shifted past bit 7 and cut by the mask. The low half is then empty for this step's
    // contacts.
    pObj->hit = (lmqCollision)(((unsigned)pObj->hit << 4) & 255u);
}

lmqRV lmqObject_step(lmqObject* pObj, double t) {
    if (!pObj) return LMQRV_ARGUMENTS_BAD;
    if (pObj->halfWidth <= 0 || pObj->halfHeight <= 0) return LMQRV_OBJECT_NOT_INITIALIZED;
    // The last position must be saved before the move, since the contact test needs to know where
    // the body came from.
    pObj->ldx = pObj->dx;
    pObj->ldy = pObj->dy;
    // Velocity is updated before position, so the new velocity already counts for this step: with
    // v 2, a 10 and t 0.5, v becomes 7 and the body moves 3.5.
    pObj->vx = stepVelocity(pObj->vx, pObj->ax, pObj->dragX, t);
    pObj->vy = stepVelocity(pObj->vy, pObj->ay, pObj->dragY, t);
    pObj->dx += pObj->vx * t;
    pObj->dy += pObj->vy * t;
    // Only the pixel copy is cut; dx keeps its fraction. A body moving 0.25 per step from 0
    // therefore stays on pixel 0 for three steps and reaches pixel 1 on the fourth.
    pObj->x = lmqObject_truncToInt(pObj->dx);
    pObj->y = lmqObject_truncToInt(pObj->dy);
    pObj->justMoved = 0;
    ageCollisions(pObj);
    return LMQRV_OK;
}

lmqRV lmqObject_updateWith(lmqObject* pObj, const lmqToolkitEnv* pEnv) {
    if (!pObj || !pEnv || !pEnv->pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pObj->halfWidth <= 0 || pObj->halfHeight <= 0) return LMQRV_OBJECT_NOT_INITIALIZED;
    double t = 0;
    // If the environment cannot give the step length, the body is left exactly as it was: not
    // moved, and its contacts not aged.
    lmqRV rv = pEnv->getElapsedTimed(&t, pEnv->pCtx);
    if (rv != LMQRV_OK) return rv;
    return lmqObject_step(pObj, t);
}

/* ---- distances ---------------------------------------------------------------- */

lmqRV lmqObject_getHorizontalDistance(int* pDx, lmqObject* pSelf, lmqObject* pOther) {
    // The result is the distance between centres, not the gap between edges. No extent is
    // required, so an object without a size counts as a point.
    if (!pDx || !pSelf || !pOther) return LMQRV_ARGUMENTS_BAD;
    *pDx = lmqObject_clampToInt(absDiff(centerX(pSelf), centerX(pOther)));
    return LMQRV_OK;
}

lmqRV lmqObject_getVerticalDistance(int* pDy, lmqObject* pSelf, lmqObject* pOther) {
    if (!pDy || !pSelf || !pOther) return LMQRV_ARGUMENTS_BAD;
    *pDy = lmqObject_clampToInt(absDiff(centerY(pSelf), centerY(pOther)));
    return LMQRV_OK;
}

lmqRV lmqObject_getDistance(int* pDx, int* pDy, lmqObject* pSelf, lmqObject* pOther) {
    if (!pDx || !pDy || !pSelf || !pOther) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqObject_getHorizontalDistance(pDx, pSelf, pOther);
    if (rv != LMQRV_OK) return rv;
    return lmqObject_getVerticalDistance(pDy, pSelf, pOther);
}

lmqRV lmqObject_getHorizontalDistanced(double* pDx, lmqObject* pSelf, lmqObject* pOther) {
    // Works from dx instead of x, so fractions of a pixel survive; pushBothApart relies on this
    // variant.
    if (!pDx || !pSelf || !pOther) return LMQRV_ARGUMENTS_BAD;
    *pDx = std::fabs((pSelf->dx + pSelf->halfWidth) - (pOther->dx + pOther->halfWidth));
    return LMQRV_OK;
}

lmqRV lmqObject_getVerticalDistanced(double* pDy, lmqObject* pSelf, lmqObject* pOther) {
    if (!pDy || !pSelf || !pOther) return LMQRV_ARGUMENTS_BAD;
    *pDy = std::fabs((pSelf->dy + pSelf->halfHeight) - (pOther->dy + pOther->halfHeight));
    return LMQRV_OK;
}

/* ---- point and box tests ------------------------------------------------------ */

lmqRV lmqObject_isPointInside(lmqObject* pCtx, int x, int y) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!hasExtent(pCtx)) return LMQRV_OBJECT_NOT_INITIALIZED;
    /* Both edges belong to the box. */
    long long hw = (long long)pCtx->halfWidth, hh = (long long)pCtx->halfHeight;
    // Measured from the centre: a box at x 10 with half width 5 has its centre at 15, so points 10
    // to 20 are inside, while 21 gives -6 and is outside.
    long long ddx = centerX(pCtx) - x, ddy = centerY(pCtx) - y;
    if (ddx < -hw || ddx > hw || ddy < -hh || ddy > hh) return LMQRV_FALSE;
    return LMQRV_TRUE;
}

// Common precondition of the pair functions: both objects present and both with an extent on each
// axis.
static lmqRV checkPair(const lmqObject* pA, const lmqObject* pB) {
    if (!pA || !pB) return LMQRV_ARGUMENTS_BAD;
    if (pA->halfWidth <= 0 || pA->halfHeight <= 0 || pB->halfWidth <= 0 || pB->halfHeight <= 0)
        return LMQRV_OBJECT_NOT_INITIALIZED;
    return LMQRV_OK;
}

// Largest distance between centres at which the boxes still touch on this axis: half widths 10 and
// 5 give 15.
static long long maxWidthOf(const lmqObject* pA, const lmqObject* pB) {
    return (long long)(pA->halfWidth + pB->halfWidth);
}

static long long maxHeightOf(const lmqObject* pA, const lmqObject* pB) {
    return (long long)(pA->halfHeight + pB->halfHeight);
}

/* Touching counts as overlapping. */
lmqRV lmqObject_isOverlaping(lmqObject* pSelf, lmqObject* pOther) {
    // One separated axis is enough to answer no. A box at x 0, 20 wide, and one at x 20, 10 wide,
    // have centres 10 and 25; that distance equals the limit of 15, so they overlap on this axis,
    // and at x 21 they no longer do. Contact bits are not touched here.
    lmqRV rv = checkPair(pSelf, pOther);
    if (rv != LMQRV_OK) return rv;
    if (absDiff(centerX(pSelf), centerX(pOther)) > maxWidthOf(pSelf, pOther)) return LMQRV_FALSE;
    if (absDiff(centerY(pSelf), centerY(pOther)) > maxHeightOf(pSelf, pOther)) return LMQRV_FALSE;
    return LMQRV_TRUE;
}

/* ---- new-contact test ----------------------------------------------------------- */

/* At their last positions, touching counts as apart: a box resting flush on
   another reports the contact again every step. */
static bool wereApart(long long lastDiff, long long maxExtent) {
    // With an extent of 15, a last difference of 15 or -15 counts as apart and 14 does not. The
    // sign only says which box came first.
    return lastDiff >= maxExtent || lastDiff <= -maxExtent;
}

static void markHorizontalSides(lmqObject* pA, lmqObject* pB) {
    // The left edges are compared, and the two boxes always get opposite sides: A at 0 and B at 8
    // marks A on the right and B on the left. Equal positions take the second branch.
    if (pA->x < pB->x) {
        pA->instantHit = (lmqCollision)(pA->instantHit | lmqCollision_right);
        pB->instantHit = (lmqCollision)(pB->instantHit | lmqCollision_left);
    } else {
        pA->instantHit = (lmqCollision)(pA->instantHit | lmqCollision_left);
        pB->instantHit = (lmqCollision)(pB->instantHit | lmqCollision_right);
    }
}

static void markVerticalSides(lmqObject* pA, lmqObject* pB) {
    // y grows downwards here: the box with the smaller y is the upper one and is hit on its lower
    // side. Equal positions take the second branch.
    if (pA->y < pB->y) {
        pA->instantHit = (lmqCollision)(pA->instantHit | lmqCollision_down);
        pB->instantHit = (lmqCollision)(pB->instantHit | lmqCollision_up);
    } else {
        pA->instantHit = (lmqCollision)(pA->instantHit | lmqCollision_up);
        pB->instantHit = (lmqCollision)(pB->instantHit | lmqCollision_down);
    }
}

lmqRV lmqObject_justOverlaped(lmqObject* pSelf, lmqObject* pOther) {
    lmqRV rv = checkPair(pSelf, pOther);
    if (rv != LMQRV_OK) return rv;
    // Sides left from a test with another partner must go first, or they would be merged into hit
    // below and steer the separation.
    pSelf->instantHit = lmqCollision_none;
    pOther->instantHit = lmqCollision_none;

    long long maxW = maxWidthOf(pSelf, pOther), maxH = maxHeightOf(pSelf, pOther);
    long long nowX = centerX(pSelf) - centerX(pOther);
    if (nowX > maxW || nowX < -maxW) return LMQRV_FALSE;
    // An axis gets a side only if the boxes were apart on it at their last positions. On a
    // diagonal approach both axes can be marked, and lmqObject_collide then separates along both.
    if (wereApart(lastCenterX(pSelf) - lastCenterX(pOther), maxW)) markHorizontalSides(pSelf, pOther);

    long long nowY = centerY(pSelf) - centerY(pOther);
    if (nowY > maxH || nowY < -maxH) return LMQRV_FALSE;
    if (wereApart(lastCenterY(pSelf) - lastCenterY(pOther), maxH)) markVerticalSides(pSelf, pOther);

    // The boxes overlap but already did so on both axes before, so this is not a new contact.
    if (pSelf->instantHit == lmqCollision_none) return LMQRV_FALSE;
    // The sides are added, not assigned, so contacts with several partners in one step add up
    // until lmqObject_step ages them.
    pSelf->hit = (lmqCollision)(pSelf->hit | pSelf->instantHit);
    pOther->hit = (lmqCollision)(pOther->hit | pOther->instantHit);
    return LMQRV_TRUE;
}

/* ---- collision response ------------------------------------------------------- */

lmqRV lmqObject_collide(lmqObject* pSelf, lmqObject* pOther) {
    lmqRV rv = checkPair(pSelf, pOther);
    if (rv != LMQRV_OK) return rv;
    // Tested before the contact test, so two fixed boxes keep their contact bits unchanged.
    if (pSelf->isFixed && pOther->isFixed) return LMQRV_OBJECTS_CANT_COLLIDE;
    rv = lmqObject_justOverlaped(pSelf, pOther);
    // LMQRV_FALSE for no new contact leaves here as well, so callers must tell it apart from a
    // failure.
    if (rv != LMQRV_TRUE) return rv;
    // The separation moves positions but leaves instantHit alone, so the vertical check below
    // still sees the sides found by the test. Velocities are not changed either.
    if (pSelf->instantHit & lmqCollision_hor) {
        rv = lmqObject_separateHorizontal(pSelf, pOther);
        if (rv != LMQRV_OK) return rv;
    }
    if (pSelf->instantHit & lmqCollision_ver) {
        rv = lmqObject_separateVertical(pSelf, pOther);
        if (rv != LMQRV_OK) return rv;
    }
    return LMQRV_TRUE;
}

/* One axis of the separation, so both directions share the same steps. */
typedef struct stAxis {
    lmqCollision lowSide;  /* left or up: the partner lies before */
    lmqCollision highSide; /* right or down: the partner lies after */
    // Must name the exact position that setPosition writes on the same axis, since the new place
    // is computed from this field and stored through that setter.
    double lmqObject::*pos;
    double lmqObject::*half;
    lmqRV (*setPosition)(lmqObject*, int);
    lmqRV (*getDistanced)(double*, lmqObject*, lmqObject*);
    // Touching counts as overlapping, so the one pixel ends the contact horizontally, while the
    // flush vertical placement keeps a resting box in contact on every step.
    double gapAfterStatic; /* one pixel off horizontally, flush vertically */
    double gapBeforeStatic;
} stAxis;

static const stAxis kHorizontal = {lmqCollision_left, lmqCollision_right, &lmqObject::dx, &lmqObject::halfWidth,
                                   lmqObject_setHorizontalPosition, lmqObject_getHorizontalDistanced, 1, 1};
static const stAxis kVertical = {lmqCollision_up, lmqCollision_down, &lmqObject::dy, &lmqObject::halfHeight,
                                 lmqObject_setVerticalPosition, lmqObject_getVerticalDistanced, 0, 0};

/* The movable box goes against the static one, on the side its own
   contact bits name. */
static lmqRV placeAgainstStatic(const stAxis& ax, lmqObject* pStatic, lmqObject* pMovable) {
    // With a static box at 100 of half width 10, a movable box hit on its left goes to 100 + 20 +
    // 1 = 121. Hit on its right, with its own half width of 5, it goes to 100 - 10 - 1 = 89. The
    // first case needs the static box's full size and the second the movable one's, because
    // positions are left or top edges.
    double target;
    if (pMovable->instantHit & ax.lowSide)
        target = pStatic->*ax.pos + 2 * (pStatic->*ax.half) + ax.gapAfterStatic;
    else if (pMovable->instantHit & ax.highSide)
        target = pStatic->*ax.pos - 2 * (pMovable->*ax.half) - ax.gapBeforeStatic;
    else
        return LMQRV_FUNCTION_FAILED;
    // The setter also resets the last position, so a later test in the same step sees no motion on
    // this axis.
    return ax.setPosition(pMovable, lmqObject_truncToInt(target));
}

/* Each box moves by half the distance between the exact centres. */
static lmqRV pushBothApart(const stAxis& ax, lmqObject* pA, lmqObject* pB) {
    // The distance is taken once, before either box moves, so both shift by the same amount. Boxes
    // at 0 and 8 with half width 5 have centres 8 apart; each moves 4, to -4 and 12, and the
    // centres end up 16 apart.
    double dist = 0;
    lmqRV rv = ax.getDistanced(&dist, pA, pB);
    if (rv != LMQRV_OK) return rv;
    double d = 0.5 * dist;
    if (pA->instantHit & ax.lowSide) {
        // The partner lies before pA, so pA moves up the axis and pB down it. The setters fail
        // only on a null object, which separateOnAxis has already ruled out, so their results are
        // not checked.
        ax.setPosition(pA, lmqObject_truncToInt(pA->*ax.pos + d));
        ax.setPosition(pB, lmqObject_truncToInt(pB->*ax.pos - d));
    }
    if (pA->instantHit & ax.highSide) {
        ax.setPosition(pA, lmqObject_truncToInt(pA->*ax.pos - d));
        ax.setPosition(pB, lmqObject_truncToInt(pB->*ax.pos + d));
    }
    return LMQRV_OK;
}

static lmqRV separateOnAxis(const stAxis& ax, lmqObject* pA, lmqObject* pB) {
    lmqRV rv = checkPair(pA, pB);
    if (rv != LMQRV_OK) return rv;
    if (pA->isFixed && pB->isFixed) return LMQRV_OBJECTS_CANT_COLLIDE;
    // The sides come from the latest lmqObject_justOverlaped on pA. Without a side on this axis
    // there is no direction to push in, so a direct caller must run that test on the same pair
    // first.
    if (!(pA->instantHit & (ax.lowSide | ax.highSide))) return LMQRV_COLLISION_NOT_TRIGGERED;
    // The fixed box is passed first and the other one moves. Since the two carry opposite sides,
    // placeAgainstStatic reads the movable box's own bits whichever argument it was.
    if (pB->isFixed) rv = placeAgainstStatic(ax, pB, pA);
    else if (pA->isFixed) rv = placeAgainstStatic(ax, pA, pB);
    else rv = pushBothApart(ax, pA, pB);
    return rv;
}

lmqRV lmqObject_separateHorizontal(lmqObject* pSelf, lmqObject* pOther) {
    return separateOnAxis(kHorizontal, pSelf, pOther);
}

lmqRV lmqObject_separateVertical(lmqObject* pSelf, lmqObject* pOther) {
    return separateOnAxis(kVertical, pSelf, pOther);
}
