/*
 * lmqSprite: the drawable game object. A physics object for position, motion
 * and collision, a spriteset tile drawn at an offset from the box, a mirror
 * flag and a list of frame animations of which at most one plays. A second
 * child pointer and type belong to the game, so a collision report leads from
 * a box to its sprite and on to the game's own record.
 * Depends on lmqObject, lmqAnimation, the context's camera, spritesets and
 * tile drawing.
 */
#ifndef LMQ_SPRITE_H
#define LMQ_SPRITE_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqObject.h>
#include <Lumaq/lmqAnimation.h>

/* Gives a game one handle for something that moves, collides and is drawn. After init, animations
   are added and one is chosen by index; each fixed step then calls update, and draw shows the
   current tile through the context's camera. The physics calls mirror those of lmqObject under the
   same name endings and act on the box inside the sprite, not on the drawn tile. Groups hand out
   and step these same sprites, and the quadtree reports their boxes as plain lmqObject pointers. */
LMQ_EXTERN_C_BEGIN



LMQ_API extern const int sizeofLMQSprite;

/* lifecycle */
LMQ_API lmqRV lmqSprite_getNew(lmqSprite** ppCtx);
LMQ_API lmqRV lmqSprite_free(lmqSprite** ppCtx);
/* Width and height describe the collision box, and offX and offY place the tile relative to it, so
   artwork may be larger or smaller than the box. pChild and type are the game's own pair, separate
   from the owner pair that lmqObject_getChild returns for the box. */
LMQ_API lmqRV lmqSprite_init(lmqSprite* pCtx, int x, int y, int width, int height, lmqSpriteset* pSset,
                             int offX, int offY, void* pChild, int type);
