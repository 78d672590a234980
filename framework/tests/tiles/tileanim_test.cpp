/*
 * Tile animations and tilemap drawing against a stand-in for the context
 * services (step length, camera, tile size and a recorder of drawn tiles),
 * and one map drawn on a live backbuffer.
 */
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqTilemap.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq_int/lmqTilemap_int.h>

#include <gtest/gtest.h>

#include <vector>

#include "videoTest.h"

namespace {

// One call to the fake draw service, exactly as its arguments came in; the tests compare these
// records instead of pixels.
struct Drawn {
    int x, y, tile, flipped;
};

// Answers the fakes below hand out, which a test changes between calls to move the camera or
// lengthen the step. With the defaults the view is 160 / 8 = 20 columns by 120 / 8 = 15 rows, the
// numbers behind the expected window sizes further down.
struct Services {
    int stepMs = 100;
    int camX = 0, camY = 0, camW = 160, camH = 120;
    int tileW = 8, tileH = 8;
    // Counts the requests for the step length, so that a test can show an update made none.
    int timeAsked = 0;
    std::vector<Drawn> draws;
};

// The fakes have fixed signatures and leave their context argument unused, so they reach the
// running test's values through this pointer. It is set in SetUp and null again after TearDown; a
// fake called outside that span would dereference null.
Services* g = nullptr;

lmqRV fakeElapsed(int* p, lmqCtx*) {
    g->timeAsked++;
    *p = g->stepMs;
    return LMQRV_OK;
}
lmqRV fakeCamPos(int* x, int* y, lmqCtx*) {
    *x = g->camX;
    *y = g->camY;
    return LMQRV_OK;
}
lmqRV fakeCamDim(int* w, int* h, lmqCtx*) {
    *w = g->camW;
    *h = g->camH;
    return LMQRV_OK;
}
lmqRV fakeTileSize(int* w, int* h, lmqSpriteset*) {
    *w = g->tileW;
    *h = g->tileH;
    return LMQRV_OK;
}
// The call is recorded before the tile is judged, so an empty cell (-1) shows up in draws although
// it is answered with an error. The draw tests rely on this to see that one refused tile does not
// stop the rest of the map.
lmqRV fakeDraw(lmqCtx*, lmqSpriteset*, int x, int y, int tile, int flipped) {
    g->draws.push_back({x, y, tile, flipped});
    return tile < 0 ? LMQRV_ARGUMENTS_BAD : LMQRV_OK;
}

// Gives each test a fresh map, its own set of answers and an environment made up of the fakes. The
// map stays uninitialized until grid() is called, which some tests use to check the refusals.
struct TileAnim : ::testing::Test {
    Services services;
    lmqSpriteset sset = {};
    lmqTilemap* map = nullptr;
    lmqToolkitEnv env = {};
    void SetUp() override {
        g = &services;
        sset.tileWidth = 8;
        sset.tileHeight = 8;
        env.pCtx = (lmqCtx*)&services; /* passed on, never read */
        env.getElapsedTime = fakeElapsed;
        env.getCameraPosition = fakeCamPos;
        env.getCameraDimensions = fakeCamDim;
        env.spritesetGetDimension = fakeTileSize;
        env.drawTile = fakeDraw;
        ASSERT_EQ(LMQRV_OK, lmqTilemap_getNew(&map));
    }
    void TearDown() override {
        if (map) lmqTilemap_free(&map);
        g = nullptr;
    }
    // Init has to come first, because a map without a spriteset refuses a load; its 1 x 1 size is
    // only a start, as the load brings the real one. A failed ASSERT leaves this helper but not
    // the calling test.
    void grid(int w, int h, std::vector<int> tiles) {
        ASSERT_EQ(LMQRV_OK, lmqTilemap_init(map, &sset, 1, 1, -1));
        ASSERT_EQ(LMQRV_OK, lmqTilemap_load(map, tiles.data(), (int)tiles.size(), w, h));
    }
    // Runs the updates and notes the tile in cell 0 after each one. The map keeps its state
    // between calls, so a second call goes on where the first one stopped. Other cells have to be
    // checked by the test itself.
    std::vector<int> afterSteps(int steps) {
        std::vector<int> seen;
        for (int i = 0; i < steps; i++) {
            EXPECT_EQ(LMQRV_OK, lmqTilemap_updateWith(map, &env));
            seen.push_back(map->pData[0]);
        }
        return seen;
    }
};

TEST_F(TileAnim, ChainWithoutLoopEndsOnItsLastFrame) {
    grid(2, 1, {1, 7});
    int frames[] = {1, 2, 3};
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addAnimation(map, frames, 3, 10, 0));
    // Without a loop three frames make two steps, 1 to 2 and 2 to 3; nothing leads on from 3.
    ASSERT_EQ(2u, map->pTAnimInfos.used);
    // The rate is given in frames per second and stored as milliseconds per step: 1000 / 10 = 100,
    // which equals the default update step, so each update moves the chain by one frame.
    EXPECT_EQ(100, map->pTAnimInfos.arr[0]->delay);
    ASSERT_EQ(LMQRV_OK, lmqTilemap_recacheAnimations(map));
    EXPECT_EQ((std::vector<int>{2, 3, 3, 3}), afterSteps(4));
    // An index of -1 marks an animation that has come to its end; its entry stays in the list.
    EXPECT_EQ(-1, map->pTAnims.arr[0]->index);
    EXPECT_EQ(7, map->pData[1]) << "a cell without a step is not animated";
}

