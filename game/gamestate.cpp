/*
 * gamestate: builds the scene from its files (background tilemap, object
 * list), drives one update and one draw step of it, and tears it down.
 * Update and draw stop at their first failing call but report success:
 * a hiccup in one frame must not end the game.
 */
#include "gamestate.h"

#include <cstdlib>
#include <cstring>

#include <Lumaq/lmqParser.h>
#include <Lumaq/lmqQuadtree.h>
#include <Lumaq/lmqSprite.h>
#include <Lumaq/lumaq.h>

#include "cauldron.h"
#include "gesture.h"
#include "global.h"
#include "object.h"
#include "recipeScroll.h"
#include "type.h"

namespace {

int pBgAnim[] = {2, 8, 1, 79,  82,  2, 8, 1, 80,  83,  2, 8, 1, 111, 114,
                 2, 8, 1, 143, 146, 2, 8, 1, 175, 178};
// The two arrays run in parallel, and the closing 1 of the lmqTilemap_loadf call matches their
// single entry, so a new pair means changing that argument as well.
const char* const dictStr[] = {"dummy"};
const int dictType[] = {0};

// gs_makeRecipe derives the length from the array itself, now 32 entries, so steps can be added or
// removed here alone.
const int kRecipe[] = {3, 5, 4, 9,  7, 6, 11, 2, 1, 3, 4, 9,  11, 6, 13, 2,
                       1, 3, 11, 9, 7, 6, 13, 11, 1, 3, 4, 9, 11, 6, 13, 2};

// Items are pointer slots that never move once made: grow by exactly one.
lmqRV gs_addItemSlot(gamestate* s) {
    // The larger array is completed before the old one is touched, so a failure on either
    // allocation leaves ppObjs and objsLen as they were. With objsLen 3, four slots are made, the
    // new item goes into grown[3], and then the three old pointers are copied in front of it.
    object** grown = (object**)calloc((size_t)s->objsLen + 1, sizeof(object*));
    if (!grown) return LMQRV_ALLOC_FAILED;
    lmqRV rv = object_getNew(&grown[s->objsLen]);
    if (rv != LMQRV_OK) {
        free(grown);
        return rv;
    }
    // In a fresh scene ppObjs is still null, and memcpy must not be given a null source even for
    // zero bytes.
    if (s->objsLen > 0) memcpy(grown, s->ppObjs, (size_t)s->objsLen * sizeof(object*));
    free(s->ppObjs);
    s->ppObjs = grown;
    s->objsLen++;
    return LMQRV_OK;
}

// Each step runs only while rv is LMQRV_OK, so the first failing code is the one returned. A
// half-prepared tilemap stays in s->pTMap, where gs_free picks it up. The sprite sheets must be
// loaded by then, since the map is set up with pSset8.
lmqRV gs_loadBackground(gamestate* s) {
    lmqRV rv = lmqTilemap_getNew(&s->pTMap);
    if (rv == LMQRV_OK) rv = lmqTilemap_init(s->pTMap, pGfx->pSset8, 1, 1, -1);
    if (rv == LMQRV_OK)
        rv = lmqTilemap_loadf(s->pTMap, pGame->pCtx, "map/map_map.lmq", 15, (char**)dictStr, (int*)dictType, 1);
    if (rv == LMQRV_OK) rv = lmqTilemap_addAnimations(s->pTMap, pBgAnim, (int)(sizeof(pBgAnim) / sizeof(int)));
    if (rv == LMQRV_OK) rv = lmqTilemap_recacheAnimations(s->pTMap);
    return rv;
}

lmqRV gs_loadEntry(gamestate* s, lmqParser* pParser) {
    lmqParserType kind = (lmqParserType)0;
    lmqRV rv = lmqParser_getType(&kind, pParser);
    if (rv != LMQRV_OK) return rv;
    // An entry of any other kind fails the whole load instead of being skipped.
    if ((int)kind != 2) return LMQRV_INTERNAL_ERROR;
    char* pName = NULL;
    rv = lmqParser_getIngameType(&pName, pParser);
    if (rv != LMQRV_OK) return rv;
    int type = -1;
    rv = type_getHandle(&type, pName);
    if (rv != LMQRV_OK) return rv;
    if (type == T_CAULDRON) {
        // One cauldron is expected; a later entry takes the earlier one's place.
        cauldron_free(&pGlobal->pCauldron);
        rv = cauldron_getNew(&pGlobal->pCauldron);
        if (rv != LMQRV_OK) return rv;
        return cauldron_init(pGlobal->pCauldron, pParser);
    }
    if (s->objsUsed == s->objsLen) {
        rv = gs_addItemSlot(s);
        if (rv != LMQRV_OK) return rv;
    }
    // objsUsed rises only after object_init succeeds. An item whose set-up failed therefore keeps
    // its slot but is neither updated nor drawn, and gs_free still releases it because it walks
    // objsLen.
    rv = object_init(s->ppObjs[s->objsUsed], pParser);
    if (rv != LMQRV_OK) return rv;
    s->objsUsed++;
    return LMQRV_OK;
}

lmqRV gs_loadObjects(gamestate* s) {
    // The parser stays as long as the scene, which lives until the program
    // ends; it goes with the scene's other records.
    lmqRV rv = lmqParser_getNew(&s->pParser);
    lmqParser* pParser = s->pParser;
    if (rv == LMQRV_OK) rv = lmqParser_init(pParser, pGame->pCtx, "map/map_obj.lmq", 15);
    // LMQRV_PARSER_FINISHED is the one successful way out, so the return after the loop always
    // carries an error.
    while (rv == LMQRV_OK) {
        rv = lmqParser_parseNext(pParser);
        if (rv == LMQRV_PARSER_FINISHED) return LMQRV_OK;
        if (rv == LMQRV_OK) rv = gs_loadEntry(s, pParser);
    }
    return rv;
}

// These are defaults for the group's sprites. gs_emitBubbles later sets its own velocity on each
// bubble it recycles, but leaves the acceleration alone.
lmqRV gs_makeBubbles(gamestate* s) {
    lmqRV rv = lmqGroup_getNew(&s->pGroup);
    if (rv == LMQRV_OK) rv = lmqGroup_setDefSpriteset(s->pGroup, pGfx->pSset2);
    if (rv == LMQRV_OK) rv = lmqGroup_setDefDimensions(s->pGroup, 2, 2, 0, 0);
    if (rv == LMQRV_OK) rv = lmqGroup_setDefVelocity(s->pGroup, 0, -25);
    if (rv == LMQRV_OK) rv = lmqGroup_setDefAcceleration(s->pGroup, 0, 6);
    if (rv == LMQRV_OK) rv = lmqGroup_setDeathOnLeave(s->pGroup, 1);
    if (rv == LMQRV_OK) rv = lmqGroup_preCache(s->pGroup, 1024, 0);
    return rv;
}

// The scroll hangs on pGlobal rather than on the scene record, yet gs_free releases it with the
// scene, also when the load here fails halfway. The negative speed moves the column upward, 8
// pixels per second.
lmqRV gs_makeRecipe(void) {
    lmqRV rv = recipeScroll_getNew(&pGlobal->pScroll);
    if (rv != LMQRV_OK) return rv;
    return recipeScroll_load(pGlobal->pScroll, kRecipe, (int)(sizeof(kRecipe) / sizeof(int)), -8.0);
}

// Nothing is undone here on failure; gs_init does that through gs_free. The recipe stays last
// because run_test.cpp takes the parsed scrollMask.lmq in the log as the sign that the scene is
// complete.
lmqRV gs_build(gamestate* s) {
    lmqRV rv = gs_loadBackground(s);
    if (rv == LMQRV_OK) rv = gs_loadObjects(s);
    if (rv == LMQRV_OK) rv = gs_makeBubbles(s);
    if (rv == LMQRV_OK) rv = gs_makeRecipe();
    return rv;
}

bool gs_isRunning(void) { return pGame->curState == ST_GAME && pGame->pState; }

}  // namespace

