/*
 * lmqTokenizer: the token routines shared by the tilemap loader and the
 * object-file parser (exported under the parser's prefix). They keep no
 * state of their own: the file object's read position, saved-position stack
 * and one-byte unread carry everything. Each routine that can fail part-way
 * through a token saves the position first and restores it on failure, so a
 * caller can try keyword after keyword. Nothing here logs.
 * Depends on lmqFile only.
 */
#include <climits>
#include <cstdlib>

#include <Lumaq/lmqParser.h>
#include <Lumaq_int/lmqParser_int.h>

static bool lmqParser_isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

/* Gives back the code of a failure after putting the file where the token
   began; the restore's own result would hide what went wrong. */
static lmqRV lmqParser_restore(lmqFile* pFp, lmqRV failure) {
    (void)lmqFile_popPos(pFp);
    return failure;
}

/* Success leaves the file past the token: only the saved entry goes. */
static lmqRV lmqParser_commit(lmqFile* pFp) {
    lmqRV rv = lmqFile_clearLastPosStack(pFp);
    if (rv != LMQRV_OK) return lmqParser_restore(pFp, rv);
    return LMQRV_OK;
}

lmqRV lmqParser_ignoreBlank(lmqFile* pFp) {
    if (!pFp) return LMQRV_ARGUMENTS_BAD;
    for (;;) {
        char c = 0;
        lmqRV rv = lmqFile_readChar(&c, pFp);
        if (rv == LMQRV_FILE_EOF_REACHED) return LMQRV_OK;
        if (rv != LMQRV_OK) return rv;
        if (!lmqParser_isBlank(c)) return lmqFile_unreadChar(pFp);
    }
}

/* The blank after a keyword or number is given back and skipped with the
   rest, so the next entry begins at the first non-blank byte. */
static lmqRV lmqParser_skipTrailingBlanks(lmqFile* pFp) {
    lmqRV rv = lmqParser_ignoreBlank(pFp);
    if (rv != LMQRV_OK) return lmqParser_restore(pFp, rv);
    return lmqParser_commit(pFp);
}

lmqRV lmqParser_parseString(lmqFile* pFp, const char* pStr, int strLen) {
    if (!pFp || !pStr || strLen < 1) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqFile_didFinish(pFp);
    if (rv == LMQRV_TRUE) return LMQRV_FALSE;
    if (rv != LMQRV_FALSE) return rv;
    rv = lmqFile_pushPos(pFp);
    if (rv != LMQRV_OK) return rv;
    char c = 0;
    for (int i = 0; i < strLen; i++) {
        rv = lmqFile_readChar(&c, pFp);
        if (rv != LMQRV_OK) return lmqParser_restore(pFp, rv);
        if (c != pStr[i]) return lmqParser_restore(pFp, LMQRV_FALSE);
    }
    rv = lmqFile_readChar(&c, pFp);
    if (rv != LMQRV_OK) return lmqParser_restore(pFp, rv);
    /* "areas" is not the keyword "area". */
    if (!lmqParser_isBlank(c)) return lmqParser_restore(pFp, LMQRV_FALSE);
    rv = lmqFile_unreadChar(pFp);
    if (rv != LMQRV_OK) return lmqParser_restore(pFp, rv);
    rv = lmqParser_skipTrailingBlanks(pFp);
    return rv == LMQRV_OK ? LMQRV_TRUE : rv;
}

enum { LMQ_SIGN_NONE = 0 };

/* Numbers beyond the int range are refused rather than wrapped: a tile
   count or position that silently changes sign is worse than a load error. */
static bool lmqParser_fitsInt(long long magnitude, int sign) {
    return sign < 0 ? magnitude <= -(long long)INT_MIN : magnitude <= (long long)INT_MAX;
}

lmqRV lmqParser_parseInt(int* pVal, lmqFile* pFp) {
    if (!pVal || !pFp) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqFile_pushPos(pFp);
    if (rv != LMQRV_OK) return rv;
    long long value = 0;
    int sign = LMQ_SIGN_NONE;
    for (;;) {
        char c = 0;
        rv = lmqFile_readChar(&c, pFp);
        if (rv != LMQRV_OK) return lmqParser_restore(pFp, rv);
        if (lmqParser_isBlank(c)) {
            if (sign == LMQ_SIGN_NONE) return lmqParser_restore(pFp, LMQRV_PARSER_ERROR);
            break;
        }
        if (c == '-' && sign == LMQ_SIGN_NONE && value == 0) {
            sign = -1;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (sign == LMQ_SIGN_NONE) sign = 1;
            if (!lmqParser_fitsInt(value, sign)) return lmqParser_restore(pFp, LMQRV_PARSER_ERROR);
        } else {
            return lmqParser_restore(pFp, LMQRV_PARSER_ERROR);
        }
    }
    rv = lmqParser_skipTrailingBlanks(pFp);
    if (rv != LMQRV_OK) return rv;
    *pVal = (int)(value * sign);
    return LMQRV_OK;
}

