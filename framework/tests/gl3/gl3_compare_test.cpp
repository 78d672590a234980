/*
 * The OpenGL 3 backend's window against the SDL2 backend's window for the
 * same scene, pixel for pixel: the letterbox at zoom 1 and at whole zooms,
 * with even and odd spare rows and columns, and frames in which the texture
 * changes under the batch (a refused switch, a texture loaded mid-frame).
 */
#include <gtest/gtest.h>

#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq_int/lmqCtx.h>

#include "gl3Test.h"

using vtest::Rgb;

namespace {

/* 16 x 16 tiles whose every pixel differs from its neighbours, so a shifted,
   mirrored or wrongly sourced tile shows; magenta pixels are keyed out. */
std::vector<unsigned char> makePatternAtlas(int seed) {
    return vtest::makeBmp(128, 64, [seed](int x, int y) {
        if ((x * 5 + y * 3 + seed) % 17 == 0) return Rgb{255, 0, 255};
        return Rgb{(uint8_t)(x * 2 + seed), (uint8_t)(y * 4 + x / 16 * 30), (uint8_t)((x ^ y) * 3 + seed * 7)};
    });
}

struct Tile {
    int x, y, tile, flipped;
};

void drawTiles(lmqCtx* ctx, lmqSpriteset* pSset, const std::vector<Tile>& tiles) {
    for (const Tile& t : tiles) {
        EXPECT_EQ(lmq_drawTile(ctx, pSset, t.x, t.y, t.tile, t.flipped), LMQRV_OK) << t.x << "," << t.y;
    }
}

/* Two textures in alternating runs, tiles across every edge of the backbuffer, some mirrored. */
void spreadScene(lmqCtx* ctx) {
    lmqSpriteset* pA = gl3test::loadOwnSpriteset(ctx, "pattern_a.bmp", makePatternAtlas(1), 16, 16);
    lmqSpriteset* pB = gl3test::loadOwnSpriteset(ctx, "atlas.bmp", vtest::makeTileAtlas(), 8, 8);
    EXPECT_EQ(lmq_setBackground(ctx, (int)0xff204060u), LMQRV_OK);
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    drawTiles(ctx, pA, {{-5, -3, 0, 0}, {20, 10, 5, 1}, {70, 50, 17, 0}, {150, 110, 31, 1}, {-8, 100, 9, 0}});
    drawTiles(ctx, pB, {{40, 0, 3, 0}, {48, 0, 4, 1}, {156, 60, 77, 0}, {100, 116, 12, 1}, {0, 60, 127, 0}});
    drawTiles(ctx, pA, {{120, -10, 22, 1}, {90, 80, 30, 0}, {35, 95, 2, 1}});
    EXPECT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    lmqSpriteset_free(&pA);
    lmqSpriteset_free(&pB);
}

/* With the refusal, the first tile of the second frame meets an error left
   pending by someone else; the SDL2 backend's frame simply lacks that tile. */
void refusedSwitchScene(lmqCtx* ctx, bool refuse) {
    lmqSpriteset* pA = gl3test::loadOwnSpriteset(ctx, "pattern_a.bmp", makePatternAtlas(1), 16, 16);
    lmqSpriteset* pB = gl3test::loadOwnSpriteset(ctx, "pattern_b.bmp", makePatternAtlas(9), 16, 16);
    EXPECT_EQ(lmq_setBackground(ctx, (int)0xff300810u), LMQRV_OK);
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    drawTiles(ctx, pA, {{0, 0, 1, 0}, {64, 64, 2, 0}});
    EXPECT_EQ(lmq_drawEnd(ctx), LMQRV_OK);

    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    if (refuse) {
        glEnable(0x7fff); /* no such capability */
        EXPECT_EQ(lmq_drawTile(ctx, pB, 100, 100, 6, 0), LMQRV_INTERNAL_ERROR);
    }
    drawTiles(ctx, pB, {{10, 10, 3, 0}, {30, 10, 4, 1}, {50, 10, 5, 0}, {70, 10, 6, 0}});
    drawTiles(ctx, pA, {{10, 60, 7, 0}, {30, 60, 8, 1}});
    EXPECT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    lmqSpriteset_free(&pA);
    lmqSpriteset_free(&pB);
}

/* Textures loaded after the frame has started: before its first tile and
   in the middle of a batch. */
void loadDuringFrameScene(lmqCtx* ctx) {
    lmqSpriteset* pA = gl3test::loadOwnSpriteset(ctx, "pattern_a.bmp", makePatternAtlas(1), 16, 16);
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    lmqSpriteset* pB = gl3test::loadOwnSpriteset(ctx, "atlas.bmp", vtest::makeTileAtlas(), 8, 8);
    std::vector<Tile> run;
    for (int i = 0; i < 12; i++) run.push_back({(i % 6) * 24, (i / 6) * 24, i, i % 3 == 0});
    drawTiles(ctx, pA, run);
    lmqSpriteset* pC = gl3test::loadOwnSpriteset(ctx, "pattern_c.bmp", makePatternAtlas(5), 16, 16);
    drawTiles(ctx, pC, {{0, 80, 1, 0}, {20, 80, 2, 1}, {40, 80, 3, 0}, {60, 80, 4, 0}});
    drawTiles(ctx, pB, {{100, 100, 9, 0}, {110, 100, 10, 1}});
    EXPECT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    lmqSpriteset_free(&pA);
    lmqSpriteset_free(&pB);
    lmqSpriteset_free(&pC);
}

void expectSameWindow(lmqCtx* ctx, int w, int h, const std::function<void(lmqCtx*, bool)>& scene) {
    vtest::Picture sdl2 = gl3test::showScene(ctx, LMQ_VIDEO_SDL2, w, h, [&](lmqCtx* c) { scene(c, false); });
    vtest::Picture gl3 = gl3test::showScene(ctx, LMQ_VIDEO_GL3, w, h, [&](lmqCtx* c) { scene(c, true); });
    ASSERT_EQ(sdl2.width, w);
    ASSERT_EQ(sdl2.height, h);
    std::string where;
    EXPECT_EQ(gl3test::countDifferences(gl3, sdl2, &where), 0) << w << "x" << h << ": " << where;
}

}  // namespace

TEST(Gl3Compare, WindowMatchesTheSdl2BackendAtEveryLetterbox) {
    lmqCtx* ctx = gl3test::newContext(0, 0);
    struct {
        int w, h;
    } windows[] = {
        {160, 120}, /* zoom 1, nothing spare */
        {161, 121}, /* zoom 1, one spare column and row */
        {480, 360}, /* zoom 3, nothing spare */
        {700, 500}, /* zoom 4, even spare space */
        {500, 401}, /* zoom 3, 20 spare columns and 41 rows */
        {483, 365}, /* zoom 3, 3 spare columns and 5 rows */
    };
    for (const auto& wnd : windows) expectSameWindow(ctx, wnd.w, wnd.h, [](lmqCtx* c, bool) { spreadScene(c); });
    lmq_free(&ctx);
}

TEST(Gl3Compare, TilesAfterARefusedTextureSwitchUseTheirOwnTexture) {
    lmqCtx* ctx = gl3test::newContext(0, 0);
    expectSameWindow(ctx, 320, 240, refusedSwitchScene);
    lmq_free(&ctx);
}

TEST(Gl3Compare, TextureLoadedDuringAFrameKeepsTheBatchTexture) {
    lmqCtx* ctx = gl3test::newContext(0, 0);
    expectSameWindow(ctx, 320, 240, [](lmqCtx* c, bool) { loadDuringFrameScene(c); });
    lmq_free(&ctx);
}
