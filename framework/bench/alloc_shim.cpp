/*
 * alloc_shim: an allocation counter to LD_PRELOAD under a timing program.
 * It replaces malloc, calloc, realloc and the aligned allocators with thin
 * forwards to glibc's own entry points (__libc_malloc and friends) and, while
 * a thread has armed it, counts that thread's calls. Only the arming thread
 * counts, so SDL's and the audio callback's threads never blur a figure.
 *
 * Depends on: glibc (the __libc_* entry points). Programs reach it through
 * alloc_count.h, which finds these functions at run time.
 */
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

/* initial-exec: reading the flag must never allocate, not even on first use */
__attribute__((tls_model("initial-exec"))) thread_local bool t_armed = false;
__attribute__((tls_model("initial-exec"))) thread_local long t_count = 0;

inline void countCall() {
    if (t_armed) t_count++;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void allocShim_start(void) {
    t_count = 0;
    t_armed = true;
}

__attribute__((visibility("default"))) long allocShim_stop(void) {
    t_armed = false;
    return t_count;
}

__attribute__((visibility("default"))) void* malloc(size_t n) {
    countCall();
    return __libc_malloc(n);
}

__attribute__((visibility("default"))) void* calloc(size_t n, size_t m) {
    countCall();
    return __libc_calloc(n, m);
}

__attribute__((visibility("default"))) void* realloc(void* p, size_t n) {
    countCall();
    return __libc_realloc(p, n);
}

__attribute__((visibility("default"))) void* memalign(size_t align, size_t n) {
    countCall();
    return __libc_memalign(align, n);
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t align, size_t n) {
    countCall();
    return __libc_memalign(align, n);
}

__attribute__((visibility("default"))) int posix_memalign(void** pp, size_t align, size_t n) {
    countCall();
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(align, n);
    if (!p) return ENOMEM;
    *pp = p;
    return 0;
}

}  // extern "C"
