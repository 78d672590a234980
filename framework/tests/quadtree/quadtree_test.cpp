// Collision quadtree: root and child geometry, leaf splits, the report and
// continue protocol, objects spread over several leaves, groups, pooled
// storage across frames and the checks of an uninitialised root.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <Lumaq/lmqGroup.h>
#include <Lumaq/lmqObject.h>
#include <Lumaq/lmqQuadtree.h>
#include <Lumaq/lmqSprite.h>
#include <Lumaq/lmqTilemap.h>
#include <Lumaq_int/lmqGroup_int.h>
#include <Lumaq_int/lmqQuadtree_int.h>

#include "toolkitFakes.h"

namespace {

// Checks the quadtree through its public calls and, where the structure matters, by reading its
// internal nodes and pools. The fixture owns the tree and the boxes made by box(), while each test
// that needs a world calls lmqQuadtree_initRoot itself, because a fresh root refuses objects.
// Populating only inserts; colliding inserts and also tests against what is already there, pausing
// at each overlap. drain() plays the caller's side of that protocol: read the pair, continue,
// repeat until DONE. leavesOf() shows where an object ended up after splits.
class Quadtree : public ::testing::Test {
protected:
    // Must start as null: lmqQuadtree_getNew refuses a pointer that is already set.
    lmqQuadtreeRoot* qt = nullptr;
    // Kept in creation order, which some tests use to address boxes by index or to fetch the
    // newest one with back().
    std::vector<lmqObject*> objects;

    void SetUp() override { ASSERT_EQ(lmqQuadtree_getNew(&qt), LMQRV_OK); }
    // The tree goes first because its leaves point at the boxes. The free call gets the address of
    // the loop's copy, so the vector still holds the old pointers afterwards and must not be read
    // again.
    void TearDown() override {
        lmqQuadtree_free(&qt);
        for (lmqObject* o : objects) lmqObject_free(&o);
    }
    // Uses EXPECT instead of ASSERT because a fatal gtest assertion needs a function returning
    // void. The box is freed by TearDown, so tests must not free it themselves.
    lmqObject* box(int x, int y, int w, int h, int type = 1) {
        lmqObject* o = nullptr;
        EXPECT_EQ(lmqObject_getNew(&o), LMQRV_OK);
        EXPECT_EQ(lmqObject_init(o, x, y, w, h, nullptr, type), LMQRV_OK);
        objects.push_back(o);
        return o;
    }
    // Every (inserted, other) pair one collide reports, until DONE.
    std::vector<std::pair<lmqObject*, lmqObject*>> collide(lmqObject* o) {
        std::vector<std::pair<lmqObject*, lmqObject*>> pairs;
        lmqRV rv = lmqQuadtree_collideObject(qt, o);
        return drain(rv);
    }
    // Takes the result of a collide call that has just been made, so the object, sprite and group
    // forms can share it. A pair that meets in several leaves appears several times.
    std::vector<std::pair<lmqObject*, lmqObject*>> drain(lmqRV rv) {
        std::vector<std::pair<lmqObject*, lmqObject*>> pairs;
        // The guard ends a walk that never finishes: after 1000 reports rv is still OVERLAPED and
        // the DONE check below fails instead of the test hanging.
        for (int guard = 0; rv == LMQRV_QUADTREE_OVERLAPED && guard < 1000; guard++) {
            lmqObject *a = nullptr, *b = nullptr;
            EXPECT_EQ(lmqQuadtree_getOverlaping(&a, &b, qt), LMQRV_OK);
            pairs.emplace_back(a, b);
            // Continue comes after the read, since it moves the walk on to the next pair or ends
            // the operation, and then there is no pair left to fetch.
            rv = lmqQuadtree_continue(qt);
        }
        EXPECT_EQ(rv, LMQRV_QUADTREE_DONE);
        return pairs;
    }
    // Leaves holding the object, as (depth, objects in the leaf).
    std::vector<std::pair<int, int>> leavesOf(lmqObject* o) {
        std::vector<std::pair<int, int>> found;
        // Walks the nodes with its own stack, so it does not disturb the one inside the root that
        // a paused collide depends on.
        std::vector<lmqQuadtree*> todo = {qt->pSelf};
        while (!todo.empty()) {
            lmqQuadtree* n = todo.back();
            todo.pop_back();
            // A split creates all four children together, so the first one tells an inner node
            // from a leaf.
            if (n->ppChildren[0]) {
                for (auto* c : n->ppChildren) todo.push_back(c);
                continue;
            }
            int count = 0;
            bool has = false;
            // The loop runs on after a match because the count covers the whole leaf, not just the
            // entries up to the object.
            for (lmqQuadtreeLL* e = n->pNodes; e; e = e->pNext) {
                count++;
                has = has || e->pSelf == o;
            }
            if (has) found.emplace_back(n->depth, count);
        }
        return found;
    }
};

}  // namespace

