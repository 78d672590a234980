/*
 * lmqUtils: small numeric and text helpers shared by the framework: the
 * power-of-two test used for tile and texture sizes, and a bounded length
 * count for texts that need not be NUL-terminated.
 */
#include <Lumaq/lmqString.h>
#include <Lumaq_int/lmqUtils_int.h>

lmqRV lmqUtils_isPow2(int n) {
    int bits = 0;
    /* Arithmetic shift keeps the sign bit, so every negative value shows a
       second set bit and answers false. */
    while (n != 0 && n != -1) {
        if (n & 1) {
            if (++bits > 1) return LMQRV_FALSE;
        }
        n >>= 1;
    }
    if (n == -1) return LMQRV_FALSE;
    return bits == 1 ? LMQRV_TRUE : LMQRV_FALSE;
}

int lmqUtils_strnlen(const char* pStr, int maxLen) {
    int n = 0;
    if (!pStr) return 0;
    while (n < maxLen && pStr[n] != '\0') n++;
    return n;
}
