/*
 * lmqFile: one buffered C stream over an asset or a per-user file, with a
 * four-deep stack of saved positions, a one-byte unread and the repositioning
 * that C streams need between a read and a write on one update stream.
 * Depends on the context for the two directories (lmq_getBinaryPath,
 * lmq_getLocalPath) and on lmqString for the path.
 */
#include <climits>
#include <cstdlib>
#include <cstring>

#include <Lumaq/core/lmqFile_bkend.h>
#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqUtils_int.h>

// Longest mode string lmqFile_openFile accepts, terminator not counted: "r+b" passes, a fourth
// character is refused. The length check there looks one character further, so a mode that is too
// long is told apart from one that just fits.
#define LMQ_FILE_MODE_MAX 3

/* An unread is only honest right after a read: anything that moves the
   stream or writes to it forgets the byte. */
static void lmqFile_forgetLastChar(lmqFile* pFile) { pFile->lastChar = -1; }

/* C streams need a repositioning between output and input on one stream. */
static void lmqFile_switchTo(lmqFile* pFile, lmqFileOp op) {
    lmqFileOp other = op == lmqFile_read ? lmqFile_write : lmqFile_read;
    // Seeking by 0 keeps the position and only satisfies the C rule. After an open or a reposition
    // lastOp is lmqFile_noop, which matches neither direction, so the first transfer costs no
    // seek.
    if (pFile->lastOp == other) (void)fseek(pFile->pFp, 0, SEEK_CUR);
    pFile->lastOp = op;
}

// The caller's pointer must be NULL on entry, so a live object is not overwritten. The zeroed
// record has a NULL pFp, which the other calls read as closed; the stack index and the unread byte
// get their real start values at open.
lmqRV lmqFile_getNew(lmqFile** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqFile* pFile = (lmqFile*)calloc(1, sizeof(lmqFile));
    if (!pFile) return LMQRV_ALLOC_FAILED;
    if (lmqString_getNew(&pFile->pPath) != LMQRV_OK) {
        free(pFile);
        return LMQRV_ALLOC_FAILED;
    }
    *ppCtx = pFile;
    return LMQRV_OK;
}

// Closes a stream that is still open and sets the caller's pointer to NULL, so a second call
// answers LMQRV_ARGUMENTS_BAD instead of freeing twice.
lmqRV lmqFile_free(lmqFile** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqFile* pFile = *ppCtx;
    lmqString_free(&pFile->pPath);
    if (pFile->pFp) fclose(pFile->pFp);
    free(pFile);
    *ppCtx = NULL;
    return LMQRV_OK;
}

// Shared by both open calls: joins directory and name in pPath, opens it and resets the per-stream
// state. No separator is added between the two, so pStr must already end with one. pStr stays the
// caller's to release.
static lmqRV lmqFile_openFile(lmqFile* pCtx, const char* pFilename, int filenameLen, lmqString* pStr,
                              const char* mode) {
    if (!pCtx || !pFilename || filenameLen < 1 || !mode) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pFp) return LMQRV_FILE_ALREADY_OPEN;
    if (lmqUtils_strnlen(mode, LMQ_FILE_MODE_MAX + 1) > LMQ_FILE_MODE_MAX) return LMQRV_INTERNAL_ERROR;
    char* pDir = NULL;
    lmqRV rv = lmqString_getString(&pDir, pStr);
    if (rv != LMQRV_OK) return rv;
    /* Names need not be NUL-terminated; never read past the given length. */
    int nameLen = lmqUtils_strnlen(pFilename, filenameLen);
    if (nameLen < 1) return LMQRV_ARGUMENTS_BAD;
    // Works on an owned copy, because the concat below has to extend it and the path must outlive
    // pStr: lmqFile_erase opens it again later.
    rv = lmqString_init(pCtx->pPath, pDir, (int)strnlen(pDir, (size_t)pStr->len), 1);
    if (rv == LMQRV_OK) rv = lmqString_concat(pCtx->pPath, pFilename, nameLen);
    if (rv != LMQRV_OK) return rv;
    pCtx->pFp = fopen(pCtx->pPath->self, mode);
    // Whatever made fopen fail is reported this way. pFp is NULL then, so the object still counts
    // as closed and can be opened again.
    if (!pCtx->pFp) return LMQRV_FILE_NOT_FOUND;
    // Cleared first because an object can be reopened: "w" copied over an old "r+b" would
    // otherwise read "w+b" when lmqFile_erase uses it.
    memset(pCtx->pMode, 0, sizeof(pCtx->pMode));
    memcpy(pCtx->pMode, mode, (size_t)lmqUtils_strnlen(mode, LMQ_FILE_MODE_MAX));
    pCtx->lastChar = -1;
    // The stack grows downwards: an index equal to the depth means empty, 0 means full.
    pCtx->curStackPos = LMQ_FILE_STACK_DEPTH;
    pCtx->lastOp = lmqFile_noop;
    return LMQRV_OK;
}

