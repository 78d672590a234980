// Textures, spritesets and drawing on the SDL2 renderer (dummy driver,
// software renderer), checked by reading the backbuffer back: tiles, flips,
// colour key, rectangles, numbers and the FPS counter rows.
#include <gtest/gtest.h>

#include <climits>
#include <cctype>
#include <cstring>
#include <string>

#include <Lumaq/lumaq.h>
#include <Lumaq/lmqAccumulator.h>
#include <Lumaq_int/lmqCtx.h>
#include <Lumaq_int/lmqFPSCounter.h>

#include "videoTest.h"

namespace {

// readText undoes this offset: the digit 0 is character 48, so its tile is 48 - 33 + 3 = 18.
constexpr int kFirst = 3;  // the font's "!" is tile 3, so offset errors show

// The font belongs to the context, so the tests free ctx and nothing else.
struct Scene {
    lmqCtx* ctx = nullptr;
    lmqSpriteset* font = nullptr;
};

// The atlas is the first texture loaded and gets handle 0, which the spriteset test relies on when
// it passes a plain 0.
Scene newScene() {
    Scene s;
    s.ctx = vtest::newWindowContext();
    vtest::writeAsset("atlas.bmp", vtest::makeTileAtlas());
    int tex = -1;
    std::string name = vtest::asset("atlas.bmp");
    EXPECT_EQ(lmq_loadTexture(&tex, s.ctx, name.c_str(), (int)name.size(), 0xff00ff), LMQRV_OK);
    EXPECT_EQ(lmq_createSpritesetCached(&s.font, s.ctx, tex, 8, 8), LMQRV_OK);
    return s;
}

// The text a row of 8 x 8 cells shows, read through the font rule.
std::string readText(const vtest::Picture& pic, int x, int y, int cells) {
    std::string text;
    for (int i = 0; i < cells; i++) {
        vtest::Cell c = vtest::readCell(pic, x + 8 * i, y);
        // A cell that shows no tile reads as a space, so gaps and untouched background look the
        // same in the text.
        text += c.tile < 0 ? ' ' : (char)(c.tile - kFirst + 33);
    }
    return text;
}

}  // namespace

