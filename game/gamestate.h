/*
 * gamestate: the one scene: background, cauldron, ingredients, bubbles and
 * the recipe scroll.
 */
#ifndef GAME_GAMESTATE_H
#define GAME_GAMESTATE_H

#include <Lumaq/lmqGroup.h>
#include <Lumaq/lmqParser.h>
#include <Lumaq/lmqTilemap.h>

struct object;

typedef struct gamestate {
    lmqTilemap* pTMap;
    struct object** ppObjs;
    int objsLen;  /* slots, each holding an allocated item */
    int objsUsed; /* items set up from the object file */
    lmqGroup* pGroup;
    int t; /* bubble counter, 0 to 31 */
    lmqParser* pParser; /* the object file's reader, kept as long as the scene */
} gamestate;

lmqRV gs_init(void);
lmqRV gs_update(void);
lmqRV gs_draw(void);
lmqRV gs_free(void);

/* Emits the five bubbles of one update step. */
lmqRV gs_emitBubbles(gamestate* pState);

#endif
