/*
 * Tile batching of the OpenGL 3 backend: region sizes, batches per texture
 * run and per full region, the ring of regions and its data offset, the
 * counters reported one frame later, and the tiles that are refused.
 */
#include <gtest/gtest.h>

#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq_int/lmqCtx.h>

#include "gl3Test.h"

namespace {

/* The data offset the sprite program will use for the next batch. */
GLint dataOffsetOf(lmqVideoGL3* pV) {
    auto getUniformiv = (PFNGLGETUNIFORMIVPROC)SDL_GL_GetProcAddress("glGetUniformiv");
    // A negative start value keeps a query that wrote nothing from passing as offset 0.
    GLint value = -1;
    getUniformiv(pV->sprProgram, (GLint)pV->sprUnfDataOffset, &value);
    return value;
}

// Both counts start at -1 because 0 is a real answer for a frame without tiles.
struct Counts {
    int batches = -1;
    int tiles = -1;
};

Counts reported(lmqVideoGL3* pV) {
    Counts c;
    EXPECT_EQ(lmqVideo_GL3_getDrawInfo(&c.batches, &c.tiles, pV), LMQRV_OK);
    return c;
}

}  // namespace

// The expected counts equal the limit divided by 3 regions and by 2, rounded down and capped at
// 8192: 40000 / 6 gives 6666, 49151 / 6 gives 8191, and 65536 / 6 would give 10922 but stops at
// the cap.
TEST(Gl3Batch, RegionSizeFollowsTheBufferTextureLimit) {
    struct {
        int limit, tiles;
    } cases[] = {{40000, 6666}, {49152, 8192}, {49151, 8191}, {1 << 27, 8192}, {65536, 8192}};
    for (const auto& c : cases) {
        int tiles = lmqVideoGL3_regionTiles(c.limit, 3);
        EXPECT_EQ(tiles, c.tiles) << c.limit;
    }
    /* 6666 records of 24 bytes in each of 3 regions */
    EXPECT_EQ(lmqVideoGL3_regionTiles(40000, 3) * 3 * LMQ_GL3_RECORD_BYTES, 479952);
}

// Draws an empty frame, then one with texture changes, and reads the counters at each begin,
// because a frame's totals become visible only once the next frame has begun.
TEST(Gl3Batch, BatchesFollowTextureRunsAndAreReportedAFrameLater) {
    lmqCtx* ctx = gl3test::newContext();
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    lmqSpriteset* pA = gl3test::loadSpriteset(ctx, "a.bmp", vtest::makeTileAtlas(), 8, 8);
    lmqSpriteset* pB = gl3test::loadSpriteset(ctx, "b.bmp", vtest::makeTileAtlas(), 8, 8);
    /* a second spriteset over texture A, with other tiles */
    lmqSpriteset* pA16 = nullptr;
    ASSERT_EQ(lmq_createSpritesetCached(&pA16, ctx, 0, 16, 16), LMQRV_OK);

    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    Counts first = reported(pV);
    EXPECT_EQ(first.batches, 0);
    EXPECT_EQ(first.tiles, 0);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK); /* a frame without tiles */

    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    Counts empty = reported(pV);
    EXPECT_EQ(empty.batches, 0);
    EXPECT_EQ(empty.tiles, 0);
    // A batch ends when the texture changes, not when the spriteset does. pA and pA16 share
    // texture 0, so the seven tiles form runs of 3, 2 and 2.
    lmqSpriteset* runs[] = {pA, pA16, pA, pB, pB, pA, pA16};
    int x = 0;
    for (lmqSpriteset* pSset : runs) {
        ASSERT_EQ(lmq_drawTile(ctx, pSset, x, 0, 1, 0), LMQRV_OK);
        x += 16;
    }
    EXPECT_EQ(lmq_drawTile(ctx, pA, 0, 40, -1, 0), LMQRV_OK); /* skipped by the context */
    /* A-runs, B-run: two batches drawn so far, the third open */
    EXPECT_EQ(pV->batchCount, 2);
    EXPECT_EQ(pV->numObjects, 2);
    EXPECT_EQ(pV->c.totalNumObjects, 7);
    // Still the totals of the empty frame before, although two batches of this one are already
    // drawn.
    Counts during = reported(pV);
    EXPECT_EQ(during.batches, 0);
    EXPECT_EQ(during.tiles, 0);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);

    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    Counts after = reported(pV);
    // Ending the frame drew the open third batch. The seven tiles leave out the skipped one with
    // index -1.
    EXPECT_EQ(after.batches, 3);
    EXPECT_EQ(after.tiles, 7);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    lmq_free(&ctx);
}

