/*
 * lmqSave: IDs and small values in one binary file of tuples (ID length, ID,
 * data length, data) in the per-user directory, version tuple first.
 * The save object remembers the tuple the file position belongs to, so a
 * lookup starts there and wraps around the file once; values are rewritten
 * in place and tuples never move. A new or erased file is written beside
 * the save file and renamed over it, so a crash leaves the old file or the
 * new one, never a part of one. Depends on lmqFile for the stream and on
 * the context's logger, which every failed check and progress step writes to.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <Lumaq/lmqSave.h>
#include <Lumaq/core/lmqFile_bkend.h>
#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqUtils_int.h>

#define LMQ_SAVE_VERSION_ID "lmqSave"
#define LMQ_SAVE_VERSION_ID_LEN 7
#define LMQ_SAVE_VERSION 0x00010000
#define LMQ_SAVE_INT_LEN 4
/* A fresh file: the version tuple alone. */
#define LMQ_SAVE_FRESH_LEN (2 + LMQ_SAVE_VERSION_ID_LEN + LMQ_SAVE_INT_LEN)

/* A failed check writes its assert line (when the object has a logger yet)
   and returns its code; a log that cannot be written wins, since the caller
   must learn that its log is broken.
   The _AS forms name the operation a shared step runs for: its lines must
   name the operation that was called, not the step. */
#define LMQ_SAVE_FAIL_AS(pSave, func, code)                         \
    do {                                                            \
        lmqRV saveCode_ = (code);                                   \
        if ((pSave)->pLog) {                                        \
            lmqRV saveLogRv_ = LMQ_LOG_ERROR_AS((pSave)->pLog, func, saveCode_); \
            if (saveLogRv_ != LMQRV_OK) return saveLogRv_;          \
        }                                                           \
        return saveCode_;                                           \
    } while (0)

#define LMQ_SAVE_ASSERT_AS(pSave, func, cond, code)         \
    do {                                                    \
        if (!(cond)) LMQ_SAVE_FAIL_AS(pSave, func, code);   \
    } while (0)

#define LMQ_SAVE_CHECK_AS(pSave, func, expr)                              \
    do {                                                                  \
        lmqRV saveRv_ = (expr);                                           \
        if (saveRv_ != LMQRV_OK) LMQ_SAVE_FAIL_AS(pSave, func, saveRv_);  \
    } while (0)

/* Progress at debug level; a failed write ends the operation. */
#define LMQ_SAVE_DEBUG_AS(pSave, func, text, ...)                                     \
    do {                                                                              \
        lmqRV saveLogRv_ = LMQ_LOG_PROGRESS_AS((pSave)->pLog, func, lmqLog_debug, text __VA_OPT__(,) __VA_ARGS__); \
        if (saveLogRv_ != LMQRV_OK) return saveLogRv_;                                \
    } while (0)

#define LMQ_SAVE_FAIL(pSave, code) LMQ_SAVE_FAIL_AS(pSave, __func__, code)
#define LMQ_SAVE_ASSERT(pSave, cond, code) LMQ_SAVE_ASSERT_AS(pSave, __func__, cond, code)
#define LMQ_SAVE_CHECK(pSave, expr) LMQ_SAVE_CHECK_AS(pSave, __func__, expr)
#define LMQ_SAVE_DEBUG(pSave, text, ...) LMQ_SAVE_DEBUG_AS(pSave, __func__, text __VA_OPT__(,) __VA_ARGS__)

/* The search is lmqSave_findId's, whichever operation runs it. */
#define LMQ_SAVE_FIND_NAME "lmqSave_findId"

static void lmqSave_clearTuple(lmqSave* pSave) { memset(&pSave->curTuple, 0, sizeof(pSave->curTuple)); }

static lmqRV lmqSave_tuplecmp(const lmqSaveTuple* pTuple, const char* pId, int len) {
    if (pTuple->idLen != len) return LMQRV_FALSE;
    return memcmp(pTuple->pId, pId, (size_t)len) == 0 ? LMQRV_TRUE : LMQRV_FALSE;
}

