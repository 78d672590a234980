/*
 * Stand-ins for the context services the toolkit steps and draws with: a
 * fixed step length, a camera rectangle, a tile size and a recorder of drawn
 * tiles. The camera test follows the context's rule: the drawn box (sprite
 * position plus offset, tile-sized) is inside when it touches the view.
 */
#ifndef TOOLKIT_FAKES_H
#define TOOLKIT_FAKES_H

#include <vector>

#include <Lumaq_int/lmqToolkitEnv.h>

namespace fake {

struct Draw {
    int x, y, tile, flipped;
};

struct World {
    int stepMs = 17;
    lmqRV timeRv = LMQRV_OK;
    bool hasCamera = true;
    int camX = 0, camY = 0, camW = 160, camH = 120;
    int tileW = 16, tileH = 16;
    lmqRV drawRv = LMQRV_OK;
    std::vector<Draw> draws;
};

/* The world of the running test, fresh for every test. */
World& world();
void reset();
/* The services bound to the world. */
lmqToolkitEnv env();
/* A spriteset pointer the toolkit only passes on. */
lmqSpriteset* sset();

}  // namespace fake

#endif