// Fills all three regions tile by tile, watching the batch count, the mapping and the data offset
// at each boundary, then draws two visible tiles from the reused first region.
TEST(Gl3Batch, FullRegionsAreDrawnAndTheRingComesBackToRegionZero) {
    lmqCtx* ctx = gl3test::newContext();
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    lmqSpriteset* pSset = gl3test::loadSpriteset(ctx, "atlas.bmp", vtest::makeTileAtlas(), 8, 8);
    const int region = pV->maxObjects;
    // The literal offsets below, 8192 and 16384, hold only for this region size, so a driver with
    // a smaller limit stops the test here.
    ASSERT_EQ(region, 8192);

    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    EXPECT_EQ(dataOffsetOf(pV), 0);
    /* tiles far off-screen fill the regions; they are neither culled nor seen */
    for (int i = 0; i < region - 1; i++) ASSERT_EQ(lmq_drawTile(ctx, pSset, 1000, 1000, 2, 0), LMQRV_OK);
    // One place is still free, so nothing is drawn yet and the region stays mapped.
    EXPECT_EQ(pV->batchCount, 0);
    EXPECT_NE(pV->pInstanceData, nullptr);
    // The tile that fills the region draws it at once, without waiting for another tile. That
    // unmaps it, empties the object count and moves the data offset on by one region.
    ASSERT_EQ(lmq_drawTile(ctx, pSset, 1000, 1000, 2, 0), LMQRV_OK);
    EXPECT_EQ(pV->batchCount, 1);
    EXPECT_EQ(pV->numObjects, 0);
    EXPECT_EQ(pV->pInstanceData, nullptr);
    EXPECT_EQ(pV->curBuffer, 1);
    EXPECT_EQ(dataOffsetOf(pV), 8192);
    // Kept to show that the next region opens under the same texture without an extra batch.
    stLMQTexture* pTex = pV->pLastTexture;

    ASSERT_EQ(lmq_drawTile(ctx, pSset, 1000, 1000, 2, 0), LMQRV_OK); /* maps region 1, same texture */
    EXPECT_NE(pV->pInstanceData, nullptr);
    EXPECT_EQ(pV->pLastTexture, pTex);
    EXPECT_EQ(pV->batchCount, 1);
    // Counts from 1 because the tile above already took the first place in region 1.
    for (int i = 1; i < region; i++) ASSERT_EQ(lmq_drawTile(ctx, pSset, 1000, 1000, 2, 0), LMQRV_OK);
    EXPECT_EQ(pV->curBuffer, 2);
    EXPECT_EQ(dataOffsetOf(pV), 16384);
    // Filling region 2 wraps the ring, so the offset goes from 16384 back to 0.
    for (int i = 0; i < region; i++) ASSERT_EQ(lmq_drawTile(ctx, pSset, 1000, 1000, 2, 0), LMQRV_OK);
    EXPECT_EQ(pV->curBuffer, 0);
    EXPECT_EQ(dataOffsetOf(pV), 0);
    EXPECT_EQ(pV->batchCount, 3);

    /* the fourth batch, in region 0 again, draws what it holds */
    ASSERT_EQ(lmq_drawTile(ctx, pSset, 40, 48, 21, 0), LMQRV_OK);
    ASSERT_EQ(lmq_drawTile(ctx, pSset, 64, 48, 22, 1), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    vtest::Picture pic = gl3test::readBackbuffer(ctx);
    vtest::Cell plain = vtest::readCell(pic, 40, 48);
    vtest::Cell mirrored = vtest::readCell(pic, 64, 48);
    EXPECT_EQ(plain.tile, 21);
    EXPECT_TRUE(plain.markLeft);
    EXPECT_EQ(mirrored.tile, 22);
    EXPECT_TRUE(mirrored.markRight);

    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    Counts c = reported(pV);
    // Three full regions and the final pair of tiles: 3 * 8192 + 2 = 24578 tiles in four batches.
    EXPECT_EQ(c.batches, 4);
    EXPECT_EQ(c.tiles, 3 * region + 2);
    // The new frame starts in region 0 even though the last one ended with a partly filled region
    // 0.
    EXPECT_EQ(pV->curBuffer, 0);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    lmq_free(&ctx);
}

TEST(Gl3Batch, RefusedTilesAreLoggedAndNotCounted) {
    lmqCtx* ctx = gl3test::newContext();
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    lmqSpriteset* pSset = gl3test::loadSpriteset(ctx, "atlas.bmp", vtest::makeTileAtlas(), 8, 8);
    // A bare spriteset with no texture loaded into it.
    lmqSpriteset* pEmpty = nullptr;
    ASSERT_EQ(lmqSpriteset_getNew(&pEmpty), LMQRV_OK);
    // The tiles go straight to the backend's table, because the context skips a negative index
    // itself and would hide the backend's own check.
    const lmqVideoFuncs& f = ctx->videoFuncs;
    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    size_t before = vtest::logTexts().size();
    EXPECT_EQ(f.lmqVideo_drawTile(nullptr, pSset, 0, 0, 0, 0), LMQRV_ARGUMENTS_BAD);
    // Without a record there is no log to write to, so this refusal adds no line, while the next
    // two add one each.
    EXPECT_EQ(vtest::logTexts().size(), before);
    EXPECT_EQ(f.lmqVideo_drawTile(pV, nullptr, 0, 0, 0, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(f.lmqVideo_drawTile(pV, pSset, 0, 0, -1, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(vtest::logTexts().size(), before + 2);
    // Only the refusal matters here, so no particular code is required.
    EXPECT_NE(f.lmqVideo_drawTile(pV, pEmpty, 0, 0, 0, 0), LMQRV_OK);
    EXPECT_EQ(pV->c.totalNumObjects, 0);
    EXPECT_EQ(pV->numObjects, 0);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    EXPECT_EQ(lmqVideo_GL3_drawBegin(nullptr), LMQRV_ARGUMENTS_BAD);
    // Created directly and not through the context's cache, so the test releases it.
    lmqSpriteset_free(&pEmpty);
    lmq_free(&ctx);
}

// The flag is a truth value, so 1, 5 and -1 must give the same picture. The calls bypass the
// context so that the backend receives these numbers unaltered.
TEST(Gl3Batch, AnyMirrorFlagMirrorsOnce) {
    lmqCtx* ctx = gl3test::newContext();
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    lmqSpriteset* pSset = gl3test::loadSpriteset(ctx, "atlas.bmp", vtest::makeTileAtlas(), 8, 8);
    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    ASSERT_EQ(ctx->videoFuncs.lmqVideo_drawTile(pV, pSset, 8, 8, 4, 1), LMQRV_OK);
    ASSERT_EQ(ctx->videoFuncs.lmqVideo_drawTile(pV, pSset, 24, 8, 4, 5), LMQRV_OK);
    ASSERT_EQ(ctx->videoFuncs.lmqVideo_drawTile(pV, pSset, 40, 8, 4, -1), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    vtest::Picture pic = gl3test::readBackbuffer(ctx);
    for (int x : {8, 24, 40}) {
        vtest::Cell cell = vtest::readCell(pic, x, 8);
        EXPECT_EQ(cell.tile, 4) << x;
        // The mark sits at the tile's top left, so after one mirroring it shows on the right only.
        EXPECT_TRUE(cell.markRight && !cell.markLeft) << x;
    }
    lmq_free(&ctx);
}

TEST(Gl3Batch, FrameLeftUnfinishedDoesNotBreakTheNextOne) {
    lmqCtx* ctx = gl3test::newContext();
    lmqSpriteset* pSset = gl3test::loadSpriteset(ctx, "atlas.bmp", vtest::makeTileAtlas(), 8, 8);
    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    ASSERT_EQ(lmq_drawTile(ctx, pSset, 0, 0, 1, 0), LMQRV_OK); /* its region stays mapped */
    // Begins again with no end in between. The backend must drop the mapped region and its one
    // tile, or that tile would turn up in this frame.
    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    ASSERT_EQ(lmq_drawTile(ctx, pSset, 16, 16, 3, 0), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    vtest::Picture pic = gl3test::readBackbuffer(ctx);
    EXPECT_EQ(vtest::readCell(pic, 16, 16).tile, 3);
    EXPECT_EQ(vtest::readCell(pic, 0, 0).tile, -1); /* the abandoned frame was cleared */
    lmq_free(&ctx);
}
