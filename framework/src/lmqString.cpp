/*
 * lmqString: length-counted text that owns a growable copy or borrows the
 * caller's characters. Owned buffers grow to exactly the size asked for.
 * Lengths and capacities are summed in 64 bits so that no request can wrap
 * past INT_MAX and land outside the buffer.
 */
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <Lumaq/lmqString.h>

const int sizeofLMQString = (int)sizeof(lmqString);

/* Drops the text after a failed growth: no stale length may describe bytes
   that are gone. */
static void lmqString_dropText(lmqString* pStr) {
    free(pStr->self);
    pStr->self = NULL;
    pStr->bufLen = 0;
    pStr->len = 0;
}

/* Capacity request computed in 64 bits; beyond int it cannot be met. A
   borrowed string is refused as such whatever the size. */
static lmqRV lmqString_reserve(lmqString* pStr, int64_t need) {
    if (!pStr->mustDealloc) return LMQRV_STRING_WASNT_COPIED;
    if (need > INT_MAX) return LMQRV_ALLOC_FAILED;
    return lmqString_setMinimumLength(pStr, (int)need);
}

/* A piece taken from this string's own buffer must survive the buffer moving:
   remember it as an offset. */
static bool lmqString_aliases(const lmqString* pStr, const char* string, size_t* pOffset) {
    if (!pStr->mustDealloc || !pStr->self || pStr->bufLen <= 0) return false;
    if (string < pStr->self || string >= pStr->self + pStr->bufLen) return false;
    *pOffset = (size_t)(string - pStr->self);
    return true;
}

static int lmqString_countDigits(int num) {
    int digits = 1;
    while (num >= 10) {
        num /= 10;
        digits++;
    }
    return digits;
}

lmqRV lmqString_getNew(lmqString** ppStr) {
    if (!ppStr || *ppStr) return LMQRV_ARGUMENTS_BAD;
    *ppStr = (lmqString*)calloc(1, sizeof(lmqString));
    return *ppStr ? LMQRV_OK : LMQRV_ALLOC_FAILED;
}

lmqRV lmqString_free(lmqString** ppStr) {
    if (!ppStr || !*ppStr) return LMQRV_ARGUMENTS_BAD;
    lmqString_clear(*ppStr);
    free(*ppStr);
    *ppStr = NULL;
    return LMQRV_OK;
}

lmqRV lmqString_clear(lmqString* pStr) {
    if (!pStr) return LMQRV_ARGUMENTS_BAD;
    if (pStr->mustDealloc) free(pStr->self);
    memset(pStr, 0, sizeof(*pStr));
    return LMQRV_OK;
}

lmqRV lmqString_init(lmqString* pStr, const char* string, int len, int doCopy) {
    if (!pStr || !string || len < 1) return LMQRV_ARGUMENTS_BAD;
    if (!doCopy) {
        if (pStr->mustDealloc) lmqString_clear(pStr);
        pStr->self = (char*)string;
        pStr->bufLen = 0;
        pStr->mustDealloc = 0;
        pStr->len = len;
        return LMQRV_OK;
    }
    size_t offset = 0;
    bool inside = lmqString_aliases(pStr, string, &offset);
    if (!pStr->mustDealloc) {
        pStr->self = NULL;
        pStr->bufLen = 0;
        pStr->len = 0;
        pStr->mustDealloc = 1;
    }
    lmqRV rv = lmqString_reserve(pStr, (int64_t)len + 1);
    if (rv != LMQRV_OK) return rv;
    if (inside) string = pStr->self + offset;
    memmove(pStr->self, string, (size_t)len);
    pStr->self[len] = '\0';
    pStr->len = len;
    return LMQRV_OK;
}

lmqRV lmqString_setMinimumLength(lmqString* pStr, int len) {
    if (!pStr || len < 1) return LMQRV_ARGUMENTS_BAD;
    if (!pStr->mustDealloc) return LMQRV_STRING_WASNT_COPIED;
    if (pStr->bufLen >= len) return LMQRV_OK;
    char* grown = (char*)realloc(pStr->self, (size_t)len);
    if (!grown) {
        lmqString_dropText(pStr);
        return LMQRV_ALLOC_FAILED;
    }
    pStr->self = grown;
    pStr->bufLen = len;
    return LMQRV_OK;
}

