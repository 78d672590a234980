/*
 * Sprite group: pool growth and limits, recycling and death, the collide
 * list and its quality, the five draw orders, and pool failures that must
 * leave the pool as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include <Lumaq_int/lmqGroup_int.h>

#include "toolkitFakes.h"

namespace {

// Exercises a sprite group against fake camera, time and drawing services. A recycle takes a node
// from the inactive list, or grows the pool, and puts its sprite at the head of the active list.
// The update then ages sprites, moves dead ones back, and builds both the collide list and the
// keyed draw list that a later draw reads. Order matters: sprites are not drawn or collidable
// until an update has seen them, and the setters for the last sprite work only until that update.
// SetUp gives each test a fresh group with a sprite set and 8 by 8 sprites, which recycling
// requires.
class GroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        env = fake::env();
        ASSERT_EQ(lmqGroup_getNew(&grp), LMQRV_OK);
        ASSERT_EQ(lmqGroup_setDefSpriteset(grp, fake::sset()), LMQRV_OK);
        ASSERT_EQ(lmqGroup_setDefDimensions(grp, 8, 8, 0, 0), LMQRV_OK);
    }
    void TearDown() override { lmqGroup_free(&grp); }

    // setPosition has no sprite argument; it acts on the sprite the group recycled last, so it
    // must follow the recycle directly.
    lmqSprite* recycleAt(int x, int y) {
        lmqSprite* s = nullptr;
        EXPECT_EQ(lmqGroup_recycle(&s, grp), LMQRV_OK);
        EXPECT_EQ(lmqGroup_setPosition(grp, x, y), LMQRV_OK);
        return s;
    }
    lmqRV update() { return lmqGroup_updateWith(grp, &env); }
    // Counts the nodes the pool has made, live and inactive together, so it grows with the pool
    // and not with the number of active sprites.
    int used() const { return grp->pNodes.used; }

    std::vector<lmqSprite*> collideList() {
        std::vector<lmqSprite*> out;
        lmqGroupNode* node = nullptr;
        lmqRV rv = lmqGroup_getCollideableList(&node, grp);
        // An empty list has its own code and is a normal result here; anything else but success is
        // a test failure.
        if (rv == LMQRV_GROUP_LIST_EMPTY) return out;
        EXPECT_EQ(rv, LMQRV_OK);
        lmqSprite* s = nullptr;
        while (lmqGroup_getNextSprite(&s, &node) == LMQRV_OK) out.push_back(s);
        // The walk ends when getNextSprite finds the node pointer null and refuses it.
        return out;
    }
    std::vector<lmqSprite*> activeList() const {
        std::vector<lmqSprite*> out;
        // Follows the group's own links, so the result is in walk order with the newest sprite
        // first.
        for (lmqGroupNode* n = grp->pActive; n; n = n->pNext) out.push_back(n->pSelf);
        return out;
    }
    std::vector<int> drawnYs() const {
        std::vector<int> ys;
        for (const fake::Draw& d : fake::world().draws) ys.push_back(d.y);
        return ys;
    }

    lmqToolkitEnv env;
    lmqGroup* grp = nullptr;
};

// Growth happens only when no inactive node is left: the third recycle takes the pool from 2 to 4,
// and the fourth finds a spare.
TEST_F(GroupTest, PoolDoublesUpToItsLimit) {
    std::vector<int> sizes;
    for (int i = 0; i < 8; i++) {
        recycleAt(0, 0);
        sizes.push_back(used());
    }
    EXPECT_EQ(sizes, (std::vector<int>{1, 2, 4, 4, 8, 8, 8, 8}));

    lmqGroup* limited = nullptr;
    ASSERT_EQ(lmqGroup_getNew(&limited), LMQRV_OK);
    lmqGroup_setDefSpriteset(limited, fake::sset());
    lmqGroup_setDefDimensions(limited, 8, 8, 0, 0);
    // Makes no sprites yet, but sets the limit to 10.
    ASSERT_EQ(lmqGroup_preCache(limited, 0, 10), LMQRV_OK);
    std::vector<int> steps;
    lmqSprite* s;
    for (int i = 0; i < 10; i++) {
        ASSERT_EQ(lmqGroup_recycle(&s, limited), LMQRV_OK);
        if (steps.empty() || steps.back() != limited->pNodes.used) steps.push_back(limited->pNodes.used);
    }
    // Doubling 8 would give 16, so the last growth is cut to the limit. The eleventh recycle then
    // has neither a spare node nor room to grow.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 4, 8, 10}));
    EXPECT_EQ(lmqGroup_recycle(&s, limited), LMQRV_GROUP_MAX_SPRITES);
    lmqGroup_free(&limited);
    EXPECT_EQ(limited, nullptr);
}

// Sprites, their objects and their nodes are linked by raw pointers, so growth must add records
// without relocating old ones. Twenty more recycles force the pool past its size of 8 several
// times before the five early sprites are checked again.
TEST_F(GroupTest, RecordsNeverMoveAsThePoolGrows) {
    std::vector<lmqSprite*> sprites;
    std::vector<lmqObject*> objects;
    for (int i = 0; i < 5; i++) {
        sprites.push_back(recycleAt(i * 10, 0));
        lmqObject* o;
        lmqSprite_getObject(&o, sprites.back());
        objects.push_back(o);
    }
    for (int i = 0; i < 20; i++) recycleAt(0, 0);
    for (int i = 0; i < 5; i++) {
        lmqObject* o;
        ASSERT_EQ(lmqSprite_getObject(&o, sprites[i]), LMQRV_OK);
        EXPECT_EQ(o, objects[i]);
        int x;
        lmqSprite_getHorizontalPosition(&x, sprites[i]);
        EXPECT_EQ(x, i * 10);
        void* node;
        int type;
        ASSERT_EQ(lmqSprite_getChild(&node, &type, sprites[i]), LMQRV_OK);
        // The link is checked both ways: the sprite's child is its node, and the node points back
        // to the sprite.
        EXPECT_EQ(static_cast<lmqGroupNode*>(node)->pSelf, sprites[i]);
    }
}

// Each update takes 17 ms off: 100 falls to 83, 66, 49, 32 and 15. The sixth would pass zero, so
// the sprite dies then. Its node returns to the inactive list and serves the next recycle.
TEST_F(GroupTest, TimeToLiveCountsDownInMilliseconds) {
    lmqGroup_setDeathOnTime(grp, 100);
    lmqSprite* s = recycleAt(10, 10);
    void* child;
    int type;
    lmqSprite_getChild(&child, &type, s);
    lmqGroupNode* node = static_cast<lmqGroupNode*>(child);
    const int expected[] = {83, 66, 49, 32, 15};
    for (int left : expected) {
        ASSERT_EQ(update(), LMQRV_OK);
        EXPECT_EQ(node->timeAlive, left);
        EXPECT_EQ(activeList().size(), 1u);
    }
    ASSERT_EQ(update(), LMQRV_OK);
    EXPECT_TRUE(activeList().empty()) << "dies in the sixth update";
    EXPECT_EQ(lmqGroup_isNodeAlive(node), LMQRV_FALSE);

    /* The same sprite comes back, the pool does not grow. */
    lmqGroup_setDeathOnTime(grp, 0);
    EXPECT_EQ(recycleAt(0, 0), s);
    EXPECT_EQ(used(), 1);
    ASSERT_EQ(update(), LMQRV_OK);
    EXPECT_TRUE(activeList().empty()) << "ttl 0 dies in its first update";

    // A negative time is stored as the keep-alive mark, which updates leave untouched instead of
    // counting it down further.
    lmqGroup_setDeathOnTime(grp, -1);
    EXPECT_EQ(grp->pConf->ttl, lmqGroup_keepAlive);
    recycleAt(0, 0);
    for (int i = 0; i < 100; i++) ASSERT_EQ(update(), LMQRV_OK);
    EXPECT_EQ(activeList().size(), 1u);
    EXPECT_EQ(node->timeAlive, lmqGroup_keepAlive);
}

