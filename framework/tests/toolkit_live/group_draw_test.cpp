// A group's draw orders on the live renderer. Three sprites overlap so that
// every pair has pixels of its own and all three share some: the picture
// shows the whole drawing order, which is checked against the picture the
// expected order paints.
#include <gtest/gtest.h>

#include <vector>

#include "liveScene.h"

namespace {

struct Placed {
    int x, y, frame, ttl;  // ttl -1: kept alive
};

// Recycles the sprites so that the update walks them in the given order
// (the most recently recycled comes first).
lmqGroup* groupOf(const live::Scene& s, const std::vector<Placed>& walk) {
    lmqGroup* group = nullptr;
    EXPECT_EQ(lmqGroup_getNew(&group), LMQRV_OK);
    EXPECT_EQ(lmqGroup_setDefSpriteset(group, s.tiles8), LMQRV_OK);
    EXPECT_EQ(lmqGroup_setDefDimensions(group, 8, 8, 0, 0), LMQRV_OK);
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        lmqSprite* spr = nullptr;
        EXPECT_EQ(lmqGroup_setDeathOnTime(group, it->ttl), LMQRV_OK);
        EXPECT_EQ(lmqGroup_recycle(&spr, group), LMQRV_OK);
        EXPECT_EQ(lmqGroup_setPosition(group, it->x, it->y), LMQRV_OK);
        EXPECT_EQ(lmqGroup_setFrame(group, it->frame), LMQRV_OK);
    }
    return group;
}

vtest::Picture expected(const std::vector<Placed>& walk, const std::vector<int>& drawOrder) {
    live::Model want;
    for (int i : drawOrder) want.paint(8, walk[i].frame, walk[i].x, walk[i].y);
    return want.pic;
}

// Pairwise and triple overlaps: 0-1 at x 42-43, 0-2 at y 18-21, 1-2 at
// x 48-49, all three at x 44-47, y 14-17.
std::vector<Placed> overlapping(int y0, int y1, int y2, int ttl0, int ttl1, int ttl2) {
    return {{40, y0, 1, ttl0}, {42, y1, 2, ttl1}, {44, y2, 3, ttl2}};
}

}  // namespace

