/*
 * input: the game's two virtual buttons: F12 toggles fullscreen, the pointer
 * button drags ingredients.
 */
#ifndef GAME_INPUT_H
#define GAME_INPUT_H

#include <Lumaq/lmqError.h>

lmqRV input_init(void);
lmqRV input_updateButtons(void);

#endif