TEST_F(Quadtree, RootAndChildrenCoverTheWorld) {
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 161, 121, 3, 1), LMQRV_OK);
    lmqQuadtree* root = qt->pSelf;
    // Odd sizes round the centre down and the half extent up: 161 / 2 = 80 and 80 + 1 = 81, so the
    // right edge is 80 + 81 = 161 and no column is lost.
    EXPECT_EQ(root->centerX, 80);
    EXPECT_EQ(root->centerY, 60);
    EXPECT_EQ(root->halfWidth, 81);
    EXPECT_EQ(root->halfHeight, 61);

    // With one object per leaf the second box forces the split. The two lie in opposite corners,
    // so the children need no further split.
    ASSERT_EQ(lmqQuadtree_populateObject(qt, box(0, 0, 4, 4)), LMQRV_OK);
    ASSERT_EQ(lmqQuadtree_populateObject(qt, box(150, 110, 4, 4)), LMQRV_OK);
    ASSERT_NE(root->ppChildren[lmqQT_nw], nullptr);
    struct Want {
        // Children sit half of the parent's half extent away from its centre: 81 / 2 = 40 gives 80
        // - 40 = 40 and 80 + 40 = 120. Their own half extent rounds up again to 41, so neighbours
        // overlap slightly instead of leaving a gap.
        int pos, cx, cy;
    } wants[] = {{lmqQT_nw, 40, 30}, {lmqQT_ne, 120, 30}, {lmqQT_sw, 40, 90}, {lmqQT_se, 120, 90}};
    for (const Want& w : wants) {
        lmqQuadtree* c = root->ppChildren[w.pos];
        EXPECT_EQ(c->centerX, w.cx) << w.pos;
        EXPECT_EQ(c->centerY, w.cy) << w.pos;
        EXPECT_EQ(c->halfWidth, 41) << w.pos;
        EXPECT_EQ(c->halfHeight, 31) << w.pos;
        EXPECT_EQ(c->depth, 1) << w.pos;
    }
    EXPECT_EQ(root->pNodes, nullptr) << "a split leaf hands its objects on";
}

TEST_F(Quadtree, LeavesSplitWhenFullUntilTheLastLevel) {
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 3, 2), LMQRV_OK);
    lmqObject* a = box(2, 2, 4, 4);
    ASSERT_EQ(lmqQuadtree_populateObject(qt, a), LMQRV_OK);
    ASSERT_EQ(lmqQuadtree_populateObject(qt, box(4, 4, 4, 4)), LMQRV_OK);
    EXPECT_EQ(qt->pSelf->ppChildren[0], nullptr) << "two objects fit a leaf of two";
    ASSERT_EQ(lmqQuadtree_populateObject(qt, box(6, 6, 4, 4)), LMQRV_OK);
    ASSERT_NE(qt->pSelf->ppChildren[0], nullptr) << "the third splits the root";
    // All three sit in the nw corner: that child split again, down to depth 2,
    // where leaves take any number.
    for (int i = 0; i < 6; i++) ASSERT_EQ(lmqQuadtree_populateObject(qt, box(3, 3, 4, 4)), LMQRV_OK);
    // The three first boxes and the six from the loop make 9 in one leaf, although the limit is 2:
    // a maximum depth of 3 allows depths 0 to 2, and a leaf at depth 2 no longer splits.
    auto leaves = leavesOf(a);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0], std::make_pair(2, 9));
}

