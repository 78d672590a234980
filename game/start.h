/*
 * start: the two start-up steps that decide what a launcher and a player
 * are told: opening the window (a failure marks the configuration and is
 * still reported as a failure) and the one standard-error line a failed
 * run ends with.
 */
#ifndef GAME_START_H
#define GAME_START_H

#include <cstdio>

#include <Lumaq/lmqError.h>

/* The window or fullscreen display of the configuration. On failure the
   configuration is marked, so that the next start uses the last-valid
   settings; the answer is the window call's code, or the mark's when that
   could not be written either. */
lmqRV start_openWindow(void);

/* One line for a run that ends with `rv` (not LMQRV_OK): the code's message,
   the code, and where game.log is, or that no log could be opened when
   `hasLog` is 0 (the context's start-up failed, or there is no context). */
void start_reportFailure(FILE* pOut, lmqRV rv, int hasLog);

#endif
