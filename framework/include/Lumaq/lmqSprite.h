/*
 * lmqSprite: the drawable game object. A physics object for position, motion
 * and collision, a spriteset tile drawn at an offset from the box, a mirror
 * flag and a list of frame animations of which at most one plays. A second
 * child pointer and type belong to the game, so a collision report leads from
 * a box to its sprite and on to the game's own record.
 * Depends on lmqObject, lmqAnimation, the context's camera, spritesets and
 * tile drawing.
 *
 * Per update step call lmqSprite_update (physics with the step length, then
 * the animation), collide, and in the draw step lmqSprite_draw. Positions
 * are world pixels; the sprite is drawn at its position minus the camera's.
 * Nothing here logs: read the codes. A sprite in a group (lmqGroup.h) keeps
 * its group node as its child, so a pooled sprite cannot carry the game's
 * own record there.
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



/* Size of the sprite record. */
LMQ_API extern const int sizeofLMQSprite;

/* ---- lifecycle ---- */

/* A zeroed sprite in *ppCtx, which must be NULL (else LMQRV_ARGUMENTS_BAD);
   LMQRV_ALLOC_FAILED. Free it with lmqSprite_free. Until lmqSprite_init the
   appearance calls and draw answer LMQRV_SPRITE_NOT_INITIALIZED. */
LMQ_API lmqRV lmqSprite_getNew(lmqSprite** ppCtx);
/* Cleans and frees the sprite, sets *ppCtx to NULL. */
LMQ_API lmqRV lmqSprite_free(lmqSprite** ppCtx);
/* Sets the sprite up: a hitbox of width x height at (x, y), tiles of pSset
   (borrowed; it must outlive the sprite) drawn offX, offY from the box's
   corner, and the game's child pointer and type (lmqSprite_getChild).
   Empties the animation list. LMQRV_ARGUMENTS_BAD for a size below 1 or no
   spriteset. May be called again to reuse the sprite. */
LMQ_API lmqRV lmqSprite_init(lmqSprite* pCtx, int x, int y, int width, int height, lmqSpriteset* pSset,
                             int offX, int offY, void* pChild, int type);
/* Frees the object and the animations; the sprite needs init again. */
LMQ_API lmqRV lmqSprite_clean(lmqSprite* pCtx);
/* Stops the object: velocity, acceleration, drag, fixed flag and collision
   state cleared, position and size kept. */
LMQ_API lmqRV lmqSprite_resetObject(lmqSprite* pCtx);

/* ---- appearance and game data ---- */

/* Where the tile is drawn relative to the hitbox's top-left corner; when
   mirrored, the offset is mirrored about the box too. */
LMQ_API lmqRV lmqSprite_setOffset(lmqSprite* pCtx, int offX, int offY);
LMQ_API lmqRV lmqSprite_getOffset(int* pOffX, int* pOffY, lmqSprite* pCtx);
/* The spriteset (borrowed); NULL is LMQRV_ARGUMENTS_BAD. */
LMQ_API lmqRV lmqSprite_setSpriteset(lmqSprite* pCtx, lmqSpriteset* pSset);
LMQ_API lmqRV lmqSprite_getSpriteset(lmqSpriteset** ppSset, lmqSprite* pCtx);
/* Shows tile `frame` and stops the playing animation (negative:
   LMQRV_ARGUMENTS_BAD). */
LMQ_API lmqRV lmqSprite_setFrame(lmqSprite* pCtx, int frame);
/* The tile shown now (the animation's current frame while one plays). */
LMQ_API lmqRV lmqSprite_getFrame(int* pFrame, lmqSprite* pCtx);
/* Non-zero: the tile is drawn mirrored left to right. */
LMQ_API lmqRV lmqSprite_setDirection(lmqSprite* pCtx, int isFlipped);
LMQ_API lmqRV lmqSprite_getDirection(int* pFlipped, lmqSprite* pCtx);
/* The game's child pointer and type given to init (or lmqSprite_setType):
   how a collision report's object leads back to the game's record. */
