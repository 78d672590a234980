/*
 * Live toolkit scene (see liveScene.h).
 */
#include "liveScene.h"

#include <gtest/gtest.h>

#include <sstream>

#include <Lumaq/lmqAccumulator.h>
#include <Lumaq_int/lmqCtx.h>

namespace live {

// The white test comes first, so (8, 8) is white while (9, 8) takes tileColor(1 * 16 + 1), cell
// 17. newScene writes the atlas file through this function and Model::paint calls it directly, so
// a changed rule moves fixture and expectation together.
vtest::Rgb atlasPixel(int x, int y) {
    if (x % 8 == 0 && y % 8 == 0) return vtest::Rgb{255, 255, 255};
    return vtest::tileColor((y / 8) * 16 + x / 8);
}

Model::Model() {
    pic.width = 160;
    pic.height = 120;
    pic.rgb.assign((size_t)pic.width * pic.height * 3, 0);
}

// Tiles count row by row: at tileSize 16 the atlas has 8 columns, so tile 9 starts at (16, 16). A
// later call overwrites earlier pixels, so calls must follow the draw order.
void Model::paint(int tileSize, int tile, int x, int y, bool flipped) {
    int columns = kAtlasWidth / tileSize;
    int srcX = (tile % columns) * tileSize;
    int srcY = (tile / columns) * tileSize;
    for (int dy = 0; dy < tileSize; dy++) {
        for (int dx = 0; dx < tileSize; dx++) {
            int px = x + dx, py = y + dy;
            // Clips pixel by pixel, which also keeps the index below inside pic.rgb: an 8-pixel
            // tile at x = -4 shows its columns 4 to 7 at 0 to 3.
            if (px < 0 || py < 0 || px >= pic.width || py >= pic.height) continue;
            // Mirroring changes the column read, not the place written: at tileSize 16, dx = 0
            // reads column 15.
            vtest::Rgb c = atlasPixel(srcX + (flipped ? tileSize - 1 - dx : dx), srcY + dy);
            size_t at = ((size_t)py * pic.width + px) * 3;
            pic.rgb[at] = c.r;
            pic.rgb[at + 1] = c.g;
            pic.rgb[at + 2] = c.b;
        }
    }
}

std::string firstDifference(const vtest::Picture& got, const vtest::Picture& want) {
    // Must come first, since the loops below take their bounds from want and index got with them.
    if (got.width != want.width || got.height != want.height) return "picture size differs";
    for (int y = 0; y < want.height; y++) {
        for (int x = 0; x < want.width; x++) {
            vtest::Rgb g = got.at(x, y), w = want.at(x, y);
            if (g == w) continue;
            std::ostringstream out;
            out << "at (" << x << ", " << y << "): got " << (int)g.r << "/" << (int)g.g << "/" << (int)g.b
                << ", want " << (int)w.r << "/" << (int)w.g << "/" << (int)w.b;
            return out.str();
        }
    }
    return "";
}

// EXPECT is used because ASSERT cannot return from a function with a result. Both spritesets cut
// the same texture, and the callers free the context alone.
Scene newScene() {
    Scene s;
    s.ctx = vtest::newWindowContext();
    // Opaque black, to match the zero-filled picture a Model starts from.
    EXPECT_EQ(lmq_setBackground(s.ctx, (int)0xff000000u), LMQRV_OK);
    EXPECT_EQ(lmq_setStateFrameRate(s.ctx, 60, 60), LMQRV_OK);
    std::vector<unsigned char> bmp = vtest::makeBmp(kAtlasWidth, kAtlasHeight, atlasPixel);
    vtest::writeAsset("atlas.bmp", bmp);
    std::string name = vtest::asset("atlas.bmp");
    int tex = -1;
    EXPECT_EQ(lmq_loadTexture(&tex, s.ctx, name.c_str(), (int)name.size(), 0xff00ff), LMQRV_OK);
    EXPECT_EQ(lmq_createSpritesetCached(&s.tiles8, s.ctx, tex, 8, 8), LMQRV_OK);
    EXPECT_EQ(lmq_createSpritesetCached(&s.tiles16, s.ctx, tex, 16, 16), LMQRV_OK);
    EXPECT_EQ(lmq_getCamera(&s.cam, s.ctx), LMQRV_OK);
    return s;
}

void placeCamera(const Scene& s, int x, int y) {
    ASSERT_EQ(lmqCamera_setWorldDimensions(s.cam, 320, 240), LMQRV_OK);
    // A one-pixel dead zone at the view's centre: the point lands there.
    ASSERT_EQ(lmqCamera_setDeadzone(s.cam, 80, 60, 1, 1), LMQRV_OK);
    // Not checked, as the code tells moved from not moved and both are fine here; the position is
    // compared below. For (40, 30) the point is (120, 90).
    lmqCamera_centerAtPoint(s.cam, x + 80, y + 60);
    int cx = 0, cy = 0;
    ASSERT_EQ(lmq_getCameraPosition(&cx, &cy, s.ctx), LMQRV_OK);
    ASSERT_EQ(cx, x);
    ASSERT_EQ(cy, y);
}

int updateStep(const Scene& s) {
    // Ticks of exactly 17 ms, their steps taken as the event pump takes them;
    // a fresh accumulator owes one period before its first step.
    bool stepped = false;
    for (int tick = 0; tick < 2 && !stepped; tick++) {
        EXPECT_EQ(lmq_updateAccumulators(s.ctx, 17), LMQRV_OK);
        EXPECT_EQ(lmqAccumulator_getFrames(&s.ctx->updateFrames, s.ctx->pUpdateAcc), LMQRV_OK);
        stepped = lmq_isUpdating(s.ctx) == LMQRV_TRUE;
    }
    EXPECT_TRUE(stepped);
    // The query that ended the loop used up the step, so a second one must find none left.
    EXPECT_EQ(lmq_isUpdating(s.ctx), LMQRV_FALSE) << "one step per tick";
    int ms = 0;
    EXPECT_EQ(lmq_getElapsedTime(&ms, s.ctx), LMQRV_OK);
    return ms;
}

vtest::Picture drawFrame(const Scene& s, const std::function<void()>& draw) {
    EXPECT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
    draw();
    EXPECT_EQ(lmq_drawEnd(s.ctx), LMQRV_OK);
    return vtest::readBackbuffer(s.ctx);
}

// This opens and closes an empty frame itself, so a second call in a row would count that empty
// frame.
int objectsInLastFrame(const Scene& s) {
    // The count of a frame is handed over when the next one begins.
    EXPECT_EQ(lmq_drawBegin(s.ctx), LMQRV_OK);
    int batched = -1, num = -1;
    EXPECT_EQ(s.ctx->videoFuncs.lmqVideo_getDrawInfo(&batched, &num, s.ctx->pVideo), LMQRV_OK);
    EXPECT_EQ(lmq_drawEnd(s.ctx), LMQRV_OK);
    return num;
}

// The caller frees the sprite. The frame is not checked against the spriteset here: an index past
// its end is accepted and refused later by lmqSprite_draw.
lmqSprite* newSprite(lmqSpriteset* sset, int x, int y, int w, int h, int offX, int offY, int frame) {
    lmqSprite* spr = nullptr;
    EXPECT_EQ(lmqSprite_getNew(&spr), LMQRV_OK);
    EXPECT_EQ(lmqSprite_init(spr, x, y, w, h, sset, offX, offY, nullptr, 0), LMQRV_OK);
    EXPECT_EQ(lmqSprite_setFrame(spr, frame), LMQRV_OK);
    return spr;
}

}  // namespace live
