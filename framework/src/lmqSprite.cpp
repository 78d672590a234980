/*
 * lmqSprite: a physics object with a spriteset tile drawn at an offset from
 * its box, a mirror flag and a list of frame animations of which at most one
 * plays. The sprite owns its object and its animation records; the
 * spriteset and both child pointers are borrowed. Never logs.
 * Depends on lmqObject, lmqAnimation and, for update and draw, the
 * environment table (step length, camera, tile size, tile drawing).
 */
#include <Lumaq_int/lmqSprite_int.h>

#include <cstdlib>
#include <cstring>

const int sizeofLMQSprite = (int)sizeof(lmqSprite);

/* ---- animation list --------------------------------------------------------- */

/* Records never move: a grown list copies the pointers and adds one record. */
static lmqRV growAnimationList(lmqAnimation_genericArray* pList) {
    // Allocates one slot more than len, so a list of 2 gets slots 0 to 2, with the new record in
    // slot 2. The zero fill makes that slot a null pointer before lmqAnimation_getNew fills it.
    lmqAnimation** pArr = (lmqAnimation**)calloc((size_t)pList->len + 1, sizeof(lmqAnimation*));
    if (!pArr) return LMQRV_ALLOC_FAILED;
    // The record is created before the list is touched, so a failure here costs just the new array
    // and the caller's list stays usable at its old length.
    lmqRV rv = lmqAnimation_getNew(&pArr[pList->len]);
    if (rv != LMQRV_OK) {
        free(pArr);
        return rv;
    }
    // On the first growth arr is still null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (pList->len > 0) memcpy(pArr, pList->arr, sizeof(lmqAnimation*) * (size_t)pList->len);
    // Frees the old pointer array, not the records it pointed to. A pCurAnim taken from the list
    // therefore stays valid when an animation is added during play.
    free(pList->arr);
    pList->arr = pArr;
    pList->len++;
    return LMQRV_OK;
}

/* Empties the list and keeps its records for reuse. */
static void emptyAnimationList(lmqAnimation_genericArray* pList) {
    // len is left alone, so lmqSprite_addAnimation refills these records before it allocates
    // again. A pCurAnim that points into the list refers to a cleaned record afterwards, and the
    // caller has to drop it.
    for (int i = 0; i < pList->used; i++) lmqAnimation_clean(pList->arr[i]);
    pList->used = 0;
}

static void freeAnimationList(lmqAnimation_genericArray* pList) {
    // Runs to len, not used, because spare records are owned too. After three additions, a new
    // init and one more addition, used is 1 but three records must be freed.
    for (int i = 0; i < pList->len; i++) lmqAnimation_free(&pList->arr[i]);
    free(pList->arr);
    // With used and len both 0, the next addition sees a full list and grows it from nothing.
    memset(pList, 0, sizeof(*pList));
}

/* ---- lifecycle --------------------------------------------------------------- */

lmqRV lmqSprite_getNew(lmqSprite** ppCtx) {
    // The target must hold null on entry. This keeps a live sprite from being overwritten and
    // leaked, and means callers have to initialise their pointer first.
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    // The zero fill is a valid empty state: no object, no animations, nothing playing. Calls
    // guarded by LMQ_SPRITE_NEEDS_OBJECT answer LMQRV_SPRITE_NOT_INITIALIZED until lmqSprite_init
    // has made the object.
    lmqSprite* pSpr = (lmqSprite*)calloc(1, sizeof(lmqSprite));
    if (!pSpr) return LMQRV_ALLOC_FAILED;
    *ppCtx = pSpr;
    return LMQRV_OK;
}

