/*
 * cauldron: the pot the ingredients are dropped into; it explodes once when
 * the recipe fails.
 */
#ifndef GAME_CAULDRON_H
#define GAME_CAULDRON_H

#include <Lumaq/lmqParser.h>
#include <Lumaq/lmqSprite.h>

typedef struct cauldron {
    lmqSprite* pSpr;
    int anim; /* the explosion's animation index, -1 once played */
} cauldron;

lmqRV cauldron_getNew(cauldron** ppCauldron);
lmqRV cauldron_init(cauldron* pCauldron, lmqParser* pParser);
lmqRV cauldron_doExplode(cauldron* pCauldron);
lmqRV cauldron_update(cauldron* pCauldron);
lmqRV cauldron_draw(cauldron* pCauldron);
lmqRV cauldron_isOverlapping(cauldron* pCauldron, lmqSprite* pSpr);
void cauldron_free(cauldron** ppCauldron);

#endif
