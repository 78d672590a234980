/*
 * lmqTrie: the LZW dictionary node of the GIF encoder (see lmqTrie.h).
 * Searches are linear along a chain: a level holds at most 256 keys, and the
 * encoder's pool keeps allocation out of the per-pixel path.
 * Depends on: the C allocator only.
 */
#include <cstdlib>

#include <Lumaq_int/lmqTrie.h>

lmqRV lmqTrie_getNew(lmqTrie** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqTrie* pNode = (lmqTrie*)calloc(1, sizeof(lmqTrie));
    if (!pNode) return LMQRV_ALLOC_FAILED;
    *ppCtx = pNode;
    return LMQRV_OK;
}

lmqRV lmqTrie_free(lmqTrie** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

/* Walks the sibling chain iteratively so a long level cannot exhaust the
   stack; only the depth of the child links recurses. */
lmqRV lmqTrie_freeAll(lmqTrie** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqTrie* pNode = *ppCtx;
    while (pNode) {
        lmqTrie* pNext = pNode->pSibling;
        if (pNode->pChild) lmqTrie_freeAll(&pNode->pChild);
        free(pNode);
        pNode = pNext;
    }
    *ppCtx = NULL;
    return LMQRV_OK;
}

lmqRV lmqTrie_init(lmqTrie* pCtx, unsigned char key, int value) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->key = key;
    pCtx->value = value;
    pCtx->pChild = NULL;
    pCtx->pSibling = NULL;
    return LMQRV_OK;
}

lmqRV lmqTrie_insertChild(lmqTrie* pCtx, lmqTrie* pChild, unsigned char key, int value) {
    if (!pCtx || !pChild) return LMQRV_ARGUMENTS_BAD;
    lmqTrie_init(pChild, key, value);
    pCtx->pChild = pChild;
    return LMQRV_OK;
}

lmqRV lmqTrie_insertSibling(lmqTrie* pCtx, lmqTrie* pSibling, unsigned char key, int value) {
    if (!pCtx || !pSibling) return LMQRV_ARGUMENTS_BAD;
    lmqTrie_init(pSibling, key, value);
    lmqTrie* pLast = pCtx;
    while (pLast->pSibling) pLast = pLast->pSibling;
    pLast->pSibling = pSibling;
    return LMQRV_OK;
}

lmqRV lmqTrie_searchSiblings(lmqTrie** ppSibling, lmqTrie* pCtx, unsigned char key) {
    if (!ppSibling || !pCtx) return LMQRV_ARGUMENTS_BAD;
    for (lmqTrie* pNode = pCtx; pNode; pNode = pNode->pSibling) {
        if (pNode->key == key) {
            *ppSibling = pNode;
            return LMQRV_OK;
        }
    }
    return LMQRV_TRIE_KEY_NOT_FOUND;
}

lmqRV lmqTrie_getChild(lmqTrie** ppChild, lmqTrie* pCtx) {
    if (!ppChild || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pChild) return LMQRV_TRIE_IS_LEAF;
    *ppChild = pCtx->pChild;
    return LMQRV_OK;
}

lmqRV lmqTrie_getValue(int* pValue, lmqTrie* pCtx) {
    if (!pValue || !pCtx) return LMQRV_ARGUMENTS_BAD;
    *pValue = pCtx->value;
    return LMQRV_OK;
}