// Removing nodes while walking a linked list is easiest to break at the head, at the tail and
// between neighbours. Nodes 5, 0 and the pair 3 and 2 cover these in one pass.
TEST_F(GroupTest, HeadAdjacentAndTailDeathsInOneUpdate) {
    ASSERT_EQ(lmqGroup_setCollisionQuality(grp, lmqCollisionQuality_collideEverything), LMQRV_OK);
    std::vector<lmqSprite*> s;
    for (int i = 0; i < 6; i++) s.push_back(recycleAt(i, 0));
    /* Active list, newest first: s5 s4 s3 s2 s1 s0. */
    for (int dead : {5, 3, 2, 0}) {
        void* child;
        int type;
        lmqSprite_getChild(&child, &type, s[dead]);
        // Removal makes the node dead at once, but it stays linked until the next update moves it
        // to the inactive list.
        ASSERT_EQ(lmqGroup_removeNode(static_cast<lmqGroupNode*>(child)), LMQRV_OK);
        EXPECT_EQ(lmqGroup_isNodeAlive(static_cast<lmqGroupNode*>(child)), LMQRV_FALSE);
    }
    ASSERT_EQ(update(), LMQRV_OK);
    EXPECT_EQ(activeList(), (std::vector<lmqSprite*>{s[4], s[1]}));
    // The walk meets s4 before s1, and the collide list puts each newly found node in front, which
    // turns the order round.
    EXPECT_EQ(collideList(), (std::vector<lmqSprite*>{s[1], s[4]})) << "reverse walk order, live only";
    std::set<lmqSprite*> back;
    for (int i = 0; i < 4; i++) back.insert(recycleAt(0, 0));
    // The pool of 8 still holds two nodes that were never used. Getting exactly the four freed
    // sprites back shows that freed nodes go to the front of the inactive list.
    EXPECT_EQ(back, (std::set<lmqSprite*>{s[0], s[2], s[3], s[5]}));
    EXPECT_EQ(used(), 8) << "only freed nodes were reused";
}

