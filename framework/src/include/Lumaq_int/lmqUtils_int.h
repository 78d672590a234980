/*
 * lmqUtils_int: small helpers shared inside the library and never exported.
 * The bounded length count carries the library's prefix so it can never stand
 * in for the C library's strnlen in the rest of the process.
 */
#ifndef LMQ_UTILS_INT_H
#define LMQ_UTILS_INT_H

#include <Lumaq/lmqTypes.h>

LMQ_EXTERN_C_BEGIN

/* Characters before the first NUL, at most maxLen; reads nothing at maxLen or beyond. */
int lmqUtils_strnlen(const char* pStr, int maxLen);

LMQ_EXTERN_C_END

#endif
