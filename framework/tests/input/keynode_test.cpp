/*
 * Binding tree: ordered insertion, lookups and the refusal of duplicates.
 */
#include <Lumaq_int/lmqKeyNode.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a binary search tree from nine nodes in a fixed order, then looks up present and absent
// keys and tries a duplicate. Insertion hangs each node below the existing ones without
// rebalancing, so the first node stays the root and the shape follows from the order.
TEST(KeyNode, TreeFindsEveryKeyAndRefusesDuplicates) {
    const unsigned int keys[] = {50, 20, 80, 10, 30, 70, 90, 25, 1000};
    std::vector<lmqKeyNode*> nodes;
    lmqVirtualKey vkeys[9] = {};
    lmqKeyNode* pRoot = nullptr;
    for (int i = 0; i < 9; i++) {
        lmqKeyNode* pNode = nullptr;
        ASSERT_EQ(LMQRV_OK, lmqKeyNode_getNew(&pNode));
        ASSERT_EQ(LMQRV_OK, lmqKeyNode_init(pNode, keys[i], &vkeys[i]));
        ASSERT_EQ(LMQRV_OK, lmqKeyNode_insert(pNode, &pRoot));
        nodes.push_back(pNode);
    }
    EXPECT_EQ(nodes[0], pRoot);
    EXPECT_EQ(nodes[7], pRoot->pLeft->pRight->pLeft); /* 25: left of 30, right of 20 */
    for (int i = 0; i < 9; i++) {
        lmqVirtualKey* pKey = nullptr;
        ASSERT_EQ(LMQRV_OK, lmqKeyNode_getVirtualKey(&pKey, pRoot, keys[i]));
        EXPECT_EQ(&vkeys[i], pKey);
        EXPECT_EQ(LMQRV_TRUE, lmqKeyNode_isBound(pRoot, keys[i]));
    }
    lmqVirtualKey* pKey = nullptr;
    EXPECT_EQ(LMQRV_INPUT_NOT_BOUND, lmqKeyNode_getVirtualKey(&pKey, pRoot, 26));
    EXPECT_EQ(LMQRV_FALSE, lmqKeyNode_isBound(pRoot, 26));
    // An empty tree is a valid answer for isBound but a bad argument for getVirtualKey.
    EXPECT_EQ(LMQRV_FALSE, lmqKeyNode_isBound(nullptr, 26));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqKeyNode_isBound(pRoot, 0));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqKeyNode_getVirtualKey(&pKey, nullptr, 26));

    lmqKeyNode* pDup = nullptr;
    ASSERT_EQ(LMQRV_OK, lmqKeyNode_getNew(&pDup));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqKeyNode_init(pDup, 0, &vkeys[0]));
    ASSERT_EQ(LMQRV_OK, lmqKeyNode_init(pDup, 70, &vkeys[0]));
    // The refused node is not linked into the tree, so it is freed separately.
    EXPECT_EQ(LMQRV_INPUT_ALREADY_BOUND, lmqKeyNode_insert(pDup, &pRoot));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqKeyNode_insert(pDup, nullptr));
    lmqKeyNode_free(&pDup);
    // The root goes first and its children follow through their own pointers, so lmqKeyNode_free
    // must release a single node, not a subtree.
    for (lmqKeyNode*& pNode : nodes) lmqKeyNode_free(&pNode);
}

}  // namespace
