/*
 * recipeScroll: the recipe column (a tilemap one tile wide, two tiles per
 * step) under its frame (a second tilemap). A step opens when its icon
 * reaches the reading line at y 52, is highlighted while it passes and is
 * judged 15 pixels later; the first fault fails the recipe for good.
 */
#include "recipeScroll.h"

#include <cstdlib>

#include <Lumaq/lumaq.h>

#include "gesture.h"
#include "global.h"
#include "type.h"

namespace {

const int kReadingLine = 52;
const int kStepPixels = 16;
const int kIconBase = 350;
// Speeds are negative upward, so this is the lower limit at which speeding up stops.
const double kMaxSpeed = -64.0;
const char* const kDictNames[] = {"dummy"};
const int kDictTypes[] = {0};

int iconOf(int type) { return kIconBase + 2 * type; }

// Recovers the step's type from its icon tile: 356 gives (356 - 350) / 2 = 3, the eye. Resetting
// the gesture means that only movement made after this point counts for the step.
lmqRV recipeScroll_openStep(recipeScroll* s, const int* pTiles, int idx) {
    s->gotItem = 0;
    s->expected = (pTiles[2 * idx] - kIconBase) / 2;
    return gesture_reset(pGlobal->pGesture);
}

// Reached at the end of a step whose item was not delivered. A wait passes by itself, a stir or
// shake passes if one of the four gesture slots reports it, and a missing ingredient fails.
lmqRV recipeScroll_judgeStep(recipeScroll* s) {
    int gestures[4];
    lmqRV rv = gesture_getCurrentGesture(gestures, pGlobal->pGesture);
    if (rv != LMQRV_OK) return rv;
    bool passed = s->expected == T_WAIT;
    for (int g : gestures) passed = passed || g == s->expected;
    if (passed)
        s->gotItem = 1;
    else
        s->didFail = LMQRV_TRUE;
    // T_NONE lies outside the range recipeScroll_read accepts, so further updates on the same
    // pixel do not judge the step twice.
    s->expected = T_NONE;
    return LMQRV_OK;
}

// The reading zone: the pixels by which the column has passed the line.
lmqRV recipeScroll_read(recipeScroll* s, int* pTiles) {
    // The caller makes sure y is below 52, so pos is not negative. With y at 35.5, pos is 16: step
    // 1 with remainder 0, which opens it.
    int pos = (int)(kReadingLine - s->y);
    int idx = pos / kStepPixels;
    int rem = pos % kStepPixels;
    // Past the last step there is no tile to read; this also covers a scroll with no recipe
    // loaded, whose length is 0.
    if (idx >= s->recipeLen) return LMQRV_OK;
    // Runs again on each update that finds the column on this pixel, clearing gotItem each time.
    if (rem == 0) return recipeScroll_openStep(s, pTiles, idx);
    if (s->expected < T_RAT_TAIL || s->expected > T_MOVE_VERTICAL) return LMQRV_OK;
    if (rem <= 14) {
        // The odd tile of the pair is the highlighted icon. recipeScroll_update clears the bit
        // again at the next update.
        pTiles[2 * idx] |= 1;
        return LMQRV_OK;
    }
    if (!s->gotItem) return recipeScroll_judgeStep(s);
    return LMQRV_OK;
}

}  // namespace

// Builds the empty column and its frame. The one-tile map is only a start; recipeScroll_load sizes
// it to the recipe.
lmqRV recipeScroll_getNew(recipeScroll** ppScroll) {
    if (!ppScroll) return LMQRV_ARGUMENTS_BAD;
    recipeScroll* s = (recipeScroll*)calloc(1, sizeof(recipeScroll));
    if (!s) return LMQRV_ALLOC_FAILED;
    lmqRV rv = lmqTilemap_getNew(&s->pRecipe);
    if (rv == LMQRV_OK) rv = lmqTilemap_init(s->pRecipe, pGfx->pSset8, 1, 1, -1);
    if (rv == LMQRV_OK) rv = lmqTilemap_getNew(&s->pMask);
    if (rv == LMQRV_OK) rv = lmqTilemap_init(s->pMask, pGfx->pSset8, 3, 20, -1);
    if (rv == LMQRV_OK)
        rv = lmqTilemap_loadf(s->pMask, pGame->pCtx, "map/scrollMask.lmq", 18, (char**)kDictNames, (int*)kDictTypes,
                              1);
    if (rv == LMQRV_OK) rv = lmqTilemap_setPosition(s->pMask, 120, 0);
    if (rv != LMQRV_OK) {
        // The struct was zeroed, so the free function can tell which of the two maps were made.
        // *ppScroll is written only on success.
        recipeScroll_free(&s);
        return rv;
    }
    s->y = 64;
    s->speed = 4;
    s->x = 128;
    *ppScroll = s;
    return LMQRV_OK;
}

