/*
 * What the OpenGL 3 backend puts on screen: tiles in the backbuffer (index
 * order, mirroring, colour key, background) and the backbuffer scaled into
 * the window's letterbox.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq_int/lmqCtx.h>

#include "gl3Test.h"

using vtest::Rgb;

namespace {

const Rgb kBackground{0x10, 0x20, 0x30};

/* 32 columns of 8 x 8 tiles over two rows, each tile marked like the shared
   atlas, with a magenta (keyed) pixel at its bottom-right. */
std::vector<unsigned char> makeWideAtlas() {
    return vtest::makeBmp(256, 16, [](int x, int y) {
        if (x % 8 == 0 && y % 8 == 0) return Rgb{255, 255, 255};
        if (x % 8 == 7 && y % 8 == 7) return Rgb{255, 0, 255};
        return vtest::tileColor((y / 8) * 32 + x / 8);
    });
}

void drawFrame(lmqCtx* ctx, const std::function<void()>& tiles) {
    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    tiles();
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
}

/* The 8 x 8 cell, ignoring its keyed bottom-right pixel, which shows the background. */
vtest::Cell readKeyedCell(vtest::Picture pic, int x, int y) {
    EXPECT_TRUE(pic.at(x + 7, y + 7) == kBackground) << "keyed pixel at " << x << "," << y;
    Rgb body = pic.at(x + 3, y + 3);
    size_t at = ((size_t)(y + 7) * pic.width + x + 7) * 3;
    pic.rgb[at] = body.r;
    pic.rgb[at + 1] = body.g;
    pic.rgb[at + 2] = body.b;
    return vtest::readCell(pic, x, y);
}

}  // namespace

TEST(Gl3Pixels, TilesLandByIndexMirroredAndKeyed) {
    lmqCtx* ctx = gl3test::newContext();
    lmqSpriteset* pSset = gl3test::loadSpriteset(ctx, "wide.bmp", makeWideAtlas(), 8, 8);
    ASSERT_EQ(lmq_setBackground(ctx, (int)0xff102030u), LMQRV_OK);
    drawFrame(ctx, [&] {
        ASSERT_EQ(lmq_drawTile(ctx, pSset, 0, 0, 0, 0), LMQRV_OK);
        ASSERT_EQ(lmq_drawTile(ctx, pSset, 8, 0, 33, 0), LMQRV_OK);   /* row 1, column 1 */
        ASSERT_EQ(lmq_drawTile(ctx, pSset, 16, 0, 31, 0), LMQRV_OK);  /* last of row 0 */
        ASSERT_EQ(lmq_drawTile(ctx, pSset, 40, 50, 5, 1), LMQRV_OK);  /* mirrored */
        ASSERT_EQ(lmq_drawTile(ctx, pSset, 152, 112, 63, 0), LMQRV_OK);
    });
    vtest::Picture pic = gl3test::readBackbuffer(ctx);
    struct Expect {
        int x, y, tile;
        bool mirrored;
    } cases[] = {{0, 0, 0, false}, {8, 0, 33, false}, {16, 0, 31, false}, {40, 50, 5, true}, {152, 112, 63, false}};
    for (const Expect& e : cases) {
        if (e.mirrored) {
            /* mirrored: the mark goes right and the keyed pixel left */
            EXPECT_TRUE(pic.at(e.x, e.y + 7) == kBackground);
            EXPECT_TRUE(pic.at(e.x + 7, e.y) == (Rgb{255, 255, 255}));
            EXPECT_TRUE(pic.at(e.x + 3, e.y + 3) == vtest::tileColor(e.tile));
            EXPECT_TRUE(pic.at(e.x, e.y) == vtest::tileColor(e.tile));
            continue;
        }
        vtest::Cell cell = readKeyedCell(pic, e.x, e.y);
        EXPECT_EQ(cell.tile, e.tile) << e.x << "," << e.y;
        EXPECT_TRUE(cell.markLeft) << e.x << "," << e.y;
    }
    /* nothing else was touched */
    EXPECT_TRUE(pic.at(100, 30) == kBackground);
    EXPECT_TRUE(pic.at(24, 0) == kBackground);
    lmq_free(&ctx);
}

