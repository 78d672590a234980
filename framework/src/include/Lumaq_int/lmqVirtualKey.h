/*
 * lmqVirtualKey: one game-level key. The low bits hold the state of the
 * current step; changes queued since then wait in bits 8-11 until the next
 * step (lmqInput_update).
 */
#ifndef LMQ_VIRTUAL_KEY_H
#define LMQ_VIRTUAL_KEY_H

#include <Lumaq/lmqInput.h>

LMQ_EXTERN_C_BEGIN

typedef struct enLMQVirtualKey {
    unsigned int state;    /* bits 0-3 current state, bits 8-11 pending changes */
    int num;               /* presses in the current quick-succession run */
    unsigned int lastPress; /* ms of the last counted press */
} lmqVirtualKey;

/* Virtual keys never move: binding nodes point at them. */
typedef struct stLMQVirtualKey_genericArray {
    lmqVirtualKey** arr;
    int len;  /* keys created */
    int used; /* keys handed out; a handle is an index */
} lmqVirtualKey_genericArray;

/* Pending change bits: a queued state value shifted left by 8. */
#define LMQ_VKEY_PENDING_PRESS 0x600u
#define LMQ_VKEY_PENDING_RELEASE 0x900u
#define LMQ_VKEY_PENDING_MASK 0xF00u

LMQ_API lmqRV lmqVirtualKey_getNew(lmqVirtualKey** ppCtx);
LMQ_API lmqRV lmqVirtualKey_free(lmqVirtualKey** ppCtx);
LMQ_API lmqRV lmqVirtualKey_init(lmqVirtualKey* pCtx);

LMQ_EXTERN_C_END

#endif