/* The ID checks every lookup shares, in their fixed order. */
static lmqRV lmqSave_checkId(lmqSave* pSave, const char* pFunc, const char* pId, int len) {
    LMQ_SAVE_ASSERT_AS(pSave, pFunc, pId, LMQRV_ARGUMENTS_BAD);
    LMQ_SAVE_ASSERT_AS(pSave, pFunc, len >= 1, LMQRV_ARGUMENTS_BAD);
    LMQ_SAVE_ASSERT_AS(pSave, pFunc, len <= LMQ_SAVE_MAX_LEN, LMQRV_SAVE_ID_TOO_LONG);
    return LMQRV_OK;
}

static lmqRV lmqSave_checkBound(lmqSave* pSave, const char* pFunc) {
    LMQ_SAVE_ASSERT_AS(pSave, pFunc, pSave->pFile, LMQRV_SAVE_NOT_BOUND);
    return LMQRV_OK;
}

/* Reads one tuple header into the current tuple; *pCounter advances by the
   bytes read, so the scan knows where it is without asking the stream. */
static lmqRV lmqSave_readTupleHeader(lmqSave* pSave, int64_t* pCounter) {
    lmqSaveTuple* pTuple = &pSave->curTuple;
    char idLen = 0;
    LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_FIND_NAME, lmqFile_readChar(&idLen, pSave->pFile));
    int got = 0;
    /* The ID buffer holds any length a byte can give, damaged files included.
       An ID of length 0 (no caller can write one) is a whole tuple that
       matches nothing: read as a failure, it would hide every tuple behind
       it from the searches that start before it. */
    if (idLen != 0)
        LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_FIND_NAME, lmqFile_readBytes((unsigned char*)pTuple->pId, &got, pSave->pFile, (unsigned char)idLen));
    pTuple->idLen = (unsigned char)got;
    char dataLen = 0;
    LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_FIND_NAME, lmqFile_readChar(&dataLen, pSave->pFile));
    pTuple->dataLen = (unsigned char)dataLen;
    *pCounter += 2 + got;
    return LMQRV_OK;
}

/* Visits each tuple at most once: from the start to the end of the file,
   then from offset 0 back to the start. */
static lmqRV lmqSave_scan(lmqSave* pSave, const char* pId, int len, int64_t start, int64_t size) {
    int64_t counter = start;
    int wrapped = 0;
    for (;;) {
        if (!wrapped && counter >= size) {
            LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_FIND_NAME, lmqFile_rewind(pSave->pFile));
            counter = 0;
            wrapped = 1;
            LMQ_SAVE_DEBUG_AS(pSave, LMQ_SAVE_FIND_NAME, "Just looped!\n");
        }
        if (wrapped && counter >= start) {
            LMQ_SAVE_DEBUG_AS(pSave, LMQ_SAVE_FIND_NAME, "Failed to find ID\n");
            return LMQRV_SAVE_ID_NOT_FOUND;
        }
        lmqRV rv = lmqSave_readTupleHeader(pSave, &counter);
        if (rv != LMQRV_OK) return rv;
        LMQ_SAVE_DEBUG_AS(pSave, LMQ_SAVE_FIND_NAME, "Just found tuple \"%*s\" (dataLen: %i)\n", (int)pSave->curTuple.idLen,
                       pSave->curTuple.pId, (int)pSave->curTuple.dataLen);
        if (lmqSave_tuplecmp(&pSave->curTuple, pId, len) == LMQRV_TRUE) {
            LMQ_SAVE_DEBUG_AS(pSave, LMQ_SAVE_FIND_NAME, "Tuple found!\n");
            return LMQRV_OK;
        }
        counter += pSave->curTuple.dataLen;
        LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_FIND_NAME, lmqFile_seek(pSave->pFile, pSave->curTuple.dataLen));
    }
}

