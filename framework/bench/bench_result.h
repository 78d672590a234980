/*
 * bench_result: the one line every timing program prints for each of its
 * figures, beside its goal, and which scripts/bench.sh gathers into its
 * summary table:
 *
 *   RESULT <program>: <figure> | goal: <goal> | met
 *
 * (or "MISSED" in the last field), one line per figure, among the
 * program's own details; a program exits non-zero when a goal is missed.
 */
#ifndef LMQ_BENCH_RESULT_H
#define LMQ_BENCH_RESULT_H

#include <cstdarg>
#include <cstdio>

/* Prints the line with the figure formatted like printf; returns met. */
inline bool benchResult(const char* program, const char* goal, bool met, const char* figureFmt, ...)
    __attribute__((format(printf, 4, 5)));

inline bool benchResult(const char* program, const char* goal, bool met, const char* figureFmt, ...) {
    std::printf("RESULT %s: ", program);
    va_list args;
    va_start(args, figureFmt);
    std::vprintf(figureFmt, args);
    va_end(args);
    std::printf(" | goal: %s | %s\n", goal, met ? "met" : "MISSED");
    std::fflush(stdout);
    return met;
}

#endif
