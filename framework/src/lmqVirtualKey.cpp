/*
 * lmqVirtualKey: creation and reset of a virtual key record. The state
 * machine that drives it lives in lmqInput. Depends only on the C library.
 */
#include <Lumaq_int/lmqVirtualKey.h>

#include <cstdlib>
#include <cstring>

lmqRV lmqVirtualKey_getNew(lmqVirtualKey** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    *ppCtx = (lmqVirtualKey*)calloc(1, sizeof(lmqVirtualKey));
    return *ppCtx ? LMQRV_OK : LMQRV_ALLOC_FAILED;
}

lmqRV lmqVirtualKey_free(lmqVirtualKey** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    free(*ppCtx);
    *ppCtx = nullptr;
    return LMQRV_OK;
}

lmqRV lmqVirtualKey_init(lmqVirtualKey* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    memset(pCtx, 0, sizeof(*pCtx));
    return LMQRV_OK;
}
