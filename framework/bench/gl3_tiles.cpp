/*
 * gl3_tiles: the OpenGL 3 backend's cost per frame and per tile against
 * SDL's own OpenGL renderer, measured side by side in one run. Three
 * programs draw the same frames into a 640x480 window over a 320x240
 * backbuffer (zoom 2), vsync off, with glFinish after every frame: the
 * framework on its OpenGL 3 backend, a plain SDL2 program on SDL's "opengl"
 * renderer (target texture, copies, scaled copy into the window), and the
 * framework on its SDL2 backend over the same renderer. A frame has 0 or
 * 10,000 16x16 tiles of one 256x256 atlas at scattered positions, every
 * fourth mirrored. Each program runs in a process of its own (one framework
 * start-up per process); the rounds of the three take turns so that a
 * changing machine load touches all of them alike. Fixed cost is the
 * 0-tile frame; the cost of a tile is the difference to the 10,000-tile
 * frame, divided by 10,000. Medians over the rounds are compared with the
 * goals: the OpenGL 3 backend's fixed cost at most SDL's renderer's, its
 * cost per tile at most half of SDL's. Exit status 1 when a goal is missed.
 *
 * Needs an X display with OpenGL (run it under xvfb-run).
 * Usage: gl3_tiles [rounds [frames]]   (defaults 7 and 300)
 *
 * Depends on: the public context API, bench_scene (atlas, tile positions),
 * SDL2, the platform's OpenGL library (glFinish).
 */
#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include <Lumaq/lmqSpriteset.h>

#include "bench_result.h"
#include "bench_scene.h"

namespace {

const int kBbWidth = 320;
const int kBbHeight = 240;
const int kZoom = 2;
const int kManyTiles = 10000;
const char kAtlasName[] = "gl3_tiles_atlas.bmp";

struct TileCall {
    int x, y, tile, flipped;
};

/* Fixed scattered positions, partly over the edges, as a game's scene has. */
std::vector<TileCall> tileList(int n) {
    std::vector<TileCall> calls;
    unsigned seed = 12345;
    for (int i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        int x = (int)((seed >> 8) % (kBbWidth + 16)) - 16;
        seed = seed * 1103515245u + 12345u;
        int y = (int)((seed >> 8) % (kBbHeight + 16)) - 16;
        calls.push_back({x, y, i % 256, i % 4 == 3});
    }
    return calls;
}

/* One program's frame: draws n tiles of the list and presents. */
struct Program {
    virtual ~Program() = default;
    virtual void frame(const std::vector<TileCall>& calls, int n) = 0;
};

/* ms per frame of `frames` frames of n tiles, each finished by the GPU. */
double timeFrames(Program& p, const std::vector<TileCall>& calls, int n, int frames) {
    for (int i = 0; i < 10; i++) {
        p.frame(calls, n);
        glFinish();
    }
    double start = benchscene::nowNs();
    for (int i = 0; i < frames; i++) {
        p.frame(calls, n);
        glFinish();
    }
    return (benchscene::nowNs() - start) / 1e6 / frames;
}

/* ---- the framework, on either backend ---------------------------------------- */

struct Framework : Program {
    benchscene::Scene s;
    lmqSpriteset* pSset = nullptr;

    explicit Framework(lmqVideoBackend backend) {
        s.home = "/tmp/lmq_bench_" + std::to_string(getpid());
        setenv("XDG_DATA_HOME", s.home.c_str(), 1);
        benchscene::check("lmq_getNew", lmq_getNew(&s.ctx));
        benchscene::check("lmq_init", lmq_init(s.ctx, "organization", 12, "base", 4));
        benchscene::check("lmq_setVideoBackend", lmq_setVideoBackend(s.ctx, backend));
        benchscene::check("lmq_initGameWindow", lmq_initGameWindow(s.ctx, kBbWidth, kBbHeight, kBbWidth * kZoom,
                                                                   kBbHeight * kZoom, 0, 0));
        benchscene::check("lmq_setBackground", lmq_setBackground(s.ctx, (int)0xff000000));
        benchscene::writeAsset(kAtlasName, benchscene::atlasBmp(256));
        benchscene::check("lmq_loadTexture", lmq_loadTexture(&s.texIndex, s.ctx, kAtlasName,
                                                             (int)strlen(kAtlasName), benchscene::kColorKey));
        benchscene::check("lmq_createSpritesetCached", lmq_createSpritesetCached(&pSset, s.ctx, s.texIndex, 16, 16));
    }
    ~Framework() override { benchscene::endScene(s); }