TEST_F(GroupTest, LastSpriteLastsUntilTheNextUpdate) {
    recycleAt(0, 0);
    EXPECT_EQ(lmqGroup_setFrame(grp, 3), LMQRV_OK);
    EXPECT_EQ(lmqGroup_setVelocity(grp, 1, 2), LMQRV_OK);
    // The sprite has no animation data, so index 0 does not exist; the last sprite itself is still
    // valid.
    EXPECT_EQ(lmqGroup_setAnimation(grp, 0), LMQRV_INVALID_INDEX);
    ASSERT_EQ(update(), LMQRV_OK);
    // The update forgets the last sprite, since it might have died in it. A null group is still
    // reported as a bad argument, not as a missing sprite.
    EXPECT_EQ(lmqGroup_setPosition(grp, 1, 1), LMQRV_GROUP_NO_LAST_SPRITE);
    EXPECT_EQ(lmqGroup_setType(grp, 1), LMQRV_GROUP_NO_LAST_SPRITE);
    EXPECT_EQ(lmqGroup_setPosition(nullptr, 1, 1), LMQRV_ARGUMENTS_BAD);
}

TEST_F(GroupTest, RecycleAppliesDefaultsAndAlwaysRestartsTheAnimation) {
    // One animation record: frame count, frames per second, loop flag, then the frames. Here that
    // is two frames at 20 per second, looping, 70 and 71. Being static, the data outlives the test
    // body, as the group is freed only in TearDown.
    static int anims[] = {2, 20, 1, 70, 71};
    ASSERT_EQ(lmqGroup_setDefAnimData(grp, anims, 5), LMQRV_OK);
    ASSERT_EQ(lmqGroup_setDefVelocity(grp, 30, -60), LMQRV_OK);
    ASSERT_EQ(lmqGroup_setDefType(grp, 6), LMQRV_OK);
    lmqSprite* s = recycleAt(0, 0);
    double vx, vy;
    lmqSprite_getVelocity(&vx, &vy, s);
    EXPECT_EQ(vx, 30);
    EXPECT_EQ(vy, -60);
    void* child;
    int type;
    lmqSprite_getChild(&child, &type, s);
    EXPECT_EQ(type, 6);
    ASSERT_EQ(lmqGroup_setAnimation(grp, 0), LMQRV_OK);
    // A frame lasts 50 ms at this rate, and three updates add 51, just enough to move on to 71.
    for (int i = 0; i < 3; i++) ASSERT_EQ(update(), LMQRV_OK);
    int f;
    lmqSprite_getFrame(&f, s);
    EXPECT_EQ(f, 71);
    // The updates cleared the last sprite, so it is put back by hand to let the setter reach it.
    grp->pLast = s;
    ASSERT_EQ(lmqGroup_setAnimation(grp, 0), LMQRV_OK);
    lmqSprite_getFrame(&f, s);
    EXPECT_EQ(f, 70) << "set animation restarts even the playing one";
}