// Four loads fail between the two good ones, yet the second good one gets handle 1: a failed load
// uses up no number and leaves the caller's handle at -1.
TEST(Textures, HandlesInLoadOrderAndFailedSlotsReused) {
    lmqCtx* ctx = vtest::newWindowContext();
    // One flat colour is enough, as these cases look at sizes and codes and not at pixels.
    auto solid = [](int w, int h) { return vtest::makeBmp(w, h, [](int, int) { return vtest::Rgb{1, 2, 3}; }); };
    vtest::writeAsset("ok.bmp", solid(16, 8));
    // 64 wide and 48 high: the width passes and the height is refused. The next file swaps the two
    // sides and gets the width code.
    vtest::writeAsset("tall.bmp", solid(64, 48));
    vtest::writeAsset("wide.bmp", solid(48, 64));
    // These bytes lack the BMP signature, and the loader answers with its argument code rather
    // than a decoder code.
    vtest::writeAsset("text.bmp", {'h', 'e', 'l', 'l', 'o'});
    struct Case {
        const char* name;
        lmqRV rv;
        int handle;
    } cases[] = {
        {"ok.bmp", LMQRV_OK, 0},          {"tall.bmp", LMQRV_TEXTURE_INVALID_HEIGHT, -1},
        {"wide.bmp", LMQRV_TEXTURE_INVALID_WIDTH, -1}, {"text.bmp", LMQRV_ARGUMENTS_BAD, -1},
        {"missing.bmp", LMQRV_FILE_NOT_FOUND, -1}, {"ok.bmp", LMQRV_OK, 1},
    };
    for (const Case& c : cases) {
        int handle = -1;
        std::string name = vtest::asset(c.name);
        EXPECT_EQ(lmq_loadTexture(&handle, ctx, name.c_str(), (int)name.size(), 0), c.rv) << c.name;
        EXPECT_EQ(handle, c.handle) << c.name;
    }
    int handle = -1;
    // The name comes with an explicit length, and zero or a negative one is refused.
    EXPECT_EQ(lmq_loadTexture(&handle, ctx, "ok.bmp", 0, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_loadTexture(&handle, ctx, "ok.bmp", -1, 0), LMQRV_ARGUMENTS_BAD);

    stLMQTexture* tex = nullptr;
    int w = 0, h = 0;
    EXPECT_EQ(lmq_getTexture(&tex, ctx, -1), LMQRV_ARGUMENTS_BAD);
    // Handles 0 and 1 exist, so 2 is the first one past the end; a negative handle counts as a bad
    // argument instead.
    EXPECT_EQ(lmq_getTexture(&tex, ctx, 2), LMQRV_INVALID_INDEX);
    ASSERT_EQ(lmq_getTexture(&tex, ctx, 1), LMQRV_OK);
    EXPECT_EQ(lmq_getTextureDimensions(&w, &h, ctx, tex), LMQRV_OK);
    // Packs both sizes into one number: 16 * 100 + 8.
    EXPECT_EQ(w * 100 + h, 1608);
    EXPECT_EQ(lmq_getTextureDimensions(&w, &h, ctx, nullptr), LMQRV_ARGUMENTS_BAD);
    std::vector<std::string> log = vtest::logTexts();
    // The line names the index, so it matches the second load of the file and not the first.
    EXPECT_EQ(vtest::countLines(log, "Texture \"" + vtest::asset("ok.bmp") + "\" loaded (w=16, h=8) at index 1!"), 1);
    lmq_free(&ctx);
}

// The atlas is 128 x 64, so 8 x 8 tiles make 16 columns and 8 rows, 128 tiles numbered 0 to 127
// row by row.
TEST(Spritesets, GeometryAndCodes) {
    Scene s = newScene();
    lmqSpriteset* set = s.font;
    int x = 0, y = 0;
    EXPECT_EQ(set->columns * 1000 + set->rows * 10, 16080);
    EXPECT_EQ(set->tileCount, 128);
    // Tile 17 is row 1, column 1, so its corner is (8, 8), packed below as 808.
    EXPECT_EQ(lmqSpriteset_getPosition(&x, &y, set, 17), LMQRV_OK);
    EXPECT_EQ(x * 100 + y, 808);
    EXPECT_EQ(lmqSpriteset_getPosition(&x, &y, set, 128), LMQRV_INVALID_INDEX);
    EXPECT_EQ(lmqSpriteset_getPosition(&x, &y, set, -1), LMQRV_INVALID_INDEX);

    lmqSpriteset* other = nullptr;
    // None of these calls may set the pointer, as the successful one further down reuses it. 12
    // does not divide 128, 256 and 128 exceed the texture's width and height, and handle 5 was not
    // loaded.
    EXPECT_EQ(lmq_createSpritesetCached(&other, s.ctx, 0, 12, 8), LMQRV_SPRITESET_INVALID_WIDTH);
    EXPECT_EQ(lmq_createSpritesetCached(&other, s.ctx, 0, 8, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_createSpritesetCached(&other, s.ctx, 0, 256, 8), LMQRV_SPRITESET_INVALID_WIDTH);
    EXPECT_EQ(lmq_createSpritesetCached(&other, s.ctx, 0, 8, 128), LMQRV_SPRITESET_INVALID_HEIGHT);
    EXPECT_EQ(lmq_createSpritesetCached(&other, s.ctx, 5, 8, 8), LMQRV_INVALID_INDEX);
    // One entry is the font, the other a spare that all the failed calls shared. The next good
    // call takes the spare, so the length stays at 2.
    EXPECT_EQ(s.ctx->pSpritesets.len, 2) << "the failed element is kept for the next call";
    EXPECT_EQ(lmq_createSpritesetCached(&other, s.ctx, 0, 16, 16), LMQRV_OK);
    EXPECT_EQ(s.ctx->pSpritesets.len, 2);
    EXPECT_EQ(other->tileCount, 8 * 4);

    lmqSpriteset* bare = nullptr;
    // A spriteset that was created but not initialized. The second lmqSpriteset_getNew is refused
    // because the pointer is already set, which keeps the first object from being lost.
    ASSERT_EQ(lmqSpriteset_getNew(&bare), LMQRV_OK);
    EXPECT_EQ(lmqSpriteset_getNew(&bare), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqSpriteset_getPosition(&x, &y, bare, 0), LMQRV_SPRITESET_NOT_INITIALIZED);
    EXPECT_EQ(lmqSpriteset_getDimension(&x, &y, bare), LMQRV_SPRITESET_NOT_INITIALIZED);
    lmqSpriteset_free(&bare);
    lmq_free(&s.ctx);
}

TEST(Drawing, TilesFlipsAndColourKey) {
    Scene s = newScene();
    // Set once and kept: the second frame of this test shows the same background.
    ASSERT_EQ(lmq_setBackground(s.ctx, (int)0xff102030u), LMQRV_OK);
    ASSERT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
    EXPECT_EQ(lmq_drawTile(s.ctx, s.font, 0, 0, 21, 0), LMQRV_OK);
    // Any flag other than zero mirrors the tile, the negative one included.
    int flags[] = {1, 2, -1};
    for (int i = 0; i < 3; i++) EXPECT_EQ(lmq_drawTile(s.ctx, s.font, 8 * (i + 1), 0, 21, flags[i]), LMQRV_OK);
    // A negative tile is a valid way to draw nothing and returns LMQRV_OK, while 128, one past the
    // last tile, is an error. These calls aim at the cell at x = 40, which is checked below to be
    // still background.
    EXPECT_EQ(lmq_drawTile(s.ctx, s.font, 40, 0, -1, 0), LMQRV_OK);
    EXPECT_EQ(lmq_drawTile(s.ctx, nullptr, 40, 0, 1, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_drawTile(s.ctx, s.font, 40, 0, 128, 0), LMQRV_INVALID_INDEX);
    // Far outside the 160 x 120 backbuffer, which is no error either.
    EXPECT_EQ(lmq_drawTile(s.ctx, s.font, 500, 500, 1, 0), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(s.ctx), LMQRV_OK);
    vtest::Picture pic = vtest::readBackbuffer(s.ctx);
    vtest::Cell plain = vtest::readCell(pic, 0, 0);
    EXPECT_EQ(plain.tile, 21);
    // The white pixel sits in the top-left corner of a plain tile, so the side it appears on tells
    // whether the tile was mirrored.
    EXPECT_TRUE(plain.markLeft && !plain.markRight);
    for (int i = 1; i <= 3; i++) {
        vtest::Cell c = vtest::readCell(pic, 8 * i, 0);
        EXPECT_EQ(c.tile, 21) << flags[i - 1];
        EXPECT_TRUE(c.markRight && !c.markLeft) << "mirrored left to right, flag " << flags[i - 1];
    }
    EXPECT_EQ(pic.at(44, 4), (vtest::Rgb{0x10, 0x20, 0x30})) << "negative tiles draw nothing";

    // A keyed pixel is transparent: the background shows through.
    vtest::writeAsset("keyed.bmp", vtest::makeBmp(8, 8, [](int x, int) {
        return x < 4 ? vtest::Rgb{255, 0, 255} : vtest::Rgb{9, 9, 9};
    }));
    int tex = -1;
    lmqSpriteset* keyed = nullptr;
    std::string keyName = vtest::asset("keyed.bmp");
    ASSERT_EQ(lmq_loadTexture(&tex, s.ctx, keyName.c_str(), (int)keyName.size(), 0xff00ff), LMQRV_OK);
    ASSERT_EQ(lmq_createSpritesetCached(&keyed, s.ctx, tex, 8, 8), LMQRV_OK);
    ASSERT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
    EXPECT_EQ(lmq_drawTile(s.ctx, keyed, 0, 0, 0, 0), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(s.ctx), LMQRV_OK);
    pic = vtest::readBackbuffer(s.ctx);
    // Column 1 lies in the keyed half of the tile, column 6 in the solid half.
    EXPECT_EQ(pic.at(1, 1), (vtest::Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(pic.at(6, 1), (vtest::Rgb{9, 9, 9}));
    lmq_free(&s.ctx);
}

// The frame mixes visible, touching, culled and refused objects, and the next lmq_drawBegin hands
// over how many were counted. Rectangles sent through the function table are in screen
// coordinates; lmq_drawRect takes world coordinates and subtracts the camera.
TEST(Drawing, RectanglesCullingCountsAndReadBack) {
    Scene s = newScene();
    lmqVideoFuncs& t = s.ctx->videoFuncs;
    lmqVideo* v = s.ctx->pVideo;
    int batched = -1, num = -1;
    ASSERT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
    EXPECT_EQ(t.lmqVideo_getDrawInfo(&batched, &num, v), LMQRV_OK);
    // No frame came before this one, so both counts are zero.
    EXPECT_EQ(batched * 100 + num, 0);
    for (int i = 0; i < 10; i++) EXPECT_EQ(lmq_drawTile(s.ctx, s.font, i * 8, 40, 1, 0), LMQRV_OK);
    // Ends at -10 + 10 = 0, on the left edge, and still counts; starting at -11 it ends at -1 and
    // is dropped. On the right side x = 160 is already outside.
    EXPECT_EQ(t.lmqVideo_drawRectangle(v, -10, 0, 10, 5, (int)0xffffffffu), LMQRV_OK);  // drawn, invisible
    EXPECT_EQ(t.lmqVideo_drawRectangle(v, -11, 0, 10, 5, (int)0xffffffffu), LMQRV_OK);  // culled
    EXPECT_EQ(t.lmqVideo_drawRectangle(v, 160, 0, 10, 5, (int)0xffffffffu), LMQRV_OK);  // culled
    EXPECT_EQ(t.lmqVideo_drawRectangle(v, INT_MAX, INT_MIN, INT_MAX, 5, -1), LMQRV_OK);  // culled
    // A world-space outline: camera at (4, 6) puts (10, 20) at (6, 14).
    s.ctx->pCamera->x = 4;
    s.ctx->pCamera->y = 6;
    EXPECT_EQ(lmq_drawRect(s.ctx, 10, 20, 5, 5, 255, 0, 0), LMQRV_OK);
    EXPECT_EQ(lmq_drawRect(s.ctx, INT_MIN, 0, 5, 5, 255, 0, 0), LMQRV_OK);  // shifted out of int range
    EXPECT_EQ(lmq_drawRect(s.ctx, 10, 20, 0, 5, 255, 0, 0), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmq_drawEnd(s.ctx), LMQRV_OK);

    int len = 0;
    // A null buffer asks for the size: 160 x 120 pixels of 3 bytes are 57600.
    EXPECT_EQ(t.lmqVideo_getBackbufferData(nullptr, &len, v), LMQRV_OK);
    EXPECT_EQ(len, 57600);
    std::vector<unsigned char> buf(57600);
    // One byte short. The call is refused and leaves the given length as it was.
    int small = 57599;
    EXPECT_EQ(t.lmqVideo_getBackbufferData(buf.data(), &small, v), LMQRV_BUFFER_TOO_SMALL);
    EXPECT_EQ(small, 57599);
    EXPECT_EQ(t.lmqVideo_getBackbufferData(buf.data(), nullptr, v), LMQRV_ARGUMENTS_BAD);
    vtest::Picture pic = vtest::readBackbuffer(s.ctx);
    EXPECT_EQ(pic.at(6, 14), (vtest::Rgb{255, 0, 0}));
    // The outline's last corner: 5 pixels from (6, 14) end at (10, 18).
    EXPECT_EQ(pic.at(10, 18), (vtest::Rgb{255, 0, 0}));
    EXPECT_EQ(pic.at(8, 16), (vtest::Rgb{0, 0, 0})) << "an outline, not a fill";

    ASSERT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
    EXPECT_EQ(t.lmqVideo_getDrawInfo(&batched, &num, v), LMQRV_OK);
    // Ten tiles, the rectangle touching the left edge and one outline, which counts as a single
    // object. Culled and refused calls add nothing.
    EXPECT_EQ(batched, 12);
    EXPECT_EQ(num, 12);
    lmq_free(&s.ctx);
}

// The number is padded with zeros or cut to its lowest res digits, so 1234 at 2 gives 34. A minus
// sign comes on top of the digits, and a res of zero or less still shows one digit here. INT_MIN
// is included because its magnitude does not fit an int.
TEST(Drawing, NumbersKeepExactlyResDigits) {
    Scene s = newScene();
    struct Case {
        int num, res;
        const char* text;
    } cases[] = {
        {7, 3, "007"},           {-42, 2, "-42"},          {1234, 2, "34"},
        {5, 0, "5"},             {5, -3, "5"},             {INT_MIN, 10, "-2147483648"},
        {INT_MIN, 2, "-48"},     {7, 1, "7"},              {7, 10, "0000000007"},
        {7, 11, "00000000007"},  {7, 12, "000000000007"},  {INT_MAX, 11, "02147483647"},
        {INT_MAX, 12, "002147483647"}, {INT_MAX, 1, "7"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
        EXPECT_EQ(lmq_drawNumber(s.ctx, s.font, 0, 0, c.num, c.res, kFirst), LMQRV_OK);
        ASSERT_EQ(lmq_drawEnd(s.ctx), LMQRV_OK);
        std::string want = c.text;
        // Reads one cell more than the text needs; the blank there proves that no further digit
        // was drawn.
        EXPECT_EQ(readText(vtest::readBackbuffer(s.ctx), 0, 0, (int)want.size() + 1), want + " ")
            << c.num << " res " << c.res;
    }
    EXPECT_EQ(lmq_drawNumber(s.ctx, nullptr, 0, 0, 1, 1, kFirst), LMQRV_ARGUMENTS_BAD);
    // The tile index would pass the int range, and this must end as an invalid index rather than
    // wrap around to a valid tile.
    EXPECT_EQ(lmq_drawNumber(s.ctx, s.font, 0, 0, 1, 1, INT_MAX), LMQRV_INVALID_INDEX);
    // The first digit starts at INT_MAX - 4, so the second would start 4 past the range; digits
    // out there are skipped without an error.
    EXPECT_EQ(lmq_drawNumber(s.ctx, s.font, INT_MAX - 4, 0, 123, 3, kFirst), LMQRV_OK) << "glyphs past int range";
    lmq_free(&s.ctx);
}

// The rows describe the frame before: the three tiles are counted, the glyphs of the rows
// themselves are not. Each row is a letter, a gap and five digits, so the eighth cell read is
// blank.
TEST(Drawing, RenderInfoShowsLastFrameCounts) {
    Scene s = newScene();
    ASSERT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
    for (int i = 0; i < 3; i++) lmq_drawTile(s.ctx, s.font, 100, 100, 1, 0);
    ASSERT_EQ(lmq_drawEnd(s.ctx), LMQRV_OK);
    ASSERT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
    EXPECT_EQ(lmq_drawRenderInfo(s.ctx, s.font, 0, 0, kFirst), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(s.ctx), LMQRV_OK);
    vtest::Picture pic = vtest::readBackbuffer(s.ctx);
    EXPECT_EQ(readText(pic, 0, 0, 8), "B 00003 ");
    EXPECT_EQ(readText(pic, 0, 8, 8), "N 00003 ");
    lmq_free(&s.ctx);
}

// The calls walk through the counter's states in order. Shown without a font, lmq_drawEnd fails;
// hidden, it succeeds. With a font but no loop rates it fails again, with another code. Each step
// needs the state the previous one left behind.
TEST(FPSCounter, RowsCodesAndVisibility) {
    Scene s = newScene();
    EXPECT_EQ(lmq_showFPSCounter(s.ctx), LMQRV_OK);
    ASSERT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
    EXPECT_EQ(lmq_drawEnd(s.ctx), LMQRV_FPSCOUNTER_NOT_INITIALIZED) << "shown without a font";
    EXPECT_EQ(lmq_hideFPSCounter(s.ctx), LMQRV_OK);
    EXPECT_EQ(lmq_drawEnd(s.ctx), LMQRV_OK);
    EXPECT_EQ(lmq_initFPSCounter(s.ctx, s.font, -1), LMQRV_ARGUMENTS_BAD);
    // Also makes the counter visible again: no show call follows the hide above, yet the next
    // lmq_drawEnd reaches the counter.
    ASSERT_EQ(lmq_initFPSCounter(s.ctx, s.font, kFirst), LMQRV_OK);
    EXPECT_EQ(lmq_drawEnd(s.ctx), LMQRV_ACC_NOT_INITIALIZED) << "before the loop rates are set";

    // These rates are the 60 behind the slash in both rows.
    ASSERT_EQ(lmq_setStateFrameRate(s.ctx, 60, 60), LMQRV_OK);
    ASSERT_EQ(lmq_setFPSCounterPos(s.ctx, 8, 16), LMQRV_OK);
    // The pair brackets one update step, so the counter has a step to count and a time to show.
    EXPECT_EQ(lmq_fpsCounterUpdateBegin(s.ctx), LMQRV_OK);
    EXPECT_EQ(lmq_fpsCounterUpdateEnd(s.ctx), LMQRV_OK);
    ASSERT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(s.ctx), LMQRV_OK);
    vtest::Picture pic = vtest::readBackbuffer(s.ctx);
    std::string row1 = readText(pic, 8, 16, 13);
    // The second row lies one 8-pixel cell below the first.
    std::string row2 = readText(pic, 8, 24, 13);
    // Letter, gap, two-digit count, "/", "60", gap, four-digit time: 12 cells.
    EXPECT_EQ(row1.substr(0, 2), "U ");
    EXPECT_EQ(row1.substr(4, 4), "/60 ");
    EXPECT_EQ(row1[12], ' ');
    EXPECT_EQ(row2.substr(0, 2), "D ");
    EXPECT_EQ(row2.substr(4, 4), "/60 ");
    // Counts and times depend on the speed of the run, so these cells are checked for being digits
    // and not for their values.
    for (int i : {2, 3, 8, 9, 10, 11}) {
        EXPECT_TRUE(isdigit((unsigned char)row1[i])) << row1;
        EXPECT_TRUE(isdigit((unsigned char)row2[i])) << row2;
    }
    EXPECT_EQ(s.ctx->pCounter->updateTime, 0u) << "zeroed after each counter draw";
    lmq_free(&s.ctx);
}

// Works on a counter without a context. One more count on top of INT_MAX would overflow a signed
// int, which is undefined, so both counts must stay where they are.
TEST(FPSCounter, CountsSaturateInsteadOfOverflowing) {
    lmqFPSCounter* counter = nullptr;
    ASSERT_EQ(lmqFPSCounter_getNew(&counter), LMQRV_OK);
    // The pointer is already set, so a second object is refused.
    EXPECT_EQ(lmqFPSCounter_getNew(&counter), LMQRV_ARGUMENTS_BAD);
    counter->drawAcc = INT_MAX;
    counter->updateAcc = INT_MAX;
    EXPECT_EQ(lmqFPSCounter_initDraw(counter), LMQRV_OK);
    EXPECT_EQ(lmqFPSCounter_updateEnd(counter), LMQRV_OK);
    EXPECT_EQ(counter->drawAcc, INT_MAX);
    EXPECT_EQ(counter->updateAcc, INT_MAX);
    EXPECT_EQ(lmqFPSCounter_draw(counter, nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqFPSCounter_updateBegin(nullptr), LMQRV_ARGUMENTS_BAD);
    lmqFPSCounter_free(&counter);
    EXPECT_EQ(counter, nullptr);
}