static lmqRV lmqSave_searchFromCurrent(int* pStart, lmqSave* pSave, const char* pId, int len) {
    LMQ_SAVE_DEBUG_AS(pSave, LMQ_SAVE_FIND_NAME, "Searching tuple \"%*s\"...\n", len, pId);
    if (pSave->curTuple.idLen != 0) {
        if (lmqSave_tuplecmp(&pSave->curTuple, pId, len) == LMQRV_TRUE) {
            LMQ_SAVE_DEBUG_AS(pSave, LMQ_SAVE_FIND_NAME, "Already pointing to it!\n");
            return LMQRV_OK;
        }
        LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_FIND_NAME, lmqFile_seek(pSave->pFile, pSave->curTuple.dataLen));
    }
    int size = 0;
    int start = 0;
    LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_FIND_NAME, lmqFile_getSize(&size, pSave->pFile));
    LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_FIND_NAME, lmqFile_getPos(&start, pSave->pFile));
    *pStart = start;
    LMQ_SAVE_DEBUG_AS(pSave, LMQ_SAVE_FIND_NAME, "Current file size: %i\n", size);
    LMQ_SAVE_DEBUG_AS(pSave, LMQ_SAVE_FIND_NAME, "Starting from positiong %i...\n", start);
    return lmqSave_scan(pSave, pId, len, start, size);
}

/* The search behind every lookup, once the arguments are checked: a failure
   leaves no tuple current, and the position goes back to the tuple boundary
   the scan started from (offset 0 when it never got that far). A read
   failure stops the scan inside a tuple; a later search from there would
   take data bytes for headers, miss IDs the file holds and append them
   again where no new bind finds them. */
static lmqRV lmqSave_search(lmqSave* pSave, const char* pId, int len) {
    int start = 0;
    lmqRV rv = lmqSave_searchFromCurrent(&start, pSave, pId, len);
    if (rv != LMQRV_OK) {
        lmqSave_clearTuple(pSave);
        if (lmqFile_rewind(pSave->pFile) == LMQRV_OK && lmqFile_seek(pSave->pFile, start) != LMQRV_OK)
            (void)lmqFile_rewind(pSave->pFile);
    }
    return rv;
}

/* Appends a tuple header up to its ID; the caller writes the data length
   byte and the data. */
static lmqRV lmqSave_writeID(lmqSave* pSave, const char* pId, int len) {
    LMQ_SAVE_DEBUG(pSave, "Adding ID \"%*s\"...\n", len, pId);
    int size = 0;
    LMQ_SAVE_CHECK(pSave, lmqFile_getSize(&size, pSave->pFile));
    LMQ_SAVE_CHECK(pSave, lmqFile_rewind(pSave->pFile));
    LMQ_SAVE_CHECK(pSave, lmqFile_seek(pSave->pFile, size));
    LMQ_SAVE_CHECK(pSave, lmqFile_writeChar(pSave->pFile, (unsigned char)len));
    LMQ_SAVE_CHECK(pSave, lmqFile_writeBytes(pSave->pFile, (const unsigned char*)pId, len));
    memcpy(pSave->curTuple.pId, pId, (size_t)len);
    pSave->curTuple.idLen = (unsigned char)len;
    pSave->curTuple.dataLen = 0;
    return LMQRV_OK;
}

static lmqRV lmqSave_appendTuple(lmqSave* pSave, const char* pFunc, const char* pId, int len, int dataLen) {
    lmqRV rv = lmqSave_writeID(pSave, pId, len);
    if (rv != LMQRV_OK) return rv;
    LMQ_SAVE_CHECK_AS(pSave, pFunc, lmqFile_writeChar(pSave->pFile, (unsigned char)dataLen));
    pSave->curTuple.dataLen = (unsigned char)dataLen;
    return LMQRV_OK;
}