TEST_F(Quadtree, APairIsReportedThenTheWalkContinues) {
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 4, 2), LMQRV_OK);
    // On an initialised root that has not collided anything yet, both calls answer with a state
    // code instead of a pair.
    EXPECT_EQ(lmqQuadtree_continue(qt), LMQRV_QUADTREE_OPERATION_NOT_ACTIVE);
    lmqObject *a = nullptr, *b = nullptr;
    EXPECT_EQ(lmqQuadtree_getOverlaping(&a, &b, qt), LMQRV_QUADTREE_NO_OVERLAP);

    lmqObject* first = box(10, 10, 10, 10);
    lmqObject* second = box(15, 15, 10, 10);
    // The first collide has nothing to meet but leaves its box in the tree, which is why the
    // second one finds it.
    EXPECT_EQ(lmqQuadtree_collideObject(qt, first), LMQRV_QUADTREE_DONE);
    ASSERT_EQ(lmqQuadtree_collideObject(qt, second), LMQRV_QUADTREE_OVERLAPED);
    ASSERT_EQ(lmqQuadtree_getOverlaping(&a, &b, qt), LMQRV_OK);
    EXPECT_EQ(a, second);
    EXPECT_EQ(b, first);
    EXPECT_EQ(lmqQuadtree_continue(qt), LMQRV_QUADTREE_DONE);
    // DONE is handed out once; after it the operation is closed and a further continue is an
    // error.
    EXPECT_EQ(lmqQuadtree_continue(qt), LMQRV_QUADTREE_OPERATION_NOT_ACTIVE);

    // Touching edges overlap; a gap of one pixel does not.
    auto pairs = collide(box(25, 25, 4, 4));
    // The new box has its centre at 27 and a half extent of 2, the second box 20 and 5: the
    // distance 7 equals 2 + 5, which still counts. The first box, centred at 15, is 12 away and is
    // not reported.
    EXPECT_EQ(pairs.size(), 1u);
    EXPECT_TRUE(collide(box(40, 40, 4, 4)).empty());
    // Populated objects are hit but never test each other.
    lmqObject* wall = box(100, 100, 10, 10);
    ASSERT_EQ(lmqQuadtree_populateObject(qt, wall), LMQRV_OK);
    ASSERT_EQ(lmqQuadtree_populateObject(qt, box(101, 101, 10, 10)), LMQRV_OK);
    lmqObject* wall2 = objects.back();
    pairs = collide(box(90, 90, 12, 12));
    // Flags instead of a count, because boxes sharing several leaves would be reported once per
    // leaf.
    bool metWall = false, metWall2 = false;
    for (auto& p : pairs) {
        metWall = metWall || p.second == wall;
        metWall2 = metWall2 || p.second == wall2;
        EXPECT_TRUE(p.second == wall || p.second == wall2);
    }
    EXPECT_TRUE(metWall && metWall2);
}