lmqRV gs_init(void) {
    if (pGame->nextState != ST_GAME || pGame->pState) return LMQRV_INTERNAL_ERROR;
    // Zeroed memory matters: gs_free tells what was built by its non-null pointers, and
    // gs_addItemSlot starts from a null array of length 0.
    gamestate* s = (gamestate*)calloc(1, sizeof(gamestate));
    if (!s) return LMQRV_ALLOC_FAILED;
    lmqRV rv = gs_build(s);
    // Stored even when the build failed, because gs_free finds the scene only through
    // pGame->pState.
    pGame->pState = s;
    if (rv != LMQRV_OK) {
        gs_free();
        return rv;
    }
    return LMQRV_OK;
}

// All variation comes from s->t, with no random numbers. At t = 17 the death time is 25 * 1 + 825
// = 850, the frame 12 + 323 % 4 = 15 and the velocity (8, -5). Adding 17 modulo 32 visits all 32
// values before repeating: 0, 17, 2, 19, 4 in the first step, then 21. A failing call leaves t
// unchanged, so the next step retries with the same values.
lmqRV gs_emitBubbles(gamestate* s) {
    for (int i = 0; i < 5; i++) {
        lmqRV rv = lmqGroup_setDeathOnTime(s->pGroup, 25 * (s->t % 16) + 825);
        lmqSprite* pSpr = NULL;
        if (rv == LMQRV_OK) rv = lmqGroup_recycle(&pSpr, s->pGroup);
        if (rv == LMQRV_OK) rv = lmqSprite_setPosition(pSpr, 79, 104);
        if (rv == LMQRV_OK) rv = lmqSprite_setFrame(pSpr, 12 + (19 * s->t) % 4);
        if (rv == LMQRV_OK) rv = lmqSprite_setVelocity(pSpr, (s->t % 23) - 9, -2 - (s->t % 7));
        if (rv != LMQRV_OK) return rv;
        s->t = (s->t + 17) % 32;
    }
    return LMQRV_OK;
}

