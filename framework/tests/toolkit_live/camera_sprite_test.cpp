// The camera's sprite test: the drawn tile (position plus offset, the size
// of a tile of the sprite's spriteset, mirrored about the hitbox for a
// mirrored sprite) against the view, edges that only touch counting as inside; its codes in check order; and the context call,
// which logs its own guards but hands the answer on unlogged.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <Lumaq/lmqError.h>

#include "liveScene.h"

namespace {

// Tables of positions and expected codes are run against the camera's sprite test, first directly
// with cameras filled in by hand, then through the context call. The direct tests use the live
// scene only for its spritesets, so each view is set by viewAt() and not by the context's camera.
// The context tests also compare the log, either by counting assert lines or by checking that its
// length did not change. Sprites are freed before the context they were made beside.
lmqCamera viewAt(int x, int y) {
    // Zeroes every field not set below.
    lmqCamera cam{};
    cam.viewWidth = cam.worldWidth = cam.deadWidth = 160;
    cam.viewHeight = cam.worldHeight = cam.deadHeight = 120;
    cam.x = x;
    cam.y = y;
    return cam;
}

// Rebuilds the exact log text of a failed assert, so a count compares whole messages. The code is
// also the index into lmqError_dict and must lie within it.
std::string assertLine(lmqRV code) {
    return "Assert failed with code " + std::to_string((int)code) + " (\"" + lmqError_dict[(int)code] + "\")";
}

}  // namespace

// Each edge is tested as a pair: the last position that touches and the next one that does not.
// With 8-pixel tiles, x -8 ends at 0 and counts, x -9 ends at -1 and does not. The 32-pixel hitbox
// at x -20 stays outside because only the tile's 8 pixels reach right, to -12.
TEST(CameraSpriteTest, DrawnTileAgainstTheView) {
    live::Scene s = live::newScene();
    struct Case {
        const char* what;
        int tile;  // 8 or 16
        int camX, camY;
        int x, y, w, h, offX, offY;
        // The answer is itself a return code, so it is compared as LMQRV_TRUE or LMQRV_FALSE and
        // not as a bool.
        lmqRV inside;
    } cases[] = {
        {"ends exactly at the left edge", 8, 0, 0, -8, 50, 8, 8, 0, 0, LMQRV_TRUE},
        {"one past the left edge", 8, 0, 0, -9, 50, 8, 8, 0, 0, LMQRV_FALSE},
        {"starts exactly at the right edge", 8, 0, 0, 160, 50, 8, 8, 0, 0, LMQRV_TRUE},
        {"one past the right edge", 8, 0, 0, 161, 50, 8, 8, 0, 0, LMQRV_FALSE},
        {"ends exactly at the top edge", 8, 0, 0, 50, -8, 8, 8, 0, 0, LMQRV_TRUE},
        {"one past the top edge", 8, 0, 0, 50, -9, 8, 8, 0, 0, LMQRV_FALSE},
        {"starts exactly at the bottom edge", 8, 0, 0, 50, 120, 8, 8, 0, 0, LMQRV_TRUE},
        {"one past the bottom edge", 8, 0, 0, 50, 121, 8, 8, 0, 0, LMQRV_FALSE},
        {"a 16-pixel tile reaches further left", 16, 0, 0, -16, 50, 8, 8, 0, 0, LMQRV_TRUE},
        {"the same spot with 8-pixel tiles", 8, 0, 0, -16, 50, 8, 8, 0, 0, LMQRV_FALSE},
        {"16-pixel tile one past", 16, 0, 0, 50, -17, 8, 8, 0, 0, LMQRV_FALSE},
        {"a large hitbox does not count", 8, 0, 0, -20, 50, 32, 32, 0, 0, LMQRV_FALSE},
        {"offset brings the tile to the edge", 8, 0, 0, -20, 50, 8, 8, 12, 0, LMQRV_TRUE},
        {"offset one short", 8, 0, 0, -20, 50, 8, 8, 11, 0, LMQRV_FALSE},
        {"negative offset brings it back in", 8, 0, 0, 50, 130, 8, 8, 0, -10, LMQRV_TRUE},
        {"negative offset one short", 8, 0, 0, 50, 130, 8, 8, 0, -9, LMQRV_FALSE},
        {"moved camera, left edge", 8, 100, 50, 92, 60, 8, 8, 0, 0, LMQRV_TRUE},
        {"moved camera, past left", 8, 100, 50, 91, 60, 8, 8, 0, 0, LMQRV_FALSE},
        {"moved camera, right edge", 8, 100, 50, 260, 60, 8, 8, 0, 0, LMQRV_TRUE},
        {"moved camera, past right", 8, 100, 50, 261, 60, 8, 8, 0, 0, LMQRV_FALSE},
        {"moved camera, top edge", 8, 100, 50, 120, 42, 8, 8, 0, 0, LMQRV_TRUE},
        {"moved camera, past bottom", 8, 100, 50, 120, 171, 8, 8, 0, 0, LMQRV_FALSE},
        {"moved camera, screen origin is outside", 8, 100, 50, 0, 0, 8, 8, 0, 0, LMQRV_FALSE},
        {"sums past INT_MAX", 8, 0, 0, INT_MAX, INT_MAX, 8, 8, INT_MAX, INT_MAX, LMQRV_FALSE},
        {"sums past INT_MIN", 8, 0, 0, INT_MIN, INT_MIN, 8, 8, INT_MIN, INT_MIN, LMQRV_FALSE},
        {"huge position pulled back by the offset", 8, 0, 0, INT_MAX, 50, 8, 8, INT_MIN, 0, LMQRV_TRUE},
    };
    // The extreme rows catch sums done in 32 bits: INT_MAX twice would wrap to -2 and INT_MIN
    // twice to 0, both of which look inside. INT_MAX plus INT_MIN is -1, so that tile covers the
    // left edge and is inside.
    for (const Case& c : cases) {
        lmqCamera cam = viewAt(c.camX, c.camY);
        // Any tile value other than 8 selects the 16-pixel set.
        lmqSprite* spr = live::newSprite(c.tile == 8 ? s.tiles8 : s.tiles16, c.x, c.y, c.w, c.h, c.offX, c.offY);
        EXPECT_EQ(lmqCamera_isSpriteInside(&cam, spr), c.inside) << c.what;
        lmqSprite_free(&spr);
    }
    lmq_free(&s.ctx);
}

