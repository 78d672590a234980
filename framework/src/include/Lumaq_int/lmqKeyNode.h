/*
 * lmqKeyNode: one binding, a node of an unbalanced binary search tree keyed
 * by the binding value (an input, plus the port offset for gamepads). Nodes
 * come from a pool and are dropped all at once, never one by one.
 */
#ifndef LMQ_KEY_NODE_H
#define LMQ_KEY_NODE_H

#include <Lumaq_int/lmqVirtualKey.h>

LMQ_EXTERN_C_BEGIN

typedef struct enLMQKeyNode {
    unsigned int key;          /* binding value */
    lmqVirtualKey* pVKey;      /* borrowed from the input context */
    struct enLMQKeyNode* pLeft;  /* smaller keys */
    struct enLMQKeyNode* pRight; /* larger keys */
} lmqKeyNode;

typedef struct stLMQKeyNode_genericArray {
    lmqKeyNode** arr;
    int len;  /* nodes created */
    int used; /* bindings made */
} lmqKeyNode_genericArray;

LMQ_API lmqRV lmqKeyNode_getNew(lmqKeyNode** ppCtx);
LMQ_API lmqRV lmqKeyNode_free(lmqKeyNode** ppCtx);
LMQ_API lmqRV lmqKeyNode_init(lmqKeyNode* pCtx, unsigned int key, lmqVirtualKey* pVKey);
LMQ_API lmqRV lmqKeyNode_insert(lmqKeyNode* pCtx, lmqKeyNode** ppRoot);
LMQ_API lmqRV lmqKeyNode_isBound(lmqKeyNode* pRoot, unsigned int key);
LMQ_API lmqRV lmqKeyNode_getVirtualKey(lmqVirtualKey** ppVKey, lmqKeyNode* pRoot, unsigned int key);

LMQ_EXTERN_C_END

#endif
