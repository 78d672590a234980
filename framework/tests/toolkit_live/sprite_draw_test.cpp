// Sprite drawing on the live renderer: the tile lands at position plus
// offset minus the camera, mirrored sprites keep their place against the
// hitbox, the animation's current frame is the tile shown, and sprites the
// camera does not see draw no tile at all.
#include <gtest/gtest.h>

#include <vector>

#include "liveScene.h"

TEST(SpriteDraw, TileAtPositionPlusOffsetThroughTheCamera) {
    live::Scene s = live::newScene();
    live::placeCamera(s, 40, 30);
    struct Case {
        const char* what;
        int x, y, offX, offY, frame;
    } cases[] = {
        {"plain", 100, 80, 0, 0, 5},
        {"positive offsets", 100, 80, 3, 5, 17},
        {"negative offsets", 100, 80, -6, -2, 33},
        {"cut by the view's left edge", 36, 60, 0, 0, 7},
        {"cut by the view's bottom edge", 120, 146, 0, 0, 9},
    };
    for (const Case& c : cases) {
        lmqSprite* spr = live::newSprite(s.tiles8, c.x, c.y, 8, 8, c.offX, c.offY, c.frame);
        vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqSprite_draw(spr, s.ctx), LMQRV_OK); });
        live::Model want;
        want.paint(8, c.frame, c.x + c.offX - 40, c.y + c.offY - 30);
        EXPECT_EQ(live::firstDifference(got, want.pic), "") << c.what;
        lmqSprite_free(&spr);
    }
    lmq_free(&s.ctx);
}

TEST(SpriteDraw, OutsideTheCameraDrawsNoTile) {
    live::Scene s = live::newScene();
    live::placeCamera(s, 40, 30);
    // Each lies one pixel beyond an edge of the view; the one at (32, 60)
    // ends exactly on the left edge and is drawn, though nothing of it shows.
    lmqSprite* outside[] = {
        live::newSprite(s.tiles8, 31, 60, 8, 8, 0, 0, 1), live::newSprite(s.tiles8, 201, 60, 8, 8, 0, 0, 1),
        live::newSprite(s.tiles8, 100, 21, 8, 8, 0, 0, 1), live::newSprite(s.tiles8, 100, 151, 8, 8, 0, 0, 1),
        live::newSprite(s.tiles8, 100, 60, 8, 8, 200, 0, 1)};
    lmqSprite* touching = live::newSprite(s.tiles8, 32, 60, 8, 8, 0, 0, 1);
    vtest::Picture got = live::drawFrame(s, [&] {
        for (lmqSprite* spr : outside) EXPECT_EQ(lmqSprite_draw(spr, s.ctx), LMQRV_OK);
    });
    EXPECT_EQ(live::firstDifference(got, live::Model().pic), "");
    EXPECT_EQ(live::objectsInLastFrame(s), 0);
    live::drawFrame(s, [&] { EXPECT_EQ(lmqSprite_draw(touching, s.ctx), LMQRV_OK); });
    EXPECT_EQ(live::objectsInLastFrame(s), 1);
    for (lmqSprite*& spr : outside) lmqSprite_free(&spr);
    lmqSprite_free(&touching);
    lmq_free(&s.ctx);
}

// A 16-pixel tile over an 8-pixel hitbox at x = 100: offset -4 centres it,
// so mirroring keeps it at 96; offset -2 draws it at 98, mirrored at 94.
TEST(SpriteDraw, MirroredTileKeepsItsPlaceAgainstTheHitbox) {
    live::Scene s = live::newScene();
    struct Case {
        int camX, offX, flag, drawnX;
    } cases[] = {
        {0, -4, 0, 96},  {0, -4, 1, 96},  {0, -2, 0, 98},   {0, -2, 1, 94},
        {0, -2, 2, 94},  {0, -2, -1, 94}, {24, -2, 1, 70},  {24, 3, 1, 65},
        {24, 3, 0, 79},
    };
    for (const Case& c : cases) {
        live::placeCamera(s, c.camX, 0);
        lmqSprite* spr = live::newSprite(s.tiles16, 100, 40, 8, 8, c.offX, 0, 9);
        ASSERT_EQ(lmqSprite_setDirection(spr, c.flag), LMQRV_OK);
        vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqSprite_draw(spr, s.ctx), LMQRV_OK); });
        live::Model want;
        want.paint(16, 9, c.drawnX, 40, c.flag != 0);
        EXPECT_EQ(live::firstDifference(got, want.pic), "")
            << "camera " << c.camX << ", offset " << c.offX << ", flag " << c.flag;
        lmqSprite_free(&spr);
    }
    lmq_free(&s.ctx);
}