// A 16-pixel tile over an 8-pixel hitbox with offset -2 is drawn at x - 2,
// mirrored at x - 6: the view judges the tile where it is drawn.
TEST(CameraSpriteTest, MirroredTileJudgedWhereItIsDrawn) {
    // Mirroring puts the tile at x + hitbox width - tile width - offset. For x 163 and offset -2
    // that is 163 + 8 - 16 + 2 = 157, leaving columns 157 to 159 in view. With offset -4 both ways
    // give x - 4, so 165 lands on 161 and is outside either way.
    live::Scene s = live::newScene();
    struct Case {
        const char* what;
        // Passed to lmqSprite_setDirection as is; the -1 row shows that the flag is not limited to
        // 0 and 1.
        int x, offX, flag;
        lmqRV inside;
    } cases[] = {
        {"plain tile one past the right edge", 163, -2, 0, LMQRV_FALSE},
        {"mirrored, the same sprite shows 3 columns", 163, -2, 1, LMQRV_TRUE},
        {"mirrored, touching the right edge", 166, -2, 1, LMQRV_TRUE},
        {"mirrored, one past the right edge", 167, -2, 1, LMQRV_FALSE},
        {"plain tile still reaches into the view", -11, -2, 0, LMQRV_TRUE},
        {"mirrored, it has left on the left", -11, -2, 1, LMQRV_FALSE},
        {"mirrored, touching the left edge", -10, -2, 1, LMQRV_TRUE},
        {"any nonzero flag mirrors", 163, -2, -1, LMQRV_TRUE},
        {"a centred tile is the same both ways", 165, -4, 1, LMQRV_FALSE},
        {"mirrored sums past the int range", INT_MAX, INT_MIN, 1, LMQRV_FALSE},
    };
    lmqCamera cam = viewAt(0, 0);
    // In the INT_MAX row the mirrored position is 4294967287, which 32-bit arithmetic would wrap
    // to -9, and a 16-pixel tile there would seem to be in view.
    for (const Case& c : cases) {
        lmqSprite* spr = live::newSprite(s.tiles16, c.x, 50, 8, 8, c.offX, 0);
        ASSERT_EQ(lmqSprite_setDirection(spr, c.flag), LMQRV_OK);
        EXPECT_EQ(lmqCamera_isSpriteInside(&cam, spr), c.inside) << c.what;
        lmqSprite_free(&spr);
    }
    lmq_free(&s.ctx);
}

