/*
 * hello_tile: the smallest Lumaq program worth running. It opens a 640x480
 * window over a 160x120 backbuffer, loads one BMP texture as a spriteset of
 * 8x8 tiles, draws a floor of tiles, a step counter and an arrow at the
 * pointer, and quits on Escape or when the window is closed.
 *
 *   hello_tile [--frames N]     quit by itself after N update steps
 *
 * The texture is read from "assets/tiles.bmp" beside the executable. Nothing
 * is printed on failure by the framework itself: it writes "game.log" in the
 * per-user data directory ($XDG_DATA_HOME/lumaq-examples/hello_tile/ on
 * Linux), which is the first place to look when a call fails.
 */
#include <Lumaq/lumaq.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { FONT_FIRST = 0, TILE_BRICK = 32, TILE_GRASS = 33, TILE_POINTER = 34 };

static int report(const char* what, lmqRV rv) {
    fprintf(stderr, "hello_tile: %s failed with %d (%s)\n", what, (int)rv, lmqError_dict[rv]);
    return (int)rv;
}

static lmqRV drawScene(lmqCtx* ctx, lmqSpriteset* tiles, int steps) {
    int x, y, px = 0, py = 0;
    lmqInput* input = NULL;
    lmqRV rv = lmq_drawBegin(ctx);
    for (y = 96; rv == LMQRV_OK && y < 120; y += 8)
        for (x = 0; rv == LMQRV_OK && x < 160; x += 8)
            rv = lmq_drawTile(ctx, tiles, x, y, y == 96 ? TILE_GRASS : TILE_BRICK, 0);
    /* six digits, the font's first tile being "!" */
    if (rv == LMQRV_OK) rv = lmq_drawNumber(ctx, tiles, 4, 4, steps, 6, FONT_FIRST);
    /* the pointer is kept in backbuffer pixels by the input context */
    if (rv == LMQRV_OK) rv = lmq_getInput(&input, ctx);
    if (rv == LMQRV_OK) rv = lmqInput_getPointerPosition(&px, &py, input);
    if (rv == LMQRV_OK) rv = lmq_drawTile(ctx, tiles, px, py, TILE_POINTER, 0);
    if (rv == LMQRV_OK) rv = lmq_drawEnd(ctx);
    return rv;
}

static lmqRV run(lmqCtx* ctx, lmqSpriteset* tiles, int escKey, long maxSteps) {
    long steps = 0;
    lmqRV rv = LMQRV_OK;
    while (rv == LMQRV_OK && lmq_didGetQuitFlag(ctx) != LMQRV_TRUE) {
        /* throttles the loop, pumps SDL events (window close sets the quit flag) */
        rv = lmq_handleEvents(ctx);
        while (rv == LMQRV_OK && lmq_isUpdating(ctx) == LMQRV_TRUE) {
            lmqInputState state = (lmqInputState)0;
            int presses = 0;
            rv = lmq_getKeyState(&state, &presses, ctx, escKey);
            steps++;
            if (rv == LMQRV_OK && (state == lmqInput_justPressed || (maxSteps > 0 && steps >= maxSteps)))
                rv = lmq_setQuitFlag(ctx);
        }
        while (rv == LMQRV_OK && lmq_isDrawing(ctx) == LMQRV_TRUE)
            rv = drawScene(ctx, tiles, (int)steps);
    }
    if (rv == LMQRV_OK) printf("hello_tile: %ld update steps\n", steps);
    return rv;
}

int main(int argc, char** argv) {
    lmqCtx* ctx = NULL;
    lmqSpriteset* tiles = NULL;
    int tex = -1, escKey = -1, status;
    long maxSteps = 0;
    lmqRV rv;

    if (argc == 3 && strcmp(argv[1], "--frames") == 0) maxSteps = strtol(argv[2], NULL, 10);

    /* start-up order: context, window, textures and spritesets, keys, rates */
    rv = lmq_getNew(&ctx);
    if (rv != LMQRV_OK) return report("lmq_getNew", rv);
    rv = lmq_init(ctx, "lumaq-examples", 14, "hello_tile", 10);
    if (rv != LMQRV_OK) status = report("lmq_init", rv);
    else if ((rv = lmq_initGameWindow(ctx, 160, 120, 640, 480, 1, 0)) != LMQRV_OK)
        status = report("lmq_initGameWindow", rv);
    /* magenta pixels become transparent */
    else if ((rv = lmq_loadTexture(&tex, ctx, "tiles.bmp", 9, 0xff00ff)) != LMQRV_OK)
        status = report("lmq_loadTexture", rv);
    /* the context owns the spriteset; we keep a borrowed pointer */
    else if ((rv = lmq_createSpritesetCached(&tiles, ctx, tex, 8, 8)) != LMQRV_OK)
        status = report("lmq_createSpritesetCached", rv);
    else if ((rv = lmq_addVirtualKey(&escKey, ctx)) != LMQRV_OK ||
             (rv = lmq_bindInput(ctx, escKey, lmqKey_esc)) != LMQRV_OK)
        status = report("binding Escape", rv);
    /* both rates are required before the loop */
    else if ((rv = lmq_setFPS(ctx, 60)) != LMQRV_OK || (rv = lmq_setStateFrameRate(ctx, 60, 60)) != LMQRV_OK)
        status = report("setting the rates", rv);
    else if ((rv = lmq_setBackground(ctx, (int)0xff203040)) != LMQRV_OK)
        status = report("lmq_setBackground", rv);
    else {
        rv = run(ctx, tiles, escKey, maxSteps);
        status = rv == LMQRV_OK ? 0 : report("the loop", rv);
    }
    lmq_free(&ctx);
    return status;
}
