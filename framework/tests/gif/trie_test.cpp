// The LZW dictionary node: chains, searches and the two queries that answer
// "no child" and "no such key".
#include <gtest/gtest.h>

#include <Lumaq_int/lmqTrie.h>

// Drives the argument checks first with no node, then with one live node, and ends by releasing
// it, so the refused calls are also shown to leave the node usable.
TEST(Trie, NewNodeAndArguments) {
    lmqTrie* node = nullptr;
    EXPECT_EQ(lmqTrie_getNew(nullptr), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqTrie_getNew(&node), LMQRV_OK);
    // The target must be null on entry: overwriting a set pointer would lose the first node.
    EXPECT_EQ(lmqTrie_getNew(&node), LMQRV_ARGUMENTS_BAD) << "already set";
    EXPECT_EQ(node->key, 0);
    EXPECT_EQ(node->pChild, nullptr);
    EXPECT_EQ(node->pSibling, nullptr);
    EXPECT_EQ(lmqTrie_init(nullptr, 1, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqTrie_insertChild(node, nullptr, 1, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqTrie_insertSibling(nullptr, node, 1, 1), LMQRV_ARGUMENTS_BAD);
    int value = 0;
    EXPECT_EQ(lmqTrie_getValue(nullptr, node), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqTrie_getValue(&value, nullptr), LMQRV_ARGUMENTS_BAD);
    // Free takes the pointer's address and nulls it, so a second free meets null and is refused
    // instead of releasing the node twice.
    EXPECT_EQ(lmqTrie_free(&node), LMQRV_OK);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(lmqTrie_free(&node), LMQRV_ARGUMENTS_BAD);
}

TEST(Trie, SiblingChainsAndSearch) {
    // These nodes live on the stack and the inserts only link them, so none of them may be passed
    // to the free functions.
    lmqTrie nodes[4] = {};
    lmqTrie_init(&nodes[0], 10, 100);
    ASSERT_EQ(lmqTrie_insertSibling(&nodes[0], &nodes[1], 11, 101), LMQRV_OK);
    ASSERT_EQ(lmqTrie_insertSibling(&nodes[0], &nodes[2], 12, 102), LMQRV_OK);
    // called on the middle node it still appends at the chain's end
    ASSERT_EQ(lmqTrie_insertSibling(&nodes[1], &nodes[3], 11, 103), LMQRV_OK);
    EXPECT_EQ(nodes[0].pSibling, &nodes[1]);
    EXPECT_EQ(nodes[1].pSibling, &nodes[2]);
    EXPECT_EQ(nodes[2].pSibling, &nodes[3]);

    lmqTrie* found = nullptr;
    EXPECT_EQ(lmqTrie_searchSiblings(&found, &nodes[0], 10), LMQRV_OK);
    EXPECT_EQ(found, &nodes[0]) << "the start node itself is searched";
    EXPECT_EQ(lmqTrie_searchSiblings(&found, &nodes[0], 11), LMQRV_OK);
    EXPECT_EQ(found, &nodes[1]) << "the first match in chain order";
    EXPECT_EQ(lmqTrie_searchSiblings(&found, &nodes[2], 11), LMQRV_OK);
    EXPECT_EQ(found, &nodes[3]) << "only the rest of the chain from the start node";
    EXPECT_EQ(lmqTrie_searchSiblings(&found, &nodes[2], 10), LMQRV_TRIE_KEY_NOT_FOUND);
    EXPECT_EQ(found, &nodes[3]) << "left unchanged on a miss";
    int value = 0;
    // Nodes 1 and 3 share key 11, so the value 103 confirms which of them was found.
    EXPECT_EQ(lmqTrie_getValue(&value, found), LMQRV_OK);
    EXPECT_EQ(value, 103);
}

TEST(Trie, ChildReplacesAndLeafIsReported) {
    lmqTrie parent = {}, first = {}, second = {};
    // Starts at a non-null address so that a write on the leaf path would show.
    lmqTrie* child = &parent;
    EXPECT_EQ(lmqTrie_getChild(&child, &parent), LMQRV_TRIE_IS_LEAF);
    EXPECT_EQ(child, &parent) << "left unchanged for a leaf";
    first.pSibling = &second;  // stale links are cleared by the insert
    ASSERT_EQ(lmqTrie_insertChild(&parent, &first, 3, 30), LMQRV_OK);
    EXPECT_EQ(first.pSibling, nullptr);
    ASSERT_EQ(lmqTrie_getChild(&child, &parent), LMQRV_OK);
    EXPECT_EQ(child, &first);
    // A second insert takes the place of the first child and does not chain to it.
    ASSERT_EQ(lmqTrie_insertChild(&parent, &second, 4, 40), LMQRV_OK);
    ASSERT_EQ(lmqTrie_getChild(&child, &parent), LMQRV_OK);
    EXPECT_EQ(child, &second);
    EXPECT_EQ(child->key, 4);
}

TEST(Trie, FreeAllReleasesTheWholeTree) {
    lmqTrie* root = nullptr;
    ASSERT_EQ(lmqTrie_getNew(&root), LMQRV_OK);
    // a long level with children under every node: run under a leak checker
    // this shows anything left behind
    for (int i = 1; i < 300; i++) {
        lmqTrie* sib = nullptr;
        ASSERT_EQ(lmqTrie_getNew(&sib), LMQRV_OK);
        // The key is an unsigned char, so it wraps past 255: 256 is stored as 0 and 299 as 43.
        // Keys therefore repeat along the chain, while the values stay distinct.
        lmqTrie_insertSibling(root, sib, (unsigned char)i, i);
        lmqTrie* kid = nullptr;
        ASSERT_EQ(lmqTrie_getNew(&kid), LMQRV_OK);
        lmqTrie_insertChild(sib, kid, 0, 1000 + i);
    }
    // Both link kinds must be followed: the root, 299 siblings and 299 children make 599 nodes.
    EXPECT_EQ(lmqTrie_freeAll(&root), LMQRV_OK);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(lmqTrie_freeAll(&root), LMQRV_ARGUMENTS_BAD);
}
