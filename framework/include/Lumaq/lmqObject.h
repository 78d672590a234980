/*
 * lmqObject: the physics body under every collidable thing of the toolkit.
 * An axis-aligned box with a sub-pixel position, velocity, acceleration and
 * drag, stepped once per fixed update, that can tell on which side it met
 * another box and push the two apart. Needs only the context's step length.
 *
 * Units: pixels, pixels per second (velocity), pixels per second squared
 * (acceleration, drag). Positions are the box's top-left corner. Nothing
 * here logs. A collision report (quadtree, lmqObject_collide) gives two
 * objects: lmqObject_getChild leads to the owner (child type 2: an
 * lmqSprite; tilemap areas carry their area types, 5 and above).
 */
#ifndef LMQ_OBJECT_H
#define LMQ_OBJECT_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

/* Lets a game set up a collision box, advance it one fixed step at a time and resolve its contacts
   with other boxes. lmqObject is opaque here, so its state is reached through the setters and
   getters. Init fixes the box and its owner, update then moves it by the context's step, and the
   overlap and collide calls take two such objects. Values come back through the leading pointer
   parameters, while the lmqRV result carries the status or the answer of a test. */
LMQ_EXTERN_C_BEGIN

typedef struct stLMQObject lmqObject;

/* Contact directions: low nibble this step, high nibble the step before. */
typedef enum enLMQCollision {
    /* The values are bit flags, so contacts on several sides add up: left and up together give 1 +
       4 = 5. Test a side with a mask, because an equality check misses such combinations. */
    lmqCollision_none = 0,
    lmqCollision_left = 1,
    lmqCollision_right = 2,
    /* Mask for either horizontal side, 1 | 2; lmqCollision_ver does the same for the vertical ones
       with 4 | 8. */
    lmqCollision_hor = 3,
    lmqCollision_up = 4,
    lmqCollision_down = 8,
    lmqCollision_ver = 12,
    lmqCollision_cur = 15,
    /* Each previous-step flag is the current one shifted left by four bits, so 24 = 16 + 8 means
       left in the step before and down in this one. Any new direction has to keep that spacing. */
    lmqCollision_lastLeft = 16,
    lmqCollision_lastRight = 32,
    lmqCollision_lastUp = 64,
    lmqCollision_lastDown = 128,
    /* Equals lmqCollision_cur << 4. Masking with it and shifting right by four makes the older
       contacts comparable with the current ones: 128 becomes 8, which is down. */
    lmqCollision_last = 240
} lmqCollision;

/* Size of the object record. */
LMQ_API extern const int sizeofLMQObject;

/* ---- lifecycle ---- */

/* A zeroed object in *ppCtx (which must be NULL) / free it (NULL after). */
LMQ_API lmqRV lmqObject_getNew(lmqObject** ppCtx);
LMQ_API lmqRV lmqObject_free(lmqObject** ppCtx);
/* A width x height box at (x, y) at rest, owned by pChild of the owner's
   type (the caller's; 2 is taken by sprites). LMQRV_ARGUMENTS_BAD for a
   size below 1. Wipes every other field. */
LMQ_API lmqRV lmqObject_init(lmqObject* pCtx, int x, int y, int width, int height, void* pChild, int type);
LMQ_API lmqRV lmqObject_clean(lmqObject* pCtx);

