/*
 * global: points the game-wide pointers into the one global record, and
 * makes the two game-wide helpers that live beside the game state (the
 * collision quadtree and the gesture recogniser).
 */
#include <cstddef>

#include "global.h"

#include <Lumaq/lmqQuadtree.h>

#include "gesture.h"

gameCtx* pGame = NULL;
gfxCtx* pGfx = NULL;
audioCtx* pAudio = NULL;
buttonCtx* pButton = NULL;
configCtx* pConfig = NULL;
globalCtx* pGlobal = NULL;

void global_init(globalRecord* pRecord) {
    pGame = &pRecord->game;
    pGfx = &pRecord->gfx;
    pAudio = &pRecord->audio;
    pButton = pRecord->button;
    pConfig = &pRecord->config;
    pGlobal = &pRecord->global;
    pConfig->pLast = &pRecord->lastConfig;
}

lmqRV global_initUserVar(void) {
    lmqRV rv = lmqQuadtree_getNew(&pGlobal->pQt);
    if (rv != LMQRV_OK) return rv;
    return gesture_getNew(&pGlobal->pGesture);
}

void global_freeUserVar(void) {
    if (!pGlobal) return;
    if (pGlobal->pQt) lmqQuadtree_free(&pGlobal->pQt);
    gesture_free(&pGlobal->pGesture);
}