/* Where the tuples that fit in the file end. A tuple whose header or data
   runs past the end of the file is a torn append: a crash in its middle. */
static lmqRV lmqSave_wholeTuplesEnd(int* pEnd, lmqFile* pFile, int size) {
    LMQ_CHECK(lmqFile_rewind(pFile));
    int64_t pos = 0;
    while (pos < size) {
        char idLen = 0, dataLen = 0;
        LMQ_CHECK(lmqFile_readChar(&idLen, pFile));
        int64_t dataLenAt = pos + 1 + (unsigned char)idLen;
        if (dataLenAt >= size) break;
        LMQ_CHECK(lmqFile_seek(pFile, (unsigned char)idLen));
        LMQ_CHECK(lmqFile_readChar(&dataLen, pFile));
        int64_t end = dataLenAt + 1 + (unsigned char)dataLen;
        if (end > size) break;
        LMQ_CHECK(lmqFile_seek(pFile, (unsigned char)dataLen));
        pos = end;
    }
    *pEnd = (int)pos;
    return LMQRV_OK;
}

/* Cuts a torn last tuple off, so that an append lands right after the last
   whole tuple rather than inside the torn one's declared data. The position
   goes back to offset 0, a tuple boundary, since no tuple is current. */
static lmqRV lmqSave_cutTornTail(int* pDidCut, lmqSave* pSave, const char* pFunc) {
    lmqFile* pFile = pSave->pFile;
    int size = 0, end = 0;
    *pDidCut = 0;
    LMQ_SAVE_CHECK_AS(pSave, pFunc, lmqFile_getSize(&size, pFile));
    LMQ_SAVE_CHECK_AS(pSave, pFunc, lmqSave_wholeTuplesEnd(&end, pFile, size));
    if (end < size) {
        lmqRV logRv = LMQ_LOG_PROGRESS_AS(pSave->pLog, pFunc, lmqLog_warn,
                                          "Cutting a torn tuple off at %i (file size %i)\n", end, size);
        if (logRv != LMQRV_OK) return logRv;
        LMQ_SAVE_ASSERT_AS(pSave, pFunc, lmqFile_flush(pFile) == LMQRV_OK, LMQRV_FILE_WRITE_ERROR);
        LMQ_SAVE_ASSERT_AS(pSave, pFunc, ftruncate(fileno(pFile->pFp), end) == 0, LMQRV_FILE_WRITE_ERROR);
        *pDidCut = 1;
    }
    LMQ_SAVE_CHECK_AS(pSave, pFunc, lmqFile_rewind(pFile));
    return LMQRV_OK;
}

/* Makes the tuple of an ID current, appending it when missing; a known ID
   keeps its data length for good. An append first drops a torn last tuple;
   a search that ran into one had not seen every whole tuple, so it runs
   again over what is left. */
static lmqRV lmqSave_findOrAppend(lmqSave* pSave, const char* pFunc, const char* pId, int len, int dataLen) {
    lmqRV rv = lmqSave_search(pSave, pId, len);
    if (rv == LMQRV_SAVE_ID_NOT_FOUND || rv == LMQRV_FILE_EOF_REACHED) {
        int didCut = 0;
        LMQ_CHECK(lmqSave_cutTornTail(&didCut, pSave, pFunc));
        if (didCut && rv != LMQRV_SAVE_ID_NOT_FOUND) rv = lmqSave_search(pSave, pId, len);
    }
    if (rv == LMQRV_SAVE_ID_NOT_FOUND) return lmqSave_appendTuple(pSave, pFunc, pId, len, dataLen);
    if (rv != LMQRV_OK) return rv;
    LMQ_SAVE_ASSERT_AS(pSave, pFunc, pSave->curTuple.dataLen == dataLen, LMQRV_SAVE_INVALID_DATA_LEN);
    return LMQRV_OK;
}