// Cleans before freeing, since the object and animation records are reachable just through the
// sprite. The caller's pointer becomes null, so a second call with it is refused instead of
// freeing twice.
lmqRV lmqSprite_free(lmqSprite** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqSprite_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

// May be called again on a sprite in use. The existing object is reinitialised in place, so
// pointers from lmqSprite_getObject survive, while the animations are dropped and their old
// indices no longer hold.
lmqRV lmqSprite_init(lmqSprite* pCtx, int x, int y, int width, int height, lmqSpriteset* pSset,
                     int offX, int offY, void* pChild, int type) {
    if (!pCtx || width <= 0 || height <= 0 || !pSset) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv;
    if (!pCtx->pObject) {
        rv = lmqObject_getNew(&pCtx->pObject);
        if (rv != LMQRV_OK) return rv;
    }
    // The object is given the sprite itself and lmqSprite_objectType; the game's own child and
    // type go into the sprite's fields below. Those fields are written after this call, so a
    // refusal leaves the previous spriteset, offset and animations in place.
    rv = lmqObject_init(pCtx->pObject, x, y, width, height, pCtx, lmqSprite_objectType);
    if (rv != LMQRV_OK) return rv;
    pCtx->pSset = pSset;
    pCtx->offsetX = offX;
    pCtx->offsetY = offY;
    pCtx->isFlipped = 0;
    emptyAnimationList(&pCtx->pAnimations);
    /* The playing record was just wiped: show the fixed frame instead. */
    pCtx->pCurAnim = NULL;
    pCtx->pChild = pChild;
    pCtx->childType = type;
    return LMQRV_OK;
}

// Returns the sprite to the state lmqSprite_getNew gives, ready for another init. Both owned parts
// must be released before the memset, which wipes the pointers to them. The spriteset and the
// child are forgotten, not freed.
lmqRV lmqSprite_clean(lmqSprite* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pObject) lmqObject_free(&pCtx->pObject);
    freeAnimationList(&pCtx->pAnimations);
    memset(pCtx, 0, sizeof(*pCtx));
    return LMQRV_OK;
}

// Reads the current box and feeds it back into lmqObject_init, so size and position carry over
// while the object is otherwise set up afresh. Offset, spriteset and animations are untouched.
// Without an object the first getter already fails and its code is returned.
lmqRV lmqSprite_resetObject(lmqSprite* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    int w = 0, h = 0, x = 0, y = 0;
    lmqRV rv = lmqSprite_getDimensions(&w, &h, pCtx);
    if (rv != LMQRV_OK) return rv;
    rv = lmqSprite_getPosition(&x, &y, pCtx);
    if (rv != LMQRV_OK) return rv;
    return lmqObject_init(pCtx->pObject, x, y, w, h, pCtx, lmqSprite_objectType);
}

/* ---- appearance and game data ---------------------------------------------- */

#define LMQ_SPRITE_NEEDS_OBJECT(p) \
    do {                           \
        if (!(p)->pObject) return LMQRV_SPRITE_NOT_INITIALIZED; \
    } while (0)

// The offset is stored as for an unmirrored sprite and may be negative. lmqSprite_getTilePosition
// does the mirroring, so it need not be changed when the direction changes.
lmqRV lmqSprite_setOffset(lmqSprite* pCtx, int offX, int offY) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pCtx);
    pCtx->offsetX = offX;
    pCtx->offsetY = offY;
    return LMQRV_OK;
}

lmqRV lmqSprite_getOffset(int* pOffX, int* pOffY, lmqSprite* pCtx) {
    if (!pOffX || !pOffY || !pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pCtx);
    *pOffX = pCtx->offsetX;
    *pOffY = pCtx->offsetY;
    return LMQRV_OK;
}

// The pointer is kept, not the contents, so the spriteset must outlive its use here. The frame
// number and any playing animation carry on, now drawn from the new set.
lmqRV lmqSprite_setSpriteset(lmqSprite* pCtx, lmqSpriteset* pSset) {
    if (!pCtx || !pSset) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pCtx);
    pCtx->pSset = pSset;
    return LMQRV_OK;
}

lmqRV lmqSprite_getSpriteset(lmqSpriteset** ppSset, lmqSprite* pCtx) {
    if (!ppSset || !pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pCtx);
    *ppSset = pCtx->pSset;
    return LMQRV_OK;
}

// Choosing a fixed frame also stops the playing animation; otherwise its next frame change in
// lmqSprite_updateWith would overwrite the choice. The upper bound is not checked against the
// spriteset here.
lmqRV lmqSprite_setFrame(lmqSprite* pCtx, int frame) {
    if (!pCtx || frame < 0) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pCtx);
    pCtx->frame = frame;
    pCtx->pCurAnim = NULL;
    return LMQRV_OK;
}

