// Failed allocations while the quadtree grows: the test binary is linked with
// calloc wrapped, so that the n-th calloc of this thread can be made to fail
// (each pool growth makes one). A split or an insertion that cannot get its
// nodes or entries answers ALLOC_FAILED and leaves the tree exactly as it
// was: the leaf keeps its list, in order, and no child appears.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <Lumaq/lmqObject.h>
#include <Lumaq/lmqQuadtree.h>
#include <Lumaq_int/lmqQuadtree_int.h>

#include "callocFault.h"

namespace {

class QuadtreeAlloc : public ::testing::Test {
protected:
    lmqQuadtreeRoot* qt = nullptr;
    std::vector<lmqObject*> objects;

    void SetUp() override { ASSERT_EQ(lmqQuadtree_getNew(&qt), LMQRV_OK); }
    void TearDown() override {
        callocFailAt = 0;
        lmqQuadtree_free(&qt);
        for (lmqObject* o : objects) lmqObject_free(&o);
    }
    lmqObject* box(int x, int y, int w, int h) {
        lmqObject* o = nullptr;
        EXPECT_EQ(lmqObject_getNew(&o), LMQRV_OK);
        EXPECT_EQ(lmqObject_init(o, x, y, w, h, nullptr, 1), LMQRV_OK);
        objects.push_back(o);
        return o;
    }
    // The leaf's entries and their objects, front to back.
    static std::vector<std::pair<lmqQuadtreeLL*, lmqObject*>> listOf(const lmqQuadtree* leaf) {
        std::vector<std::pair<lmqQuadtreeLL*, lmqObject*>> list;
        for (lmqQuadtreeLL* e = leaf->pNodes; e; e = e->pNext) list.emplace_back(e, e->pSelf);
        return list;
    }
    // A root of its own for each case: pools only grow, and a case needs them
    // as small as a fresh root has them.
    void freshRoot() {
        lmqQuadtree_free(&qt);
        ASSERT_EQ(lmqQuadtree_getNew(&qt), LMQRV_OK);
    }
    // Inserts with the n-th calloc failing; answers the insertion's code.
    lmqRV insertFailing(lmqObject* o, bool tested, int failAt) {
        callocFailAt = failAt;
        lmqRV rv = tested ? lmqQuadtree_collideObject(qt, o) : lmqQuadtree_populateObject(qt, o);
        callocFailAt = 0;
        return rv;
    }
};

struct Insertion {
    const char* name;
    bool tested;
    lmqRV done;  // the answer once allocations work again
};

const Insertion kInsertions[] = {
    {"populate", false, LMQRV_OK},
    {"collide", true, LMQRV_QUADTREE_DONE},
};

}  // namespace

TEST_F(QuadtreeAlloc, ASplitWithoutRoomForItsEntriesLeavesTheLeafAsItWas) {
    for (const Insertion& ins : kInsertions) {
        // A box on the centre and one in the nw corner fill the root; a third
        // splits it, and the children's entries (four for the centre box)
        // need the entry pool to grow.
        freshRoot();
        ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 3, 2), LMQRV_OK);
        ASSERT_EQ(lmqQuadtree_populateObject(qt, box(76, 56, 8, 8)), LMQRV_OK);
        ASSERT_EQ(lmqQuadtree_populateObject(qt, box(10, 10, 4, 4)), LMQRV_OK);
        const lmqQuadtree* root = qt->pSelf;
        const auto before = listOf(root);
        ASSERT_EQ(before.size(), 2u);
        const int nodesUsed = qt->pQTPool.used;
        lmqObject* third = box(100, 20, 4, 4);
        // The first growth fails; then the first succeeds and the second fails.
        for (int failAt : {1, 2}) {
            EXPECT_EQ(insertFailing(third, ins.tested, failAt), LMQRV_ALLOC_FAILED) << ins.name << " " << failAt;
            EXPECT_EQ(root->ppChildren[lmqQT_nw], nullptr) << ins.name << " " << failAt;
            EXPECT_EQ(listOf(root), before) << ins.name << " " << failAt;
            EXPECT_EQ(root->numObjects, 2) << ins.name << " " << failAt;
            EXPECT_EQ(qt->pQTPool.used, nodesUsed) << ins.name << " " << failAt;
        }
        ASSERT_EQ(insertFailing(third, ins.tested, 0), ins.done) << ins.name;
        ASSERT_NE(root->ppChildren[lmqQT_nw], nullptr) << ins.name;
        EXPECT_EQ(root->pNodes, nullptr) << ins.name;
        // The centre box lies in all four children, the others in one each.
        const int want[lmqQT_max] = {2, 2, 1, 1};
        for (int pos = 0; pos < lmqQT_max; pos++) {
            EXPECT_EQ(listOf(root->ppChildren[pos]).size(), (size_t)want[pos]) << ins.name << " " << pos;
        }
    }
}

TEST_F(QuadtreeAlloc, ASplitWithoutNodesLeavesTheLeafAsItWas) {
    for (const Insertion& ins : kInsertions) {
        // The root's split takes the four nodes left after initRoot and
        // leaves two boxes in its nw child; a box more splits that child,
        // which needs the node pool to grow.
        freshRoot();
        ASSERT_EQ(lmqQuadtree_initRoot(qt, 0, 0, 160, 120, 4, 2), LMQRV_OK);
        ASSERT_EQ(lmqQuadtree_populateObject(qt, box(4, 4, 4, 4)), LMQRV_OK);
        ASSERT_EQ(lmqQuadtree_populateObject(qt, box(100, 4, 4, 4)), LMQRV_OK);
        ASSERT_EQ(lmqQuadtree_populateObject(qt, box(20, 4, 4, 4)), LMQRV_OK);
        const lmqQuadtree* nw = qt->pSelf->ppChildren[lmqQT_nw];
        ASSERT_NE(nw, nullptr);
        ASSERT_EQ(qt->pQTPool.used, qt->pQTPool.len);
        const auto before = listOf(nw);
        ASSERT_EQ(before.size(), 2u);
        const int nodesLen = qt->pQTPool.len;
        lmqObject* fourth = box(30, 10, 4, 4);
        EXPECT_EQ(insertFailing(fourth, ins.tested, 1), LMQRV_ALLOC_FAILED) << ins.name;
        EXPECT_EQ(nw->ppChildren[lmqQT_nw], nullptr) << ins.name;
        EXPECT_EQ(listOf(nw), before) << ins.name;
        EXPECT_EQ(nw->numObjects, 2) << ins.name;
        EXPECT_EQ(qt->pQTPool.len, nodesLen) << ins.name;
        ASSERT_EQ(insertFailing(fourth, ins.tested, 0), ins.done) << ins.name;
        EXPECT_NE(nw->ppChildren[lmqQT_nw], nullptr) << ins.name;
        EXPECT_EQ(nw->pNodes, nullptr) << ins.name;
    }
}