/* Every data access leaves the position back at the start of the data. */
static lmqRV lmqSave_backToData(lmqSave* pSave, const char* pFunc) {
    LMQ_SAVE_CHECK_AS(pSave, pFunc, lmqFile_seek(pSave->pFile, -(int)pSave->curTuple.dataLen));
    return LMQRV_OK;
}

/* A read cut short by the end of the file has moved the position into the
   data: back to its first byte, so that the tuple stays current and a later
   write lands where the value is. When even that fails, no tuple is current
   and offset 0 is the boundary the next search starts from. */
static void lmqSave_restoreDataStart(lmqSave* pSave, int dataPos) {
    if (lmqFile_rewind(pSave->pFile) == LMQRV_OK && lmqFile_seek(pSave->pFile, dataPos) == LMQRV_OK) return;
    lmqSave_clearTuple(pSave);
    (void)lmqFile_rewind(pSave->pFile);
}

/* lmqFile_close cannot report a failed flush or close: the save file closes
   its stream itself, with what was written in place synced first. */
/* Writes the stream out to the disk and closes it (always): a failure of any
   step, or an earlier one, is a write error. */
static lmqRV lmqSave_syncAndClose(FILE* pFp, int failed) {
    if (!failed) failed = fflush(pFp) != 0 || fsync(fileno(pFp)) != 0;
    if (fclose(pFp) != 0) failed = 1;
    return failed ? LMQRV_FILE_WRITE_ERROR : LMQRV_OK;
}

static lmqRV lmqSave_closeStream(lmqFile* pFile) {
    FILE* pFp = pFile->pFp;
    if (!pFp) return LMQRV_FILE_NOT_OPEN;
    pFile->pFp = NULL;
    return lmqSave_syncAndClose(pFp, 0);
}

static void lmqSave_freshBytes(unsigned char* pOut) {
    pOut[0] = LMQ_SAVE_VERSION_ID_LEN;
    memcpy(pOut + 1, LMQ_SAVE_VERSION_ID, LMQ_SAVE_VERSION_ID_LEN);
    pOut[1 + LMQ_SAVE_VERSION_ID_LEN] = LMQ_SAVE_INT_LEN;
    for (int i = 0; i < LMQ_SAVE_INT_LEN; i++)
        pOut[2 + LMQ_SAVE_VERSION_ID_LEN + i] = (unsigned char)((unsigned int)LMQ_SAVE_VERSION >> (8 * i));
}

/* A fresh file at pTmp, every byte flushed, synced and closed, each step
   checked. */
