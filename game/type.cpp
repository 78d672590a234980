/*
 * type: maps the object file's type names to type values. Names compare
 * exactly: case and trailing blanks matter.
 */
#include "type.h"

#include <cstring>

static const char* const typeNames[] = {
    "cauldron", "rat_tail", "bat_wing", "eye",       "web",        "phoenix_feather", "monkey_ear",
    "bone",     "mushroom", "rotate_cw", "rotate_ccw", "wait",     "move_horizontal", "move_vertical",
};

lmqRV type_getHandle(int* pType, const char* pName) {
    if (!pType || !pName) return LMQRV_ARGUMENTS_BAD;
    for (int i = 0; i < (int)(sizeof(typeNames) / sizeof(typeNames[0])); i++) {
        if (strcmp(pName, typeNames[i]) == 0) {
            *pType = i;
            return LMQRV_OK;
        }
    }
    return LMQRV_INVALID_INDEX;
}
