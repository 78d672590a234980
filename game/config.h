/*
 * config: the settings kept in "config.sav" in the per-user directory: the
 * current ones and a last-valid copy that a start falls back to after a
 * start whose window could not be opened.
 */
#ifndef GAME_CONFIG_H
#define GAME_CONFIG_H

#include <string>

#include <Lumaq/lmqSave.h>

lmqRV config_load(void);
lmqRV config_saveError(void);
lmqRV config_saveLastValid(lmqSave* pSave);
lmqRV config_saveModifications(void);
lmqRV config_saveCurAsValid(void);

/* The full path of a file in the per-user directory (config.sav, game.log);
   empty when there is no context to say where that is. */
std::string config_localFile(const char* pName);

#endif
