/*
 * lmqKeyNode: the binding tree. Lookups happen for every input event, so the
 * walks are iterative and allocate nothing; the tree is unbalanced because
 * a game binds a few dozen inputs at most. Depends only on the C library.
 */
#include <Lumaq_int/lmqKeyNode.h>

#include <cstdlib>

namespace {

lmqKeyNode* findNode(lmqKeyNode* pNode, unsigned int key) {
    while (pNode && pNode->key != key) pNode = key < pNode->key ? pNode->pLeft : pNode->pRight;
    return pNode;
}

}  // namespace

lmqRV lmqKeyNode_getNew(lmqKeyNode** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    *ppCtx = (lmqKeyNode*)calloc(1, sizeof(lmqKeyNode));
    return *ppCtx ? LMQRV_OK : LMQRV_ALLOC_FAILED;
}

lmqRV lmqKeyNode_free(lmqKeyNode** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    free(*ppCtx);
    *ppCtx = nullptr;
    return LMQRV_OK;
}

lmqRV lmqKeyNode_init(lmqKeyNode* pCtx, unsigned int key, lmqVirtualKey* pVKey) {
    if (!pCtx || !pVKey || key == 0) return LMQRV_ARGUMENTS_BAD;
    pCtx->key = key;
    pCtx->pVKey = pVKey;
    pCtx->pLeft = nullptr;
    pCtx->pRight = nullptr;
    return LMQRV_OK;
}

lmqRV lmqKeyNode_insert(lmqKeyNode* pCtx, lmqKeyNode** ppRoot) {
    if (!pCtx || !ppRoot) return LMQRV_ARGUMENTS_BAD;
    lmqKeyNode** ppSlot = ppRoot;
    while (*ppSlot) {
        if ((*ppSlot)->key == pCtx->key) return LMQRV_INPUT_ALREADY_BOUND;
        ppSlot = pCtx->key < (*ppSlot)->key ? &(*ppSlot)->pLeft : &(*ppSlot)->pRight;
    }
    *ppSlot = pCtx;
    return LMQRV_OK;
}

lmqRV lmqKeyNode_isBound(lmqKeyNode* pRoot, unsigned int key) {
    if (key == 0) return LMQRV_ARGUMENTS_BAD;
    return findNode(pRoot, key) ? LMQRV_TRUE : LMQRV_FALSE;
}

lmqRV lmqKeyNode_getVirtualKey(lmqVirtualKey** ppVKey, lmqKeyNode* pRoot, unsigned int key) {
    if (!ppVKey || !pRoot) return LMQRV_ARGUMENTS_BAD;
    lmqKeyNode* pNode = findNode(pRoot, key);
    if (!pNode) return LMQRV_INPUT_NOT_BOUND;
    *ppVKey = pNode->pVKey;
    return LMQRV_OK;
}
