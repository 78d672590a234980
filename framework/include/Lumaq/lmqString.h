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

/* Size of the string record. */
LMQ_API extern const int sizeofLMQString;

/* An empty string in *ppStr (which must be NULL); LMQRV_ALLOC_FAILED. */
LMQ_API lmqRV lmqString_getNew(lmqString** ppStr);
/* Clears and frees the string (and its owned text); *ppStr NULL. Strings
   the framework hands out as new (lmq_getLocalPath, lmqPath_*) are freed
   with it. */
LMQ_API lmqRV lmqString_free(lmqString** ppStr);
/* The first len (1 or more) characters of string, copied when doCopy is
   non-zero, else borrowed (the caller's text must outlive the string). */
LMQ_API lmqRV lmqString_init(lmqString* pStr, const char* string, int len, int doCopy);
/* Grows an owned string's capacity to at least len bytes. */
LMQ_API lmqRV lmqString_setMinimumLength(lmqString* pStr, int len);
/* Appends len characters; LMQRV_STRING_WASNT_COPIED on a borrowed text,
   LMQRV_STRING_NOT_INITIALIZED on an empty string. */
LMQ_API lmqRV lmqString_concat(lmqString* pStr, const char* string, int len);
/* Overwrites len characters from pos (LMQRV_STRING_TOO_SMALL past the end). */
LMQ_API lmqRV lmqString_insertAt(lmqString* pStr, const char* string, int len, int pos);
/* Writes the decimal digits of num (0 or more) at pos and ends the text
   there. */
LMQ_API lmqRV lmqString_insertNumberAt(lmqString* pStr, int num, int pos);
/* The NUL-terminated text, borrowed: valid until the string changes. */
LMQ_API lmqRV lmqString_getString(char** ppStr, lmqString* pStr);
/* Cuts (or extends) the text to len characters and terminates it there. */
LMQ_API lmqRV lmqString_setLength(lmqString* pStr, int len);
LMQ_API lmqRV lmqString_getLength(int* pLen, lmqString* pStr);
/* Frees an owned text and empties the string. */
LMQ_API lmqRV lmqString_clear(lmqString* pStr);

/* Directory of the running executable; new string the caller frees. */
LMQ_API lmqRV lmqPath_getRunningPath(lmqString** ppStr);
/* Per-user data directory of the context's organisation and title. */
LMQ_API lmqRV lmqPath_getLocalPath(lmqString** ppStr, lmqCtx* pCtx);

/* LMQRV_TRUE for a positive power of two, else LMQRV_FALSE. */
LMQ_API lmqRV lmqUtils_isPow2(int n);

LMQ_EXTERN_C_END

#endif