// Sprites out of view are skipped in all the thinning modes and are taken only by
// collideEverything. For every second one, the walk takes s1, then s3 would be due but is out of
// view, so s4 is taken. For every third one it takes s2, and too few visible sprites follow for
// another. The expected lists run against the walk order.
TEST_F(GroupTest, CollisionQualityThinsTheCollideList) {
    struct Case {
        lmqGroupCollision quality;
        std::vector<int> expected; /* indexes into s, newest s[0] */
    } cases[] = {
        {lmqCollisionQuality_none, {}},
        {lmqCollisionQuality_everySecond, {4, 1}}, /* s3 is passed over, s4 takes its turn */
        {lmqCollisionQuality_everyThird, {2}},
        {lmqCollisionQuality_visibleOnly, {4, 2, 1, 0}},
        {lmqCollisionQuality_collideEverything, {4, 3, 2, 1, 0}},
    };
    /* Walk order s0 (newest) .. s4; s3 is out of view. */
    std::vector<lmqSprite*> s(5);
    // Recycled from the last index down, because each recycle goes to the head of the list; s[0]
    // ends up newest and first in the walk.
    for (int i = 4; i >= 0; i--) s[i] = recycleAt(i == 3 ? 500 : 10 * i, 10);
    for (const Case& c : cases) {
        ASSERT_EQ(lmqGroup_setCollisionQuality(grp, c.quality), LMQRV_OK);
        ASSERT_EQ(update(), LMQRV_OK);
        std::vector<lmqSprite*> want;
        for (int i : c.expected) want.push_back(s[i]);
        EXPECT_EQ(collideList(), want) << "quality " << c.quality;
    }
    /* Five visible sprites, every second: s4, s2 of s1..s5. */
    lmqSprite_setPosition(s[3], 30, 10);
    lmqGroup_setCollisionQuality(grp, lmqCollisionQuality_everySecond);
    ASSERT_EQ(update(), LMQRV_OK);
    // With s[3] back in view the second and fourth sprites of the walk are taken, at the
    // zero-based indexes 1 and 3.
    EXPECT_EQ(collideList(), (std::vector<lmqSprite*>{s[3], s[1]}));
}

