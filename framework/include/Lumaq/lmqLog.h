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

/* A zeroed logger / free it. The context owns one (lmq_getLogger); a game
   writes its own lines there with lmqLog_simpleLog. */
LMQ_API lmqRV lmqLog_getNew(lmqLog** ppCtx);
LMQ_API lmqRV lmqLog_free(lmqLog** ppCtx);
/* Opens "game.log" in the context's per-user directory, truncated, keeping
   messages of `level` (lmqLog_debug to lmqLog_error) and above.
   LMQRV_LOG_INVALID_LEVEL, LMQRV_LOG_ALREADY_INITIALIZED. */
LMQ_API lmqRV lmqLog_init(lmqLog* pLog, lmqCtx* pCtx, lmqLogLevel level);
/* Closes the file; the logger may be initialised again. */
LMQ_API lmqRV lmqLog_clean(lmqLog* pCtx);
/* Writes one message after the date and time and flushes it. The format
   knows %d %i %x %X (8 hex digits) %s %*s (at most that many characters)
   and %c (writes nothing); anything else, "%%" included, ends the message
   with LMQRV_LOG_UNKNOWN_TOKEN. Add your own "\n". Nothing is written
   below the minimum level. LMQRV_LOG_NOT_INITIALIZED before init. */
LMQ_API lmqRV lmqLog_simpleLog(lmqLog* pCtx, lmqLogLevel level, const char* pFmt, ...);

LMQ_EXTERN_C_END

#endif
