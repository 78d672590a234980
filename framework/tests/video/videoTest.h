/*
 * Video test support: a small 24-bit BMP writer for fixtures, a context with
 * a window over a 160 x 120 backbuffer, and the backbuffer read back through
 * the backend table as RGB24 bytes.
 */
#ifndef LMQ_VIDEO_TEST_H
#define LMQ_VIDEO_TEST_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <Lumaq/lumaq.h>

namespace vtest {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

/* A bottom-up 24-bit bitmap; pixel(x, y) has y = 0 at the top of the picture. */
std::vector<unsigned char> makeBmp(int width, int height, const std::function<Rgb(int, int)>& pixel);
/* An asset name of the running test alone: test processes run side by side
   and share the assets/ folder. */
std::string asset(const std::string& name);
/* Writes the bytes as assets/<asset(name)> beside the test binary. */
void writeAsset(const std::string& name, const std::vector<unsigned char>& bytes);

/* lmq_getNew + lmq_init; fails the test when either fails. */
lmqCtx* newContext();
/* newContext + a 160 x 120 backbuffer in a window of the given size. */
lmqCtx* newWindowContext(int wndWidth = 640, int wndHeight = 480);

/* Colour of tile i in the font fixture: its index in red, a fixed green and blue. */
Rgb tileColor(int tile);
/* A 128 x 64 atlas of 8 x 8 tiles, each filled with tileColor and a white
   mark at its top-left pixel (so a mirrored tile shows it top-right). */
std::vector<unsigned char> makeTileAtlas();

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const {
        size_t i = ((size_t)y * width + x) * 3;
        return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};
/* The backbuffer as the table's read-back gives it. */
Picture readBackbuffer(lmqCtx* ctx);

/* What an 8 x 8 cell at (x, y) shows: the tile index (-1 when the cell is not
   one uniform tile colour) and where the white mark sits. */
struct Cell {
    int tile = -1;
    bool markLeft = false;
    bool markRight = false;
};
Cell readCell(const Picture& pic, int x, int y);

/* Log lines of this process with the date and the location prefix cut. */
std::vector<std::string> logTexts();
int countLines(const std::vector<std::string>& lines, const std::string& text);

}  // namespace vtest

#endif
