/*
 * idle_loop_cpu: the cost of an idle game loop. Starts a context on the
 * headless SDL drivers, rates 60/60/60, runs the loop protocol for one second
 * of warm-up and then five measured seconds, and prints the CPU share of one
 * core and the update steps taken (300 expected).
 */
#include <Lumaq/lumaq.h>

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_result.h"

namespace {

double cpuSeconds() {
    rusage ru = {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double wallSeconds() {
    timeval tv = {};
    gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

/* Runs loop passes for `seconds`; returns the update steps taken. */
long runLoop(lmqCtx* ctx, double seconds, long* pPasses) {
    long steps = 0, passes = 0;
    double end = wallSeconds() + seconds;
    while (wallSeconds() < end && lmq_didGetQuitFlag(ctx) != LMQRV_TRUE) {
        if (lmq_handleEvents(ctx) != LMQRV_OK) std::exit(2);
        while (lmq_isUpdating(ctx) == LMQRV_TRUE) steps++;
        while (lmq_isDrawing(ctx) == LMQRV_TRUE) {
        }
        passes++;
    }
    if (pPasses) *pPasses = passes;
    return steps;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string home = "/tmp/lmq_bench_" + std::to_string(getpid());
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    lmqCtx* ctx = nullptr;
    lmq_getNew(&ctx);
    if (!ctx || lmq_init(ctx, "organization", 12, "base", 4) != LMQRV_OK) return 1;
    if (lmq_setFPS(ctx, 60) != LMQRV_OK || lmq_setStateFrameRate(ctx, 60, 60) != LMQRV_OK) return 1;

    runLoop(ctx, 1.0, nullptr);
    double cpu0 = cpuSeconds(), wall0 = wallSeconds();
    long passes = 0;
    long steps = runLoop(ctx, 5.0, &passes);
    double cpu = cpuSeconds() - cpu0, wall = wallSeconds() - wall0;
    std::printf("cpu %.3f s / wall %.3f s = %.2f %% of one core; %ld update steps, %ld passes\n", cpu, wall,
                100.0 * cpu / wall, steps, passes);
    bool cheap = benchResult("idle_loop_cpu", "below 3 %", 100.0 * cpu / wall < 3.0, "%.2f %% of one core",
                             100.0 * cpu / wall);
    bool steady = benchResult("idle_loop_cpu", "300 +/- 3", steps >= 297 && steps <= 303,
                              "%ld update steps in 5 s", steps);
    lmq_free(&ctx);
    std::string cleanup = "rm -rf " + home;
    (void)std::system(cleanup.c_str());
    return cheap && steady ? 0 : 1;
}
