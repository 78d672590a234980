// Quadtree debug outlines on a live window: node outlines in palette entry 0
// and each object's box in the entry of its type, read from the backbuffer.
#include <gtest/gtest.h>

#include <vector>

#include <Lumaq/lmqObject.h>
#include <Lumaq/lmqQuadtree.h>
#include <Lumaq/lmqSprite.h>
#include <Lumaq/lumaq.h>

#include "videoTest.h"

namespace {

// Fills a single-leaf quadtree with four objects and two sprites, draws its outlines twice into a
// window and compares single pixels with the expected colours. The first pass hands over no
// palette, the second one built by the test, so the same boxes show both the default colours and
// the index arithmetic behind them. Drawing is bracketed by lmq_drawBegin and lmq_drawEnd, and the
// picture is read back after that.
lmqObject* newBox(int x, int y, int type) {
    lmqObject* o = nullptr;
    EXPECT_EQ(lmqObject_getNew(&o), LMQRV_OK);
    EXPECT_EQ(lmqObject_init(o, x, y, 10, 10, nullptr, type), LMQRV_OK);
    return o;
}

}  // namespace

TEST(QuadtreeDraw, OutlinesTakeThePaletteEntryOfTheirType) {
    lmqCtx* ctx = vtest::newWindowContext();
    lmqQuadtreeRoot* qt = nullptr;
    ASSERT_EQ(lmqQuadtree_getNew(&qt), LMQRV_OK);
    // With a maximum depth of 1 the root stays a leaf, and its limit of 8 holds all six boxes, so
    // the node outline is just the world's border.
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 1, 8), LMQRV_OK);

    std::vector<lmqObject*> objs = {newBox(20, 20, 37), newBox(40, 20, 0), newBox(60, 20, -3), newBox(80, 20, 9)};
    for (lmqObject* o : objs) ASSERT_EQ(lmqQuadtree_populateObject(qt, o), LMQRV_OK);
    lmqSprite* plain = nullptr;
    lmqSprite* typed = nullptr;
    ASSERT_EQ(lmqSprite_getNew(&plain), LMQRV_OK);
    ASSERT_EQ(lmqSprite_getNew(&typed), LMQRV_OK);
    int dummy = 0;
    auto* sset = reinterpret_cast<lmqSpriteset*>(&dummy);
    ASSERT_EQ(lmqSprite_init(plain, 20, 60, 10, 10, sset, 0, 0, nullptr, 0), LMQRV_OK);
    ASSERT_EQ(lmqSprite_init(typed, 40, 60, 10, 10, sset, 0, 0, nullptr, 7), LMQRV_OK);
    ASSERT_EQ(lmqQuadtree_populateSprite(qt, plain), LMQRV_OK);
    ASSERT_EQ(lmqQuadtree_populateSprite(qt, typed), LMQRV_OK);

    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    ASSERT_EQ(lmqQuadtree_drawBounds(qt, ctx, nullptr), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    vtest::Picture pic = vtest::readBackbuffer(ctx);
    // The points are top left corners except for the last one: a 10 pixel box at 40, 60 ends at 40
    // + 10 - 1 = 49 and 60 + 10 - 1 = 69.
    struct Want {
        const char* what;
        int x, y;
        vtest::Rgb rgb;
    } wants[] = {
        {"node outline", 0, 0, {153, 229, 80}},
        {"type 37 wraps to 5", 20, 20, {215, 123, 186}},
        {"type 0 is a plain object", 40, 20, {172, 50, 50}},
        {"negative types stay in the palette", 60, 20, {85, 74, 0}},
        {"type 9", 80, 20, {251, 242, 54}},
        {"sprite of game type 0", 20, 60, {203, 219, 252}},
        {"sprite of game type 7", 40, 60, {106, 190, 48}},
        {"the box's far corner", 49, 69, {106, 190, 48}},
    };
    for (const Want& w : wants) EXPECT_EQ(pic.at(w.x, w.y), w.rgb) << w.what;

    // A palette of the caller's.
    std::vector<unsigned char> palette(32 * 3);
    // Red holds the entry's index, so a pixel names the entry it was drawn with: type 9 reads back
    // as 9, type -3 as -3 + 32 = 29.
    for (int i = 0; i < 32; i++) {
        palette[3 * i] = (unsigned char)i;
        palette[3 * i + 1] = 100;
        palette[3 * i + 2] = 200;
    }
    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    ASSERT_EQ(lmqQuadtree_drawBounds(qt, ctx, palette.data()), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    pic = vtest::readBackbuffer(ctx);
    EXPECT_EQ(pic.at(0, 0), (vtest::Rgb{0, 100, 200}));
    EXPECT_EQ(pic.at(80, 20), (vtest::Rgb{9, 100, 200}));
    EXPECT_EQ(pic.at(60, 20), (vtest::Rgb{29, 100, 200}));
    EXPECT_EQ(lmqQuadtree_drawBounds(qt, nullptr, nullptr), LMQRV_ARGUMENTS_BAD);

    lmqSprite_free(&plain);
    lmqSprite_free(&typed);
    for (lmqObject* o : objs) lmqObject_free(&o);
    lmqQuadtree_free(&qt);
    lmq_free(&ctx);
}
