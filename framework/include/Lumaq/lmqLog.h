/*
 * lmqLog: the framework's log writer. One message per call, prefixed with the
 * local date and time, formatted with a small subset of printf (%d %i %x %X
 * %s %*s %c) and flushed at once, into "game.log" of the per-user directory.
 */
#ifndef LMQ_LOG_H
#define LMQ_LOG_H

#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

typedef enum enLMQLogLevel {
    lmqLog_none = 0,
    lmqLog_debug = 1,
    lmqLog_warn = 2,
    lmqLog_info = 3,
    lmqLog_error = 4,
    lmqLog_max = 5
} lmqLogLevel;

LMQ_API lmqRV lmqLog_getNew(lmqLog** ppCtx);
LMQ_API lmqRV lmqLog_free(lmqLog** ppCtx);
LMQ_API lmqRV lmqLog_init(lmqLog* pLog, lmqCtx* pCtx, lmqLogLevel level);
LMQ_API lmqRV lmqLog_clean(lmqLog* pCtx);
LMQ_API lmqRV lmqLog_simpleLog(lmqLog* pCtx, lmqLogLevel level, const char* pFmt, ...);

LMQ_EXTERN_C_END

#endif