// Culling follows the mirrored tile: at x = 163 with offset -2 the plain tile
// would start past the view, the mirrored one shows its first 3 columns.
TEST(SpriteDraw, MirroredTileAtTheEdgeIsNotCulled) {
    live::Scene s = live::newScene();
    for (int flag = 0; flag <= 1; flag++) {
        lmqSprite* spr = live::newSprite(s.tiles16, 163, 40, 8, 8, -2, 0, 9);
        ASSERT_EQ(lmqSprite_setDirection(spr, flag), LMQRV_OK);
        vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqSprite_draw(spr, s.ctx), LMQRV_OK); });
        live::Model want;
        if (flag) want.paint(16, 9, 157, 40, true);
        EXPECT_EQ(live::firstDifference(got, want.pic), "") << "flag " << flag;
        EXPECT_EQ(live::objectsInLastFrame(s), flag);
        lmqSprite_free(&spr);
    }
    lmq_free(&s.ctx);
}

// The frame shown follows the animation over real update steps: a frame
// lasts while the time gathered is not above the delay (50 ms at 20 fps).
TEST(SpriteDraw, ShowsTheAnimationsCurrentFrame) {
    live::Scene s = live::newScene();
    int records[] = {3, 20, 1, 5, 9, 12};
    lmqSprite* spr = live::newSprite(s.tiles8, 60, 40, 8, 8, 0, 0, 0);
    ASSERT_EQ(lmqSprite_addAnimations(spr, records, 6), LMQRV_OK);
    ASSERT_EQ(lmqSprite_playAnimation(spr, 0), LMQRV_OK);

    int gathered = 0, index = 0;
    std::vector<int> shown;
    for (int step = 0; step < 12; step++) {
        int ms = live::updateStep(s);
        ASSERT_EQ(lmqSprite_update(spr, s.ctx), LMQRV_OK);
        for (gathered += ms; gathered > 50; gathered -= 50) index = (index + 1) % 3;
        vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqSprite_draw(spr, s.ctx), LMQRV_OK); });
        live::Model want;
        want.paint(8, records[3 + index], 60, 40);
        EXPECT_EQ(live::firstDifference(got, want.pic), "") << "step " << step + 1;
        shown.push_back(vtest::readCell(got, 60, 40).tile);
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 5, 5, 9, 9, 9, 12, 12, 12, 5, 5, 5}));

    // A fixed frame stops the animation; further steps keep it.
    ASSERT_EQ(lmqSprite_setFrame(spr, 44), LMQRV_OK);
    for (int step = 0; step < 4; step++) {
        live::updateStep(s);
        ASSERT_EQ(lmqSprite_update(spr, s.ctx), LMQRV_OK);
    }
    vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqSprite_draw(spr, s.ctx), LMQRV_OK); });
    EXPECT_EQ(vtest::readCell(got, 60, 40).tile, 44);
    lmqSprite_free(&spr);
    lmq_free(&s.ctx);
}

TEST(SpriteDraw, CodesOnTheLiveContext) {
    lmqCtx* ctx = vtest::newContext();
    char fakeSet = 0;
    lmqSprite* early = nullptr;
    ASSERT_EQ(lmqSprite_getNew(&early), LMQRV_OK);
    EXPECT_EQ(lmqSprite_draw(early, ctx), LMQRV_SPRITE_NOT_INITIALIZED);
    ASSERT_EQ(lmqSprite_init(early, 0, 0, 8, 8, reinterpret_cast<lmqSpriteset*>(&fakeSet), 0, 0, nullptr, 0),
              LMQRV_OK);
    EXPECT_EQ(lmqSprite_draw(early, ctx), LMQRV_OK) << "no camera before the window: nothing to draw";
    EXPECT_EQ(lmqSprite_draw(nullptr, ctx), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqSprite_draw(early, nullptr), LMQRV_ARGUMENTS_BAD);
    lmqSprite_free(&early);
    lmq_free(&ctx);
}

TEST(SpriteDraw, TilePastTheSpritesetIsRefused) {
    live::Scene s = live::newScene();
    lmqSprite* spr = live::newSprite(s.tiles8, 10, 10, 8, 8, 0, 0, 128);
    live::drawFrame(s, [&] { EXPECT_EQ(lmqSprite_draw(spr, s.ctx), LMQRV_INVALID_INDEX); });
    lmqSprite_free(&spr);
    lmq_free(&s.ctx);
}
