/*
 * start: opening the game's window with the configuration's settings, and
 * the failure line for standard error. Failures otherwise only reach
 * game.log in the per-user directory, where a player starting the game from
 * a terminal would never look.
 */
#include "start.h"

#include <string>

#include <Lumaq/lmqWindow.h>
#include <Lumaq/lumaq.h>

#include "config.h"
#include "global.h"

lmqRV start_openWindow(void) {
    lmqCtx* pCtx = pGame->pCtx;
    const int vsync = pConfig->flags & CFG_VSYNC;
    lmqRV rv = (pConfig->flags & CFG_FULLSCREEN)
                   ? lmq_initGameFullScreen(pCtx, 160, 120, pConfig->res, 1, vsync)
                   : lmq_initGameWindow(pCtx, 160, 120, pConfig->width, pConfig->height, 1, vsync);
    if (rv == LMQRV_OK) return LMQRV_OK;
    lmqRV mark = config_saveError();
    return mark != LMQRV_OK ? mark : rv;
}

namespace {

const char* messageOf(lmqRV rv) {
    if ((int)rv < 0 || (int)rv > LMQRV_MAX) return "Unknown result code";
    return lmqError_dict[rv];
}

}  // namespace

void start_reportFailure(FILE* pOut, lmqRV rv, int hasLog) {
    const std::string log = hasLog ? config_localFile("game.log") : std::string();
    if (!log.empty())
        fprintf(pOut, "game: %s (code %d); see %s\n", messageOf(rv), (int)rv, log.c_str());
    else if (hasLog)
        fprintf(pOut, "game: %s (code %d); see game.log in the per-user data directory\n", messageOf(rv), (int)rv);
    else
        fprintf(pOut, "game: %s (code %d); no log could be opened\n", messageOf(rv), (int)rv);
    fflush(pOut);
}