TEST(Gl3Pixels, MirroredTileCoversTheSamePixelsReversed) {
    lmqCtx* ctx = gl3test::newContext();
    lmqSpriteset* pSset = gl3test::loadSpriteset(ctx, "atlas.bmp", vtest::makeTileAtlas(), 8, 8);
    drawFrame(ctx, [&] {
        ASSERT_EQ(lmq_drawTile(ctx, pSset, 20, 30, 7, 0), LMQRV_OK);
        ASSERT_EQ(lmq_drawTile(ctx, pSset, 60, 30, 7, 1), LMQRV_OK);
    });
    vtest::Picture pic = gl3test::readBackbuffer(ctx);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            EXPECT_TRUE(pic.at(20 + x, 30 + y) == pic.at(60 + 7 - x, 30 + y)) << x << "," << y;
        }
    }
    vtest::Cell plain = vtest::readCell(pic, 20, 30);
    vtest::Cell mirrored = vtest::readCell(pic, 60, 30);
    EXPECT_EQ(plain.tile, 7);
    EXPECT_TRUE(plain.markLeft && !plain.markRight);
    EXPECT_EQ(mirrored.tile, 7);
    EXPECT_TRUE(mirrored.markRight && !mirrored.markLeft);
    /* the columns just outside both tiles stay clear */
    EXPECT_TRUE(pic.at(59, 33) == (Rgb{0, 0, 0}));
    EXPECT_TRUE(pic.at(68, 33) == (Rgb{0, 0, 0}));
    lmq_free(&ctx);
}

TEST(Gl3Pixels, BackbufferIsScaledIntoTheLetterboxUpright) {
    /* 700 x 500 over 160 x 120: zoom 4, picture at (30, 10) */
    lmqCtx* ctx = gl3test::newContext(700, 500);
    lmqSpriteset* pSset = gl3test::loadSpriteset(ctx, "atlas.bmp", vtest::makeTileAtlas(), 8, 8);
    ASSERT_EQ(lmq_setBackground(ctx, (int)0xff102030u), LMQRV_OK);
    drawFrame(ctx, [&] {
        ASSERT_EQ(lmq_drawTile(ctx, pSset, 0, 0, 3, 0), LMQRV_OK);
        ASSERT_EQ(lmq_drawTile(ctx, pSset, 152, 112, 9, 0), LMQRV_OK);
    });
    vtest::Picture win = gl3test::readWindow(ctx);
    ASSERT_EQ(win.width, 700);
    ASSERT_EQ(win.height, 500);
    const Rgb black{0, 0, 0};
    /* the border is black, the picture starts exactly at the letterbox */
    EXPECT_TRUE(win.at(29, 200) == black);
    EXPECT_TRUE(win.at(670, 200) == black);
    EXPECT_TRUE(win.at(300, 9) == black);
    EXPECT_TRUE(win.at(300, 490) == black);
    EXPECT_TRUE(win.at(30 + 4 * 100, 10 + 4 * 60) == kBackground);
    /* backbuffer pixel (0, 0), the tile's white mark, is the 4 x 4 square at (30, 10) */
    for (int d = 0; d < 4; d++) EXPECT_TRUE(win.at(30 + d, 10 + d) == (Rgb{255, 255, 255})) << d;
    EXPECT_TRUE(win.at(34, 10) == vtest::tileColor(3));
    /* the last tile ends at the bottom-right corner of the letterbox */
    EXPECT_TRUE(win.at(669, 489) == vtest::tileColor(9));
    EXPECT_TRUE(win.at(30 + 4 * 152, 10 + 4 * 112) == (Rgb{255, 255, 255}));
    lmq_free(&ctx);
}

TEST(Gl3Pixels, TranslucentBackgroundBlendsOverTheBlackWindow) {
    lmqCtx* ctx = gl3test::newContext(160, 120);
    ASSERT_EQ(lmq_setBackground(ctx, (int)0x80FF0000u), LMQRV_OK);
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    EXPECT_FLOAT_EQ(pV->bgRed, 1.0f);
    EXPECT_FLOAT_EQ(pV->bgGreen, 0.0f);
    EXPECT_FLOAT_EQ(pV->bgBlue, 0.0f);
    EXPECT_FLOAT_EQ(pV->bgAlpha, 0.5019608f);
    drawFrame(ctx, [] {});
    Rgb shown = gl3test::readWindow(ctx).at(80, 60);
    /* half of full red over black */
    EXPECT_NEAR(shown.r, 128, 2);
    EXPECT_EQ(shown.g, 0);
    EXPECT_EQ(shown.b, 0);
    lmq_free(&ctx);
}

TEST(Gl3Pixels, BackgroundChangedDuringAFrameShowsFromTheNextFrame) {
    lmqCtx* ctx = gl3test::newContext(160, 120);
    ASSERT_EQ(lmq_setBackground(ctx, (int)0x80FF0000u), LMQRV_OK);
    drawFrame(ctx, [&] { ASSERT_EQ(lmq_setBackground(ctx, (int)0xff00ff00u), LMQRV_OK); });
    Rgb shown = gl3test::readWindow(ctx).at(80, 60);
    /* this frame was cleared half-transparent red, shown over black */
    EXPECT_NEAR(shown.r, 128, 2);
    EXPECT_EQ(shown.g, 0);
    drawFrame(ctx, [] {});
    EXPECT_TRUE(gl3test::readWindow(ctx).at(80, 60) == (Rgb{0, 255, 0}));
    lmq_free(&ctx);
}

