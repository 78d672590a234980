// Group lifetimes on the live context: time to live counted down by the
// real update steps (17, 17, 16 ms at 60 per second), death on leaving the
// camera with touching edges still inside, and the round of recycle, update
// and draw, checked on the read-back picture and the pool's lists.
#include <gtest/gtest.h>

#include <vector>

#include <Lumaq_int/lmqGroup_int.h>

#include "liveScene.h"

namespace {

lmqGroup* newGroup(const live::Scene& s) {
    lmqGroup* group = nullptr;
    EXPECT_EQ(lmqGroup_getNew(&group), LMQRV_OK);
    EXPECT_EQ(lmqGroup_setDefSpriteset(group, s.tiles8), LMQRV_OK);
    EXPECT_EQ(lmqGroup_setDefDimensions(group, 8, 8, 0, 0), LMQRV_OK);
    EXPECT_EQ(lmqGroup_setCollisionQuality(group, lmqCollisionQuality_collideEverything), LMQRV_OK);
    return group;
}

lmqSprite* recycleAt(lmqGroup* group, int x, int y, int frame) {
    lmqSprite* spr = nullptr;
    EXPECT_EQ(lmqGroup_recycle(&spr, group), LMQRV_OK);
    EXPECT_EQ(lmqGroup_setPosition(group, x, y), LMQRV_OK);
    EXPECT_EQ(lmqGroup_setFrame(group, frame), LMQRV_OK);
    return spr;
}

// The sprites of this step's collide list (every live sprite here).
std::vector<lmqSprite*> collideList(lmqGroup* group) {
    std::vector<lmqSprite*> out;
    lmqGroupNode* node = nullptr;
    if (lmqGroup_getCollideableList(&node, group) != LMQRV_OK) return out;
    lmqSprite* spr = nullptr;
    while (lmqGroup_getNextSprite(&spr, &node) == LMQRV_OK) out.push_back(spr);
    return out;
}

}  // namespace

// ttl 51 outlives three real steps (50 ms) and dies in the fourth, where
// 17 ms steps throughout would have ended it in the third; ttl 0 dies in its
// first update; a kept-alive sprite never expires.
TEST(GroupLife, DeathOnTimeOverRealSteps) {
    live::Scene s = live::newScene();
    lmqGroup* group = newGroup(s);
    ASSERT_EQ(lmqGroup_setDeathOnTime(group, -1), LMQRV_OK);
    lmqSprite* forever = recycleAt(group, 20, 20, 2);
    ASSERT_EQ(lmqGroup_setDeathOnTime(group, 0), LMQRV_OK);
    lmqSprite* instant = recycleAt(group, 40, 20, 3);
    ASSERT_EQ(lmqGroup_setDeathOnTime(group, 51), LMQRV_OK);
    lmqSprite* timed = recycleAt(group, 60, 20, 4);
    ASSERT_EQ(group->pNodes.used, 4) << "the pool grew by 1, 1 and 2";

    std::vector<int> steps;
    for (int step = 1; step <= 6; step++) {
        steps.push_back(live::updateStep(s));
        ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
        bool timedAlive = step <= 3;
        vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
        live::Model want;
        want.paint(8, 2, 20, 20);
        if (timedAlive) want.paint(8, 4, 60, 20);
        EXPECT_EQ(live::firstDifference(got, want.pic), "") << "step " << step;
        std::vector<lmqSprite*> live = collideList(group);
        std::vector<lmqSprite*> alive = timedAlive ? std::vector<lmqSprite*>{forever, timed}
                                                   : std::vector<lmqSprite*>{forever};
        EXPECT_EQ(live, alive) << "step " << step;
    }
    EXPECT_EQ(steps, (std::vector<int>{17, 17, 16, 17, 17, 16}));

    // The dead go back to the free list, the last one to die first.
    lmqSprite* again = nullptr;
    ASSERT_EQ(lmqGroup_recycle(&again, group), LMQRV_OK);
    EXPECT_EQ(again, timed);
    ASSERT_EQ(lmqGroup_recycle(&again, group), LMQRV_OK);
    EXPECT_EQ(again, instant);
    EXPECT_EQ(group->pNodes.used, 4) << "no sprite made while dead ones wait";
    lmqGroup_free(&group);
    lmq_free(&s.ctx);
}

// With the camera at (40, 30) the view spans x 40..200 and y 30..150; a
// tile that touches it is still inside.
TEST(GroupLife, DeathOnLeavingTheCamera) {
    live::Scene s = live::newScene();
    live::placeCamera(s, 40, 30);
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {
        {32, 60, true},   {31, 60, false},  {200, 60, true},  {201, 60, false},
        {100, 22, true},  {100, 21, false}, {100, 150, true}, {100, 151, false},
    };
    for (int dieOnLeave = 0; dieOnLeave <= 1; dieOnLeave++) {
        for (const Case& c : cases) {
            lmqGroup* group = newGroup(s);
            ASSERT_EQ(lmqGroup_setDeathOnLeave(group, dieOnLeave), LMQRV_OK);
            lmqSprite* spr = recycleAt(group, c.x, c.y, 6);
            live::updateStep(s);
            ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
            bool alive = c.inside || !dieOnLeave;
            EXPECT_EQ(collideList(group).size(), alive ? 1u : 0u) << c.x << "," << c.y << " die " << dieOnLeave;
            EXPECT_EQ(group->pInactive && group->pInactive->pSelf == spr, !alive) << c.x << "," << c.y;
            live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
            EXPECT_EQ(live::objectsInLastFrame(s), c.inside ? 1 : 0) << c.x << "," << c.y;
            lmqGroup_free(&group);
        }
    }
    lmq_free(&s.ctx);
}