// Also gives the current frame during an animation, because playing and updating copy the
// animation's frame into this same field.
lmqRV lmqSprite_getFrame(int* pFrame, lmqSprite* pCtx) {
    if (!pFrame || !pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pCtx);
    *pFrame = pCtx->frame;
    return LMQRV_OK;
}

// Nonzero counts as mirrored. The value is stored as given and reaches drawTile unchanged.
lmqRV lmqSprite_setDirection(lmqSprite* pCtx, int isFlipped) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pCtx);
    pCtx->isFlipped = isFlipped;
    return LMQRV_OK;
}

lmqRV lmqSprite_getDirection(int* pFlipped, lmqSprite* pCtx) {
    if (!pFlipped || !pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pCtx);
    *pFlipped = pCtx->isFlipped;
    return LMQRV_OK;
}

lmqRV lmqSprite_getChild(void** ppChild, int* pType, lmqSprite* pCtx) {
    if (!ppChild || !pType || !pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pCtx);
    *ppChild = pCtx->pChild;
    *pType = pCtx->childType;
    return LMQRV_OK;
}

// Ownership stays with the sprite: the caller must not free the object, and the pointer dies with
// lmqSprite_clean or lmqSprite_free.
lmqRV lmqSprite_getObject(lmqObject** ppObj, lmqSprite* pCtx) {
    if (!ppObj || !pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pCtx);
    *ppObj = pCtx->pObject;
    return LMQRV_OK;
}

/* The game's type only: the object keeps its sprite type. */
lmqRV lmqSprite_setType(lmqSprite* pCtx, int type) {
    // Needs no object, unlike the setters above. A later lmqSprite_init replaces the value with
    // its own type argument.
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->childType = type;
    return LMQRV_OK;
}

/* ---- animations --------------------------------------------------------------- */

lmqRV lmqSprite_addAnimation(int* pIndex, lmqSprite* pCtx, int* pData, int numFrames, int fps, int doLoop) {
    if (!pIndex || !pCtx || !pData) return LMQRV_ARGUMENTS_BAD;
    lmqAnimation_genericArray* pList = &pCtx->pAnimations;
    lmqRV rv;
    // Equal counts mean no spare record is left. After a new init used is 0 while len keeps its
    // size, so records are reused first.
    if (pList->used == pList->len) {
        rv = growAnimationList(pList);
        if (rv != LMQRV_OK) return rv;
    }
    rv = lmqAnimation_init(pList->arr[pList->used], pData, numFrames, fps, doLoop);
    // used has not moved yet, so a refused animation takes no index and its record stays spare for
    // the next attempt.
    if (rv != LMQRV_OK) return rv;
    *pIndex = pList->used;
    pList->used++;
    return LMQRV_OK;
}

/* A record's header and frames must lie within the array before it is read. */
static bool recordFits(long long pos, int dataLen, const int* pData) {
    // The first test makes pData[pos] readable, the second covers the frames. With dataLen 8, a
    // record at 5 has its header in 5 to 7; one frame would need 5 + 3 + 1 = 9 ints, so it is
    // refused. The 64-bit sum keeps a huge count from wrapping.
    if (pos + 3 > dataLen) return false;
    return pos + 3 + (long long)pData[pos] <= dataLen;
}

// Reads records laid end to end: frame count, fps, loop flag, then the frames. In {2, 10, 1, 4, 5,
// 1, 5, 0, 7} the first record holds frames 4 and 5 at 10 fps, looping. The position moves to 0 +
// 3 + 2 = 5, where the second holds frame 7 at 5 fps, not looping, and ends at 9, the array's
// length.
lmqRV lmqSprite_addAnimations(lmqSprite* pCtx, int* pData, int dataLen) {
    if (!pCtx || !pData || dataLen <= 4) return LMQRV_ARGUMENTS_BAD;
    long long pos = 0;
    while (pos < dataLen) {
        if (!recordFits(pos, dataLen, pData)) return LMQRV_ARGUMENTS_BAD;
        int numFrames = pData[pos];
        // The index is not handed out. New animations are numbered in array order, continuing from
        // those already in the list.
        int index = 0;
        lmqRV rv = lmqSprite_addAnimation(&index, pCtx, pData + pos + 3, numFrames, pData[pos + 1], pData[pos + 2]);
        // Nothing is rolled back: records added before the bad one stay in the list and can be
        // played.
        if (rv != LMQRV_OK) return rv;
        pos += 3 + (long long)numFrames;
    }
    return LMQRV_OK;
}