// Walk order C, B, A with C at y 12, B at 10, A at 14 and time left
// C 200, B 400, A 300: each order draws a different sequence.
TEST(GroupDraw, EachOrderShowsInTheOverlaps) {
    live::Scene s = live::newScene();
    // walk index: 0 = C, 1 = B, 2 = A
    std::vector<Placed> walk = {{44, 12, 3, 200}, {40, 10, 2, 400}, {42, 14, 1, 300}};
    struct Case {
        lmqDrawOrder order;
        std::vector<int> drawn;
    } cases[] = {
        {lmqDrawOrder_linear, {0, 1, 2}},       {lmqDrawOrder_topFirst, {1, 0, 2}},
        {lmqDrawOrder_bottomFirst, {2, 0, 1}},  {lmqDrawOrder_newestFirst, {1, 2, 0}},
        {lmqDrawOrder_oldestFirst, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        lmqGroup* group = groupOf(s, walk);
        ASSERT_EQ(lmqGroup_setDrawOrder(group, c.order), LMQRV_OK);
        live::updateStep(s);
        ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
        vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
        EXPECT_EQ(live::firstDifference(got, expected(walk, c.drawn)), "") << "order " << (int)c.order;
        lmqGroup_free(&group);
    }
    lmq_free(&s.ctx);
}

// Equal keys: top first and oldest first draw a later walk node before an
// earlier one, bottom first and newest first after it; sprites kept alive
// all share one key.
TEST(GroupDraw, EqualKeysFollowTheTieRules) {
    live::Scene s = live::newScene();
    struct Case {
        lmqDrawOrder order;
        std::vector<Placed> walk;
        std::vector<int> drawn;
    } cases[] = {
        {lmqDrawOrder_topFirst, overlapping(14, 10, 14, -1, -1, -1), {1, 2, 0}},
        {lmqDrawOrder_bottomFirst, overlapping(14, 10, 14, -1, -1, -1), {0, 2, 1}},
        {lmqDrawOrder_linear, overlapping(14, 10, 14, -1, -1, -1), {0, 1, 2}},
        {lmqDrawOrder_newestFirst, overlapping(14, 10, 14, -1, -1, -1), {0, 1, 2}},
        {lmqDrawOrder_oldestFirst, overlapping(14, 10, 14, -1, -1, -1), {2, 1, 0}},
        {lmqDrawOrder_newestFirst, overlapping(14, 10, 14, 300, 500, 300), {1, 0, 2}},
        {lmqDrawOrder_oldestFirst, overlapping(14, 10, 14, 300, 500, 300), {2, 0, 1}},
    };
    for (const Case& c : cases) {
        lmqGroup* group = groupOf(s, c.walk);
        ASSERT_EQ(lmqGroup_setDrawOrder(group, c.order), LMQRV_OK);
        live::updateStep(s);
        ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
        vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
        EXPECT_EQ(live::firstDifference(got, expected(c.walk, c.drawn)), "") << "order " << (int)c.order;
        lmqGroup_free(&group);
    }
    lmq_free(&s.ctx);
}

// The draw step may run twice between update steps; an order picked after
// the update applies from the next one.
TEST(GroupDraw, OrderOfTheLastUpdateHoldsUntilTheNext) {
    live::Scene s = live::newScene();
    std::vector<Placed> walk = overlapping(14, 10, 16, -1, -1, -1);
    lmqGroup* group = groupOf(s, walk);
    ASSERT_EQ(lmqGroup_setDrawOrder(group, lmqDrawOrder_bottomFirst), LMQRV_OK);
    live::updateStep(s);
    ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
    vtest::Picture bottomFirst = expected(walk, {2, 0, 1});
    const lmqDrawOrder pickedLater[] = {lmqDrawOrder_topFirst, lmqDrawOrder_topFirst, lmqDrawOrder_linear};
    for (lmqDrawOrder order : pickedLater) {
        ASSERT_EQ(lmqGroup_setDrawOrder(group, order), LMQRV_OK);
        vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
        EXPECT_EQ(live::firstDifference(got, bottomFirst), "") << "order " << (int)order << " picked after the update";
    }
    live::updateStep(s);
    ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
    vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
    EXPECT_EQ(live::firstDifference(got, expected(walk, {0, 1, 2})), "") << "linear from the next update";
    lmqGroup_free(&group);
    lmq_free(&s.ctx);
}

// Sprites outside the camera stay out of the draw list; the camera shifts
// what is drawn; a group with nothing visible draws nothing.
TEST(GroupDraw, OnlyVisibleSpritesThroughTheCamera) {
    live::Scene s = live::newScene();
    live::placeCamera(s, 40, 30);
    std::vector<Placed> walk = {{100, 60, 4, -1}, {20, 60, 5, -1}, {100, 200, 6, -1}, {150, 100, 7, -1}};
    lmqGroup* group = groupOf(s, walk);
    ASSERT_EQ(lmqGroup_setDrawOrder(group, lmqDrawOrder_topFirst), LMQRV_OK);
    live::updateStep(s);
    ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
    vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
    live::Model want;
    want.paint(8, 4, 60, 30);
    want.paint(8, 7, 110, 70);
    EXPECT_EQ(live::firstDifference(got, want.pic), "");
    EXPECT_EQ(live::objectsInLastFrame(s), 2);

    live::placeCamera(s, 160, 120);
    live::updateStep(s);
    ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
    got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
    EXPECT_EQ(live::firstDifference(got, live::Model().pic), "");
    EXPECT_EQ(live::objectsInLastFrame(s), 0);
    lmqGroup_free(&group);
    lmq_free(&s.ctx);
}