lmqRV gs_update(void) {
    if (!gs_isRunning()) return LMQRV_OK;
    gamestate* s = pGame->pState;
    if (gesture_update(pGlobal->pGesture) != LMQRV_OK) return LMQRV_OK;
    // The tree is set up afresh in every step, before the items and the cauldron update. Its area
    // is the 160x120 screen with a margin of 8 on each side: 160 + 16 = 176 and 120 + 16 = 136.
    if (lmqQuadtree_initRoot(pGlobal->pQt, -8, -8, 176, 136, 6, 10) != LMQRV_OK) return LMQRV_OK;
    if (recipeScroll_update(pGlobal->pScroll) != LMQRV_OK) return LMQRV_OK;
    if (lmqTilemap_update(s->pTMap, pGame->pCtx) != LMQRV_OK) return LMQRV_OK;
    // Results are ignored here, so one failing item does not hold up the others or the cauldron.
    for (int i = 0; i < s->objsUsed; i++) object_update(s->ppObjs[i]);
    if (cauldron_update(pGlobal->pCauldron) != LMQRV_OK) return LMQRV_OK;
    if (gs_emitBubbles(s) != LMQRV_OK) return LMQRV_OK;
    if (lmqGroup_update(s->pGroup, pGame->pCtx) != LMQRV_OK) return LMQRV_OK;
    if (recipeScroll_didFail(pGlobal->pScroll) == LMQRV_TRUE) cauldron_doExplode(pGlobal->pCauldron);
    return LMQRV_OK;
}

lmqRV gs_draw(void) {
    if (!gs_isRunning()) return LMQRV_OK;
    gamestate* s = pGame->pState;
    if (lmqTilemap_draw(s->pTMap, pGame->pCtx) != LMQRV_OK) return LMQRV_OK;
    if (recipeScroll_draw(pGlobal->pScroll) != LMQRV_OK) return LMQRV_OK;
    if (cauldron_draw(pGlobal->pCauldron) != LMQRV_OK) return LMQRV_OK;
    if (lmqGroup_draw(s->pGroup, pGame->pCtx) != LMQRV_OK) return LMQRV_OK;
    for (int i = 0; i < s->objsUsed; i++) object_draw(s->ppObjs[i]);
    gesture_draw(pGlobal->pGesture);
    return LMQRV_OK;
}

// Copes with a scene that is only partly built and may be called again: once pState is null it
// returns at once, as in main's final call after a failed gs_init.
lmqRV gs_free(void) {
    gamestate* s = pGame->pState;
    if (!s) return LMQRV_OK;
    cauldron_free(&pGlobal->pCauldron);
    if (s->pGroup) lmqGroup_free(&s->pGroup);
    for (int i = 0; i < s->objsLen; i++) object_free(&s->ppObjs[i]);
    free(s->ppObjs);
    s->ppObjs = NULL;
    s->objsLen = s->objsUsed = 0;
    if (s->pTMap) lmqTilemap_free(&s->pTMap);
    if (s->pParser) lmqParser_free(&s->pParser);
    recipeScroll_free(&pGlobal->pScroll);
    // The held item, if any, is gone with the others: the next state starts
    // with nothing in hand instead of a stale pointer and a stuck grab.
    pGlobal->pDragged = NULL;
    pGlobal->isDragging = 0;
    free(s);
    // gs_init refuses to build while this pointer is set, so clearing it is what allows a next
    // scene.
    pGame->pState = NULL;
    return LMQRV_OK;
}
