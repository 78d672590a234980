/*
 * config: reads, initialises and writes "config.sav". Every use binds a
 * fresh save object and frees it at once, so the file is never held open
 * across the game. A file that cannot be read as a configuration is moved
 * to "config.sav.bad" (with one log line) and the start goes on as a first
 * run; the per-user path for that comes from the framework context.
 */
#include "config.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <Lumaq/lumaq.h>

#include "global.h"

namespace {

const char kFile[] = "config.sav";
const char kBadSuffix[] = ".bad";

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

// Freeing the save object writes out what it still holds: a failure there
// means the settings were not saved, and is the result unless an earlier
// step already failed.
lmqRV closeSave(lmqSave** ppSave, lmqRV rv) {
    if (!*ppSave) return rv;
    lmqRV freed = lmqSave_free(ppSave);
    return rv != LMQRV_OK ? rv : freed;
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

// Where the file lies; empty when the context cannot say.
std::filesystem::path configPath(void) { return config_localFile(kFile); }

// The failures that say the content is no configuration: cut short, no
// version or setting, a setting of the wrong size. Anything else (a file that
// cannot be opened, a lack of memory, a log that cannot be written) says
// nothing about the file, which is then left as it is.
bool isUnreadable(lmqRV rv) {
    switch (rv) {
    case LMQRV_READ_ERROR:
    case LMQRV_FILE_EOF_REACHED:
    case LMQRV_SAVE_ID_NOT_FOUND:
    case LMQRV_SAVE_INVALID_DATA_LEN:
        return true;
    default:
        return false;
    }
}

// Reads or initialises the file; `*pDamaged` is set when a file that was
// there could not be read as a configuration.
lmqRV readConfig(bool* pDamaged) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(configPath(), ec);
    *pDamaged = false;
    lmqSave* pSave = NULL;
    lmqRV rv = lmqSave_getNew(&pSave);
    if (rv == LMQRV_OK) {
        rv = lmqSave_bind(pSave, pGame->pCtx, kFile, (int)strlen(kFile));
        *pDamaged = existed && isUnreadable(rv);
    }
    if (rv == LMQRV_OK) {
        int init = 0;
        rv = lmqSave_read(&init, pSave, "init", 4);
        if (rv == LMQRV_SAVE_ID_NOT_FOUND) {
            rv = firstRun(pSave);
        } else {
            if (rv == LMQRV_OK) rv = readSettings(pConfig, pSave, false);
            if (rv == LMQRV_OK) rv = readSettings(pConfig->pLast, pSave, true);
            *pDamaged = isUnreadable(rv);
        }
    }
    // The failure mark stays in the file, so every later start falls back too.
    if (rv == LMQRV_OK && (pConfig->flags & CFG_LAST_FAILED)) copySettings(pConfig, pConfig->pLast);
    return closeSave(&pSave, rv);
}

void logLine(const char* pFmt, lmqRV why) {
    lmqLog* pLog = NULL;
    if (lmq_getLogger(&pLog, pGame->pCtx) == LMQRV_OK) lmqLog_simpleLog(pLog, lmqLog_warn, pFmt, why, lmqError_dict[why]);
}

// Moves the damaged file to "config.sav.bad", replacing an older one.
bool keepAside(lmqRV why) {
    const std::filesystem::path from = configPath();
    if (from.empty()) return false;
    std::error_code ec;
    std::filesystem::rename(from, std::filesystem::path(from) += kBadSuffix, ec);
    if (ec) {
        logLine("config.sav cannot be read (code %d, \"%s\") and could not be kept aside\n", why);
        return false;
    }
    logLine("config.sav cannot be read (code %d, \"%s\"): kept aside as config.sav.bad, starting with the default "
            "settings\n",
            why);
    return true;
}

}  // namespace

lmqRV config_load(void) {
    bool damaged = false;
    lmqRV rv = readConfig(&damaged);
    // A file that opens but does not read as a configuration would stop every
    // later start: it is kept aside for the player and a first run begins.
    if (damaged && keepAside(rv)) rv = readConfig(&damaged);
    return rv;
}

lmqRV config_saveError(void) {
    pConfig->flags |= CFG_LAST_FAILED;
    lmqSave* pSave = NULL;
    lmqRV rv = openSave(&pSave);
    if (rv == LMQRV_OK) rv = lmqSave_write(pSave, "flags", 5, pConfig->flags);
    return closeSave(&pSave, rv);
}

lmqRV config_saveLastValid(lmqSave* pSave) { return writeSettings(pSave, pConfig->pLast, true); }

lmqRV config_saveModifications(void) {
    lmqSave* pSave = NULL;
    lmqRV rv = openSave(&pSave);
    if (rv == LMQRV_OK) rv = writeSettings(pSave, pConfig, false);
    return closeSave(&pSave, rv);
}

lmqRV config_saveCurAsValid(void) {
    copySettings(pConfig->pLast, pConfig);
    lmqSave* pSave = NULL;
    lmqRV rv = openSave(&pSave);
    if (rv == LMQRV_OK) rv = config_saveLastValid(pSave);
    return closeSave(&pSave, rv);
}

std::string config_localFile(const char* pName) {
    lmqString* pDir = NULL;
    if (!pGame || !pGame->pCtx || lmq_getLocalPath(&pDir, pGame->pCtx) != LMQRV_OK) return std::string();
    std::string path(pDir->self, pDir->len);
    lmqString_free(&pDir);
    return path + pName;
}
