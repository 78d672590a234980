/*
 * lmqLog: writes "game.log" one message at a time: the local date and time,
 * then the message in the framework's own small format language (%d %i %x %X
 * %s %*s %c), flushed at once so a crash never loses a finished line.
 * Writing allocates nothing: numbers go through small fixed buffers.
 * Depends on lmqFile for the per-user file.
 */
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <Lumaq/core/lmqFile_bkend.h>
#include <Lumaq/lmqLog.h>

struct stLMQLog {
    lmqFile* pFile; /* set while initialised */
    lmqLogLevel minLevel;
};

typedef enum enLMQLogParser {
    lmqLogParser_waiting = 0,
    lmqLogParser_getOptions = 1,
    lmqLogParser_getType = 2,
    lmqLogParser_max = 3
} lmqLogParser;

static lmqRV lmqLog_usable(lmqLog* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFile) return LMQRV_LOG_NOT_INITIALIZED;
    return LMQRV_OK;
}

static lmqRV lmqLog_logString(lmqLog* pCtx, const char* pStr, int len) {
    lmqRV rv = lmqLog_usable(pCtx);
    if (rv != LMQRV_OK) return rv;
    /* An empty piece (an empty %s, say) is simply nothing to write. */
    if (len <= 0) return LMQRV_OK;
    return lmqFile_writeBytes(pCtx->pFile, (const unsigned char*)pStr, len);
}

static lmqRV lmqLog_logInt(lmqLog* pCtx, int val) {
    char buf[12];
    int pos = (int)sizeof(buf);
    /* Widened first, so the most negative int has a positive magnitude. */
    long long mag = val < 0 ? -(long long)val : (long long)val;
    do {
        buf[--pos] = (char)('0' + (int)(mag % 10));
        mag /= 10;
    } while (mag > 0);
    if (val < 0) buf[--pos] = '-';
    return lmqLog_logString(pCtx, buf + pos, (int)sizeof(buf) - pos);
}

static lmqRV lmqLog_logHex(lmqLog* pCtx, int val, int isUpper) {
    const char* digits = isUpper ? "0123456789ABCDEF" : "0123456789abcdef";
    unsigned int bits = (unsigned int)val;
    char buf[8];
    for (int i = 7; i >= 0; i--) {
        buf[i] = digits[bits & 0xF];
        bits >>= 4;
    }
    return lmqLog_logString(pCtx, buf, 8);
}

/* Two digits, a leading zero below 10; wider values in full. */
static lmqRV lmqLog_logField(lmqLog* pCtx, int val, const char* pSep) {
    lmqRV rv = LMQRV_OK;
    if (val >= 0 && val <= 9) rv = lmqLog_logString(pCtx, "0", 1);
    if (rv == LMQRV_OK) rv = lmqLog_logInt(pCtx, val);
    if (rv == LMQRV_OK) rv = lmqLog_logString(pCtx, pSep, 1);
    return rv;
}

static lmqRV lmqLog_logTime(lmqLog* pCtx) {
    lmqRV rv = lmqLog_usable(pCtx);
    if (rv != LMQRV_OK) return rv;
    time_t now = time(NULL);
    struct tm local;
    if (now == (time_t)-1 || !localtime_r(&now, &local)) return LMQRV_INTERNAL_ERROR;
    const int fields[6] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour,        local.tm_min,     local.tm_sec};
    const char* seps = "// :: ";
    for (int i = 0; i < 6 && rv == LMQRV_OK; i++) rv = lmqLog_logField(pCtx, fields[i], seps + i);
    return rv;
}

/* The text of a %s: whole when no positive length was given, else bounded
   by that length (the text need not be NUL-terminated then). */
static lmqRV lmqLog_logText(lmqLog* pCtx, const char* pText, int maxLen) {
    if (!pText) return LMQRV_OK;
    size_t n = maxLen < 1 ? strlen(pText) : strnlen(pText, (size_t)maxLen);
    return lmqLog_logString(pCtx, pText, (int)n);
}