/* Capacities run 0, 1, 3, 7, 15, ...; the caller's buffer stays valid and
   unchanged when the growth fails. */
static lmqRV lmqParser_growBuffer(char** ppStr, int* pStrLen, int capacity) {
    if (capacity > (INT_MAX - 1) / 2) return LMQRV_ALLOC_FAILED;
    int newCapacity = capacity * 2 + 1;
    char* pNew = (char*)realloc(*ppStr, (size_t)newCapacity);
    if (!pNew) return LMQRV_ALLOC_FAILED;
    *ppStr = pNew;
    *pStrLen = newCapacity;
    return LMQRV_OK;
}

static lmqRV lmqParser_storeChar(char** ppStr, int* pStrLen, int* pLen, char c) {
    int capacity = *ppStr ? *pStrLen : 0;
    if (*pLen >= capacity) {
        lmqRV rv = lmqParser_growBuffer(ppStr, pStrLen, capacity);
        if (rv != LMQRV_OK) return rv;
    }
    (*ppStr)[(*pLen)++] = c;
    return LMQRV_OK;
}

static char lmqParser_translateEscape(char c) {
    if (c == 'n') return '\n';
    if (c == 't') return '\t';
    return c;
}

/* Whatever is glued to a closing quote, up to and including the next
   blank, is not part of any token. */
static lmqRV lmqParser_dropToBlank(lmqFile* pFp) {
    for (;;) {
        char c = 0;
        lmqRV rv = lmqFile_readChar(&c, pFp);
        if (rv != LMQRV_OK) return rv;
        if (lmqParser_isBlank(c)) return LMQRV_OK;
    }
}

typedef struct stLMQTokenState {
    int len;
    int readCount;   /* characters read, stored or not */
    int isQuoted;
    int hasPrev;
    char prev;       /* last stored character (after translation) or a pending backslash */
    int didClose;
} lmqTokenState;

/* One character of the token: stores it, or ends the token (*pDone). */
static lmqRV lmqParser_takeChar(char** ppStr, int* pStrLen, lmqTokenState* pSt, char c, int* pDone) {
    int escaped = pSt->hasPrev && pSt->prev == '\\';
    int first = pSt->readCount == 0;
    pSt->readCount++;
    if (lmqParser_isBlank(c) && !pSt->isQuoted) {
        *pDone = 1;
        return LMQRV_OK;
    }
    if (c == '\\' && !escaped) {
        pSt->prev = '\\';
        pSt->hasPrev = 1;
        return LMQRV_OK;
    }
    if (escaped) {
        c = lmqParser_translateEscape(c);
    } else if (c == '"' && first) {
        pSt->isQuoted = 1;
        return LMQRV_OK;
    } else if (c == '"' && pSt->isQuoted) {
        pSt->didClose = 1;
        *pDone = 1;
        return LMQRV_OK;
    }
    lmqRV rv = lmqParser_storeChar(ppStr, pStrLen, &pSt->len, c);
    if (rv != LMQRV_OK) return rv;
    pSt->prev = c;
    pSt->hasPrev = 1;
    return LMQRV_OK;
}

static lmqRV lmqParser_terminate(char** ppStr, int* pStrLen, int len) {
    int capacity = *ppStr ? *pStrLen : 0;
    if (len >= capacity) {
        lmqRV rv = lmqParser_growBuffer(ppStr, pStrLen, capacity);
        if (rv != LMQRV_OK) return rv;
    }
    (*ppStr)[len] = '\0';
    return LMQRV_OK;
}

lmqRV lmqParser_getString(char** ppStr, int* pStrLen, lmqFile* pFp) {
    int tokenLen = 0;
    return lmqParser_getToken(ppStr, pStrLen, &tokenLen, pFp);
}

lmqRV lmqParser_getToken(char** ppStr, int* pStrLen, int* pTokenLen, lmqFile* pFp) {
    if (!pFp || !pStrLen || !ppStr || !pTokenLen) return LMQRV_ARGUMENTS_BAD;
    if (*ppStr && *pStrLen < 1) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqFile_pushPos(pFp);
    if (rv != LMQRV_OK) return rv;
    lmqTokenState st = {};
    int done = 0;
    while (!done) {
        char c = 0;
        rv = lmqFile_readChar(&c, pFp);
        if (rv == LMQRV_OK) rv = lmqParser_takeChar(ppStr, pStrLen, &st, c, &done);
        if (rv != LMQRV_OK) return lmqParser_restore(pFp, rv);
    }
    if (st.len == 0) return lmqParser_restore(pFp, LMQRV_PARSER_ERROR);
    rv = lmqParser_terminate(ppStr, pStrLen, st.len);
    if (rv == LMQRV_OK && st.didClose) rv = lmqParser_dropToBlank(pFp);
    if (rv != LMQRV_OK) return lmqParser_restore(pFp, rv);
    rv = lmqParser_commit(pFp);
    if (rv == LMQRV_OK) *pTokenLen = st.len;
    return rv;
}