// The loop flag adds a third step, 3 back to 1, so four updates of 100 ms show 2, 3, 1, 2.
TEST_F(TileAnim, LoopingChainCyclesAndCarriesLeftoverTime) {
    grid(1, 1, {1});
    int frames[] = {1, 2, 3};
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addAnimation(map, frames, 3, 10, 1));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_recacheAnimations(map));
    EXPECT_EQ((std::vector<int>{2, 3, 1, 2}), afterSteps(4));

    // Only the first entry of frames is loaded, which puts tile 1 back into the cell. The steps
    // added above are still there, so recaching is enough to start the chain afresh.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_load(map, frames, 1, 1, 1));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_recacheAnimations(map));
    // 250 ms cover 1 to 2 (100 ms) and 2 to 3 (100 ms). The other 50 ms are taken off the third
    // step, whose running delay drops from 100 to 50. The delay in pTAnims is this countdown, the
    // one in pTAnimInfos the full length.
    services.stepMs = 250;
    EXPECT_EQ((std::vector<int>{3}), afterSteps(1)) << "two steps pass in one update";
    EXPECT_EQ(50, map->pTAnims.arr[0]->delay) << "and 50 ms are left of the third";
}

// A running animation begins at the step whose first tile is the one in the cell. Tile 2 therefore
// goes straight to 3 and stays there, without passing through frame 1.
TEST_F(TileAnim, CellInTheMiddleOfAChainStartsThere) {
    grid(1, 1, {2});
    int frames[] = {1, 2, 3};
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addAnimation(map, frames, 3, 10, 0));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_recacheAnimations(map));
    EXPECT_EQ((std::vector<int>{3, 3}), afterSteps(2));
}

TEST_F(TileAnim, StepArguments) {
    grid(1, 1, {0});
    int frames[] = {1, 2};
    int same[] = {4, 4};
    // A single frame gives no step, and a rate of 0 has no delay.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addAnimation(map, frames, 1, 10, 0));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addAnimation(map, frames, 2, 0, 0));
    // In whole milliseconds 1000 / 1001 is 0, and a step has to last at least 1 ms. That makes
    // 1000 the highest rate that can work.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addAnimation(map, frames, 2, 1001, 0));
    // A step from a tile to itself is refused.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addAnimation(map, same, 2, 10, 0));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addTileAnimation(map, -1, 1, 2));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addTileAnimation(map, 1, 0, 2));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addTileAnimation(map, 1, 1, -2));
    // None of the refused calls may leave a step behind, not even a partial chain.
    EXPECT_EQ(0u, map->pTAnimInfos.used);
    EXPECT_EQ(LMQRV_OK, lmqTilemap_addAnimation(map, frames, 2, 3, 0));
    // The division drops the remainder: 1000 / 3 gives 333.
    EXPECT_EQ(333, map->pTAnimInfos.arr[0]->delay);
}

TEST_F(TileAnim, RecordsOfFrameAnimations) {
    grid(1, 1, {0});
    // A record is a header of three values (frame count, rate, loop flag) followed by the frames,
    // here 3 + 22 = 25 values.
    std::vector<int> rec = {22, 10, 0};
    for (int i = 0; i < 22; i++) rec.push_back(10 + i);
    ASSERT_EQ(25u, rec.size());
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addAnimations(map, rec.data(), 25));
    EXPECT_EQ(21u, map->pTAnimInfos.used);
    rec[2] = 1;
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addAnimations(map, rec.data(), 25));
    // The looping record adds 22 steps to the 21 already stored. Steps from the same tiles are
    // appended again, not merged.
    EXPECT_EQ(43u, map->pTAnimInfos.used);

    // Two records back to back: 2 frames without a loop give 1 step, 3 frames with a loop give 3.
    std::vector<int> two = {2, 10, 0, 1, 2, 3, 5, 1, 5, 6, 7};
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addAnimations(map, two.data(), (int)two.size()));
    EXPECT_EQ(43u + 1 + 3, map->pTAnimInfos.used);
}

