/*
 * lmqSave: small values kept under text IDs in one binary file of the
 * per-user directory: 32-bit integers, or byte blocks of up to 127 bytes.
 * The file is a run of tuples (ID length, ID, data length, data) that opens
 * with a version tuple; new IDs are appended, known ones overwritten in
 * place. Lookups are circular from the tuple the file position is at, so
 * reading or writing IDs in file order costs one tuple header each.
 * Depends on lmqFile for the stream and on the context for its logger.
 */
#ifndef LMQ_SAVE_H
#define LMQ_SAVE_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

#define LMQ_SAVE_MAX_LEN 127

typedef struct stLMQSaveTuple {
    char pId[256];          /* not NUL-terminated in general */
    unsigned char idLen;    /* 0: no tuple is current */
    unsigned char dataLen;
} lmqSaveTuple;

typedef struct stLMQSave {
    int version;            /* value of the version tuple, read when binding */
    lmqFile* pFile;         /* owned; NULL until bound */
    lmqLog* pLog;           /* the context's, borrowed */
    lmqSaveTuple curTuple;  /* when set, the position is at its first data byte */
} lmqSave;

/* A zeroed save object in *ppCtx (LMQRV_ALLOC_FAILED). Free it with
   lmqSave_free, which closes the file. */
LMQ_API lmqRV lmqSave_getNew(lmqSave** ppCtx);
LMQ_API lmqRV lmqSave_free(lmqSave** ppCtx);
/* Opens the file of that name (len characters) in the per-user directory,
   creating it with a version tuple when it does not exist, and reads the
   version. An existing file without one gives LMQRV_SAVE_ID_NOT_FOUND.
   Failures are logged in game.log. */
LMQ_API lmqRV lmqSave_bind(lmqSave* pSave, lmqCtx* pCtx, const char* pFilename, int len);
/* Closes the file; only lmqSave_free is useful afterwards. */
LMQ_API lmqRV lmqSave_close(lmqSave* pCtx);
/* Empties the file, leaving only a fresh version tuple. */
LMQ_API lmqRV lmqSave_erase(lmqSave* pCtx);
/* Makes the tuple of ID pId (len bytes, 1 to 127, any bytes) current;
   LMQRV_SAVE_ID_NOT_FOUND when the file has none. The calls below share
   these codes: LMQRV_SAVE_ID_TOO_LONG for an ID above 127 bytes,
   LMQRV_SAVE_NOT_BOUND before lmqSave_bind. */
LMQ_API lmqRV lmqSave_findId(lmqSave* pCtx, const char* pId, int len);
/* Stores a 32-bit integer under the ID: overwritten in place when the ID
   exists (LMQRV_SAVE_INVALID_DATA_LEN when it holds other than 4 bytes),
   else appended. */
LMQ_API lmqRV lmqSave_write(lmqSave* pCtx, const char* pId, int len, int value);
/* Reads the integer stored under the ID; LMQRV_SAVE_ID_NOT_FOUND (not
   logged: a first run has none) or LMQRV_SAVE_INVALID_DATA_LEN. */
LMQ_API lmqRV lmqSave_read(int* pValue, lmqSave* pCtx, const char* pId, int len);
/* Stores numBytes bytes (1 to 127, else LMQRV_SAVE_DATA_TOO_LONG) under the
   ID; an existing ID must hold the same length
   (LMQRV_SAVE_INVALID_DATA_LEN). */
LMQ_API lmqRV lmqSave_writeData(lmqSave* pCtx, const char* pId, int len, const unsigned char* pData, int numBytes);
/* Reads the bytes stored under the ID into pData and their count into
   *pNumBytes; pData must hold the stored length, LMQ_SAVE_MAX_LEN bytes
   always do. */
LMQ_API lmqRV lmqSave_readData(unsigned char* pData, int* pNumBytes, lmqSave* pCtx, const char* pId, int len);

LMQ_EXTERN_C_END

#endif