// Rows with two faults at once fix which check wins: arguments first, then the camera, then the
// sprite's object, then its spriteset.
TEST(CameraSpriteTest, CodesInCheckOrder) {
    live::Scene s = live::newScene();
    lmqCamera cam = viewAt(0, 0);
    // All sizes are zero, which the camera test reports as not initialised.
    lmqCamera bare{};
    lmqSprite* ready = live::newSprite(s.tiles8, 0, 0, 8, 8, 0, 0);
    lmqSprite* noObject = nullptr;
    // Created but never given to lmqSprite_init, so it has no object behind it.
    ASSERT_EQ(lmqSprite_getNew(&noObject), LMQRV_OK);
    lmqSpriteset* emptySet = nullptr;
    ASSERT_EQ(lmqSpriteset_getNew(&emptySet), LMQRV_OK);
    // The sprite itself is complete; only the set it points to has no tiles, so the check gets
    // past the sprite and fails at the tile size.
    lmqSprite* onEmptySet = live::newSprite(emptySet, 0, 0, 8, 8, 0, 0);

    struct Case {
        const char* what;
        lmqCamera* cam;
        lmqSprite* spr;
        lmqRV rv;
    } cases[] = {
        {"no camera", nullptr, ready, LMQRV_ARGUMENTS_BAD},
        {"no sprite", &cam, nullptr, LMQRV_ARGUMENTS_BAD},
        {"no sprite before an uninitialised camera", &bare, nullptr, LMQRV_ARGUMENTS_BAD},
        {"uninitialised camera before the sprite's own code", &bare, noObject, LMQRV_CAMERA_NOT_INITIALIZED},
        {"sprite without an object", &cam, noObject, LMQRV_SPRITE_NOT_INITIALIZED},
        {"spriteset without tiles", &cam, onEmptySet, LMQRV_SPRITESET_NOT_INITIALIZED},
        {"a ready sprite", &cam, ready, LMQRV_TRUE},
    };
    for (const Case& c : cases) EXPECT_EQ(lmqCamera_isSpriteInside(c.cam, c.spr), c.rv) << c.what;

    lmqSprite_free(&ready);
    lmqSprite_free(&noObject);
    // Freed before emptySet, which it still points to.
    lmqSprite_free(&onEmptySet);
    lmqSpriteset_free(&emptySet);
    lmq_free(&s.ctx);
}

// Walks the context call's guards in turn, with one context only created and one set up but still
// without a camera.
TEST(CameraSpriteContext, GuardsAreLoggedTheAnswerIsNot) {
    lmqCtx* bare = nullptr;
    ASSERT_EQ(lmq_getNew(&bare), LMQRV_OK);
    lmqCtx* ctx = vtest::newContext();
    char fakeSet = 0;  // never read: the camera check comes first
    lmqSprite* spr = nullptr;
    ASSERT_EQ(lmqSprite_getNew(&spr), LMQRV_OK);
    // The address only has to be non-null; the sprite needs a spriteset pointer to be set up
    // without opening a window for real tiles.
    ASSERT_EQ(lmqSprite_init(spr, 0, 0, 8, 8, reinterpret_cast<lmqSpriteset*>(&fakeSet), 0, 0, nullptr, 0),
              LMQRV_OK);

    EXPECT_EQ(lmq_isSpriteInsideCamera(nullptr, spr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_isSpriteInsideCamera(bare, spr), LMQRV_NOT_INITIALIZED);
    EXPECT_EQ(lmq_isSpriteInsideCamera(ctx, nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmq_isSpriteInsideCamera(ctx, spr), LMQRV_CAMERA_NOT_INITIALIZED) << "before the window";
    // Taken after all four calls, so the counts below cover them together.
    std::vector<std::string> log = vtest::logTexts();
    // Two calls return this code, but only the one with a working context and a null sprite leaves
    // a line; the null context has no log entry.
    EXPECT_EQ(vtest::countLines(log, assertLine(LMQRV_ARGUMENTS_BAD)), 1) << "the context guards are silent";
    EXPECT_EQ(vtest::countLines(log, assertLine(LMQRV_CAMERA_NOT_INITIALIZED)), 1);
    lmqSprite_free(&spr);
    lmq_free(&bare);
    lmq_free(&ctx);
}

TEST(CameraSpriteContext, AnswersAndSpriteCodesPassUnlogged) {
    live::Scene s = live::newScene();
    live::placeCamera(s, 100, 50);
    // With the camera at x 100, this tile ends at 92 + 8 = 100 and touches the view; the next one
    // ends at 99 and misses it.
    lmqSprite* in = live::newSprite(s.tiles8, 92, 60, 8, 8, 0, 0);
    lmqSprite* out = live::newSprite(s.tiles8, 91, 60, 8, 8, 0, 0);
    lmqSprite* noObject = nullptr;
    ASSERT_EQ(lmqSprite_getNew(&noObject), LMQRV_OK);
    // Measured after the setup, so lines logged while building the scene do not count.
    size_t before = vtest::logTexts().size();

    EXPECT_EQ(lmq_isSpriteInsideCamera(s.ctx, in), LMQRV_TRUE);
    EXPECT_EQ(lmq_isSpriteInsideCamera(s.ctx, out), LMQRV_FALSE);
    // Unlike a missing camera, a code that comes from the sprite is returned without an assert
    // line.
    EXPECT_EQ(lmq_isSpriteInsideCamera(s.ctx, noObject), LMQRV_SPRITE_NOT_INITIALIZED);
    std::vector<std::string> log = vtest::logTexts();
    // On failure the last log line is shown; the empty check is needed because back() on an empty
    // vector is undefined.
    EXPECT_EQ(log.size(), before) << (log.empty() ? std::string() : log.back());

    lmqSprite_free(&in);
    lmqSprite_free(&out);
    lmqSprite_free(&noObject);
    lmq_free(&s.ctx);
}