lmqRV lmqFile_openAsset(lmqFile* pFile, lmqCtx* pCtx, const char* pFilename, int filenameLen, int isText) {
    if (!pFile || !pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqString* pDir = NULL;
    lmqRV rv = lmq_getBinaryPath(&pDir, pCtx);
    if (rv != LMQRV_OK) return rv;
    rv = lmqString_concat(pDir, "assets/", 7);
    if (rv != LMQRV_OK) return rv;
    return lmqFile_openFile(pFile, pFilename, filenameLen, pDir, isText ? "rt" : "rb");
}

lmqRV lmqFile_openLocal(lmqFile* pFile, lmqCtx* pCtx, const char* pFilename, int filenameLen, const char* mode) {
    if (!pFile || !pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqString* pDir = NULL;
    lmqRV rv = lmq_getLocalPath(&pDir, pCtx);
    if (rv != LMQRV_OK) return rv;
    rv = lmqFile_openFile(pFile, pFilename, filenameLen, pDir, mode);
    // Can go as soon as the open returns, whether it worked or not, since lmqFile_openFile copied
    // the text.
    lmqString_free(&pDir);
    return rv;
}

lmqRV lmqFile_close(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    fflush(pCtx->pFp);
    fclose(pCtx->pFp);
    pCtx->pFp = NULL;
    return LMQRV_OK;
}

lmqRV lmqFile_isOpen(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    return pCtx->pFp ? LMQRV_TRUE : LMQRV_FALSE;
}

lmqRV lmqFile_getPath(char** ppPath, lmqFile* pCtx) {
    if (!ppPath || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    return lmqString_getString(ppPath, pCtx->pPath);
}

lmqRV lmqFile_getPos(int* pPos, lmqFile* pCtx) {
    if (!pPos || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    long pos = ftell(pCtx->pFp);
    /* Positions are handed out as int: a file beyond that range cannot be
       described, and loaders must not be told a wrapped size. */
    if (pos < 0 || pos > INT_MAX) return LMQRV_INTERNAL_ERROR;
    *pPos = (int)pos;
    return LMQRV_OK;
}

// Measures by saving the position, seeking to the end, reading the offset and popping back, so it
// needs one free stack slot. Success restores the position but drops the unread byte; a failure
// along the way leaves the stream at its start.
lmqRV lmqFile_getSize(int* pSize, lmqFile* pCtx) {
    if (!pSize || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    lmqRV rv = lmqFile_pushPos(pCtx);
    if (rv != LMQRV_OK) {
        // A push that fails in fgetpos has already taken its slot, which must be given back. With
        // a full stack none was taken, and clearing would throw away the caller's newest entry.
        if (rv != LMQRV_FILE_MAX_STACK_POS) lmqFile_clearLastPosStack(pCtx);
        lmqFile_rewind(pCtx);
        return rv;
    }
    int size = 0;
    rv = fseek(pCtx->pFp, 0, SEEK_END) == 0 ? LMQRV_OK : LMQRV_INTERNAL_ERROR;
    if (rv == LMQRV_OK) rv = lmqFile_getPos(&size, pCtx);
    if (rv == LMQRV_OK) rv = lmqFile_popPos(pCtx);
    if (rv != LMQRV_OK) {
        /* Our own saved entry must not be left for the caller's next pop. */
        if (pCtx->curStackPos < LMQ_FILE_STACK_DEPTH) lmqFile_clearLastPosStack(pCtx);
        lmqFile_rewind(pCtx);
        return rv;
    }
    *pSize = size;
    return LMQRV_OK;
}

// Empties the file by closing it, truncating it through a separate "w" open and reopening it in
// its first mode. The extra open is needed because a mode such as "r+b" would keep the old
// contents.
lmqRV lmqFile_erase(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    char* pPath = NULL;
    lmqRV rv = lmqString_getString(&pPath, pCtx->pPath);
    if (rv != LMQRV_OK) return rv;
    fclose(pCtx->pFp);
    // Set before either fopen can fail, so an error return leaves the object closed rather than
    // holding a dead stream.
    pCtx->pFp = NULL;
    /* Saved positions and the unread byte belong to the stream just closed. */
    pCtx->curStackPos = LMQ_FILE_STACK_DEPTH;
    lmqFile_forgetLastChar(pCtx);
    FILE* pTrunc = fopen(pPath, "w");
    if (!pTrunc) return LMQRV_INTERNAL_ERROR;
    fclose(pTrunc);
    pCtx->pFp = fopen(pPath, pCtx->pMode);
    if (!pCtx->pFp) return LMQRV_INTERNAL_ERROR;
    pCtx->lastOp = lmqFile_noop;
    return LMQRV_OK;
}

lmqRV lmqFile_didFinish(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    // The end flag is set only by a read that runs past the end. After three lmqFile_readChar
    // calls on a 3-byte file this is still LMQRV_FALSE; the fourth call fails and turns it true.
    return feof(pCtx->pFp) ? LMQRV_TRUE : LMQRV_FALSE;
}

lmqRV lmqFile_rewind(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    rewind(pCtx->pFp);
    pCtx->lastOp = lmqFile_noop;
    lmqFile_forgetLastChar(pCtx);
    return LMQRV_OK;
}

// Moves relative to the current position; a negative count goes back. If the seek fails, the
// unread byte and lastOp are kept.
lmqRV lmqFile_seek(lmqFile* pCtx, int numBytes) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    if (fseek(pCtx->pFp, numBytes, SEEK_CUR) != 0) return LMQRV_INTERNAL_ERROR;
    pCtx->lastOp = lmqFile_noop;
    lmqFile_forgetLastChar(pCtx);
    return LMQRV_OK;
}

lmqRV lmqFile_flush(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    if (fflush(pCtx->pFp) != 0) return LMQRV_INTERNAL_ERROR;
    pCtx->lastOp = lmqFile_noop;
    return LMQRV_OK;
}

lmqRV lmqFile_getPosStackLeft(int* pNum, lmqFile* pCtx) {
    if (!pNum || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    *pNum = pCtx->curStackPos;
    return LMQRV_OK;
}

lmqRV lmqFile_pushPos(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    if (pCtx->curStackPos <= 0) return LMQRV_FILE_MAX_STACK_POS;
    pCtx->curStackPos--;
    if (fgetpos(pCtx->pFp, &pCtx->stack[pCtx->curStackPos]) != 0) return LMQRV_INTERNAL_ERROR;
    pCtx->lastOp = lmqFile_noop;
    return LMQRV_OK;
}

lmqRV lmqFile_popPos(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    if (pCtx->curStackPos > LMQ_FILE_STACK_DEPTH - 1) return LMQRV_FILE_STACK_EMPTY;
    if (fsetpos(pCtx->pFp, &pCtx->stack[pCtx->curStackPos]) != 0) return LMQRV_INTERNAL_ERROR;
    pCtx->curStackPos++;
    pCtx->lastOp = lmqFile_noop;
    lmqFile_forgetLastChar(pCtx);
    return LMQRV_OK;
}

lmqRV lmqFile_clearLastPosStack(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    if (pCtx->curStackPos <= LMQ_FILE_STACK_DEPTH - 1) pCtx->curStackPos++;
    return LMQRV_OK;
}

lmqRV lmqFile_clearPosStack(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    pCtx->curStackPos = LMQ_FILE_STACK_DEPTH;
    return LMQRV_OK;
}

lmqRV lmqFile_readChar(char* pVal, lmqFile* pCtx) {
    if (!pVal || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    lmqFile_switchTo(pCtx, lmqFile_read);
    pCtx->lastChar = fgetc(pCtx->pFp);
    if (pCtx->lastChar == EOF) return LMQRV_FILE_EOF_REACHED;
    *pVal = (char)pCtx->lastChar;
    return LMQRV_OK;
}

lmqRV lmqFile_writeChar(lmqFile* pCtx, unsigned char val) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    lmqFile_switchTo(pCtx, lmqFile_write);
    lmqFile_forgetLastChar(pCtx);
    if (fputc(val, pCtx->pFp) != (int)val) return LMQRV_FILE_WRITE_ERROR;
    return LMQRV_OK;
}

lmqRV lmqFile_unreadChar(lmqFile* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    if (pCtx->lastChar < 0) return LMQRV_FILE_CANT_UNREAD;
    if (ungetc(pCtx->lastChar, pCtx->pFp) != pCtx->lastChar) return LMQRV_INTERNAL_ERROR;
    lmqFile_forgetLastChar(pCtx);
    return LMQRV_OK;
}

lmqRV lmqFile_readWord(int* pVal, lmqFile* pCtx) {
    if (!pVal || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    lmqFile_switchTo(pCtx, lmqFile_read);
    /* even a short read has moved past the byte an unread would push back */
    lmqFile_forgetLastChar(pCtx);
    if (fread(pCtx->pBuf, 1, 4, pCtx->pFp) < 4) return LMQRV_READ_ERROR;
    const unsigned char* b = pCtx->pBuf;
    unsigned int word = (unsigned int)b[0] | ((unsigned int)b[1] << 8) | ((unsigned int)b[2] << 16) |
                        ((unsigned int)b[3] << 24);
    *pVal = (int)word;
    return LMQRV_OK;
}

lmqRV lmqFile_writeWord(lmqFile* pCtx, int val) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    unsigned int word = (unsigned int)val;
    for (int i = 0; i < 4; i++) pCtx->pBuf[i] = (unsigned char)(word >> (8 * i));
    lmqFile_switchTo(pCtx, lmqFile_write);
    lmqFile_forgetLastChar(pCtx);
    if (fwrite(pCtx->pBuf, 1, 4, pCtx->pFp) < 4) return LMQRV_FILE_WRITE_ERROR;
    return LMQRV_OK;
}

lmqRV lmqFile_readBytes(unsigned char* pVal, int* pLen, lmqFile* pCtx, int numBytes) {
    if (!pVal || !pLen || !pCtx || numBytes < 0) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    lmqFile_switchTo(pCtx, lmqFile_read);
    size_t got = numBytes > 0 ? fread(pVal, 1, (size_t)numBytes, pCtx->pFp) : 0;
    *pLen = (int)got;
    lmqFile_forgetLastChar(pCtx);
    return got == 0 ? LMQRV_FILE_EOF_REACHED : LMQRV_OK;
}

lmqRV lmqFile_writeBytes(lmqFile* pCtx, const unsigned char* pVal, int len) {
    if (!pCtx || !pVal || len <= 0) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFp) return LMQRV_FILE_NOT_OPEN;
    lmqFile_switchTo(pCtx, lmqFile_write);
    lmqFile_forgetLastChar(pCtx);
    if (fwrite(pVal, 1, (size_t)len, pCtx->pFp) < (size_t)len) return LMQRV_FILE_WRITE_ERROR;
    return LMQRV_OK;
}