lmqRV lmqString_setLength(lmqString* pStr, int len) {
    if (!pStr || len < 0) return LMQRV_ARGUMENTS_BAD;
    if (!pStr->self) return LMQRV_STRING_NOT_INITIALIZED;
    lmqRV rv = lmqString_reserve(pStr, (int64_t)len + 1);
    if (rv != LMQRV_OK) return rv;
    pStr->self[len] = '\0';
    pStr->len = len;
    return LMQRV_OK;
}

lmqRV lmqString_insertAt(lmqString* pStr, const char* string, int len, int pos) {
    if (!pStr || !string || len < 1) return LMQRV_ARGUMENTS_BAD;
    if (pos < 0 || (int64_t)pos + len > pStr->len) return LMQRV_STRING_TOO_SMALL;
    if (!pStr->mustDealloc) return LMQRV_STRING_WASNT_COPIED;
    size_t offset = 0;
    bool inside = lmqString_aliases(pStr, string, &offset);
    lmqRV rv = lmqString_reserve(pStr, (int64_t)pStr->len + len + 1);
    if (rv != LMQRV_OK) return rv;
    if (inside) string = pStr->self + offset;
    memmove(pStr->self + pos, string, (size_t)len);
    pStr->len = pos + len;
    return LMQRV_OK;
}

lmqRV lmqString_concat(lmqString* pStr, const char* string, int len) {
    if (!pStr) return LMQRV_ARGUMENTS_BAD;
    /* Refuse before the length moves, so a bad piece leaves the text whole;
       the state of the string is reported first, as the steps below would. */
    if (!pStr->self) return LMQRV_STRING_NOT_INITIALIZED;
    if (!pStr->mustDealloc) return LMQRV_STRING_WASNT_COPIED;
    if (len < 1 || !string) return LMQRV_ARGUMENTS_BAD;
    int pos = pStr->len;
    /* The insertion below raises the capacity to the new length + len + 1:
       refuse here what it could not meet, before the length has moved. */
    if ((int64_t)pos + 2 * (int64_t)len + 1 > INT_MAX) return LMQRV_ALLOC_FAILED;
    size_t offset = 0;
    bool inside = lmqString_aliases(pStr, string, &offset);
    lmqRV rv = lmqString_setLength(pStr, pos + len);
    if (rv != LMQRV_OK) return rv;
    if (inside) string = pStr->self + offset;
    rv = lmqString_insertAt(pStr, string, len, pos);
    if (rv != LMQRV_OK) return rv;
    pStr->self[pStr->len] = '\0';
    return LMQRV_OK;
}

lmqRV lmqString_insertNumberAt(lmqString* pStr, int num, int pos) {
    if (!pStr || num < 0) return LMQRV_ARGUMENTS_BAD;
    if (pos < 0 || pos > pStr->len) return LMQRV_STRING_TOO_SMALL;
    if (!pStr->mustDealloc) return LMQRV_STRING_WASNT_COPIED;
    int digits = lmqString_countDigits(num);
    int64_t need = (int64_t)pStr->len + digits + 1;
    if ((int64_t)pos + digits + 1 > need) need = (int64_t)pos + digits + 1;
    lmqRV rv = lmqString_reserve(pStr, need);
    if (rv != LMQRV_OK) return rv;
    for (int i = digits - 1; i >= 0; i--) {
        pStr->self[pos + i] = (char)('0' + num % 10);
        num /= 10;
    }
    pStr->self[pos + digits] = '\0';
    pStr->len = pos + digits;
    return LMQRV_OK;
}

lmqRV lmqString_getString(char** ppStr, lmqString* pStr) {
    if (!ppStr || !pStr) return LMQRV_ARGUMENTS_BAD;
    if (!pStr->self) return LMQRV_STRING_NOT_INITIALIZED;
    *ppStr = pStr->self;
    return LMQRV_OK;
}

lmqRV lmqString_getLength(int* pLen, lmqString* pStr) {
    if (!pLen || !pStr) return LMQRV_ARGUMENTS_BAD;
    if (!pStr->self) return LMQRV_STRING_NOT_INITIALIZED;
    *pLen = pStr->len;
    return LMQRV_OK;
}