TEST_F(TileAnim, RecordAnnouncingMoreFramesThanGivenIsRefused) {
    grid(1, 1, {0});
    // The first record is complete with five values; the second announces 9 frames and brings one.
    std::vector<int> shortRec = {2, 10, 0, 1, 2, 9, 10, 0, 5};
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addAnimations(map, shortRec.data(), (int)shortRec.size()));
    EXPECT_EQ(1u, map->pTAnimInfos.used) << "the whole first record stays";
    // After the first record a single value is left, too little for another header.
    std::vector<int> cutHeader = {2, 10, 0, 1, 2, 3};
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addAnimations(map, cutHeader.data(), (int)cutHeader.size()));
    // Taken at its word, a count of -3 plus the 3 header values would make a record of length 0,
    // on which a walk over the array could never advance.
    std::vector<int> negative = {-3, 10, 0, 1, 2};
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addAnimations(map, negative.data(), 5));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addAnimations(map, negative.data(), 4));
}

TEST_F(TileAnim, RecacheAndUpdateChecks) {
    EXPECT_EQ(LMQRV_TILEMAP_NOT_INITIALIZED, lmqTilemap_recacheAnimations(map));
    EXPECT_EQ(LMQRV_TILEMAP_NOT_INITIALIZED, lmqTilemap_updateWith(map, &env));
    grid(1, 1, {1});
    // Recaching without any step is reported as an error, whereas updating such a map is a plain
    // success with nothing to do.
    EXPECT_EQ(LMQRV_TILEMAP_NO_TILEANIM, lmqTilemap_recacheAnimations(map));
    EXPECT_EQ(LMQRV_OK, lmqTilemap_updateWith(map, &env));
    EXPECT_EQ(0, services.timeAsked) << "nothing running: the step is not asked";
    int frames[] = {1, 2};
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addAnimation(map, frames, 2, 10, 1));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_recacheAnimations(map));
    // The second init comes while an animation is running, since the point is what it drops and
    // what it keeps.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_init(map, &sset, 1, 1, 1));
    EXPECT_EQ(0u, map->pTAnims.used) << "init discards the running animations";
    EXPECT_EQ(2u, map->pTAnimInfos.used) << "and keeps the steps";
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_update(map, nullptr));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_update(nullptr, (lmqCtx*)&services));
}

// One placement of map and camera with the result expected on the x axis: the map column of the
// first tile drawn, its screen position and the number of columns.
struct DrawCase {
    const char* name;
    int mapX, camX;
    int firstColumn, screenX, columns;
};

TEST_F(TileAnim, DrawsTheVisibleWindow) {
    // The window is 160 / 8 + 2 = 22 columns wide, so cells cut by either edge are covered. For
    // the map at -12 one whole column is hidden (12 / 8 = 1) and column 1 starts at -12 + 8 = -4.
    // With the camera at 200 the first column is 200 / 8 = 25, and only 30 - 25 = 5 remain.
    const DrawCase cases[] = {
        {"map at the camera", 0, 0, 0, 0, 22},
        {"map left of the camera", -12, 0, 1, -4, 22},
        {"map right of the camera", 10, 5, 0, 5, 22},
        {"camera near the right edge", 0, 200, 25, 0, 5},
    };
    std::vector<int> tiles(30 * 20);
    // Each cell holds its own index, so a recorded tile tells its row and column: row * 30 +
    // column.
    for (int i = 0; i < 600; i++) tiles[i] = i;
    grid(30, 20, tiles);
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Records pile up over the cases unless they are emptied here.
        services.draws.clear();
        services.camX = c.camX;
        lmqTilemap_setPosition(map, c.mapX, 0);
        ASSERT_EQ(LMQRV_OK, lmqTilemap_drawWith(map, &env));
        // Downwards the window has 120 / 8 + 2 = 17 rows, fewer than the map's 20.
        ASSERT_EQ((size_t)c.columns * 17, services.draws.size());
        const Drawn& first = services.draws.front();
        EXPECT_EQ(c.screenX, first.x);
        EXPECT_EQ(0, first.y);
        EXPECT_EQ(c.firstColumn, first.tile);
        const Drawn& last = services.draws.back();
        // Drawing runs row by row, so the last record is the bottom right cell. In the first case
        // it is tile 16 * 30 + 0 + 22 - 1 = 501 at x = 21 * 8 = 168, already past the 160 pixel
        // view.
        EXPECT_EQ(16 * 30 + c.firstColumn + c.columns - 1, last.tile);
        EXPECT_EQ(c.screenX + (c.columns - 1) * 8, last.x);
        EXPECT_EQ(16 * 8, last.y);
        for (const Drawn& d : services.draws) EXPECT_EQ(0, d.flipped);
    }
}

/* A map smaller than the view draws its own cells only: two more columns
   would be the next row's cells, and past the last row outside the map. */