TEST(Gl3Pixels, TranslucentPictureShowsOverBlackWhateverTheLastFrameLeft) {
    lmqCtx* ctx = gl3test::newContext(0, 0);
    struct {
        int w, h;
    } windows[] = {{160, 120}, {320, 240}, {161, 121}, {330, 240}};
    for (const auto& wnd : windows) {
        vtest::Picture win = gl3test::showScene(ctx, LMQ_VIDEO_GL3, wnd.w, wnd.h, [](lmqCtx* c) {
            ASSERT_EQ(lmq_setBackground(c, (int)0xffffffffu), LMQRV_OK);
            drawFrame(c, [] {});
            ASSERT_EQ(lmq_setBackground(c, (int)0x80FF0000u), LMQRV_OK);
            drawFrame(c, [] {});
        });
        ASSERT_EQ(win.width, wnd.w);
        int zoom = std::min(wnd.w / 160, wnd.h / 120);
        int left = (wnd.w - zoom * 160) / 2;
        int top = (wnd.h - zoom * 120) / 2;
        for (int y : {top, top + 60 * zoom, top + 120 * zoom - 1}) {
            for (int x : {left, left + 80 * zoom, left + 160 * zoom - 1}) {
                Rgb shown = win.at(x, y);
                EXPECT_NEAR(shown.r, 128, 2) << wnd.w << "x" << wnd.h << " at " << x << "," << y;
                EXPECT_EQ(shown.g, 0) << wnd.w << "x" << wnd.h << " at " << x << "," << y;
            }
        }
        /* the spare columns and rows stay black */
        if (left > 0) {
            EXPECT_TRUE(win.at(left - 1, top) == (Rgb{0, 0, 0})) << wnd.w;
        }
        if (top > 0) {
            EXPECT_TRUE(win.at(left, top - 1) == (Rgb{0, 0, 0})) << wnd.w;
        }
    }
    lmq_free(&ctx);
}

TEST(Gl3Pixels, TexelsBetweenOpaqueAndClearAreTold) {
    struct {
        std::vector<unsigned char> alphas;
        int translucent;
    } cases[] = {{{0, 255, 255, 0}, 0}, {{255, 255, 255, 255}, 0}, {{255, 128, 255, 255}, 1},
                 {{0, 0, 0, 1}, 1},     {{254, 255, 0, 0}, 1}};
    for (const auto& c : cases) {
        std::vector<unsigned char> rgba;
        for (unsigned char a : c.alphas) rgba.insert(rgba.end(), {10, 20, 30, a});
        EXPECT_EQ(lmqVideoGL3_hasTranslucentTexels(rgba.data(), 2, 2), c.translucent) << (int)c.alphas[1];
    }
    EXPECT_EQ(lmqVideoGL3_hasTranslucentTexels(nullptr, 2, 2), 0);
}

TEST(Gl3Pixels, TranslucentTexelsKeepTheWindowBlendOverAnOpaqueBackground) {
    lmqCtx* ctx = gl3test::newContext(160, 120);
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    /* half-covering white: the backbuffer keeps less than full alpha there */
    std::vector<unsigned char> rgba;
    for (int i = 0; i < 16 * 16; i++) rgba.insert(rgba.end(), {255, 255, 255, 128});
    stLMQTexture tex = {};
    ASSERT_EQ(lmqVideoGL3_initTexture(pV, &tex, 16, 16, rgba.data()), LMQRV_OK);
    EXPECT_EQ(pV->hasTranslucentTexels, 1);
    lmqSpriteset sset = {&tex, 16, 16, 16, 16, 1, 1, 1};
    drawFrame(ctx, [&] { ASSERT_EQ(lmq_drawTile(ctx, &sset, 0, 0, 0, 0), LMQRV_OK); });
    Rgb inBackbuffer = gl3test::readBackbuffer(ctx).at(5, 5);
    Rgb shown = gl3test::readWindow(ctx).at(5, 5);
    /* 255 x 0.5 in the backbuffer, whose alpha is 0.5 x 0.5 + 1 x 0.5: 128 x 0.75 shown */
    EXPECT_NEAR(inBackbuffer.r, 128, 2);
    EXPECT_NEAR(shown.r, 96, 3);
    EXPECT_NEAR(shown.b, 96, 3);
    /* the opaque background next to it shows as it is */
    EXPECT_TRUE(gl3test::readWindow(ctx).at(40, 40) == (Rgb{0, 0, 0}));
    glDeleteTextures(1, &tex.texture);
    lmq_free(&ctx);
}
