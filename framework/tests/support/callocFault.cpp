/*
 * Counts this thread's calloc calls down from callocFailAt, fails the one reaching zero, forwards
 * the rest.
 */
#include "callocFault.h"

#include <cstddef>

extern "C" void* __real_calloc(size_t n, size_t size);

thread_local int callocFailAt = 0;

extern "C" __attribute__((visibility("default"))) void* __wrap_calloc(size_t n, size_t size) {
    if (callocFailAt > 0 && --callocFailAt == 0) return nullptr;
    return __real_calloc(n, size);
}
