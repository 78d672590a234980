/*
 * lmqString: length-counted text that either owns a growable copy or borrows
 * the caller's characters. Paths, titles and file names travel in it.
 */
#ifndef LMQ_STRING_H
#define LMQ_STRING_H

#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

struct stLMQString {
    char* self;      /* the text; NULL when there is none */
    int len;         /* characters, terminator not counted */
    int bufLen;      /* capacity of the owned buffer; 0 when borrowed */
    int mustDealloc; /* non-zero when self is owned */
};

LMQ_API extern const int sizeofLMQString;

LMQ_API lmqRV lmqString_getNew(lmqString** ppStr);
LMQ_API lmqRV lmqString_free(lmqString** ppStr);
LMQ_API lmqRV lmqString_init(lmqString* pStr, const char* string, int len, int doCopy);
LMQ_API lmqRV lmqString_setMinimumLength(lmqString* pStr, int len);
LMQ_API lmqRV lmqString_concat(lmqString* pStr, const char* string, int len);
LMQ_API lmqRV lmqString_insertAt(lmqString* pStr, const char* string, int len, int pos);
LMQ_API lmqRV lmqString_insertNumberAt(lmqString* pStr, int num, int pos);
LMQ_API lmqRV lmqString_getString(char** ppStr, lmqString* pStr);
LMQ_API lmqRV lmqString_setLength(lmqString* pStr, int len);
LMQ_API lmqRV lmqString_getLength(int* pLen, lmqString* pStr);
LMQ_API lmqRV lmqString_clear(lmqString* pStr);

/* Directory of the running executable; new string the caller frees. */
LMQ_API lmqRV lmqPath_getRunningPath(lmqString** ppStr);
/* Per-user data directory of the context's organisation and title. */
LMQ_API lmqRV lmqPath_getLocalPath(lmqString** ppStr, lmqCtx* pCtx);

/* LMQRV_TRUE for a positive power of two, else LMQRV_FALSE. */
LMQ_API lmqRV lmqUtils_isPow2(int n);

LMQ_EXTERN_C_END

#endif
