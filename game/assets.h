/*
 * assets: the atlas texture with its six spritesets and the song.
 */
#ifndef GAME_ASSETS_H
#define GAME_ASSETS_H

#include <Lumaq/lmqError.h>

lmqRV assets_load(void);

#endif
