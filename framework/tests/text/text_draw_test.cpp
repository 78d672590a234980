// Text box on a live window: the glyphs land on the backbuffer where the
// font rule and the box's lines put them, and the camera is not applied.
#include <gtest/gtest.h>

#include <string>

#include <Lumaq/lmqText.h>
#include <Lumaq/lumaq.h>

#include "videoTest.h"

namespace {

constexpr int kFirst = 3;  // the font's '!' is tile 3, so offset errors show

std::string readRow(const vtest::Picture& pic, int x, int y, int cells) {
    std::string text;
    for (int i = 0; i < cells; i++) {
        vtest::Cell c = vtest::readCell(pic, x + 8 * i, y);
        text += c.tile < 0 ? '.' : (char)(c.tile - kFirst + 33);
    }
    return text;
}

}  // namespace

TEST(TextDraw, GlyphsLandOnTheBackbufferLineByLine) {
    lmqCtx* ctx = vtest::newWindowContext();
    vtest::writeAsset("font.bmp", vtest::makeTileAtlas());
    std::string name = vtest::asset("font.bmp");
    int tex = -1;
    ASSERT_EQ(lmq_loadTexture(&tex, ctx, name.c_str(), (int)name.size(), 0xff00ff), LMQRV_OK);
    lmqSpriteset* font = nullptr;
    ASSERT_EQ(lmq_createSpritesetCached(&font, ctx, tex, 8, 8), LMQRV_OK);

    lmqText* box = nullptr;
    ASSERT_EQ(lmqText_getNew(&box), LMQRV_OK);
    ASSERT_EQ(lmqText_init(box, 16, 24, 5, 2, 0, 0, font, kFirst), LMQRV_OK);
    const std::string text = "Hi a!zz\nOK";
    ASSERT_EQ(lmqText_setText(box, text.data(), (int)text.size(), 1), LMQRV_OK);

    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    ASSERT_EQ(lmqText_draw(box, ctx), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    vtest::Picture pic = vtest::readBackbuffer(ctx);
    // "Hi a!zz" is wider than 5 + 1, so it was broken at its space.
    EXPECT_EQ(readRow(pic, 16, 24, 4), "Hi..");
    EXPECT_EQ(readRow(pic, 16, 32, 5), "a!zz.");
    EXPECT_EQ(readRow(pic, 16, 40, 4), "....") << "only two lines are shown";
    EXPECT_EQ(readRow(pic, 8, 24, 1), ".") << "nothing left of the box";

    // A world-space box draws nothing.
    ASSERT_EQ(lmqText_setRenderSpace(box, 1), LMQRV_OK);
    EXPECT_EQ(lmqText_draw(box, ctx), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    lmqText_free(&box);
    lmq_free(&ctx);
}