// The collide list is separate from the active list and is rebuilt by updates only, so game code
// may remove and recycle sprites while it walks the list.
TEST_F(GroupTest, CollideWalkEndsInArgumentsBadAndSurvivesRecycling) {
    lmqGroupNode* node = nullptr;
    EXPECT_EQ(lmqGroup_getCollideableList(&node, grp), LMQRV_GROUP_LIST_EMPTY) << "a new group collides nothing";
    lmqGroup_setCollisionQuality(grp, lmqCollisionQuality_collideEverything);
    lmqSprite* a = recycleAt(0, 0);
    lmqSprite* b = recycleAt(20, 0);
    ASSERT_EQ(update(), LMQRV_OK);
    ASSERT_EQ(lmqGroup_getCollideableList(&node, grp), LMQRV_OK);
    lmqSprite* s = nullptr;
    ASSERT_EQ(lmqGroup_getNextSprite(&s, &node), LMQRV_OK);
    EXPECT_EQ(s, a);
    // The node pointer already stands at b here. Killing b and growing the pool with the next
    // recycle must leave both the pointer and its link valid.
    lmqGroup_removeNode(node);
    recycleAt(40, 0);
    ASSERT_EQ(lmqGroup_getNextSprite(&s, &node), LMQRV_OK);
    // A sprite removed during the walk is still handed out; whoever walks the list can ask
    // isNodeAlive if that matters.
    EXPECT_EQ(s, b);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(lmqGroup_getNextSprite(&s, &node), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGroup_getNextSprite(nullptr, &node), LMQRV_ARGUMENTS_BAD);
}

// Sprites 0 and 2 share y 30, so they show how ties fall: topFirst draws the later one of the walk
// first, while bottomFirst keeps the walk order.
TEST_F(GroupTest, DrawOrdersAndTies) {
    struct Case {
        lmqDrawOrder order;
        std::vector<int> expected; /* by sprite number */
    } cases[] = {
        {lmqDrawOrder_linear, {0, 1, 2}},
        {lmqDrawOrder_topFirst, {1, 2, 0}},
        {lmqDrawOrder_bottomFirst, {0, 2, 1}},
    };
    /* Walk order: sprite 0 at y 30, sprite 1 at y 10, sprite 2 at y 30. */
    const int ys[] = {30, 10, 30};
    std::vector<lmqSprite*> s(3);
    // x is set to ten times the sprite number, so a recorded draw can be traced back to its sprite
    // by dividing by 10.
    for (int i = 2; i >= 0; i--) s[i] = recycleAt(10 * i, ys[i]);
    for (const Case& c : cases) {
        ASSERT_EQ(lmqGroup_setDrawOrder(grp, c.order), LMQRV_OK);
        ASSERT_EQ(update(), LMQRV_OK);
        // The second pass draws without an update in between, so drawing must not use up or
        // reorder the keyed list.
        for (int pass = 0; pass < 2; pass++) {
            fake::world().draws.clear();
            ASSERT_EQ(lmqGroup_drawWith(grp, &env), LMQRV_OK);
            std::vector<int> xs;
            for (const fake::Draw& d : fake::world().draws) xs.push_back(d.x / 10);
            EXPECT_EQ(xs, c.expected) << "order " << c.order << " pass " << pass;
        }
    }
}

TEST_F(GroupTest, TimeOrdersSortByTimeLeft) {
    /* Sprites recycled with 300, 100, 200 ms: walk order is 200, 100, 300. */
    for (int ttl : {300, 100, 200}) {
        // A sprite takes its time to live when it is recycled; changing the setting afterwards
        // leaves earlier sprites as they are.
        lmqGroup_setDeathOnTime(grp, ttl);
        recycleAt(ttl / 10, 0);
    }
    struct Case {
        lmqDrawOrder order;
        // x is the time to live divided by 10, so 30 marks the sprite with 300 ms. newestFirst
        // means most time left first, whatever the order of recycling.
        std::vector<int> xs;
    } cases[] = {{lmqDrawOrder_newestFirst, {30, 20, 10}}, {lmqDrawOrder_oldestFirst, {10, 20, 30}}};
    for (const Case& c : cases) {
        lmqGroup_setDrawOrder(grp, c.order);
        ASSERT_EQ(update(), LMQRV_OK);
        fake::world().draws.clear();
        ASSERT_EQ(lmqGroup_drawWith(grp, &env), LMQRV_OK);
        std::vector<int> xs;
        for (const fake::Draw& d : fake::world().draws) xs.push_back(d.x);
        EXPECT_EQ(xs, c.xs) << "order " << c.order;
    }
}