// Once an operation is done there is no pair to read: get overlapping
// answers NO_OVERLAP and leaves the out-pointers as they were, however the
// operation ended.
TEST_F(Quadtree, AFinishedOperationHasNoPairToRead) {
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 4, 2), LMQRV_OK);
    lmqObject* first = box(10, 10, 10, 10);
    ASSERT_EQ(lmqQuadtree_collideObject(qt, first), LMQRV_QUADTREE_DONE);
    lmqGroup* emptyGroup = nullptr;
    ASSERT_EQ(lmqGroup_getNew(&emptyGroup), LMQRV_OK);
    struct Case {
        const char* how;
        // Runs one operation to its end and returns the last code. The first case turns an empty
        // result into an error code, so it passes only if pairs really were reported before DONE.
        std::function<lmqRV()> finish;
    } cases[] = {
        {"after reports", [&] { return drain(lmqQuadtree_collideObject(qt, box(15, 15, 10, 10))).empty()
                                           ? LMQRV_INTERNAL_ERROR : LMQRV_QUADTREE_DONE; }},
        {"after candidates that do not overlap", [&] { return lmqQuadtree_collideObject(qt, box(40, 10, 4, 4)); }},
        {"with an object outside the world", [&] { return lmqQuadtree_collideObject(qt, box(500, 500, 4, 4)); }},
        {"with an empty group", [&] { return lmqQuadtree_collideGroup(qt, emptyGroup); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A report leaves a pair to read before each case finishes.
        lmqRV rv = lmqQuadtree_collideObject(qt, box(12, 12, 4, 4));
        ASSERT_EQ(rv, LMQRV_QUADTREE_OVERLAPED);
        drain(rv);
        ASSERT_EQ(c.finish(), LMQRV_QUADTREE_DONE);
        // Both start as a known object, so a leftover pair written by the call would show: its
        // inserted box is never first.
        lmqObject* a = first;
        lmqObject* b = first;
        EXPECT_EQ(lmqQuadtree_getOverlaping(&a, &b, qt), LMQRV_QUADTREE_NO_OVERLAP);
        EXPECT_EQ(a, first);
        EXPECT_EQ(b, first);
    }
    lmqGroup_free(&emptyGroup);
}

TEST_F(Quadtree, AnObjectOnTheCentreLivesInFourLeaves) {
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 2, 1), LMQRV_OK);
    ASSERT_EQ(lmqQuadtree_populateObject(qt, box(0, 0, 4, 4)), LMQRV_OK);
    // The box spans 76 to 84 and 56 to 64, so its centre is the root's, 80, 60. Adding it to the
    // full root splits that into four leaves, and it touches all of them.
    lmqObject* centre = box(76, 56, 8, 8);
    ASSERT_EQ(lmqQuadtree_populateObject(qt, centre), LMQRV_OK);
    EXPECT_EQ(leavesOf(centre).size(), 4u);
    auto pairs = collide(box(78, 58, 4, 4));
    // The tree does not merge repeats: both boxes lie in all four leaves, and each leaf reports
    // the pair. Callers must expect the same pair more than once.
    ASSERT_EQ(pairs.size(), 4u);
    for (auto& p : pairs) EXPECT_EQ(p.second, centre);
}

TEST_F(Quadtree, ObjectsOutsideTheWorldAreIgnored) {
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 3, 2), LMQRV_OK);
    lmqObject* far = box(500, 500, 10, 10);
    EXPECT_EQ(lmqQuadtree_populateObject(qt, far), LMQRV_OK);
    // Being outside is not an error for the caller: the codes are those of a normal insertion, and
    // only the tree's contents tell the difference.
    EXPECT_EQ(lmqQuadtree_collideObject(qt, far), LMQRV_QUADTREE_DONE);
    EXPECT_TRUE(leavesOf(far).empty());
    EXPECT_EQ(qt->pSelf->numObjects, 0);
    // Just touching the world's edge is inside.
    lmqObject* edge = box(160, 120, 4, 4);
    EXPECT_EQ(lmqQuadtree_populateObject(qt, edge), LMQRV_OK);
    EXPECT_EQ(leavesOf(edge).size(), 1u);
}

TEST_F(Quadtree, BoxesWithoutExtentTakeTheirPlaceButReportNothing) {
    // A size of 1 leaves a half extent of 0: the box goes into the leaf at
    // its position, and its overlap tests (66) are passed over by the walk.
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 3, 4), LMQRV_OK);
    lmqObject* dot = box(10, 10, 1, 1);
    ASSERT_EQ(lmqQuadtree_populateObject(qt, dot), LMQRV_OK);
    EXPECT_EQ(leavesOf(dot).size(), 1u);
    EXPECT_TRUE(collide(box(8, 8, 6, 6)).empty());
    lmqObject* speck = box(12, 12, 1, 1);
    // The same rule from the other side: here the box without extent is the inserted one, and it
    // lies inside the 6 pixel box placed before.
    EXPECT_TRUE(collide(speck).empty());
    EXPECT_EQ(leavesOf(speck).size(), 1u);
    EXPECT_EQ(lmqQuadtree_populateObject(qt, box(500, 500, 1, 1)), LMQRV_OK);
    EXPECT_EQ(lmqQuadtree_collideObject(qt, box(500, 500, 1, 1)), LMQRV_QUADTREE_DONE);
}

