/*
 * Failed allocations on demand, for tests linked with -Wl,--wrap=calloc and
 * support/callocFault.cpp: setting callocFailAt to n makes the n-th calloc
 * of this thread from now on fail; 0 never fails.
 */
#ifndef LMQ_TEST_CALLOC_FAULT_H
#define LMQ_TEST_CALLOC_FAULT_H

extern thread_local int callocFailAt;

#endif
