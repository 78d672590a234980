/*
 * lmqLogLine: the two line shapes every logging component writes. The debug
 * library names the source file (relative to framework/, through
 * -fmacro-prefix-map), the function and the line; the release library only
 * the function and the line. Formats are always literals: runtime text goes
 * in as %s / %*s arguments.
 */
#ifndef LMQ_LOG_LINE_H
#define LMQ_LOG_LINE_H

#include <Lumaq/lmqLog.h>

#if defined(LMQ_DEBUG_LOG)
#  define LMQ_LOG_PREFIX "[%s - %s (%d)] - "
#  define LMQ_LOG_WHERE __FILE__, __func__, __LINE__
#  define LMQ_LOG_WHERE_AS(func) __FILE__, (func), __LINE__
#else
#  define LMQ_LOG_PREFIX "[%s (%d)] - "
#  define LMQ_LOG_WHERE __func__, __LINE__
#  define LMQ_LOG_WHERE_AS(func) (func), __LINE__
#endif

/* Error line of a failed check; evaluates to the log call's result. */
#define LMQ_LOG_ERROR(pLog, code)                                                         \
    lmqLog_simpleLog((pLog), lmqLog_error, LMQ_LOG_PREFIX "Assert failed with code %i (\"%s\")\n", \
                     LMQ_LOG_WHERE, (int)(code), lmqError_dict[(int)(code)])

/* The same line under the name of the operation a split-out step belongs
   to: a step's lines must name the operation the caller called. */
#define LMQ_LOG_ERROR_AS(pLog, func, code)                                                \
    lmqLog_simpleLog((pLog), lmqLog_error, LMQ_LOG_PREFIX "Assert failed with code %i (\"%s\")\n", \
                     LMQ_LOG_WHERE_AS(func), (int)(code), lmqError_dict[(int)(code)])

/* Progress line: literal text (with its own conversions) after the prefix. */
#define LMQ_LOG_PROGRESS(pLog, level, text, ...) \
    lmqLog_simpleLog((pLog), (level), LMQ_LOG_PREFIX text, LMQ_LOG_WHERE __VA_OPT__(,) __VA_ARGS__)
#define LMQ_LOG_PROGRESS_AS(pLog, func, level, text, ...) \
    lmqLog_simpleLog((pLog), (level), LMQ_LOG_PREFIX text, LMQ_LOG_WHERE_AS(func) __VA_OPT__(,) __VA_ARGS__)

/* Silent check: return the code. */
#define LMQ_ASSERT(cond, code)        \
    do {                              \
        if (!(cond)) return (code);   \
    } while (0)

/* Logged check: write the error line (its result is not looked at), return the code. */
#define LMQ_ASSERT_LOG(pLog, cond, code)      \
    do {                                      \
        if (!(cond)) {                        \
            lmqRV lmqCode_ = (code);          \
            (void)LMQ_LOG_ERROR(pLog, lmqCode_); \
            return lmqCode_;                  \
        }                                     \
    } while (0)

/* The same check under the name of the operation the step belongs to. */
#define LMQ_ASSERT_LOG_AS(pLog, func, cond, code)        \
    do {                                                 \
        if (!(cond)) {                                   \
            lmqRV lmqCode_ = (code);                     \
            (void)LMQ_LOG_ERROR_AS(pLog, func, lmqCode_); \
            return lmqCode_;                             \
        }                                                \
    } while (0)

/* Logged check of a called operation's result: log it here too and pass it on. */
#define LMQ_CHECK_LOG(pLog, expr)                \
    do {                                         \
        lmqRV lmqRv_ = (expr);                   \
        if (lmqRv_ != LMQRV_OK) {                \
            (void)LMQ_LOG_ERROR(pLog, lmqRv_);   \
            return lmqRv_;                       \
        }                                        \
    } while (0)

/* The same pass-on under the name of the operation the step belongs to. */
#define LMQ_CHECK_LOG_AS(pLog, func, expr)                 \
    do {                                                   \
        lmqRV lmqRv_ = (expr);                             \
        if (lmqRv_ != LMQRV_OK) {                          \
            (void)LMQ_LOG_ERROR_AS(pLog, func, lmqRv_);    \
            return lmqRv_;                                 \
        }                                                  \
    } while (0)

/* Silent pass-on of a called operation's failure. */
#define LMQ_CHECK(expr)                          \
    do {                                         \
        lmqRV lmqRv_ = (expr);                   \
        if (lmqRv_ != LMQRV_OK) return lmqRv_;   \
    } while (0)

#endif
