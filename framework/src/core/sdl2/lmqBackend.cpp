/*
 * lmqBackend: starts SDL once per process. The guard is never cleared: SDL
 * is not shut down by the framework, so a second context in the same process
 * is refused instead of sharing half-torn-down subsystems.
 */
#include <SDL.h>

#include <Lumaq/lumaq.h>

static int isSDLInit = 0;

lmqRV lmqBackend_init(void) {
    if (isSDLInit) return LMQRV_BACKEND_ALREADY_INITIALIZED;
    if (SDL_Init(0) != 0) return LMQRV_INTERNAL_ERROR;
    isSDLInit = 1;
    return LMQRV_OK;
}

lmqRV lmqBackend_finalize(void) {
    if (isSDLInit != 1) return LMQRV_BACKEND_NOT_INITIALIZED;
    SDL_Quit();
    return LMQRV_OK;
}