static lmqRV lmqSave_writeTemp(const char* pTmp) {
    (void)remove(pTmp);  /* left over by a crash before its rename */
    int fd = open(pTmp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return LMQRV_FILE_NOT_FOUND;
    FILE* pFp = fdopen(fd, "wb");
    if (!pFp) {
        close(fd);
        return LMQRV_FILE_NOT_FOUND;
    }
    unsigned char bytes[LMQ_SAVE_FRESH_LEN];
    lmqSave_freshBytes(bytes);
    return lmqSave_syncAndClose(pFp, fwrite(bytes, 1, sizeof(bytes), pFp) != sizeof(bytes));
}

/* Puts a fresh file at pPath in one step: written beside it (the same file
   system, so the rename is atomic), then renamed over it. On any failure
   the temporary file goes and pPath is as it was. */
static lmqRV lmqSave_replaceWithFresh(const char* pPath) {
    size_t n = strlen(pPath);
    char* pTmp = (char*)malloc(n + sizeof(".tmp"));
    if (!pTmp) return LMQRV_ALLOC_FAILED;
    memcpy(pTmp, pPath, n);
    memcpy(pTmp + n, ".tmp", sizeof(".tmp"));
    lmqRV rv = lmqSave_writeTemp(pTmp);
    if (rv == LMQRV_OK && rename(pTmp, pPath) != 0) rv = LMQRV_FILE_WRITE_ERROR;
    if (rv != LMQRV_OK) (void)remove(pTmp);
    free(pTmp);
    return rv;
}

/* The stream still reads the file that was replaced: it moves to the new
   one. Bytes still buffered for the old file go with it. */
static lmqRV lmqSave_reopen(lmqFile* pFile, const char* pPath) {
    FILE* pNew = fopen(pPath, "r+b");
    FILE* pOld = pFile->pFp;
    pFile->pFp = pNew;
    (void)fclose(pOld);
    if (!pNew) return LMQRV_FILE_NOT_FOUND;
    LMQ_CHECK(lmqFile_clearPosStack(pFile));
    return lmqFile_rewind(pFile);
}

/* The path lmqFile_openLocal opens for a save file name. */
static lmqRV lmqSave_localPath(char** ppPath, lmqCtx* pCtx, const char* pFilename, int len) {
    lmqString* pDir = NULL;
    LMQ_CHECK(lmq_getLocalPath(&pDir, pCtx));
    char* pDirChars = NULL;
    lmqRV rv = lmqString_getString(&pDirChars, pDir);
    if (rv == LMQRV_OK) {
        size_t dirLen = strnlen(pDirChars, (size_t)pDir->len);
        size_t nameLen = (size_t)lmqUtils_strnlen(pFilename, len);
        char* pPath = (char*)malloc(dirLen + nameLen + 1);
        if (pPath) {
            memcpy(pPath, pDirChars, dirLen);
            memcpy(pPath + dirLen, pFilename, nameLen);
            pPath[dirLen + nameLen] = '\0';
            *ppPath = pPath;
        } else {
            rv = LMQRV_ALLOC_FAILED;
        }
    }
    lmqString_free(&pDir);
    return rv;
}

lmqRV lmqSave_getNew(lmqSave** ppCtx) {
    if (!ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqSave* pSave = (lmqSave*)calloc(1, sizeof(lmqSave));
    if (!pSave) return LMQRV_ALLOC_FAILED;
    *ppCtx = pSave;
    return LMQRV_OK;
}

/* The record goes whatever happens; a failed flush of what was written in
   place is still reported. */
lmqRV lmqSave_free(lmqSave** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqSave* pSave = *ppCtx;
    lmqRV rv = LMQRV_OK;
    /* The code is returned, not logged: the logger is the context's, and a
       save object may be freed after the context is. */
    if (pSave->pFile && pSave->pFile->pFp) rv = lmqSave_closeStream(pSave->pFile);
    if (pSave->pFile) lmqFile_free(&pSave->pFile);
    free(pSave);
    *ppCtx = NULL;
    return rv;
}

/* A step of lmqSave_bind: its lines are bind's, and it logs each of its
   failures itself, the final open included. */
#define LMQ_SAVE_BIND_NAME "lmqSave_bind"
/* Only a missing file is created: one that exists but cannot be opened
   for update (a directory, an unreadable file, a dangling link) keeps what
   it holds. */
static lmqRV lmqSave_createAt(lmqSave* pSave, const char* pPath) {
    struct stat st;
    if (lstat(pPath, &st) == 0 || errno != ENOENT) LMQ_SAVE_FAIL_AS(pSave, LMQ_SAVE_BIND_NAME, LMQRV_FILE_NOT_FOUND);
    LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_BIND_NAME, lmqSave_replaceWithFresh(pPath));
    return LMQRV_OK;
}

static lmqRV lmqSave_createFile(lmqSave* pSave, lmqCtx* pCtx, const char* pFilename, int len) {
    LMQ_SAVE_DEBUG_AS(pSave, LMQ_SAVE_BIND_NAME, "Creating a new file...\n");
    char* pPath = NULL;
    LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_BIND_NAME, lmqSave_localPath(&pPath, pCtx, pFilename, len));
    lmqRV rv = lmqSave_createAt(pSave, pPath);
    free(pPath);
    if (rv != LMQRV_OK) return rv;
    lmqSave_clearTuple(pSave);
    LMQ_SAVE_CHECK_AS(pSave, LMQ_SAVE_BIND_NAME, lmqFile_openLocal(pSave->pFile, pCtx, pFilename, len, "r+b"));
    return LMQRV_OK;
}