TEST_F(GroupTest, DrawUsesTheOrderTheUpdateKeyed) {
    const int ys[] = {50, 10, 30};
    for (int i = 2; i >= 0; i--) recycleAt(0, ys[i]);
    lmqGroup_setDrawOrder(grp, lmqDrawOrder_topFirst);
    ASSERT_EQ(update(), LMQRV_OK);
    // The new order applies from the next update on. The list was keyed by y, and sorting those
    // keys under another order would mix up their meaning.
    lmqGroup_setDrawOrder(grp, lmqDrawOrder_newestFirst);
    ASSERT_EQ(lmqGroup_drawWith(grp, &env), LMQRV_OK);
    EXPECT_EQ(drawnYs(), (std::vector<int>{10, 30, 50}));
}

TEST_F(GroupTest, OnlyUpdatedVisibleSpritesAreDrawn) {
    // Drawing a group that has never been updated is a success with no output, not an error.
    ASSERT_EQ(lmqGroup_drawWith(grp, &env), LMQRV_OK);
    recycleAt(10, 10);
    ASSERT_EQ(lmqGroup_drawWith(grp, &env), LMQRV_OK);
    EXPECT_TRUE(fake::world().draws.empty()) << "not drawn before its first update";
    // Lies outside the fake camera's view, so the update keeps the sprite active but leaves it out
    // of the draw list.
    recycleAt(400, 10);
    ASSERT_EQ(update(), LMQRV_OK);
    ASSERT_EQ(lmqGroup_drawWith(grp, &env), LMQRV_OK);
    EXPECT_EQ(drawnYs(), (std::vector<int>{10}));
    // The setting reaches sprites that are already active: the next update finds this one out of
    // view and retires it.
    lmqGroup_setDeathOnLeave(grp, 1);
    ASSERT_EQ(update(), LMQRV_OK);
    EXPECT_EQ(activeList().size(), 1u) << "the sprite out of view died";
}

