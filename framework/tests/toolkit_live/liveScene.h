/*
 * Live toolkit scene: a context with a 160 x 120 backbuffer on the SDL2
 * renderer, one atlas cut into 8 x 8 and 16 x 16 spritesets, real update
 * steps, frames read back from the backbuffer, and a painter that builds the
 * picture a sequence of tile draws must give, from the same atlas rule the
 * fixture is written with. Depends on the video tests' support library.
 */
#ifndef LMQ_LIVE_SCENE_H
#define LMQ_LIVE_SCENE_H

#include <functional>
#include <string>
#include <vector>

#include <Lumaq/lumaq.h>
#include <Lumaq/lmqCamera.h>
#include <Lumaq/lmqGroup.h>
#include <Lumaq/lmqSprite.h>
#include <Lumaq/lmqSpriteset.h>

#include "videoTest.h"

namespace live {

constexpr int kAtlasWidth = 128;
constexpr int kAtlasHeight = 64;

/* Pixel (x, y) of the atlas: 8 x 8 cells whose red is the cell index (row
   of 16), green 0x40, blue 0x80, with a white top-left pixel per cell. */
vtest::Rgb atlasPixel(int x, int y);

/* The picture a frame must show: black, then tiles painted in draw order. */
struct Model {
    vtest::Picture pic;
    Model();
    /* A tile of a tileSize spriteset over the atlas, clipped to the
       backbuffer; mirrored horizontally when flipped. */
    void paint(int tileSize, int tile, int x, int y, bool flipped = false);
};

/* "" when the pictures agree, else where and how they first differ. */
std::string firstDifference(const vtest::Picture& got, const vtest::Picture& want);

struct Scene {
    lmqCtx* ctx = nullptr;
    lmqSpriteset* tiles8 = nullptr;
    lmqSpriteset* tiles16 = nullptr;
    lmqCamera* cam = nullptr;
};

/* Window 160 x 120 (backbuffer 160 x 120), black background, the atlas
   loaded, update and draw rates 60. */
Scene newScene();

/* Puts the camera's top-left corner at (x, y) inside a 320 x 240 world
   through the camera's own follow rule. */
void placeCamera(const Scene& s, int x, int y);

/* Ticks of 17 ms until one update step is taken; returns the step's
   length as lmq_getElapsedTime reports it. */
int updateStep(const Scene& s);

/* lmq_drawBegin, the drawing, lmq_drawEnd; the backbuffer read back. */
vtest::Picture drawFrame(const Scene& s, const std::function<void()>& draw);

/* How many tiles and rectangles the last finished frame drew. */
int objectsInLastFrame(const Scene& s);

/* A sprite of the scene: hitbox w x h at (x, y), the given spriteset and
   tile offset, showing frame. */
lmqSprite* newSprite(lmqSpriteset* sset, int x, int y, int w, int h, int offX, int offY, int frame = 0);

}  // namespace live

#endif
