/*
 * draw_frame: the cost of a whole drawn frame and of the FPS counter calls.
 * A 160x120 window and backbuffer on the dummy video driver and the software
 * renderer. One frame is lmq_drawBegin, 300 16x16 tiles (every fourth
 * mirrored), a 10-digit lmq_drawNumber, the FPS counter shown, lmq_drawEnd.
 * Figures:
 *  - the median, 90th percentile and worst frame over 600 frames after 10
 *    warm-up frames (goal: median below 2 ms);
 *  - heap allocations per frame after the warm-up, for the frame above and
 *    for the same frame replayed as raw SDL calls (target texture, clear,
 *    the same tiles, digits and counter glyphs, scaled copy, present); SDL's
 *    software renderer allocates inside SDL_RenderCopyEx, so the framework's
 *    own share is the difference (goal: 0);
 *  - updateBegin + updateEnd + initDraw per call over 10^3 and 10^6 calls
 *    (goal: the same within 10 %, below 1 us).
 * Exit status 1 when the framework allocates on its own or the median frame
 * misses its goal.
 *
 * Depends on: the public context and FPS counter API, bench_scene,
 * alloc_count (the shim is preloaded by restarting the program).
 */
#include <algorithm>
#include <cstdio>
#include <vector>

#include <Lumaq_int/lmqFPSCounter.h>

#include "alloc_count.h"
#include "bench_scene.h"
#include "bench_result.h"

namespace {

using benchscene::RawTile;

const int kSide = 160;
const int kHigh = 120;
const int kTiles = 300;
const int kWarmup = 10;
const int kFrames = 600;
const int kNumber = 1234567890;
const int kNumberX = 40;
const int kNumberY = 100;

struct Frame {
    benchscene::Scene scene;
    lmqSpriteset* tiles = nullptr; /* 16x16 */
    lmqSpriteset* font = nullptr;  /* 8x8, "!" at tile 0 */
    std::vector<int> sceneTileIndex;
    std::vector<RawTile> sceneTiles;
    std::vector<RawTile> overlayTiles; /* the digits and counter glyphs, raw */
    SDL_Texture* rawBackbuffer = nullptr;
};

void buildScene(Frame& f) {
    unsigned seed = 777;
    for (int i = 0; i < kTiles; i++) {
        seed = seed * 1103515245u + 12345u;
        int x = (int)((seed >> 8) % (kSide + 16)) - 16;
        seed = seed * 1103515245u + 12345u;
        int y = (int)((seed >> 8) % (kHigh + 16)) - 16;
        f.sceneTileIndex.push_back(i % 256);
        f.sceneTiles.push_back(benchscene::rawTileOf(f.tiles, x, y, i % 256, i % 4 == 3));
    }
}

/* The counter's two rows at (0, 0) with rates of 60: letter, gap, two
 * digits, "/", two digits, gap, four digits; then the 10-digit number. */
void buildOverlay(Frame& f) {
    const int rowCells[] = {0, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    for (int row = 0; row < 2; row++)
        for (int cell : rowCells) f.overlayTiles.push_back(benchscene::rawTileOf(f.font, cell * 8, row * 8, 15, 0));
    for (int d = 0; d < 10; d++) f.overlayTiles.push_back(benchscene::rawTileOf(f.font, kNumberX + d * 8, kNumberY, 15 + d, 0));
}

void setUp(Frame& f) {
    benchscene::startScene(f.scene, kSide, kHigh, "draw_frame_atlas.bmp");
    lmqCtx* ctx = f.scene.ctx;
    benchscene::check("tile spriteset", lmq_createSpritesetCached(&f.tiles, ctx, f.scene.texIndex, 16, 16));
    benchscene::check("font spriteset", lmq_createSpritesetCached(&f.font, ctx, f.scene.texIndex, 8, 8));
    benchscene::check("lmq_initFPSCounter", lmq_initFPSCounter(ctx, f.font, 0));
    buildScene(f);
    buildOverlay(f);
    f.rawBackbuffer =
        SDL_CreateTexture(f.scene.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_TARGET, kSide, kHigh);
    if (!f.rawBackbuffer) benchscene::die("raw backbuffer", -1);
}

lmqRV lumaqFrame(Frame& f) {
    lmqCtx* ctx = f.scene.ctx;
    lmqRV rv = lmq_drawBegin(ctx);
    for (size_t i = 0; i < f.sceneTiles.size() && rv == LMQRV_OK; i++) {
        const RawTile& t = f.sceneTiles[i];
        rv = lmq_drawTile(ctx, f.tiles, t.dst.x, t.dst.y, f.sceneTileIndex[i], t.flipped);
    }
    if (rv == LMQRV_OK) rv = lmq_drawNumber(ctx, f.font, kNumberX, kNumberY, kNumber, 10, 0);
    if (rv == LMQRV_OK) rv = lmq_drawEnd(ctx);
    return rv;
}

void rawFrame(Frame& f) {
    SDL_Renderer* r = f.scene.renderer;
    SDL_SetRenderTarget(r, f.rawBackbuffer);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0xff);
    SDL_RenderClear(r);
    for (const RawTile& t : f.sceneTiles) benchscene::rawCopy(r, f.scene.atlas, t);
    for (const RawTile& t : f.overlayTiles) benchscene::rawCopy(r, f.scene.atlas, t);
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_Rect out = {0, 0, kSide, kHigh};
    SDL_RenderCopy(r, f.rawBackbuffer, nullptr, &out);
    SDL_RenderPresent(r);
}

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[(size_t)(q * (double)(v.size() - 1))];
}

