/*
 * bench_scene: what the timing programs share to stand up a real frame.
 * A context on the headless SDL drivers (dummy video, software renderer,
 * dummy audio) with its per-user files in a fresh folder under /tmp, a 24-bit
 * BMP atlas written into "assets/" beside the executable and loaded as a
 * texture, and the renderer and SDL texture behind the context, so a program
 * can replay the same tiles with raw SDL calls for comparison.
 *
 * Depends on: the public context API, the video backend's shared record
 * layout (lmqVideo_shared.h) for the window and texture behind it, SDL2.
 */
#ifndef LMQ_BENCH_SCENE_H
#define LMQ_BENCH_SCENE_H

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <Lumaq/lumaq.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq_int/lmqCtx.h>

#include "lmqVideo_shared.h"

namespace benchscene {

const int kColorKey = 0xFF00FF;

inline double nowNs() {
    return (double)std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline void die(const char* what, int rv) {
    fprintf(stderr, "%s failed: %d\n", what, rv);
    exit(2);
}

inline void check(const char* what, lmqRV rv) {
    if (rv != LMQRV_OK) die(what, rv);
}

inline std::string exeDir() {
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "./";
    SDL_free(base);
    return dir;
}

inline void putLe(std::vector<unsigned char>& b, size_t at, unsigned v, int bytes) {
    for (int i = 0; i < bytes; i++) b[at + i] = (unsigned char)(v >> (8 * i));
}

/* Bottom-up 24-bit BMP; every 16x16 cell has its own colour and a keyed
 * corner, so drawn tiles differ and the key path is taken. */
inline std::vector<unsigned char> atlasBmp(int side) {
    int stride = (side * 3 + 3) & ~3;
    size_t pixelBytes = (size_t)stride * side;
    std::vector<unsigned char> b(54 + pixelBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    putLe(b, 2, (unsigned)b.size(), 4);
    putLe(b, 10, 54, 4);
    putLe(b, 14, 40, 4);
    putLe(b, 18, (unsigned)side, 4);
    putLe(b, 22, (unsigned)side, 4);
    putLe(b, 26, 1, 2);
    putLe(b, 28, 24, 2);
    putLe(b, 34, (unsigned)pixelBytes, 4);
    for (int row = 0; row < side; row++) {
        int y = side - 1 - row;
        for (int x = 0; x < side; x++) {
            unsigned char* p = &b[54 + (size_t)row * stride + (size_t)x * 3];
            bool keyed = (x % 16) < 3 && (y % 16) < 3;
            int cell = (y / 16) * 16 + x / 16;
            p[0] = keyed ? 0xFF : (unsigned char)(cell * 7);        /* blue */
            p[1] = keyed ? 0x00 : (unsigned char)(x * 3 + y);       /* green */
            p[2] = keyed ? 0xFF : (unsigned char)(255 - cell * 3);  /* red */
        }
    }
    return b;
}

inline void writeAsset(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::string dir = exeDir() + "assets";
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) die("writing the atlas", -1);
    fclose(f);
}

struct Scene {
    lmqCtx* ctx = nullptr;
    int texIndex = -1;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* atlas = nullptr;
    std::string home;
};

/* Headless drivers unless the caller's environment chose others. */
inline void chooseHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

inline void startContext(Scene& s) {
    chooseHeadlessDrivers();
    s.home = "/tmp/lmq_bench_" + std::to_string(getpid());
    setenv("XDG_DATA_HOME", s.home.c_str(), 1);
    check("lmq_getNew", lmq_getNew(&s.ctx));
    check("lmq_init", lmq_init(s.ctx, "organization", 12, "base", 4));
    check("lmq_setFPS", lmq_setFPS(s.ctx, 60));
    check("lmq_setStateFrameRate", lmq_setStateFrameRate(s.ctx, 60, 60));
}

inline void openWindow(Scene& s, int bbWidth, int bbHeight) {
    check("lmq_initGameWindow", lmq_initGameWindow(s.ctx, bbWidth, bbHeight, bbWidth, bbHeight, 0, 0));
    check("lmq_setBackground", lmq_setBackground(s.ctx, (int)0xff000000));
    lmqVideoCommon* common = (lmqVideoCommon*)s.ctx->pVideo;
    s.renderer = SDL_GetRenderer(common->pSDLWindow);
    if (!s.renderer) die("SDL_GetRenderer", -1);
}

/* A 256x256 atlas written beside the executable and loaded as a texture. */
inline void loadAtlas(Scene& s, const std::string& name) {
    writeAsset(name, atlasBmp(256));
    check("lmq_loadTexture", lmq_loadTexture(&s.texIndex, s.ctx, name.c_str(), (int)name.size(), kColorKey));
    stLMQTexture* tex = nullptr;
    check("lmq_getTexture", lmq_getTexture(&tex, s.ctx, s.texIndex));
    s.atlas = tex->pTexture;
}

inline void startScene(Scene& s, int bbWidth, int bbHeight, const std::string& atlasName) {
    startContext(s);
    openWindow(s, bbWidth, bbHeight);
    loadAtlas(s, atlasName);
}

inline void endScene(Scene& s) {
    lmq_free(&s.ctx);
    std::string cleanup = "rm -rf '" + s.home + "'";
    (void)std::system(cleanup.c_str());
}

/* One tile to replay with raw SDL calls: where it comes from and goes. */
struct RawTile {
    SDL_Rect src;
    SDL_Rect dst;
    int flipped;
};

inline void rawCopy(SDL_Renderer* r, SDL_Texture* t, const RawTile& tile) {
    if (tile.flipped)
        SDL_RenderCopyEx(r, t, &tile.src, &tile.dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    else
        SDL_RenderCopy(r, t, &tile.src, &tile.dst);
}

inline RawTile rawTileOf(lmqSpriteset* sset, int x, int y, int tile, int flipped) {
    RawTile t = {};
    lmqSpriteset_getDimension(&t.src.w, &t.src.h, sset);
    lmqSpriteset_getPosition(&t.src.x, &t.src.y, sset, tile);
    t.dst = {x, y, t.src.w, t.src.h};
    t.flipped = flipped;
    return t;
}

}  // namespace benchscene

#endif