static lmqRV lmqLog_logConversion(lmqLog* pCtx, char type, int textLen, va_list* pArgs) {
    switch (type) {
        case 'd':
        case 'i':
            return lmqLog_logInt(pCtx, va_arg(*pArgs, int));
        case 'x':
        case 'X':
            return lmqLog_logHex(pCtx, va_arg(*pArgs, int), type == 'X');
        case 's':
            return lmqLog_logText(pCtx, va_arg(*pArgs, const char*), textLen);
        case 'c':
            return LMQRV_OK;
        default:
            return LMQRV_LOG_UNKNOWN_TOKEN;
    }
}

static lmqRV lmqLog_logFormat(lmqLog* pCtx, const char* pFmt, va_list* pArgs) {
    lmqLogParser state = lmqLogParser_waiting;
    int runStart = -1;
    int textLen = -1;
    int fmtLen = (int)strlen(pFmt);
    lmqRV rv = LMQRV_OK;
    for (int i = 0; i < fmtLen; i++) {
        char c = pFmt[i];
        if (state == lmqLogParser_waiting) {
            if (c != '%') {
                if (runStart < 0) runStart = i;
                continue;
            }
            if (runStart >= 0) rv = lmqLog_logString(pCtx, pFmt + runStart, i - runStart);
            if (rv != LMQRV_OK) return rv;
            runStart = -1;
            textLen = -1;
            state = lmqLogParser_getOptions;
        } else if (state == lmqLogParser_getOptions) {
            if (c == '*') {
                textLen = va_arg(*pArgs, int);
                continue;
            }
            state = lmqLogParser_getType;
            i--; /* read the same character again as the conversion */
        } else {
            rv = lmqLog_logConversion(pCtx, c, textLen, pArgs);
            if (rv != LMQRV_OK) return rv;
            state = lmqLogParser_waiting;
        }
    }
    if (runStart >= 0) rv = lmqLog_logString(pCtx, pFmt + runStart, fmtLen - runStart);
    return rv;
}

lmqRV lmqLog_getNew(lmqLog** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    *ppCtx = (lmqLog*)calloc(1, sizeof(lmqLog));
    return *ppCtx ? LMQRV_OK : LMQRV_ALLOC_FAILED;
}

lmqRV lmqLog_free(lmqLog** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqLog_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

lmqRV lmqLog_init(lmqLog* pLog, lmqCtx* pCtx, lmqLogLevel level) {
    if (!pLog || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (level <= lmqLog_none || level > lmqLog_error) return LMQRV_LOG_INVALID_LEVEL;
    if (pLog->pFile) return LMQRV_LOG_ALREADY_INITIALIZED;
    lmqRV rv = lmqFile_getNew(&pLog->pFile);
    if (rv != LMQRV_OK) return rv;
    /* The file object stays attached on failure; clean releases it. */
    rv = lmqFile_openLocal(pLog->pFile, pCtx, "game.log", 8, "w");
    if (rv != LMQRV_OK) return rv;
    pLog->minLevel = level;
    return LMQRV_OK;
}

lmqRV lmqLog_clean(lmqLog* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pFile) lmqFile_free(&pCtx->pFile);
    return LMQRV_OK;
}

lmqRV lmqLog_simpleLog(lmqLog* pCtx, lmqLogLevel level, const char* pFmt, ...) {
    lmqRV rv = lmqLog_usable(pCtx);
    if (rv != LMQRV_OK) return rv;
    if (level < pCtx->minLevel) return LMQRV_OK;
    if (!pFmt) return LMQRV_ARGUMENTS_BAD;
    rv = lmqLog_logTime(pCtx);
    if (rv != LMQRV_OK) return rv;
    va_list args;
    va_start(args, pFmt);
    rv = lmqLog_logFormat(pCtx, pFmt, &args);
    va_end(args);
    if (rv != LMQRV_OK) return rv;
    return lmqFile_flush(pCtx->pFile);
}