bool reportFrameTimes(Frame& f) {
    for (int i = 0; i < kWarmup; i++) benchscene::check("warm-up frame", lumaqFrame(f));
    std::vector<double> ms;
    for (int i = 0; i < kFrames; i++) {
        double t0 = benchscene::nowNs();
        benchscene::check("frame", lumaqFrame(f));
        ms.push_back((benchscene::nowNs() - t0) / 1e6);
    }
    double median = percentile(ms, 0.5);
    printf("frame time over %d frames: median %.3f ms, p90 %.3f ms, worst %.3f ms (goal: median < 2 ms)\n",
           kFrames, median, percentile(ms, 0.9), percentile(ms, 1.0));
    return benchResult("draw_frame", "median under 2 ms", median < 2.0, "frame time median %.3f ms", median);
}

bool reportAllocations(Frame& f) {
    const int frames = 100;
    for (int i = 0; i < kWarmup; i++) {
        benchscene::check("warm-up frame", lumaqFrame(f));
        rawFrame(f);
    }
    long lumaq = 0, raw = 0;
    for (int i = 0; i < frames; i++) {
        allocCount_start();
        lmqRV rv = lumaqFrame(f);
        lumaq += allocCount_stop();
        benchscene::check("counted frame", rv);
        allocCount_start();
        rawFrame(f);
        raw += allocCount_stop();
    }
    printf("allocations over %d frames: lumaq %ld (%.1f/frame), raw SDL %ld (%.1f/frame), framework's own %ld\n",
           frames, lumaq, (double)lumaq / frames, raw, (double)raw / frames, lumaq - raw);
    return benchResult("draw_frame", "0", lumaq == raw, "framework's own allocations over %d frames: %ld", frames,
                       lumaq - raw);
}

/* ns per updateBegin + updateEnd + initDraw, the best of `rounds` runs of
 * `calls`: other work on the machine only ever adds time, so the best run is
 * the closest to the calls' own cost. */
double counterTrioNs(lmqCtx* ctx, long calls, int rounds) {
    lmqFPSCounter* counter = ctx->pCounter;
    double best = 1e30;
    for (int r = 0; r < rounds; r++) {
        double t0 = benchscene::nowNs();
        for (long i = 0; i < calls; i++) {
            lmq_fpsCounterUpdateBegin(ctx);
            lmq_fpsCounterUpdateEnd(ctx);
            lmqFPSCounter_initDraw(counter);
        }
        best = std::min(best, (benchscene::nowNs() - t0) / (double)calls);
    }
    return best;
}

bool reportCounterCalls(Frame& f) {
    (void)counterTrioNs(f.scene.ctx, 100000, 1); /* warm caches and clock */
    double small = counterTrioNs(f.scene.ctx, 1000, 1000);
    double large = counterTrioNs(f.scene.ctx, 1000000, 15);
    double ratio = large / small;
    printf("counter updateBegin+updateEnd+initDraw: %.1f ns per round of the three over 10^3 rounds, %.1f ns over "
           "10^6 (ratio %.3f)\n",
           small, large, ratio);
    return benchResult("draw_frame", "below 1 us, the same within 10 %",
                       large < 1000.0 && small < 1000.0 && ratio > 0.9 && ratio < 1.1,
                       "FPS counter calls %.1f ns per round over 10^3, %.1f ns over 10^6", small, large);
}

}  // namespace

int main(int, char** argv) {
    allocCount_preload(argv);
    Frame f;
    setUp(f);
    /* each prints its RESULT line; the figures are independent */
    bool fast = reportFrameTimes(f);
    bool quiet = reportAllocations(f);
    bool flat = reportCounterCalls(f);
    SDL_DestroyTexture(f.rawBackbuffer);
    benchscene::endScene(f.scene);
    return fast && quiet && flat ? 0 : 1;
}