LMQ_API lmqRV lmqSprite_getChild(void** ppChild, int* pType, lmqSprite* pCtx);
/* The sprite's physics object, borrowed (the sprite owns it). */
LMQ_API lmqRV lmqSprite_getObject(lmqObject** ppObj, lmqSprite* pCtx);
/* Changes the game's child type; works before init too. */
LMQ_API lmqRV lmqSprite_setType(lmqSprite* pCtx, int type);

/* ---- animations (lmqAnimation.h) ---- */

/* Adds an animation of numFrames tiles from pData at fps frames per second,
   looping when doLoop is non-zero; *pIndex receives its index (0, 1, ...).
   pData is borrowed: it must live as long as the sprite (use static
   tables). Codes of lmqAnimation_init pass through. */
LMQ_API lmqRV lmqSprite_addAnimation(int* pIndex, lmqSprite* pCtx, int* pData, int numFrames, int fps, int doLoop);
/* Adds every record of a flat array of dataLen ints, each record laid out as
   numFrames, fps, doLoop, then numFrames tiles; indexes follow record order.
   At least 5 ints (else LMQRV_ARGUMENTS_BAD). The array is borrowed as
   above. Stops at the first bad record; those before it stay. */
LMQ_API lmqRV lmqSprite_addAnimations(lmqSprite* pCtx, int* pData, int dataLen);
/* Plays animation `index` from its first frame; playing the one that plays
   already changes nothing. LMQRV_INVALID_INDEX for an index not added. */
LMQ_API lmqRV lmqSprite_playAnimation(lmqSprite* pCtx, int index);
/* Restarts the playing animation; LMQRV_NO_ANIMATION_PLAYING when a fixed
   frame is shown. */
LMQ_API lmqRV lmqSprite_resetAnimation(lmqSprite* pCtx);
/* Index of the playing animation; LMQRV_NO_ANIMATION_PLAYING when none. */
LMQ_API lmqRV lmqSprite_getAnimationIndex(int* pIndex, lmqSprite* pCtx);
/* Predicates on the playing animation: LMQRV_TRUE or LMQRV_FALSE, or
   LMQRV_NO_ANIMATION_PLAYING when none plays. Loop: it has looped at least
   once; JustLoop: it looped in this step; JustChangeFrame: its frame
   changed in this step (0, not LMQRV_FALSE, right after a reset); Finish:
   a non-looping animation reached its end (LMQRV_ARGUMENTS_BAD for a
   looping one). */
LMQ_API lmqRV lmqSprite_didAnimationLoop(lmqSprite* pCtx);
/* The "just" queries concern the latest step, so ask after each update; a game that skips a step
   can miss the event. */
LMQ_API lmqRV lmqSprite_didAnimationJustLoop(lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_didAnimationJustChangeFrame(lmqSprite* pCtx);
LMQ_API lmqRV lmqSprite_didAnimationFinish(lmqSprite* pCtx);

/* ---- per step ---- */

/* One update step: moves the object by the step length (velocity,
   acceleration and drag in pixels per second), then advances the
   animation. A finished animation keeps its last frame. */
LMQ_API lmqRV lmqSprite_update(lmqSprite* pSpr, lmqCtx* pCtx);
/* Draws the tile at the sprite's position minus the camera position, between
   lmq_drawBegin and lmq_drawEnd; a sprite outside the camera's view draws
   nothing and answers LMQRV_OK. */
LMQ_API lmqRV lmqSprite_draw(lmqSprite* pSpr, lmqCtx* pCtx);

/* ---- physics, forwarded to the sprite's object ----
   Each answers what the lmqObject call of the same name (lmqObject.h)
   answers on the sprite's object: positions and sizes in pixels, velocity
   in pixels per second, acceleration and drag in pixels per second squared
   (drag acts only on an axis without acceleration; a negative drag is
   LMQRV_NEGATIVE_DRAG). Before init they answer LMQRV_ARGUMENTS_BAD. The
   predicates (isPointInside, isOverlaping) answer LMQRV_TRUE or
   LMQRV_FALSE; lmqSprite_collide answers LMQRV_TRUE when a new contact was
   found and the two were separated (a fixed sprite is not moved; two fixed
   ones give LMQRV_OBJECTS_CANT_COLLIDE), LMQRV_FALSE otherwise. */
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