lmqRV lmqSave_bind(lmqSave* pSave, lmqCtx* pCtx, const char* pFilename, int len) {
    if (!pSave || !pCtx || !pFilename || len < 1) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmq_getLogger(&pSave->pLog, pCtx);
    if (rv != LMQRV_OK) return rv;
    LMQ_SAVE_DEBUG(pSave, "Binding \"%*s\" to a save file...\n", len, pFilename);
    LMQ_SAVE_CHECK(pSave, lmqFile_getNew(&pSave->pFile));
    rv = lmqFile_openLocal(pSave->pFile, pCtx, pFilename, len, "r+b");
    if (rv == LMQRV_FILE_NOT_FOUND)
        LMQ_CHECK(lmqSave_createFile(pSave, pCtx, pFilename, len));
    else
        LMQ_SAVE_CHECK(pSave, rv);
    LMQ_SAVE_CHECK(pSave, lmqSave_read(&pSave->version, pSave, LMQ_SAVE_VERSION_ID, LMQ_SAVE_VERSION_ID_LEN));
    LMQ_SAVE_DEBUG(pSave, "File opened! Version 0x%x\n", pSave->version);
    return LMQRV_OK;
}

lmqRV lmqSave_close(lmqSave* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFile) return LMQRV_OK;
    lmqRV rv = lmqSave_closeStream(pCtx->pFile);
    /* Closed even when its flush failed: nothing is current any more. */
    if (rv != LMQRV_FILE_NOT_OPEN) lmqSave_clearTuple(pCtx);
    LMQ_SAVE_CHECK(pCtx, rv);
    LMQ_SAVE_DEBUG(pCtx, "Save file closed\n");
    return LMQRV_OK;
}

lmqRV lmqSave_erase(lmqSave* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_CHECK(lmqSave_checkBound(pCtx, __func__));
    LMQ_SAVE_DEBUG(pCtx, "Erasing file...\n");
    char* pPath = NULL;
    LMQ_SAVE_CHECK(pCtx, lmqFile_getPath(&pPath, pCtx->pFile));
    /* Through a link, the file it names is replaced and the link stays. */
    char* pReal = realpath(pPath, NULL);
    lmqRV rv = lmqSave_replaceWithFresh(pReal ? pReal : pPath);
    free(pReal);
    /* A failed replacement leaves the old file, its stream and its tuple. */
    LMQ_SAVE_CHECK(pCtx, rv);
    lmqSave_clearTuple(pCtx);
    LMQ_SAVE_CHECK(pCtx, lmqSave_reopen(pCtx->pFile, pPath));
    return LMQRV_OK;
}

lmqRV lmqSave_findId(lmqSave* pCtx, const char* pId, int len) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_CHECK(lmqSave_checkId(pCtx, __func__, pId, len));
    LMQ_CHECK(lmqSave_checkBound(pCtx, __func__));
    return lmqSave_search(pCtx, pId, len);
}

lmqRV lmqSave_write(lmqSave* pCtx, const char* pId, int len, int value) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_CHECK(lmqSave_checkId(pCtx, __func__, pId, len));
    LMQ_CHECK(lmqSave_checkBound(pCtx, __func__));
    LMQ_SAVE_DEBUG(pCtx, "Writing value (\"%*s\", %i) to file\n", len, pId, value);
    LMQ_CHECK(lmqSave_findOrAppend(pCtx, __func__, pId, len, LMQ_SAVE_INT_LEN));
    LMQ_SAVE_CHECK(pCtx, lmqFile_writeWord(pCtx->pFile, value));
    return lmqSave_backToData(pCtx, __func__);
}