TEST_F(GroupTest, SettersRefuseValuesOutsideTheirRange) {
    ASSERT_EQ(lmqGroup_setDrawOrder(grp, lmqDrawOrder_topFirst), LMQRV_OK);
    EXPECT_EQ(lmqGroup_setDrawOrder(grp, (lmqDrawOrder)5), LMQRV_GROUP_INVALID_TYPE);
    EXPECT_EQ(lmqGroup_setDrawOrder(grp, (lmqDrawOrder)-1), LMQRV_GROUP_INVALID_TYPE);
    // A refused value must leave the one set before; the same is checked for the collision quality
    // below.
    EXPECT_EQ(grp->pDrawCtx->drawOrder, lmqDrawOrder_topFirst);
    EXPECT_EQ(lmqGroup_setCollisionQuality(grp, (lmqGroupCollision)-3), LMQRV_GROUP_INVALID_TYPE);
    EXPECT_EQ(lmqGroup_setCollisionQuality(grp, lmqCollisionQuality_max), LMQRV_GROUP_INVALID_TYPE);
    EXPECT_EQ(grp->collisionQuality, lmqCollisionQuality_none);
    EXPECT_EQ(lmqGroup_setDefType(grp, -1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGroup_setDefSpriteset(grp, nullptr), LMQRV_ARGUMENTS_BAD);
    int data[] = {1};
    EXPECT_EQ(lmqGroup_setDefAnimData(grp, data, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGroup_insert(grp, nullptr, 1), LMQRV_FUNCTION_NOT_IMPLEMENTED);
}

// Each step repairs just one fault, so the next code shows which check follows: the count, the
// sprite set, the width, the height, and last the sprite limit.
TEST_F(GroupTest, CreationChecksRunInOrder) {
    lmqGroup* g = nullptr;
    ASSERT_EQ(lmqGroup_getNew(&g), LMQRV_OK);
    EXPECT_EQ(lmqGroup_cacheSprites(g, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGroup_cacheSprites(g, 1), LMQRV_GROUP_SPRITESET_NOT_SET);
    EXPECT_EQ(lmqGroup_preCache(g, 0, 0), LMQRV_GROUP_SPRITESET_NOT_SET) << "checked even for no sprites";
    lmqGroup_setDefSpriteset(g, fake::sset());
    EXPECT_EQ(lmqGroup_preCache(g, 0, 0), LMQRV_GROUP_WIDTH_NOT_SET);
    // Sets the width but keeps the height at 0, to get past one check and stop at the next.
    lmqGroup_setDefDimensions(g, 4, 0, 0, 0);
    EXPECT_EQ(lmqGroup_cacheSprites(g, 1), LMQRV_GROUP_HEIGHT_NOT_SET);
    lmqGroup_setDefDimensions(g, 4, 4, 0, 0);
    EXPECT_EQ(lmqGroup_preCache(g, 3, 2), LMQRV_GROUP_MAX_SPRITES);
    EXPECT_EQ(lmqGroup_preCache(g, -1, 2), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqGroup_preCache(g, 2, 3), LMQRV_OK);
    // Two sprites exist and the limit is 3, so two more do not fit. The batch is refused whole
    // instead of adding the one that would.
    EXPECT_EQ(lmqGroup_cacheSprites(g, 2), LMQRV_GROUP_MAX_SPRITES);
    EXPECT_EQ(g->pNodes.used, 2);
    lmqGroup_free(&g);
}

// One existing sprite plus INT_MAX more would overflow an int. The refusal has to come before any
// list or array is touched, so both the used count and the capacity stay 1.
TEST_F(GroupTest, HugeCountsAreRefusedWithoutChange) {
    recycleAt(0, 0);
    EXPECT_EQ(lmqGroup_cacheSprites(grp, INT_MAX), LMQRV_GROUP_MAX_SPRITES);
    EXPECT_EQ(used(), 1);
    EXPECT_EQ(grp->pNodes.len, 1);
    EXPECT_EQ(activeList().size(), 1u);
    EXPECT_EQ(grp->pInactive, nullptr);
}

TEST_F(GroupTest, PreCacheReturnsLiveSpritesToThePool) {
    for (int i = 0; i < 3; i++) recycleAt(0, 0);
    ASSERT_EQ(update(), LMQRV_OK);
    // Three recycles left a pool of 4. The call first retires the live sprites, then adds one to
    // those 4, which reaches the limit of 5.
    ASSERT_EQ(lmqGroup_preCache(grp, 1, 5), LMQRV_OK);
    EXPECT_TRUE(activeList().empty());
    // The last-sprite pointer, the collide list and the draw list could all refer to retired
    // nodes, so they are emptied as well.
    EXPECT_EQ(grp->pLast, nullptr);
    EXPECT_EQ(grp->pCollideable, nullptr);
    EXPECT_EQ(grp->pDrawCtx->usedElements, 0);
    EXPECT_EQ(used(), 5);
    lmqSprite* s;
    for (int i = 0; i < 5; i++) EXPECT_EQ(lmqGroup_recycle(&s, grp), LMQRV_OK) << i;
    EXPECT_EQ(lmqGroup_recycle(&s, grp), LMQRV_GROUP_MAX_SPRITES);
}

TEST_F(GroupTest, FailedRecyclesAndBatchesLeaveThePoolAsItWas) {
    /* One-pixel sprites are made, but their objects cannot be reset. */
    lmqGroup_setDefDimensions(grp, 1, 1, 0, 0);
    lmqSprite* s = nullptr;
    // The first try adds a node to the empty pool and then fails. The node goes to the inactive
    // list, where the next two tries pick it up again, so the pool stays at 1.
    for (int i = 0; i < 3; i++) EXPECT_EQ(lmqGroup_recycle(&s, grp), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(used(), 1) << "no node stranded, no growth";
    EXPECT_NE(grp->pInactive, nullptr);
    EXPECT_TRUE(activeList().empty());

    /* A bad default animation record fails the batch at its first sprite. */
    lmqGroup_setDefDimensions(grp, 8, 8, 0, 0);
    // The first record is complete. The second claims 9 frames at rate 8, but the data ends there,
    // so reading it would run past the array.
    static int bad[] = {2, 8, 1, 10, 11, 9, 8};
    lmqGroup_setDefAnimData(grp, bad, 7);
    lmqGroupNode* head = grp->pInactive;
    EXPECT_EQ(lmqGroup_cacheSprites(grp, 2), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(used(), 1);
    EXPECT_EQ(grp->pInactive, head);
    // The list must hold just the old node, with no half-made sprite of the failed batch linked
    // behind it.
    EXPECT_EQ(head->pNext, nullptr);

    static int good[] = {2, 8, 1, 10, 11};
    lmqGroup_setDefAnimData(grp, good, 5);
    ASSERT_EQ(lmqGroup_cacheSprites(grp, 2), LMQRV_OK);
    EXPECT_EQ(used(), 3);
    // The failed batch had already enlarged the array to 3 slots, and the retry fills these
    // instead of growing again.
    EXPECT_EQ(grp->pNodes.len, 3) << "the spare slots were reused";
    int n = 0;
    for (lmqGroupNode* p = grp->pInactive; p; p = p->pNext) n++;
    EXPECT_EQ(n, 3);
}

TEST_F(GroupTest, UpdatePassesOnServiceFailures) {
    recycleAt(0, 0);
    fake::world().hasCamera = false;
    EXPECT_EQ(update(), LMQRV_CAMERA_NOT_INITIALIZED);
    // The last sprite is dropped even when the update fails, so callers must set it up before the
    // update and not count on a retry.
    EXPECT_EQ(grp->pLast, nullptr);
    // With the camera back, the update gets as far as reading the time, and that failure is passed
    // on unchanged too.
    fake::world().hasCamera = true;
    fake::world().timeRv = LMQRV_ACC_NOT_INITIALIZED;
    EXPECT_EQ(update(), LMQRV_ACC_NOT_INITIALIZED);
    lmqToolkitEnv noCtx = env;
    noCtx.pCtx = nullptr;
    EXPECT_EQ(lmqGroup_updateWith(grp, &noCtx), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGroup_drawWith(grp, &noCtx), LMQRV_ARGUMENTS_BAD);
}

TEST(GroupNode, FreeReleasesSpritelessNodesAndRefusesNulls) {
    lmqGroupNode* node = nullptr;
    ASSERT_EQ(lmqGroupNode_getNew(&node), LMQRV_OK);
    EXPECT_EQ(lmqGroupNode_getNew(&node), LMQRV_ARGUMENTS_BAD);
    // Asks for the sprite to be freed along with the node although there is none; the free has to
    // cope with the empty sprite pointer.
    node->autoFree = 1;
    EXPECT_EQ(lmqGroupNode_free(&node), LMQRV_OK);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(lmqGroupNode_free(&node), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGroup_isNodeAlive(nullptr), LMQRV_ARGUMENTS_BAD);
    lmqGroup* g = nullptr;
    ASSERT_EQ(lmqGroup_getNew(&g), LMQRV_OK);
    EXPECT_EQ(lmqGroup_getNew(&g), LMQRV_ARGUMENTS_BAD);
    // A new group keeps its sprites alive without a time limit and draws in walk order until it is
    // told otherwise.
    EXPECT_EQ(g->pConf->ttl, lmqGroup_keepAlive);
    EXPECT_EQ(g->pDrawCtx->drawOrder, lmqDrawOrder_linear);
    ASSERT_EQ(lmqGroup_free(&g), LMQRV_OK);
    EXPECT_EQ(lmqGroup_free(&g), LMQRV_ARGUMENTS_BAD);
}

}  // namespace