TEST_F(Quadtree, FramesReuseThePools) {
    // One frame starts over with initRoot on the same root, then populates 30 boxes and collides
    // 10. It reads objects by index, so the 40 boxes must be made before the first call.
    auto frame = [&]() {
        ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 4, 2), LMQRV_OK);
        for (int i = 0; i < 30; i++) ASSERT_EQ(lmqQuadtree_populateObject(qt, objects[i]), LMQRV_OK);
        for (int i = 30; i < 40; i++) drain(lmqQuadtree_collideObject(qt, objects[i]));
    };
    for (int i = 0; i < 40; i++) box((i * 37) % 150, (i * 23) % 110, 6, 6);
    frame();
    const int nodes = qt->pQTPool.len, entries = qt->pQTLLPool.len;
    EXPECT_GT(nodes, 5);
    EXPECT_EQ(nodes % 5, 0) << "nodes come five at a time";
    EXPECT_EQ(entries % 2, 0) << "entries come maxNodes at a time";
    // The boxes do not move, so later frames build the same tree, and equal pool lengths show that
    // its storage was reused instead of growing.
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(qt->pQTPool.len, nodes);
    EXPECT_EQ(qt->pQTLLPool.len, entries);
    EXPECT_EQ(qt->stack.len, 16);
}

TEST_F(Quadtree, ReportsExactlyTheOverlappingPairs) {
    // Against a brute-force oracle over a crowded world with deep splits.
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 200, 150, 5, 2), LMQRV_OK);
    for (int i = 0; i < 60; i++) box((i * 53) % 190, (i * 31) % 140, 4 + 2 * (i % 7), 4 + 2 * (i % 5));
    std::vector<std::pair<lmqObject*, lmqObject*>> all;
    // Colliding in creation order tests each box against the earlier ones, so a pair has the later
    // box first. The check below therefore looks for i with j < i.
    for (lmqObject* o : objects) {
        auto pairs = collide(o);
        all.insert(all.end(), pairs.begin(), pairs.end());
    }
    for (size_t i = 0; i < objects.size(); i++) {
        for (size_t j = 0; j < i; j++) {
            bool overlap = lmqObject_isOverlaping(objects[i], objects[j]) == LMQRV_TRUE;
            bool reported = false;
            // One occurrence is enough, since a pair sharing several leaves is reported more than
            // once.
            for (auto& p : all) reported = reported || (p.first == objects[i] && p.second == objects[j]);
            EXPECT_EQ(reported, overlap) << i << " with " << j;
        }
    }
}

