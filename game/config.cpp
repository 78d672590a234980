/*
 * config: reads, initialises and writes "config.sav". Every use binds a
 * fresh save object and frees it at once, so the file is never held open
 * across the game.
 */
#include "config.h"

#include <cstring>

#include "global.h"

namespace {

// Moves the settings between memory and the save file through one table, kSettings, which pairs a
// configCtx field with its two ids and its default. Loading fills both pConfig and its pLast copy,
// or creates them from the defaults when the file has no "init" entry. writeSettings, readSettings
// and config_saveLastValid work on a save that is already open; the other public calls open and
// close their own. global_init must have set pConfig and its pLast pointer first.
const char kFile[] = "config.sav";

struct setting {
    const char* id;
    const char* lastId;
    int configCtx::*field;
    int def;
};

const setting kSettings[] = {
    {"flags", "lFlags", &configCtx::flags, CFG_VSYNC}, {"res", "lRes", &configCtx::res, 0},
    {"width", "lWidth", &configCtx::width, 640},       {"height", "lHeight", &configCtx::height, 480},
    {"fps", "lFps", &configCtx::fps, 60},              {"audio", "lAudio", &configCtx::audio, 0},
};

lmqRV openSave(lmqSave** ppSave) {
    lmqRV rv = lmqSave_getNew(ppSave);
    if (rv != LMQRV_OK) return rv;
    return lmqSave_bind(*ppSave, pGame->pCtx, kFile, (int)strlen(kFile));
}

// Also needed after a failed openSave, since lmqSave_bind can fail once the object already exists.
void closeSave(lmqSave** ppSave) {
    if (*ppSave) lmqSave_free(ppSave);
}

lmqRV writeSettings(lmqSave* pSave, const configCtx* pFrom, bool last) {
    for (const setting& s : kSettings) {
        const char* id = last ? s.lastId : s.id;
        lmqRV rv = lmqSave_write(pSave, id, (int)strlen(id), pFrom->*s.field);
        if (rv != LMQRV_OK) return rv;
    }
    return LMQRV_OK;
}

// Stops at the first id that cannot be read, with the fields before it already overwritten. A row
// added to kSettings therefore makes loading fail for a file that has "init" but lacks the new
// ids.
lmqRV readSettings(configCtx* pTo, lmqSave* pSave, bool last) {
    for (const setting& s : kSettings) {
        const char* id = last ? s.lastId : s.id;
        lmqRV rv = lmqSave_read(&(pTo->*s.field), pSave, id, (int)strlen(id));
        if (rv != LMQRV_OK) return rv;
    }
    return LMQRV_OK;
}

void setDefaults(configCtx* pTo) {
    for (const setting& s : kSettings) pTo->*s.field = s.def;
}

void copySettings(configCtx* pTo, const configCtx* pFrom) {
    for (const setting& s : kSettings) pTo->*s.field = pFrom->*s.field;
}

lmqRV firstRun(lmqSave* pSave) {
    setDefaults(pConfig);
    setDefaults(pConfig->pLast);
    lmqRV rv = writeSettings(pSave, pConfig, false);
    if (rv == LMQRV_OK) rv = config_saveLastValid(pSave);
    // Written last, so that a first run that failed earlier leaves no "init" and the next start
    // sets the defaults again.
    if (rv == LMQRV_OK) rv = lmqSave_write(pSave, "init", 4, 1);
    return rv;
}

}  // namespace

lmqRV config_load(void) {
    lmqSave* pSave = NULL;
    lmqRV rv = openSave(&pSave);
    if (rv == LMQRV_OK) {
        int init = 0;
        rv = lmqSave_read(&init, pSave, "init", 4);
        if (rv == LMQRV_SAVE_ID_NOT_FOUND) {
            rv = firstRun(pSave);
        } else {
            rv = readSettings(pConfig, pSave, false);
            if (rv == LMQRV_OK) rv = readSettings(pConfig->pLast, pSave, true);
        }
    }
    // The failure mark stays in the file, so every later start falls back too.
    if (rv == LMQRV_OK && (pConfig->flags & CFG_LAST_FAILED)) copySettings(pConfig, pConfig->pLast);
    closeSave(&pSave);
    return rv;
}

lmqRV config_saveError(void) {
    // Just the flags entry is written below; the other stored settings stay as they were.
    pConfig->flags |= CFG_LAST_FAILED;
    lmqSave* pSave = NULL;
    lmqRV rv = openSave(&pSave);
    if (rv == LMQRV_OK) rv = lmqSave_write(pSave, "flags", 5, pConfig->flags);
    closeSave(&pSave);
    return rv;
}

lmqRV config_saveLastValid(lmqSave* pSave) { return writeSettings(pSave, pConfig->pLast, true); }

lmqRV config_saveModifications(void) {
    lmqSave* pSave = NULL;
    lmqRV rv = openSave(&pSave);
    if (rv == LMQRV_OK) rv = writeSettings(pSave, pConfig, false);
    closeSave(&pSave);
    return rv;
}

lmqRV config_saveCurAsValid(void) {
    copySettings(pConfig->pLast, pConfig);
    lmqSave* pSave = NULL;
    lmqRV rv = openSave(&pSave);
    if (rv == LMQRV_OK) rv = config_saveLastValid(pSave);
    closeSave(&pSave);
    return rv;
}