LMQ_API lmqRV lmqSprite_clean(lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_resetObject(lmqSprite* pCtx);

/* appearance and game data */
LMQ_API lmqRV lmqSprite_setOffset(lmqSprite* pCtx, int offX, int offY);
LMQ_API lmqRV lmqSprite_getOffset(int* pOffX, int* pOffY, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_setSpriteset(lmqSprite* pCtx, lmqSpriteset* pSset);
LMQ_API lmqRV lmqSprite_getSpriteset(lmqSpriteset** ppSset, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_setFrame(lmqSprite* pCtx, int frame);
LMQ_API lmqRV lmqSprite_getFrame(int* pFrame, lmqSprite* pCtx);
/* Despite the name this sets only the mirror flag for drawing; the direction of movement comes
   from the velocity. */
LMQ_API lmqRV lmqSprite_setDirection(lmqSprite* pCtx, int isFlipped);
LMQ_API lmqRV lmqSprite_getDirection(int* pFlipped, lmqSprite* pCtx);
/* Second hop after a collision report: lmqObject_getChild leads from the box to the sprite, and
   this call from the sprite to the game's record. Check the type at both hops before casting,
   since boxes without a sprite can be reported too. */
LMQ_API lmqRV lmqSprite_getChild(void** ppChild, int* pType, lmqSprite* pCtx);
/* Gives access to calls that take a box and have no sprite version, such as
   lmqObject_justOverlaped or the quadtree's object calls. */
LMQ_API lmqRV lmqSprite_getObject(lmqObject** ppObj, lmqSprite* pCtx);
/* Changes the type without touching the child pointer, so the new type must still describe what
   that pointer refers to. */
LMQ_API lmqRV lmqSprite_setType(lmqSprite* pCtx, int type);

/* animations */
LMQ_API lmqRV lmqSprite_addAnimation(int* pIndex, lmqSprite* pCtx, int* pData, int numFrames, int fps, int doLoop);
/* Takes whole animation records, whereas lmqSprite_addAnimation takes bare tile indexes with the
   other settings as arguments. The record 3, 10, 1, 4, 5, 6 means three frames at 10 per second,
   looping over tiles 4, 5 and 6; it fills 3 + 3 = 6 ints, so the next record starts at element 6.
   Animations borrow their tile lists, so the array has to outlive its use by the sprite. */
LMQ_API lmqRV lmqSprite_addAnimations(lmqSprite* pCtx, int* pData, int dataLen);
/* Expects an index such as lmqSprite_addAnimation stores in pIndex; lmqSprite_addAnimations
   reports none. */
LMQ_API lmqRV lmqSprite_playAnimation(lmqSprite* pCtx, int index);
LMQ_API lmqRV lmqSprite_resetAnimation(lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getAnimationIndex(int* pIndex, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_didAnimationLoop(lmqSprite* pCtx);
/* The "just" queries concern the latest step, so ask after each update; a game that skips a step
   can miss the event. */
LMQ_API lmqRV lmqSprite_didAnimationJustLoop(lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_didAnimationJustChangeFrame(lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_didAnimationFinish(lmqSprite* pCtx);

/* per step */
LMQ_API lmqRV lmqSprite_update(lmqSprite* pSpr, lmqCtx* pCtx);
/* The camera position is subtracted from the world position: a sprite at x = 100 with the camera
   at x = 30 lands at 70, before its tile offset counts. The camera is made with the window, so
   that has to exist first. */
LMQ_API lmqRV lmqSprite_draw(lmqSprite* pSpr, lmqCtx* pCtx);

/* physics, forwarded to the sprite's object */
LMQ_API lmqRV lmqSprite_setDimensions(lmqSprite* pCtx, int width, int height);
LMQ_API lmqRV lmqSprite_setHorizontalDimension(lmqSprite* pCtx, int width);
LMQ_API lmqRV lmqSprite_setVerticalDimension(lmqSprite* pCtx, int height);
LMQ_API lmqRV lmqSprite_getDimensions(int* pWidth, int* pHeight, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getWidth(int* pWidth, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getHeight(int* pHeight, lmqSprite* pCtx);
/* Places the collision box in world coordinates; the tile follows at its offset. */
LMQ_API lmqRV lmqSprite_setPosition(lmqSprite* pCtx, int x, int y);
LMQ_API lmqRV lmqSprite_setHorizontalPosition(lmqSprite* pCtx, int x);
LMQ_API lmqRV lmqSprite_setVerticalPosition(lmqSprite* pCtx, int y);
LMQ_API lmqRV lmqSprite_getPosition(int* pX, int* pY, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getHorizontalPosition(int* pX, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getVerticalPosition(int* pY, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getCenter(int* pX, int* pY, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getLastCenter(int* pX, int* pY, lmqSprite* pCtx);
/* Takes fractions, while lmqGroup_setVelocity accepts only ints. To give a recycled sprite a speed
   such as 0.5, call this on the sprite itself. */
LMQ_API lmqRV lmqSprite_setVelocity(lmqSprite* pCtx, double vx, double vy);
LMQ_API lmqRV lmqSprite_setHorizontalVelocity(lmqSprite* pCtx, double vx);
LMQ_API lmqRV lmqSprite_setVerticalVelocity(lmqSprite* pCtx, double vy);
LMQ_API lmqRV lmqSprite_getVelocity(double* pVx, double* pVy, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getHorizontalVelocity(double* pVx, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getVerticalVelocity(double* pVy, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_setAcceleration(lmqSprite* pCtx, double ax, double ay);
LMQ_API lmqRV lmqSprite_setHorizontalAcceleration(lmqSprite* pCtx, double ax);
LMQ_API lmqRV lmqSprite_setVerticalAcceleration(lmqSprite* pCtx, double ay);
LMQ_API lmqRV lmqSprite_getAcceleration(double* pAx, double* pAy, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getHorizontalAcceleration(double* pAx, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getVerticalAcceleration(double* pAy, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_setDrag(lmqSprite* pCtx, double dragX, double dragY);
LMQ_API lmqRV lmqSprite_setHorizontalDrag(lmqSprite* pCtx, double dragX);
LMQ_API lmqRV lmqSprite_setVerticalDrag(lmqSprite* pCtx, double dragY);
LMQ_API lmqRV lmqSprite_getDrag(double* pDragX, double* pDragY, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getHorizontalDrag(double* pDragX, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getVerticalDrag(double* pDragY, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_setFixed(lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_setMovable(lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getDistance(int* pDx, int* pDy, lmqSprite* pSelf, lmqSprite* pOther);
LMQ_API lmqRV lmqSprite_getHorizontalDistance(int* pDx, lmqSprite* pSelf, lmqSprite* pOther);
LMQ_API lmqRV lmqSprite_getVerticalDistance(int* pDy, lmqSprite* pSelf, lmqSprite* pOther);
LMQ_API lmqRV lmqSprite_getHorizontalDistanced(double* pDx, lmqSprite* pSelf, lmqSprite* pOther);
LMQ_API lmqRV lmqSprite_getVerticalDistanced(double* pDy, lmqSprite* pSelf, lmqSprite* pOther);
/* Tests the box, not the visible tile, in world coordinates. A pointer position is relative to the
   screen and needs lmqCamera_screenToWorld first. */
LMQ_API lmqRV lmqSprite_isPointInside(lmqSprite* pCtx, int x, int y);
LMQ_API lmqRV lmqSprite_isOverlaping(lmqSprite* pSelf, lmqSprite* pOther);
LMQ_API lmqRV lmqSprite_collide(lmqSprite* pSelf, lmqSprite* pOther);
LMQ_API lmqRV lmqSprite_separateHorizontal(lmqSprite* pSelf, lmqSprite* pOther);
LMQ_API lmqRV lmqSprite_separateVertical(lmqSprite* pSelf, lmqSprite* pOther);
/* The bits are those of lmqCollision. A value with 8 set but 128 clear marks a contact below that
   began in this step, while 136 = 128 + 8 marks one that also held in the step before. */
LMQ_API lmqRV lmqSprite_getCollision(lmqCollision* pDir, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getLastCollision(lmqCollision* pDir, lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_getCurrentCollision(lmqCollision* pDir, lmqSprite* pCtx);

LMQ_EXTERN_C_END

#endif