// A mirrored sprite lives while its mirrored tile is in view, and dies once
// that tile has left, wherever the plain tile would be.
TEST(GroupLife, MirroredSpriteLeavesWhereItsTileIs) {
    live::Scene s = live::newScene();
    struct Case {
        int x;
        bool alive;
    } cases[] = {{163, true}, {167, false}, {-10, true}, {-11, false}};
    for (const Case& c : cases) {
        lmqGroup* group = nullptr;
        ASSERT_EQ(lmqGroup_getNew(&group), LMQRV_OK);
        ASSERT_EQ(lmqGroup_setDefSpriteset(group, s.tiles16), LMQRV_OK);
        ASSERT_EQ(lmqGroup_setDefDimensions(group, 8, 8, -2, 0), LMQRV_OK);
        ASSERT_EQ(lmqGroup_setDeathOnLeave(group, 1), LMQRV_OK);
        lmqSprite* spr = recycleAt(group, c.x, 40, 9);
        ASSERT_EQ(lmqSprite_setDirection(spr, 1), LMQRV_OK);
        live::updateStep(s);
        ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
        EXPECT_EQ(lmqGroup_isNodeAlive(group->pActive ? group->pActive : group->pInactive),
                  c.alive ? LMQRV_TRUE : LMQRV_FALSE) << "x " << c.x;
        vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
        live::Model want;
        if (c.alive) want.paint(16, 9, c.x - 6, 40, true);
        EXPECT_EQ(live::firstDifference(got, want.pic), "") << "x " << c.x;
        lmqGroup_free(&group);
    }
    lmq_free(&s.ctx);
}

// A sprite that leaves and comes back is drawn again unless the group lets
// leaving kill it: a dead sprite is no longer moved, drawn or collided.
TEST(GroupLife, ComingBackOnlyWithoutDeathOnLeave) {
    live::Scene s = live::newScene();
    for (int dieOnLeave = 0; dieOnLeave <= 1; dieOnLeave++) {
        lmqGroup* group = newGroup(s);
        ASSERT_EQ(lmqGroup_setDeathOnLeave(group, dieOnLeave), LMQRV_OK);
        lmqSprite* spr = recycleAt(group, 150, 50, 8);
        const int xs[] = {158, 165, 150};
        for (int x : xs) {
            ASSERT_EQ(lmqSprite_setPosition(spr, x, 50), LMQRV_OK);
            live::updateStep(s);
            ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
        }
        vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
        live::Model want;
        if (!dieOnLeave) want.paint(8, 8, 150, 50);
        EXPECT_EQ(live::firstDifference(got, want.pic), "") << "die on leave " << dieOnLeave;
        EXPECT_EQ(collideList(group).size(), dieOnLeave ? 0u : 1u);
        lmqGroup_free(&group);
    }
    lmq_free(&s.ctx);
}

// Recycle, then update, then draw: a recycled sprite shows only once an
// update has put it in the draw list, it moves by the default velocity over
// the real steps, and a sprite recycled after its death comes back where it
// is placed, with nothing left at its old place.
TEST(GroupLife, RecycleThenUpdateThenDraw) {
    live::Scene s = live::newScene();
    lmqGroup* group = newGroup(s);
    ASSERT_EQ(lmqGroup_setDefVelocity(group, 500, 0), LMQRV_OK);
    lmqSprite* spr = recycleAt(group, 10, 40, 11);
    vtest::Picture got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
    EXPECT_EQ(live::objectsInLastFrame(s), 0) << "not drawn before its first update";

    int total = 0;
    for (int step = 1; step <= 4; step++) {
        total += live::updateStep(s);
        ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
        got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
        live::Model want;
        want.paint(8, 11, 10 + total / 2, 40);  // 500 px/s: half a pixel per ms
        EXPECT_EQ(live::firstDifference(got, want.pic), "") << "step " << step;
    }
    EXPECT_EQ(lmqGroup_setPosition(group, 0, 0), LMQRV_GROUP_NO_LAST_SPRITE) << "the update forgets the last sprite";

    lmqGroupNode* node = nullptr;
    int type = -1;
    ASSERT_EQ(lmqSprite_getChild(reinterpret_cast<void**>(&node), &type, spr), LMQRV_OK);
    ASSERT_EQ(lmqGroup_removeNode(node), LMQRV_OK);
    live::updateStep(s);
    ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
    got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
    EXPECT_EQ(live::firstDifference(got, live::Model().pic), "") << "removed at the update";

    ASSERT_EQ(lmqGroup_setDefVelocity(group, 0, 0), LMQRV_OK);
    lmqSprite* back = recycleAt(group, 120, 90, 12);
    EXPECT_EQ(back, spr);
    EXPECT_EQ(group->pNodes.used, 1);
    got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
    EXPECT_EQ(live::objectsInLastFrame(s), 0);
    live::updateStep(s);
    ASSERT_EQ(lmqGroup_update(group, s.ctx), LMQRV_OK);
    got = live::drawFrame(s, [&] { EXPECT_EQ(lmqGroup_draw(group, s.ctx), LMQRV_OK); });
    live::Model want;
    want.paint(8, 12, 120, 90);
    EXPECT_EQ(live::firstDifference(got, want.pic), "") << "drawn at its new place only";
    lmqGroup_free(&group);
    lmq_free(&s.ctx);
}
