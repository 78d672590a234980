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

LMQ_API lmqRV lmqSave_getNew(lmqSave** ppCtx);
LMQ_API lmqRV lmqSave_free(lmqSave** ppCtx);
LMQ_API lmqRV lmqSave_bind(lmqSave* pSave, lmqCtx* pCtx, const char* pFilename, int len);
LMQ_API lmqRV lmqSave_close(lmqSave* pCtx);
LMQ_API lmqRV lmqSave_erase(lmqSave* pCtx);
LMQ_API lmqRV lmqSave_findId(lmqSave* pCtx, const char* pId, int len);
LMQ_API lmqRV lmqSave_write(lmqSave* pCtx, const char* pId, int len, int value);
LMQ_API lmqRV lmqSave_read(int* pValue, lmqSave* pCtx, const char* pId, int len);
LMQ_API lmqRV lmqSave_writeData(lmqSave* pCtx, const char* pId, int len, const unsigned char* pData, int numBytes);
/* pData must hold the stored length; LMQ_SAVE_MAX_LEN bytes always do. */
LMQ_API lmqRV lmqSave_readData(unsigned char* pData, int* pNumBytes, lmqSave* pCtx, const char* pId, int len);

LMQ_EXTERN_C_END

#endif
