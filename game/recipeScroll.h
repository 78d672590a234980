/*
 * recipeScroll: the column of recipe steps that scrolls up through its frame,
 * opening, highlighting and judging one step at a time.
 */
#ifndef GAME_RECIPESCROLL_H
#define GAME_RECIPESCROLL_H

#include <Lumaq/lmqTilemap.h>

typedef struct recipeScroll {
    lmqTilemap* pRecipe;
    lmqTilemap* pMask;
    double y;
    double speed; /* pixels per second, negative upward */
    int x;
    int recipeLen;
    int gotItem;
    lmqRV didFail;
    int expected;
} recipeScroll;

lmqRV recipeScroll_getNew(recipeScroll** ppScroll);
lmqRV recipeScroll_load(recipeScroll* pScroll, const int* pRecipe, int len, double speed);
lmqRV recipeScroll_update(recipeScroll* pScroll);
lmqRV recipeScroll_draw(recipeScroll* pScroll);
lmqRV recipeScroll_isExpectedItem(recipeScroll* pScroll, int type);
lmqRV recipeScroll_didFail(recipeScroll* pScroll);
void recipeScroll_free(recipeScroll** ppScroll);

/* Scrolls by one step of `elapsedMs`; returns the column's whole y. */
int recipeScroll_advance(recipeScroll* pScroll, int elapsedMs);

#endif