// Copies the frame at once, so a started animation is visible before the next update. pCurAnim
// must be set, which both callers ensure.
static lmqRV showFirstFrame(lmqSprite* pCtx) {
    return lmqAnimation_getFrame(&pCtx->frame, pCtx->pCurAnim);
}

lmqRV lmqSprite_playAnimation(lmqSprite* pCtx, int index) {
    if (!pCtx || index < 0) return LMQRV_ARGUMENTS_BAD;
    // The limit is used, not len, since records past used are spares without an animation.
    if (index >= pCtx->pAnimations.used) return LMQRV_INVALID_INDEX;
    lmqAnimation* pAnim = pCtx->pAnimations.arr[index];
    /* Playing the playing animation does not restart it. */
    if (pAnim == pCtx->pCurAnim) return LMQRV_OK;
    // Reset comes before the switch, so if it fails the previous animation keeps playing.
    lmqRV rv = lmqAnimation_reset(pAnim);
    if (rv != LMQRV_OK) return rv;
    pCtx->pCurAnim = pAnim;
    pCtx->curAnimIndex = index;
    return showFirstFrame(pCtx);
}

lmqRV lmqSprite_resetAnimation(lmqSprite* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pCurAnim) return LMQRV_NO_ANIMATION_PLAYING;
    lmqRV rv = lmqAnimation_reset(pCtx->pCurAnim);
    if (rv != LMQRV_OK) return rv;
    return showFirstFrame(pCtx);
}

lmqRV lmqSprite_getAnimationIndex(int* pIndex, lmqSprite* pCtx) {
    if (!pIndex || !pCtx) return LMQRV_ARGUMENTS_BAD;
    // This test has to come first: lmqSprite_setFrame clears pCurAnim but leaves the old
    // curAnimIndex behind.
    if (!pCtx->pCurAnim) return LMQRV_NO_ANIMATION_PLAYING;
    *pIndex = pCtx->curAnimIndex;
    return LMQRV_OK;
}

// Builds a query whose return code is the answer itself. Compare the result with LMQRV_TRUE
// instead of testing for nonzero, since errors such as LMQRV_NO_ANIMATION_PLAYING arrive the same
// way.
#define LMQ_SPRITE_ANIMATION_QUERY(name, query)                \
    lmqRV name(lmqSprite* pCtx) {                              \
        if (!pCtx) return LMQRV_ARGUMENTS_BAD;                 \
        if (!pCtx->pCurAnim) return LMQRV_NO_ANIMATION_PLAYING; \
        return query(pCtx->pCurAnim);                          \
    }

LMQ_SPRITE_ANIMATION_QUERY(lmqSprite_didAnimationLoop, lmqAnimation_didLoop)
LMQ_SPRITE_ANIMATION_QUERY(lmqSprite_didAnimationJustLoop, lmqAnimation_didJustLoop)
LMQ_SPRITE_ANIMATION_QUERY(lmqSprite_didAnimationJustChangeFrame, lmqAnimation_didJustChangeFrame)
LMQ_SPRITE_ANIMATION_QUERY(lmqSprite_didAnimationFinish, lmqAnimation_didFinish)

/* ---- per step ----------------------------------------------------------------- */

lmqRV lmqSprite_updateWith(lmqSprite* pSpr, const lmqToolkitEnv* pEnv) {
    if (!pSpr || !pEnv || !pEnv->pCtx) return LMQRV_ARGUMENTS_BAD;
    // The object moves first, and if it fails the animation does not advance in that step. A
    // sprite without an object stops here.
    lmqRV rv = lmqObject_updateWith(pSpr->pObject, pEnv);
    if (rv != LMQRV_OK) return rv;
    if (!pSpr->pCurAnim) return LMQRV_OK;
    rv = lmqAnimation_updateWith(pSpr->pCurAnim, pEnv);
    /* A finished animation keeps showing its last frame. */
    if (rv != LMQRV_OK && rv != LMQRV_ANIMATION_ALREADY_FINISHED) return rv;
    // Between changes the frame field keeps what was last copied, so there is nothing to fetch.
    if (lmqAnimation_didJustChangeFrame(pSpr->pCurAnim) == LMQRV_TRUE) {
        rv = lmqAnimation_getFrame(&pSpr->frame, pSpr->pCurAnim);
        if (rv != LMQRV_OK) return rv;
    }
    return LMQRV_OK;
}