TEST_F(Quadtree, ChecksOfTheRootAndItsArguments) {
    lmqObject* o = box(0, 0, 4, 4);
    lmqObject *a = nullptr, *b = nullptr;
    // Not initialised.
    EXPECT_EQ(lmqQuadtree_populateObject(qt, o), LMQRV_QUADTREE_NOT_INITIALIZED);
    EXPECT_EQ(lmqQuadtree_collideObject(qt, o), LMQRV_QUADTREE_NOT_INITIALIZED);
    EXPECT_EQ(lmqQuadtree_continue(qt), LMQRV_QUADTREE_OPERATION_NOT_ACTIVE);
    EXPECT_EQ(lmqQuadtree_getOverlaping(&a, &b, qt), LMQRV_QUADTREE_NOT_INITIALIZED);
    // Any non-null context will do here: the expected code concerns the root, whereas a null
    // context would be a bad argument.
    EXPECT_EQ(lmqQuadtree_drawBounds(qt, reinterpret_cast<lmqCtx*>(qt), nullptr), LMQRV_QUADTREE_NOT_INITIALIZED);
    // Arguments.
    struct Case {
        int x, y, w, h, depth, nodes;
        lmqRV want;
    } inits[] = {
        {0, 0, 0, 10, 1, 1, LMQRV_ARGUMENTS_BAD},       {0, 0, 10, -1, 1, 1, LMQRV_ARGUMENTS_BAD},
        {0, 0, 10, 10, 0, 1, LMQRV_ARGUMENTS_BAD},      {0, 0, 10, 10, 1, 0, LMQRV_ARGUMENTS_BAD},
        // A world reaching past the int range cannot be split into int nodes.
        {INT_MAX - 10, 0, 100, 10, 1, 1, LMQRV_ARGUMENTS_BAD},
        // Half extents round up: from INT_MIN the area would start one pixel too far out.
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 2, 1, LMQRV_ARGUMENTS_BAD},
        {INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX, 2, 1, LMQRV_OK},
        {0, 0, 10, 10, INT_MAX, 1, LMQRV_ALLOC_FAILED},
    };
    // The rows share one root and their order matters: the accepted world of depth 2 comes just
    // before the failing depth, so maxDepth below shows what survived. For the INT_MIN rows the
    // half extent is 1073741824 and the centre lies 1073741823 from the start, so the area begins
    // one before x; x = INT_MIN + 1 just fits.
    for (const Case& c : inits)
        EXPECT_EQ(lmqQuadtree_initRoot(qt, c.x, c.y, c.w, c.h, c.depth, c.nodes), c.want) << c.x << " " << c.depth;
    EXPECT_EQ(qt->maxDepth, 2) << "a failed init keeps the frame before";
    EXPECT_EQ(lmqQuadtree_initRoot(nullptr, 0, 0, 1, 1, 1, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqQuadtree_populateObject(qt, nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqQuadtree_collideObject(nullptr, o), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqQuadtree_populateSprite(qt, nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqQuadtree_collideSprite(qt, nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqQuadtree_collideGroup(qt, nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqQuadtree_getOverlaping(nullptr, &b, qt), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqQuadtree_collideTilemap(qt, nullptr), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(lmqQuadtree_populateGroup(qt, nullptr), LMQRV_FUNCTION_NOT_IMPLEMENTED);

    // Objects far out in a world at the ends of the int range still meet.
    lmqObject* p = box(INT_MIN + 10, INT_MIN + 10, 8, 8);
    lmqObject* q = box(INT_MIN + 12, INT_MIN + 12, 8, 8);
    EXPECT_EQ(lmqQuadtree_collideObject(qt, p), LMQRV_QUADTREE_DONE);
    EXPECT_EQ(collide(q).size(), 1u);

    // Clean forgets everything.
    ASSERT_EQ(lmqQuadtree_clean(qt), LMQRV_OK);
    EXPECT_EQ(lmqQuadtree_populateObject(qt, o), LMQRV_QUADTREE_NOT_INITIALIZED);
    EXPECT_EQ(qt->pQTPool.len, 0);
    lmqQuadtreeRoot* none = nullptr;
    EXPECT_EQ(lmqQuadtree_free(&none), LMQRV_ARGUMENTS_BAD);
    // The refused call leaves qt as it was, so TearDown still has the tree to free.
    EXPECT_EQ(lmqQuadtree_getNew(&qt), LMQRV_ARGUMENTS_BAD);
}

TEST_F(Quadtree, SpritesAndGroupsCollideThroughTheirObjects) {
    fake::reset();
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 3, 4), LMQRV_OK);
    lmqSprite* spr = nullptr;
    ASSERT_EQ(lmqSprite_getNew(&spr), LMQRV_OK);
    ASSERT_EQ(lmqSprite_init(spr, 50, 50, 10, 10, fake::sset(), 0, 0, nullptr, 0), LMQRV_OK);
    lmqObject* sprObj = nullptr;
    ASSERT_EQ(lmqSprite_getObject(&sprObj, spr), LMQRV_OK);
    ASSERT_EQ(lmqQuadtree_populateSprite(qt, spr), LMQRV_OK);
    EXPECT_EQ(leavesOf(sprObj).size(), 1u);

    lmqGroup* grp = nullptr;
    ASSERT_EQ(lmqGroup_getNew(&grp), LMQRV_OK);
    EXPECT_EQ(lmqQuadtree_collideGroup(qt, grp), LMQRV_QUADTREE_DONE) << "an empty collide list";

    ASSERT_EQ(lmqGroup_setDefSpriteset(grp, fake::sset()), LMQRV_OK);
    ASSERT_EQ(lmqGroup_setDefDimensions(grp, 10, 10, 0, 0), LMQRV_OK);
    ASSERT_EQ(lmqGroup_setCollisionQuality(grp, lmqCollisionQuality_collideEverything), LMQRV_OK);
    ASSERT_EQ(lmqGroup_preCache(grp, 4, 4), LMQRV_OK);
    // The sprite spans 50 to 60 and the members 52 to 62, 120 to 130 and 55 to 65, all in
    // overlapping rows, so the middle one meets nothing.
    const int xs[] = {52, 120, 55};  // the first and last hit the sprite and each other
    for (int x : xs) {
        lmqSprite* s = nullptr;
        ASSERT_EQ(lmqGroup_recycle(&s, grp), LMQRV_OK);
        // The position goes through the group, not through s, so it has to be set before the next
        // recycle.
        ASSERT_EQ(lmqGroup_setPosition(grp, x, 52), LMQRV_OK);
    }
    lmqToolkitEnv env = fake::env();
    fake::world().stepMs = 0;
    ASSERT_EQ(lmqGroup_updateWith(grp, &env), LMQRV_OK);
    auto pairs = drain(lmqQuadtree_collideGroup(qt, grp));
    // The sprite and three members are four objects, which a leaf of four holds without splitting,
    // so no pair is repeated.
    EXPECT_EQ(pairs.size(), 3u) << "two hit the sprite, one of them the other";
    int withSprite = 0;
    for (auto& p : pairs) withSprite += p.second == sprObj;
    EXPECT_EQ(withSprite, 2);
    EXPECT_EQ(lmqQuadtree_continue(qt), LMQRV_QUADTREE_OPERATION_NOT_ACTIVE);

    // The lone sprite form.
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 3, 4), LMQRV_OK);
    lmqObject* wall = box(45, 45, 10, 10);
    ASSERT_EQ(lmqQuadtree_populateObject(qt, wall), LMQRV_OK);
    pairs = drain(lmqQuadtree_collideSprite(qt, spr));
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0], std::make_pair(sprObj, wall));
    // Groups and sprites are not in the fixture's list, so the test frees them itself.
    lmqGroup_free(&grp);
    lmqSprite_free(&spr);
}