/* size */
LMQ_API lmqRV lmqObject_setDimensions(lmqObject* pCtx, int width, int height);
LMQ_API lmqRV lmqObject_setHorizontalDimension(lmqObject* pCtx, int width);
LMQ_API lmqRV lmqObject_setVerticalDimension(lmqObject* pCtx, int height);
LMQ_API lmqRV lmqObject_getDimensions(int* pWidth, int* pHeight, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getWidth(int* pWidth, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getHeight(int* pHeight, lmqObject* pCtx);

/* position */
LMQ_API lmqRV lmqObject_setPosition(lmqObject* pCtx, int x, int y);
LMQ_API lmqRV lmqObject_setHorizontalPosition(lmqObject* pCtx, int x);
LMQ_API lmqRV lmqObject_setVerticalPosition(lmqObject* pCtx, int y);
/* The results are whole pixels, so the sub-pixel part of the position does not show. Feeding them
   back into lmqObject_setPosition passes on only the whole part. */
LMQ_API lmqRV lmqObject_getPosition(int* pX, int* pY, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getHorizontalPosition(int* pX, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getVerticalPosition(int* pY, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getCenter(int* pX, int* pY, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getLastCenter(int* pX, int* pY, lmqObject* pCtx);

/* velocity, acceleration and drag; a negative drag is LMQRV_NEGATIVE_DRAG
   and not stored; drag slows an axis only while its acceleration is 0 */
LMQ_API lmqRV lmqObject_setVelocity(lmqObject* pCtx, double vx, double vy);
LMQ_API lmqRV lmqObject_setHorizontalVelocity(lmqObject* pCtx, double vx);
LMQ_API lmqRV lmqObject_setVerticalVelocity(lmqObject* pCtx, double vy);
LMQ_API lmqRV lmqObject_getVelocity(double* pVx, double* pVy, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getHorizontalVelocity(double* pVx, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getVerticalVelocity(double* pVy, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_setAcceleration(lmqObject* pCtx, double ax, double ay);
LMQ_API lmqRV lmqObject_setHorizontalAcceleration(lmqObject* pCtx, double ax);
LMQ_API lmqRV lmqObject_setVerticalAcceleration(lmqObject* pCtx, double ay);
LMQ_API lmqRV lmqObject_getAcceleration(double* pAx, double* pAy, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getHorizontalAcceleration(double* pAx, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getVerticalAcceleration(double* pAy, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_setDrag(lmqObject* pCtx, double dragX, double dragY);
LMQ_API lmqRV lmqObject_setHorizontalDrag(lmqObject* pCtx, double dragX);
LMQ_API lmqRV lmqObject_setVerticalDrag(lmqObject* pCtx, double dragY);
LMQ_API lmqRV lmqObject_getDrag(double* pDragX, double* pDragY, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getHorizontalDrag(double* pDragX, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getVerticalDrag(double* pDragY, lmqObject* pCtx);

/* owner (borrowed), fixed flag (never moved by a separation) and contact
   directions (lmqCollision bits: this step's in the low nibble, the step
   before's in the high nibble) */
LMQ_API lmqRV lmqObject_getChild(void** ppChild, int* pType, lmqObject* pCtx);
/* Counterpart of lmqObject_setMovable. No getter for the flag is declared here, so code that
   changes it for a while must remember the earlier state itself. */
LMQ_API lmqRV lmqObject_setFixed(lmqObject* pCtx);
LMQ_API lmqRV lmqObject_setMovable(lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getCollision(lmqCollision* pDir, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getLastCollision(lmqCollision* pDir, lmqObject* pCtx);
LMQ_API lmqRV lmqObject_getCurrentCollision(lmqCollision* pDir, lmqObject* pCtx);

/* one fixed update step, read from the context */
LMQ_API lmqRV lmqObject_update(lmqObject* pObj, lmqCtx* pCtx);

/* distances between the centres, never negative */
LMQ_API lmqRV lmqObject_getDistance(int* pDx, int* pDy, lmqObject* pSelf, lmqObject* pOther);
LMQ_API lmqRV lmqObject_getHorizontalDistance(int* pDx, lmqObject* pSelf, lmqObject* pOther);
LMQ_API lmqRV lmqObject_getVerticalDistance(int* pDy, lmqObject* pSelf, lmqObject* pOther);
/* Keeps the fraction that the int variant cannot return: a box 5 wide has its centre half a pixel
   off the grid. As the distance has no sign, compare the centres to learn which object lies on
   which side. */
LMQ_API lmqRV lmqObject_getHorizontalDistanced(double* pDx, lmqObject* pSelf, lmqObject* pOther);
LMQ_API lmqRV lmqObject_getVerticalDistanced(double* pDy, lmqObject* pSelf, lmqObject* pOther);

/* tests and collision response: the predicates answer LMQRV_TRUE or
   LMQRV_FALSE; collide answers LMQRV_TRUE when the two just came into
   contact and were pushed apart (a fixed one stays), LMQRV_FALSE when not,
   LMQRV_OBJECTS_CANT_COLLIDE for two fixed objects */
LMQ_API lmqRV lmqObject_isPointInside(lmqObject* pCtx, int x, int y);
/* The answer is the return value itself, with no output parameter, so compare it with the expected
   lmqRV code instead of using it as a C truth value. */
LMQ_API lmqRV lmqObject_isOverlaping(lmqObject* pSelf, lmqObject* pOther);
LMQ_API lmqRV lmqObject_justOverlaped(lmqObject* pSelf, lmqObject* pOther);
LMQ_API lmqRV lmqObject_collide(lmqObject* pSelf, lmqObject* pOther);
/* Works on one axis only, with lmqObject_separateVertical for the other. Neither pointer is const,
   so expect that either object may be changed. */
LMQ_API lmqRV lmqObject_separateHorizontal(lmqObject* pSelf, lmqObject* pOther);
LMQ_API lmqRV lmqObject_separateVertical(lmqObject* pSelf, lmqObject* pOther);

LMQ_EXTERN_C_END

#endif