/* Mirrored, the tile keeps its place relative to the hitbox as seen in a
   mirror. Sums are taken in 64 bits and pinned to the int range. */
lmqRV lmqSprite_getTilePosition(int* pTx, int* pTy, lmqSprite* pSpr, int camX, int camY, int tileWidth) {
    if (!pTx || !pTy || !pSpr) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pSpr);
    int x = 0, y = 0, objWidth = 0;
    lmqRV rv = lmqObject_getPosition(&x, &y, pSpr->pObject);
    if (rv != LMQRV_OK) return rv;
    long long tx;
    if (pSpr->isFlipped) {
        rv = lmqObject_getWidth(&objWidth, pSpr->pObject);
        if (rv != LMQRV_OK) return rv;
        // Swaps the overhang on the two sides. Take a box at x 100, width 16, tile width 32,
        // offset -4. Unmirrored the tile covers 96 to 128, 4 past the left edge and 12 past the
        // right. Mirrored it starts at 100 + (16 - 32 + 4) = 88 and covers 88 to 120, 12 past the
        // left and 4 past the right.
        tx = (long long)x + ((long long)objWidth - tileWidth - pSpr->offsetX);
    } else {
        tx = (long long)x + pSpr->offsetX;
    }
    // Turns the world position into one relative to the camera: a tile at 88 with the camera at 50
    // lands at 38.
    tx -= camX;
    // The vertical offset is the same in both directions, as mirroring is horizontal.
    long long ty = (long long)y + pSpr->offsetY - camY;
    *pTx = lmqObject_clampToInt(tx);
    *pTy = lmqObject_clampToInt(ty);
    return LMQRV_OK;
}

lmqRV lmqSprite_drawWith(lmqSprite* pSpr, const lmqToolkitEnv* pEnv) {
    if (!pEnv || !pEnv->pCtx || !pSpr) return LMQRV_ARGUMENTS_BAD;
    LMQ_SPRITE_NEEDS_OBJECT(pSpr);
    /* Off-camera (or no camera to ask): nothing to draw, and no failure. */
    if (pEnv->isSpriteInsideCamera(pEnv->pCtx, pSpr) != LMQRV_TRUE) return LMQRV_OK;
    int camX = 0, camY = 0, tileW = 0, tileH = 0, tx = 0, ty = 0;
    lmqRV rv = pEnv->getCameraPosition(&camX, &camY, pEnv->pCtx);
    if (rv != LMQRV_OK) return rv;
    // Tile width matters just for the mirrored position, so the unmirrored path skips the query
    // and passes 0. tileH is there because the call fills both.
    if (pSpr->isFlipped) {
        rv = pEnv->spritesetGetDimension(&tileW, &tileH, pSpr->pSset);
        if (rv != LMQRV_OK) return rv;
    }
    rv = lmqSprite_getTilePosition(&tx, &ty, pSpr, camX, camY, tileW);
    if (rv != LMQRV_OK) return rv;
    // Draws whatever frame was last stored by setting, playing or updating. Drawing does not
    // advance the animation.
    return pEnv->drawTile(pEnv->pCtx, pSpr->pSset, tx, ty, pSpr->frame, pSpr->isFlipped);
}

/* ---- physics forwarders ------------------------------------------------------ */

/* Each answers what the object operation answers; a sprite without an
   object hands a null object on, which the object refuses. */
#define LMQ_FWD1(name, objName, params, args) \
    lmqRV name params {                       \
        if (!pCtx) return LMQRV_ARGUMENTS_BAD; \
        return objName args;                  \
    }
// The body uses the names pSelf and pOther, so a parameter list passed in must use them too;
// LMQ_FWD1 relies on pCtx likewise.
#define LMQ_FWD2(name, objName, params, args)             \
    lmqRV name params {                                   \
        if (!pSelf || !pOther) return LMQRV_ARGUMENTS_BAD; \
        return objName args;                              \
    }
// Expands inside the generated function, where pCtx is its parameter. It is undefined again after
// the single-sprite group, and A and B take its place for pairs.
#define OBJ pCtx->pObject