    void frame(const std::vector<TileCall>& calls, int n) override {
        lmqRV rv = lmq_drawBegin(s.ctx);
        for (int i = 0; i < n && rv == LMQRV_OK; i++) {
            const TileCall& c = calls[i];
            rv = lmq_drawTile(s.ctx, pSset, c.x, c.y, c.tile, c.flipped);
        }
        if (rv == LMQRV_OK) rv = lmq_drawEnd(s.ctx);
        benchscene::check("a framework frame", rv);
    }
};

/* ---- a plain SDL2 program on SDL's OpenGL renderer ------------------------------ */

struct PlainSdl : Program {
    SDL_Window* pWindow = nullptr;
    SDL_Renderer* pRenderer = nullptr;
    SDL_Texture* pBackbuffer = nullptr;
    SDL_Texture* pAtlas = nullptr;

    PlainSdl() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) benchscene::die(SDL_GetError(), -1);
        pWindow = SDL_CreateWindow("gl3_tiles", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kBbWidth * kZoom,
                                   kBbHeight * kZoom, 0);
        if (!pWindow) benchscene::die(SDL_GetError(), -1);
        pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!pRenderer) benchscene::die(SDL_GetError(), -1);
        pBackbuffer = SDL_CreateTexture(pRenderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_TARGET, kBbWidth,
                                        kBbHeight);
        benchscene::writeAsset(kAtlasName, benchscene::atlasBmp(256));
        std::string path = benchscene::exeDir() + "assets/" + kAtlasName;
        SDL_Surface* pBmp = SDL_LoadBMP(path.c_str());
        if (!pBmp || !pBackbuffer) benchscene::die(SDL_GetError(), -1);
        SDL_SetColorKey(pBmp, SDL_TRUE, SDL_MapRGB(pBmp->format, 0xff, 0x00, 0xff));
        pAtlas = SDL_CreateTextureFromSurface(pRenderer, pBmp);
        SDL_FreeSurface(pBmp);
        if (!pAtlas) benchscene::die(SDL_GetError(), -1);
    }
    ~PlainSdl() override {
        SDL_DestroyTexture(pAtlas);
        SDL_DestroyTexture(pBackbuffer);
        SDL_DestroyRenderer(pRenderer);
        SDL_DestroyWindow(pWindow);
        SDL_Quit();
    }

    void frame(const std::vector<TileCall>& calls, int n) override {
        SDL_SetRenderTarget(pRenderer, pBackbuffer);
        SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
        SDL_RenderClear(pRenderer);
        for (int i = 0; i < n; i++) {
            const TileCall& c = calls[i];
            SDL_Rect src = {(c.tile % 16) * 16, (c.tile / 16) * 16, 16, 16};
            SDL_Rect dst = {c.x, c.y, 16, 16};
            if (c.flipped)
                SDL_RenderCopyEx(pRenderer, pAtlas, &src, &dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
            else
                SDL_RenderCopy(pRenderer, pAtlas, &src, &dst);
        }
        SDL_SetRenderTarget(pRenderer, nullptr);
        SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
        SDL_RenderClear(pRenderer);
        SDL_Rect out = {0, 0, kBbWidth * kZoom, kBbHeight * kZoom};
        SDL_RenderCopy(pRenderer, pBackbuffer, nullptr, &out);
        SDL_RenderPresent(pRenderer);
    }
};

/* ---- one round in a child process ------------------------------------------------ */

