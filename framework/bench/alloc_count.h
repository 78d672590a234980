/*
 * alloc_count: the timing programs' side of the allocation-counting shim.
 * allocCount_preload() makes sure the shim is loaded: when it is not, the
 * program starts itself again with LD_PRELOAD naming the shim beside the
 * executable, so a run by hand needs no set-up. allocCount_start() and
 * allocCount_stop() bracket the code whose allocations (on the calling
 * thread) are counted.
 *
 * Depends on: the dynamic loader (dlsym, execv), alloc_shim.
 */
#ifndef LMQ_BENCH_ALLOC_COUNT_H
#define LMQ_BENCH_ALLOC_COUNT_H

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace alloccount {

typedef void (*StartFn)(void);
typedef long (*StopFn)(void);

inline StartFn& startFn() {
    static StartFn f = nullptr;
    return f;
}

inline StopFn& stopFn() {
    static StopFn f = nullptr;
    return f;
}

inline std::string shimPathBesideExe() {
    char exe[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) return "";
    std::string path(exe, (size_t)n);
    return path.substr(0, path.rfind('/') + 1) + "liblmq_alloc_shim.so";
}

inline bool findShim() {
    startFn() = (StartFn)dlsym(RTLD_DEFAULT, "allocShim_start");
    stopFn() = (StopFn)dlsym(RTLD_DEFAULT, "allocShim_stop");
    return startFn() && stopFn();
}

/* A second start after a failed preload would loop: LMQ_ALLOC_SHIM_TRIED stops it. */
inline void rerunWithShim(char** argv) {
    if (getenv("LMQ_ALLOC_SHIM_TRIED")) {
        fprintf(stderr, "allocation shim could not be preloaded\n");
        exit(3);
    }
    std::string shim = shimPathBesideExe();
    const char* old = getenv("LD_PRELOAD");
    std::string preload = old && *old ? shim + ":" + old : shim;
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("LMQ_ALLOC_SHIM_TRIED", "1", 1);
    execv("/proc/self/exe", argv);
    perror("execv");
    exit(3);
}

}  // namespace alloccount

inline void allocCount_preload(char** argv) {
    if (!alloccount::findShim()) alloccount::rerunWithShim(argv);
}

inline void allocCount_start() {
    alloccount::startFn()();
}

inline long allocCount_stop() {
    return alloccount::stopFn()();
}

#endif