lmqRV lmqSave_read(int* pValue, lmqSave* pCtx, const char* pId, int len) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_SAVE_ASSERT(pCtx, pValue, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqSave_checkId(pCtx, __func__, pId, len));
    LMQ_CHECK(lmqSave_checkBound(pCtx, __func__));
    LMQ_SAVE_DEBUG(pCtx, "Retrieving \"%*s\"'s value...\n", len, pId);
    lmqRV rv = LMQRV_OK;
    LMQ_CHECK(lmqSave_search(pCtx, pId, len));
    LMQ_SAVE_ASSERT(pCtx, pCtx->curTuple.dataLen == LMQ_SAVE_INT_LEN, LMQRV_SAVE_INVALID_DATA_LEN);
    int value = 0;
    int dataPos = 0;
    LMQ_SAVE_CHECK(pCtx, lmqFile_getPos(&dataPos, pCtx->pFile));
    rv = lmqFile_readWord(&value, pCtx->pFile);
    if (rv != LMQRV_OK) lmqSave_restoreDataStart(pCtx, dataPos);
    LMQ_SAVE_CHECK(pCtx, rv);
    LMQ_SAVE_DEBUG(pCtx, "Found value %i\n", value);
    LMQ_CHECK(lmqSave_backToData(pCtx, __func__));
    *pValue = value;
    return LMQRV_OK;
}

lmqRV lmqSave_writeData(lmqSave* pCtx, const char* pId, int len, const unsigned char* pData, int numBytes) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_CHECK(lmqSave_checkId(pCtx, __func__, pId, len));
    LMQ_SAVE_ASSERT(pCtx, pData, LMQRV_ARGUMENTS_BAD);
    LMQ_SAVE_ASSERT(pCtx, numBytes >= 1, LMQRV_ARGUMENTS_BAD);
    LMQ_SAVE_ASSERT(pCtx, numBytes <= LMQ_SAVE_MAX_LEN, LMQRV_SAVE_DATA_TOO_LONG);
    LMQ_CHECK(lmqSave_checkBound(pCtx, __func__));
    LMQ_CHECK(lmqSave_findOrAppend(pCtx, __func__, pId, len, numBytes));
    LMQ_SAVE_CHECK(pCtx, lmqFile_writeBytes(pCtx->pFile, pData, numBytes));
    return lmqSave_backToData(pCtx, __func__);
}

lmqRV lmqSave_readData(unsigned char* pData, int* pNumBytes, lmqSave* pCtx, const char* pId, int len) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_SAVE_ASSERT(pCtx, pData, LMQRV_ARGUMENTS_BAD);
    LMQ_SAVE_ASSERT(pCtx, pNumBytes, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqSave_checkId(pCtx, __func__, pId, len));
    LMQ_CHECK(lmqSave_checkBound(pCtx, __func__));
    LMQ_CHECK(lmqSave_search(pCtx, pId, len));
    /* A damaged length byte may claim up to 255 bytes: never write past the
       127 bytes a caller is promised to need. */
    LMQ_SAVE_ASSERT(pCtx, pCtx->curTuple.dataLen <= LMQ_SAVE_MAX_LEN, LMQRV_SAVE_DATA_TOO_LONG);
    int got = 0;
    int dataPos = 0;
    LMQ_SAVE_CHECK(pCtx, lmqFile_getPos(&dataPos, pCtx->pFile));
    lmqRV rv = lmqFile_readBytes(pData, &got, pCtx->pFile, pCtx->curTuple.dataLen);
    if (rv == LMQRV_OK && got != pCtx->curTuple.dataLen) rv = LMQRV_INTERNAL_ERROR;
    if (rv != LMQRV_OK) lmqSave_restoreDataStart(pCtx, dataPos);
    LMQ_SAVE_CHECK(pCtx, rv);
    LMQ_CHECK(lmqSave_backToData(pCtx, __func__));
    *pNumBytes = pCtx->curTuple.dataLen;
    return LMQRV_OK;
}