enum Mode { kGl3, kPlainSdl, kSdl2Backend, kModes };
const char* const kModeNames[kModes] = {"gl3", "sdl", "sdl2"};
const char* const kModeTitles[kModes] = {"framework, GL3 backend", "plain SDL2 program on SDL's \"opengl\"",
                                         "framework, SDL2 backend on \"opengl\""};

int runRound(int mode, int frames) {
    setenv("SDL_VIDEODRIVER", "x11", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    setenv("SDL_RENDER_VSYNC", "0", 1);
    Program* p = nullptr;
    if (mode == kGl3) p = new Framework(LMQ_VIDEO_GL3);
    if (mode == kPlainSdl) p = new PlainSdl();
    if (mode == kSdl2Backend) p = new Framework(LMQ_VIDEO_SDL2);
    std::vector<TileCall> calls = tileList(kManyTiles);
    double empty = timeFrames(*p, calls, 0, frames);
    double full = timeFrames(*p, calls, kManyTiles, frames);
    delete p;
    printf("%.6f %.6f\n", empty, full);
    return 0;
}

/* ---- the parent: rounds in turn, medians, goals ----------------------------------- */

struct Round {
    double emptyMs, fullMs;
};

bool runChild(int mode, int frames, Round* pOut) {
    std::string cmd = "/proc/" + std::to_string(getpid()) + "/exe --round " + kModeNames[mode] + " " +
                      std::to_string(frames);
    FILE* f = popen(cmd.c_str(), "r");
    if (!f) return false;
    int got = fscanf(f, "%lf %lf", &pOut->emptyMs, &pOut->fullMs);
    int status = pclose(f);
    return got == 2 && status == 0;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && strcmp(argv[1], "--round") == 0) {
        for (int m = 0; m < kModes; m++) {
            if (strcmp(argv[2], kModeNames[m]) == 0) return runRound(m, atoi(argv[3]));
        }
        return 2;
    }
    int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    int frames = argc > 2 ? std::max(1, atoi(argv[2])) : 300;
    std::vector<double> fixedMs[kModes];
    std::vector<double> tileNs[kModes];
    for (int r = 0; r < rounds; r++) {
        for (int m = 0; m < kModes; m++) {
            Round round = {};
            if (!runChild(m, frames, &round)) {
                fprintf(stderr, "the %s round failed (is there an X display with OpenGL?)\n", kModeNames[m]);
                return 2;
            }
            fixedMs[m].push_back(round.emptyMs);
            tileNs[m].push_back((round.fullMs - round.emptyMs) * 1e6 / kManyTiles);
        }
    }
    printf("%d rounds of %d frames, %dx%d backbuffer at zoom %d, 16x16 tiles, glFinish per frame\n", rounds, frames,
           kBbWidth, kBbHeight, kZoom);
    printf("%-42s %14s %18s\n", "program", "fixed ms/frame", "ns/tile at 10,000");
    double fixed[kModes];
    double perTile[kModes];
    for (int m = 0; m < kModes; m++) {
        fixed[m] = median(fixedMs[m]);
        perTile[m] = median(tileNs[m]);
        printf("%-42s %14.3f %18.0f\n", kModeTitles[m], fixed[m], perTile[m]);
    }
    bool fixedMet = fixed[kGl3] <= fixed[kPlainSdl];
    double tileRatio = perTile[kPlainSdl] / perTile[kGl3];
    bool tileMet = tileRatio >= 2.0;
    benchResult("gl3_tiles", "at or below SDL's GL renderer", fixedMet,
                "fixed cost %.3f ms/frame vs SDL's GL renderer %.3f ms (%+.3f ms)", fixed[kGl3], fixed[kPlainSdl],
                fixed[kGl3] - fixed[kPlainSdl]);
    benchResult("gl3_tiles", "at least 2x cheaper than SDL's GL renderer", tileMet,
                "per tile %.0f ns vs SDL's GL renderer %.0f ns (%.2fx)", perTile[kGl3], perTile[kPlainSdl], tileRatio);
    return fixedMet && tileMet ? 0 : 1;
}
