/*
 * object: one draggable ingredient, resting at home until the pointer grabs
 * it and returning there when dropped.
 */
#ifndef GAME_OBJECT_H
#define GAME_OBJECT_H

#include <Lumaq/lmqParser.h>
#include <Lumaq/lmqSprite.h>

typedef struct object {
    lmqSprite* pSpr;
    int homeX, homeY;
    int grabOffX, grabOffY; /* sprite position minus pointer position when grabbed */
    int type;
} object;

lmqRV object_getNew(object** ppObject);
lmqRV object_init(object* pObject, lmqParser* pParser);
lmqRV object_update(object* pObject);
lmqRV object_draw(object* pObject);
void object_free(object** ppObject);

#endif