// Lays out a recipe and restarts the scroll. Each step takes an icon tile and a blank one, so
// three steps need six tiles. gotItem is left as it is, since opening a step clears it.
lmqRV recipeScroll_load(recipeScroll* pScroll, const int* pRecipe, int len, double speed) {
    if (!pScroll || !pRecipe || len < 1) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqTilemap_init(pScroll->pRecipe, pGfx->pSset8, 1, 2 * len, 352);
    if (rv != LMQRV_OK) return rv;
    int* pTiles = NULL;
    rv = lmqTilemap_getData(&pTiles, pScroll->pRecipe);
    if (rv != LMQRV_OK) return rv;
    for (int i = 0; i < len; i++) {
        pTiles[2 * i] = iconOf(pRecipe[i]);
        pTiles[2 * i + 1] = -1;
    }
    pScroll->recipeLen = len;
    // The column's top starts 12 pixels below the reading line, which gives the player a lead
    // before the first step opens.
    pScroll->y = 64;
    pScroll->speed = speed;
    pScroll->x = 128;
    pScroll->expected = T_NONE;
    pScroll->didFail = LMQRV_FALSE;
    return LMQRV_OK;
}

int recipeScroll_advance(recipeScroll* s, int elapsedMs) {
    double dt = elapsedMs / 1000.0;
    // Speed changes before the position does: from -8, a 17 ms step gives -8.017 and moves the
    // column about 0.136 pixels. The limit is tested before subtracting, so the speed can pass it
    // by less than one dt.
    if (s->speed > kMaxSpeed) s->speed -= dt;
    s->y += s->speed * dt;
    return (int)s->y;
}

lmqRV recipeScroll_update(recipeScroll* pScroll) {
    if (!pScroll) return LMQRV_ARGUMENTS_BAD;
    int y = recipeScroll_advance(pScroll, pGame->elapsed);
    lmqRV rv = lmqTilemap_setPosition(pScroll->pRecipe, pScroll->x, y);
    if (rv != LMQRV_OK) return rv;
    int* pTiles = NULL;
    rv = lmqTilemap_getData(&pTiles, pScroll->pRecipe);
    if (rv != LMQRV_OK) return rv;
    // Highlights are wiped from all steps before the reading zone sets at most one again.
    for (int i = 0; i < pScroll->recipeLen; i++) pTiles[2 * i] &= ~1;
    if (y <= kReadingLine - 1) {
        rv = recipeScroll_read(pScroll, pTiles);
        if (rv != LMQRV_OK) return rv;
    }
    rv = lmqTilemap_update(pScroll->pRecipe, pGame->pCtx);
    if (rv != LMQRV_OK) return rv;
    return lmqTilemap_update(pScroll->pMask, pGame->pCtx);
}

lmqRV recipeScroll_draw(recipeScroll* pScroll) {
    if (!pScroll) return LMQRV_ARGUMENTS_BAD;
    // The recipe goes first so that the frame is drawn over it.
    lmqRV rv = lmqTilemap_draw(pScroll->pRecipe, pGame->pCtx);
    if (rv != LMQRV_OK) return rv;
    return lmqTilemap_draw(pScroll->pMask, pGame->pCtx);
}

// Called for an item dropped into the cauldron. Besides a wrong type, a second drop of the right
// one fails the recipe, and so does a drop while expected is T_NONE.
lmqRV recipeScroll_isExpectedItem(recipeScroll* pScroll, int type) {
    if (!pScroll) return LMQRV_ARGUMENTS_BAD;
    if (pScroll->gotItem != 1 && type == pScroll->expected) {
        pScroll->gotItem = 1;
        return LMQRV_TRUE;
    }
    pScroll->didFail = LMQRV_TRUE;
    return LMQRV_FALSE;
}

lmqRV recipeScroll_didFail(recipeScroll* pScroll) {
    if (!pScroll) return LMQRV_ARGUMENTS_BAD;
    // Answers with LMQRV_TRUE or LMQRV_FALSE once a recipe is loaded, so callers must compare the
    // value instead of testing it for zero.
    return pScroll->didFail;
}

void recipeScroll_free(recipeScroll** ppScroll) {
    if (!ppScroll || !*ppScroll) return;
    recipeScroll* s = *ppScroll;
    if (s->pRecipe) lmqTilemap_free(&s->pRecipe);
    if (s->pMask) lmqTilemap_free(&s->pMask);
    free(s);
    *ppScroll = NULL;
}