TEST_F(Quadtree, TilemapAreasAreInsertedWithoutTests) {
    fake::reset();
    ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 3, 4), LMQRV_OK);
    lmqTilemap* map = nullptr;
    ASSERT_EQ(lmqTilemap_getNew(&map), LMQRV_OK);
    EXPECT_EQ(lmqQuadtree_populateTilemap(qt, map), LMQRV_TILEMAP_NOT_INITIALIZED) << "no spriteset yet";
    EXPECT_EQ(lmqQuadtree_populateTilemap(qt, nullptr), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqTilemap_init(map, fake::sset(), 20, 15, -1), LMQRV_OK);
    ASSERT_EQ(lmqQuadtree_populateTilemap(qt, map), LMQRV_OK) << "a map without areas adds nothing";
    ASSERT_EQ(lmqTilemap_addArea(map, 0, 100, 160, 20, 5), LMQRV_OK);
    ASSERT_EQ(lmqTilemap_addArea(map, 150, 0, 10, 100, 6), LMQRV_OK);
    // Two overlapping areas do not report each other: populating tests nothing.
    ASSERT_EQ(lmqTilemap_addArea(map, 140, 90, 20, 20, 7), LMQRV_OK);
    // Areas are inserted by this call, not when they are added to the map, so it has to follow the
    // last addArea.
    ASSERT_EQ(lmqQuadtree_populateTilemap(qt, map), LMQRV_OK);
    lmqObject* floorArea = nullptr;
    ASSERT_EQ(lmqTilemap_getArea(&floorArea, map, 0), LMQRV_OK);
    EXPECT_FALSE(leavesOf(floorArea).empty());

    auto pairs = collide(box(10, 95, 8, 8));
    // The box reaches down to 103 and the floor begins at 100; the other two areas start at 140 or
    // further right. The three areas and the box fit one leaf of four, so the wide floor is
    // reported once.
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].second, floorArea);
    lmqTilemap_free(&map);
}
