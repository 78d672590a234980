/*
 * type: the in-game type values of the object file's type names, also used
 * as recipe steps.
 */
#ifndef GAME_TYPE_H
#define GAME_TYPE_H

#include <Lumaq/lmqError.h>

enum {
    T_CAULDRON = 0,
    T_RAT_TAIL = 1,
    T_BAT_WING = 2,
    T_EYE = 3,
    T_WEB = 4,
    T_PHOENIX_FEATHER = 5,
    T_MONKEY_EAR = 6,
    T_BONE = 7,
    T_MUSHROOM = 8,
    T_ROTATE_CW = 9,
    T_ROTATE_CCW = 10,
    T_WAIT = 11,
    T_MOVE_HORIZONTAL = 12,
    T_MOVE_VERTICAL = 13,
    T_NONE = 15
};

lmqRV type_getHandle(int* pType, const char* pName);

#endif
