/*
 * lmqTrie: byte-keyed trie node of the GIF encoder's LZW dictionary. A level
 * is a sibling chain in the order its nodes were added; a node's child chain
 * holds the strings one palette index longer. Nodes come from a pool that the
 * exporter reuses, so nothing here frees a chain except lmqTrie_freeAll.
 * Depends on: lmqError only.
 */
#ifndef LMQ_TRIE_H
#define LMQ_TRIE_H

#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQTrie lmqTrie;

struct stLMQTrie {
    unsigned char key; /* palette index this node adds to its parent's string */
    int value;         /* LZW code of the node's string */
    lmqTrie* pChild;   /* first node of the level below, or NULL */
    lmqTrie* pSibling; /* next node of the same level, or NULL */
};

/* Node pool: nodes never move, the array of pointers to them may. */
typedef struct stLMQTrie_genericArray {
    lmqTrie** arr;
    int len;  /* nodes created */
    int used; /* nodes taken */
} lmqTrie_genericArray;

LMQ_API lmqRV lmqTrie_getNew(lmqTrie** ppCtx);
LMQ_API lmqRV lmqTrie_free(lmqTrie** ppCtx);
LMQ_API lmqRV lmqTrie_freeAll(lmqTrie** ppCtx);
LMQ_API lmqRV lmqTrie_init(lmqTrie* pCtx, unsigned char key, int value);
LMQ_API lmqRV lmqTrie_insertChild(lmqTrie* pCtx, lmqTrie* pChild, unsigned char key, int value);
LMQ_API lmqRV lmqTrie_insertSibling(lmqTrie* pCtx, lmqTrie* pSibling, unsigned char key, int value);
LMQ_API lmqRV lmqTrie_searchSiblings(lmqTrie** ppSibling, lmqTrie* pCtx, unsigned char key);
LMQ_API lmqRV lmqTrie_getChild(lmqTrie** ppChild, lmqTrie* pCtx);
LMQ_API lmqRV lmqTrie_getValue(int* pValue, lmqTrie* pCtx);

LMQ_EXTERN_C_END

#endif