TEST_F(TileAnim, SmallMapDrawsOnlyItsCells) {
    grid(3, 2, {0, 1, 2, 3, -1, 5});
    // The fake answers the -1 cell with an error, yet the draw as a whole has to succeed.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_drawWith(map, &env));
    std::vector<int> drawn;
    for (const Drawn& d : services.draws) drawn.push_back(d.tile);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, -1, 5}), drawn) << "an empty cell is passed on and skipped";
    EXPECT_EQ(16, services.draws.back().x);
    EXPECT_EQ(8, services.draws.back().y);
}

TEST_F(TileAnim, MapOutsideTheViewDrawsNothing) {
    // The map is 4 * 8 = 32 pixels wide and high, so at y = -32 its lower edge just touches the
    // view without a pixel inside.
    grid(4, 4, std::vector<int>(16, 1));
    lmqTilemap_setPosition(map, -100, 0);
    EXPECT_EQ(LMQRV_OK, lmqTilemap_drawWith(map, &env));
    lmqTilemap_setPosition(map, 0, -40);
    EXPECT_EQ(LMQRV_OK, lmqTilemap_drawWith(map, &env));
    lmqTilemap_setPosition(map, 0, -32);
    EXPECT_EQ(LMQRV_OK, lmqTilemap_drawWith(map, &env));
    EXPECT_TRUE(services.draws.empty());
    lmqTilemap_setPosition(map, 0, -31);
    EXPECT_EQ(LMQRV_OK, lmqTilemap_drawWith(map, &env));
    EXPECT_EQ(4u, services.draws.size()) << "one pixel of the last row shows";
    // The last row starts 3 * 8 = 24 pixels below the map's top: -31 + 24 = -7.
    EXPECT_EQ(-7, services.draws[0].y);
}

TEST_F(TileAnim, DrawChecks) {
    EXPECT_EQ(LMQRV_TILEMAP_NOT_INITIALIZED, lmqTilemap_drawWith(map, &env));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_drawWith(nullptr, &env));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_draw(map, nullptr));
}

/* The exported calls on a live window: the map lands on the backbuffer at
   world minus camera position, and an update advances it by the context's
   fixed step. */
TEST(TilemapLive, DrawsOnTheBackbufferAndAnimatesByTheFixedStep) {
    lmqCtx* ctx = vtest::newWindowContext();
    ASSERT_NE(nullptr, ctx);
    vtest::writeAsset("atlas.bmp", vtest::makeTileAtlas());
    std::string name = vtest::asset("atlas.bmp");
    int tex = -1;
    ASSERT_EQ(LMQRV_OK, lmq_loadTexture(&tex, ctx, name.c_str(), (int)name.size(), 0xff00ff));
    lmqSpriteset* sset = nullptr;
    ASSERT_EQ(LMQRV_OK, lmq_createSpritesetCached(&sset, ctx, tex, 8, 8));
    lmqTilemap* map = nullptr;
    ASSERT_EQ(LMQRV_OK, lmqTilemap_getNew(&map));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_init(map, sset, 1, 1, -1));
    int tiles[] = {3, 4, 5, -1, 7, 8};
    ASSERT_EQ(LMQRV_OK, lmqTilemap_load(map, tiles, 6, 3, 2));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_setPosition(map, 16, 8));
    // The two steps form a cycle, but the way back from 9 takes 100000 ms, so one update cannot
    // return to tile 3.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileAnimation(map, 3, 1, 9));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileAnimation(map, 9, 100000, 3));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_recacheAnimations(map));
    ASSERT_EQ(LMQRV_OK, lmq_setStateFrameRate(ctx, 60, 60));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_update(map, ctx));
    int* data = nullptr;
    ASSERT_EQ(LMQRV_OK, lmqTilemap_getData(&data, map));
    EXPECT_EQ(9, data[0]) << "a 1 ms step is over after one update";

    ASSERT_EQ(LMQRV_OK, lmq_drawBegin(ctx));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_draw(map, ctx));
    vtest::Picture pic = vtest::readBackbuffer(ctx);
    // Map column 0 is at x = 16, where the animated tile has to appear with its new number. The
    // empty cell at (16, 16) leaves the background, read as -1.
    EXPECT_EQ(9, vtest::readCell(pic, 16, 8).tile);
    EXPECT_EQ(4, vtest::readCell(pic, 24, 8).tile);
    EXPECT_EQ(5, vtest::readCell(pic, 32, 8).tile);
    EXPECT_EQ(-1, vtest::readCell(pic, 16, 16).tile);
    EXPECT_EQ(8, vtest::readCell(pic, 32, 16).tile);
    EXPECT_EQ(-1, vtest::readCell(pic, 40, 8).tile) << "nothing beyond the map's last column";
    ASSERT_EQ(LMQRV_OK, lmq_drawEnd(ctx));
    // The map goes first, as it refers to a spriteset created from this context.
    lmqTilemap_free(&map);
    lmq_free(&ctx);
}

}  // namespace
