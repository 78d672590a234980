/*
 * lmqFile: one buffered stream over an asset ("assets/" beside the
 * executable, read-only) or a per-user file, with a four-deep stack of saved
 * positions, a one-character unread and read/write switching on one stream.
 */
#ifndef LMQ_FILE_BKEND_H
#define LMQ_FILE_BKEND_H

#include <stdio.h>
#include <Lumaq/lmqString.h>

LMQ_EXTERN_C_BEGIN

typedef enum enLMQFileOp {
    lmqFile_noop = 0,
    lmqFile_read = 1,
    lmqFile_write = 2
} lmqFileOp;

#define LMQ_FILE_STACK_DEPTH 4

struct stLMQFile {
    FILE* pFp;
    lmqString* pPath;
    int lastChar;     /* byte the last readChar gave, -1 when nothing can be unread */
    int curStackPos;  /* newest saved slot; 4 = empty, 0 = full */
    lmqFileOp lastOp;
    fpos_t stack[LMQ_FILE_STACK_DEPTH];
    unsigned char pBuf[4];
    char pMode[4];
};

/* A zeroed file object / free it (closing the file; *ppCtx NULL after). */
LMQ_API lmqRV lmqFile_getNew(lmqFile** ppCtx);
LMQ_API lmqRV lmqFile_free(lmqFile** ppCtx);
/* Opens "<executable's directory>assets/<pFilename>" for reading (text
   mode when isText is non-zero). LMQRV_FILE_NOT_FOUND when it cannot be
   opened, LMQRV_FILE_ALREADY_OPEN. */
LMQ_API lmqRV lmqFile_openAsset(lmqFile* pFile, lmqCtx* pCtx, const char* pFilename, int filenameLen, int isText);
/* Opens "<per-user directory><pFilename>" with an fopen mode ("rb", "r+b",
   "w", ...). */
LMQ_API lmqRV lmqFile_openLocal(lmqFile* pFile, lmqCtx* pCtx, const char* pFilename, int filenameLen, const char* mode);
/* Closes the stream (LMQRV_FILE_NOT_OPEN when none is open, as for the
   calls below). */
LMQ_API lmqRV lmqFile_close(lmqFile* pCtx);
/* LMQRV_TRUE while a stream is open, else LMQRV_FALSE. */
LMQ_API lmqRV lmqFile_isOpen(lmqFile* pCtx);
/* The full path of the open file, NUL-terminated, borrowed. */
LMQ_API lmqRV lmqFile_getPath(char** ppPath, lmqFile* pCtx);
/* Size in bytes and current position. */
LMQ_API lmqRV lmqFile_getSize(int* pSize, lmqFile* pCtx);
LMQ_API lmqRV lmqFile_getPos(int* pPos, lmqFile* pCtx);
/* Truncates the file and reopens it in its mode. */
LMQ_API lmqRV lmqFile_erase(lmqFile* pCtx);
/* LMQRV_TRUE once a read has met the end of the file. */
LMQ_API lmqRV lmqFile_didFinish(lmqFile* pCtx);
/* Back to the start; seek moves numBytes from the current position. */
LMQ_API lmqRV lmqFile_rewind(lmqFile* pCtx);
LMQ_API lmqRV lmqFile_seek(lmqFile* pCtx, int numBytes);
/* Writes buffered bytes out (LMQRV_INTERNAL_ERROR when that fails). */
LMQ_API lmqRV lmqFile_flush(lmqFile* pCtx);
/* Saved positions: push (LMQRV_FILE_MAX_STACK_POS when four are saved),
   pop goes back to the newest one, clearLast drops it without moving. */
LMQ_API lmqRV lmqFile_getPosStackLeft(int* pNum, lmqFile* pCtx);
LMQ_API lmqRV lmqFile_pushPos(lmqFile* pCtx);
LMQ_API lmqRV lmqFile_popPos(lmqFile* pCtx);
LMQ_API lmqRV lmqFile_clearLastPosStack(lmqFile* pCtx);
LMQ_API lmqRV lmqFile_clearPosStack(lmqFile* pCtx);
/* Reads answer LMQRV_FILE_EOF_REACHED at the end; unreadChar puts the last
   character read back once (LMQRV_FILE_CANT_UNREAD otherwise); words are
   32-bit little-endian. */
LMQ_API lmqRV lmqFile_readChar(char* pVal, lmqFile* pCtx);
LMQ_API lmqRV lmqFile_writeChar(lmqFile* pCtx, unsigned char val);
LMQ_API lmqRV lmqFile_unreadChar(lmqFile* pCtx);
LMQ_API lmqRV lmqFile_readWord(int* pVal, lmqFile* pCtx);
LMQ_API lmqRV lmqFile_writeWord(lmqFile* pCtx, int val);
LMQ_API lmqRV lmqFile_readBytes(unsigned char* pVal, int* pLen, lmqFile* pCtx, int numBytes);
LMQ_API lmqRV lmqFile_writeBytes(lmqFile* pCtx, const unsigned char* pVal, int len);

LMQ_EXTERN_C_END

#endif