// The inner parentheses keep a whole list as one macro argument. This line becomes a function that
// checks pCtx and returns lmqObject_setDimensions(pCtx->pObject, w, h). Values and output pointers
// are passed on unchecked, so their rules are the object's.
LMQ_FWD1(lmqSprite_setDimensions, lmqObject_setDimensions, (lmqSprite* pCtx, int w, int h), (OBJ, w, h))
LMQ_FWD1(lmqSprite_setHorizontalDimension, lmqObject_setHorizontalDimension, (lmqSprite* pCtx, int w), (OBJ, w))
LMQ_FWD1(lmqSprite_setVerticalDimension, lmqObject_setVerticalDimension, (lmqSprite* pCtx, int h), (OBJ, h))
LMQ_FWD1(lmqSprite_getDimensions, lmqObject_getDimensions, (int* pW, int* pH, lmqSprite* pCtx), (pW, pH, OBJ))
LMQ_FWD1(lmqSprite_getWidth, lmqObject_getWidth, (int* pW, lmqSprite* pCtx), (pW, OBJ))
LMQ_FWD1(lmqSprite_getHeight, lmqObject_getHeight, (int* pH, lmqSprite* pCtx), (pH, OBJ))

LMQ_FWD1(lmqSprite_setPosition, lmqObject_setPosition, (lmqSprite* pCtx, int x, int y), (OBJ, x, y))
LMQ_FWD1(lmqSprite_setHorizontalPosition, lmqObject_setHorizontalPosition, (lmqSprite* pCtx, int x), (OBJ, x))
LMQ_FWD1(lmqSprite_setVerticalPosition, lmqObject_setVerticalPosition, (lmqSprite* pCtx, int y), (OBJ, y))
LMQ_FWD1(lmqSprite_getPosition, lmqObject_getPosition, (int* pX, int* pY, lmqSprite* pCtx), (pX, pY, OBJ))
LMQ_FWD1(lmqSprite_getHorizontalPosition, lmqObject_getHorizontalPosition, (int* pX, lmqSprite* pCtx), (pX, OBJ))
LMQ_FWD1(lmqSprite_getVerticalPosition, lmqObject_getVerticalPosition, (int* pY, lmqSprite* pCtx), (pY, OBJ))
LMQ_FWD1(lmqSprite_getCenter, lmqObject_getCenter, (int* pX, int* pY, lmqSprite* pCtx), (pX, pY, OBJ))
LMQ_FWD1(lmqSprite_getLastCenter, lmqObject_getLastCenter, (int* pX, int* pY, lmqSprite* pCtx), (pX, pY, OBJ))

LMQ_FWD1(lmqSprite_setVelocity, lmqObject_setVelocity, (lmqSprite* pCtx, double x, double y), (OBJ, x, y))
LMQ_FWD1(lmqSprite_setHorizontalVelocity, lmqObject_setHorizontalVelocity, (lmqSprite* pCtx, double v), (OBJ, v))
LMQ_FWD1(lmqSprite_setVerticalVelocity, lmqObject_setVerticalVelocity, (lmqSprite* pCtx, double v), (OBJ, v))
LMQ_FWD1(lmqSprite_getVelocity, lmqObject_getVelocity, (double* pX, double* pY, lmqSprite* pCtx), (pX, pY, OBJ))
LMQ_FWD1(lmqSprite_getHorizontalVelocity, lmqObject_getHorizontalVelocity, (double* p, lmqSprite* pCtx), (p, OBJ))
LMQ_FWD1(lmqSprite_getVerticalVelocity, lmqObject_getVerticalVelocity, (double* p, lmqSprite* pCtx), (p, OBJ))

LMQ_FWD1(lmqSprite_setAcceleration, lmqObject_setAcceleration, (lmqSprite* pCtx, double x, double y), (OBJ, x, y))
LMQ_FWD1(lmqSprite_setHorizontalAcceleration, lmqObject_setHorizontalAcceleration, (lmqSprite* pCtx, double a),
         (OBJ, a))
LMQ_FWD1(lmqSprite_setVerticalAcceleration, lmqObject_setVerticalAcceleration, (lmqSprite* pCtx, double a), (OBJ, a))
LMQ_FWD1(lmqSprite_getAcceleration, lmqObject_getAcceleration, (double* pX, double* pY, lmqSprite* pCtx),
         (pX, pY, OBJ))
