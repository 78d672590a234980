/*
 * global: the one record that holds every game-wide value, and the pointers
 * into it that the rest of the game reads. main allocates it zeroed.
 */
#ifndef GAME_GLOBAL_H
#define GAME_GLOBAL_H

#include <Lumaq/lumaq.h>

struct gamestate;
struct cauldron;
struct object;
struct gesture;
struct recipeScroll;
typedef struct stLMQQuadtreeRoot lmqQuadtreeRoot;

enum { ST_NONE = 0, ST_GAME = 1 };

typedef struct gameCtx {
    lmqCtx* pCtx;
    struct gamestate* pState;
    int curState;
    int nextState;
    int elapsed; /* ms of the current update step */
} gameCtx;

typedef struct gfxCtx {
    lmqSpriteset* pSset2;
    lmqSpriteset* pSset4;
    lmqSpriteset* pSset8;
    lmqSpriteset* pSset16;
    lmqSpriteset* pSset32;
    lmqSpriteset* pSset64;
    int texIndex;
} gfxCtx;

typedef struct audioCtx {
    int song;
} audioCtx;

enum { BUTTON_FULLSCREEN = 0, BUTTON_POINTER = 1, BUTTON_COUNT = 2 };

typedef struct buttonCtx {
    int handle;
    int num;
    int state; /* lmqInputState of the current update step */
} buttonCtx;

enum {
    CFG_FULLSCREEN = 0x1,
    CFG_VSYNC = 0x10,
    CFG_GL3 = 0x1000,
    CFG_LAST_FAILED = 0x10000
};

typedef struct configCtx {
    struct configCtx* pLast; /* in the current record: the last-valid copy */
    int flags;
    int res;
    int width;
    int height;
    int fps;
    int audio;
} configCtx;

typedef struct globalCtx {
    struct cauldron* pCauldron;
    lmqQuadtreeRoot* pQt;
    struct gesture* pGesture;
    struct object* pDragged;
    struct recipeScroll* pScroll;
    int isDragging;
} globalCtx;

typedef struct globalRecord {
    gameCtx game;
    gfxCtx gfx;
    audioCtx audio;
    buttonCtx button[BUTTON_COUNT];
    configCtx config;
    configCtx lastConfig;
    globalCtx global;
} globalRecord;

extern gameCtx* pGame;
extern gfxCtx* pGfx;
extern audioCtx* pAudio;
extern buttonCtx* pButton;
extern configCtx* pConfig;
extern globalCtx* pGlobal;

void global_init(globalRecord* pRecord);
lmqRV global_initUserVar(void);
void global_freeUserVar(void);

#endif