LMQ_FWD1(lmqSprite_getHorizontalAcceleration, lmqObject_getHorizontalAcceleration, (double* p, lmqSprite* pCtx),
         (p, OBJ))
LMQ_FWD1(lmqSprite_getVerticalAcceleration, lmqObject_getVerticalAcceleration, (double* p, lmqSprite* pCtx), (p, OBJ))

LMQ_FWD1(lmqSprite_setDrag, lmqObject_setDrag, (lmqSprite* pCtx, double x, double y), (OBJ, x, y))
LMQ_FWD1(lmqSprite_setHorizontalDrag, lmqObject_setHorizontalDrag, (lmqSprite* pCtx, double d), (OBJ, d))
LMQ_FWD1(lmqSprite_setVerticalDrag, lmqObject_setVerticalDrag, (lmqSprite* pCtx, double d), (OBJ, d))
LMQ_FWD1(lmqSprite_getDrag, lmqObject_getDrag, (double* pX, double* pY, lmqSprite* pCtx), (pX, pY, OBJ))
LMQ_FWD1(lmqSprite_getHorizontalDrag, lmqObject_getHorizontalDrag, (double* p, lmqSprite* pCtx), (p, OBJ))
LMQ_FWD1(lmqSprite_getVerticalDrag, lmqObject_getVerticalDrag, (double* p, lmqSprite* pCtx), (p, OBJ))

LMQ_FWD1(lmqSprite_setFixed, lmqObject_setFixed, (lmqSprite* pCtx), (OBJ))
LMQ_FWD1(lmqSprite_setMovable, lmqObject_setMovable, (lmqSprite* pCtx), (OBJ))

LMQ_FWD1(lmqSprite_isPointInside, lmqObject_isPointInside, (lmqSprite* pCtx, int x, int y), (OBJ, x, y))
LMQ_FWD1(lmqSprite_getCollision, lmqObject_getCollision, (lmqCollision* p, lmqSprite* pCtx), (p, OBJ))
LMQ_FWD1(lmqSprite_getLastCollision, lmqObject_getLastCollision, (lmqCollision* p, lmqSprite* pCtx), (p, OBJ))
LMQ_FWD1(lmqSprite_getCurrentCollision, lmqObject_getCurrentCollision, (lmqCollision* p, lmqSprite* pCtx), (p, OBJ))

#undef OBJ
#define A pSelf->pObject
#define B pOther->pObject

LMQ_FWD2(lmqSprite_getDistance, lmqObject_getDistance, (int* pX, int* pY, lmqSprite* pSelf, lmqSprite* pOther),
         (pX, pY, A, B))
LMQ_FWD2(lmqSprite_getHorizontalDistance, lmqObject_getHorizontalDistance,
         (int* p, lmqSprite* pSelf, lmqSprite* pOther), (p, A, B))
LMQ_FWD2(lmqSprite_getVerticalDistance, lmqObject_getVerticalDistance, (int* p, lmqSprite* pSelf, lmqSprite* pOther),
         (p, A, B))
LMQ_FWD2(lmqSprite_getHorizontalDistanced, lmqObject_getHorizontalDistanced,
         (double* p, lmqSprite* pSelf, lmqSprite* pOther), (p, A, B))
LMQ_FWD2(lmqSprite_getVerticalDistanced, lmqObject_getVerticalDistanced,
         (double* p, lmqSprite* pSelf, lmqSprite* pOther), (p, A, B))
LMQ_FWD2(lmqSprite_isOverlaping, lmqObject_isOverlaping, (lmqSprite* pSelf, lmqSprite* pOther), (A, B))
LMQ_FWD2(lmqSprite_collide, lmqObject_collide, (lmqSprite* pSelf, lmqSprite* pOther), (A, B))
LMQ_FWD2(lmqSprite_separateHorizontal, lmqObject_separateHorizontal, (lmqSprite* pSelf, lmqSprite* pOther), (A, B))
LMQ_FWD2(lmqSprite_separateVertical, lmqObject_separateVertical, (lmqSprite* pSelf, lmqSprite* pOther), (A, B))

#undef A
#undef B
