/*
 * video_tiles: the cost of one tile through the framework against the same
 * tile as a raw SDL call. A 320x240 backbuffer on the dummy video driver and
 * the software renderer; N = 300, 2,000 and 10,000 16x16 tiles of a 256x256
 * texture at fixed positions, every fourth mirrored. One pass is
 * lmq_drawBegin, the N tiles, SDL_RenderFlush; the framework pass draws with
 * lmq_drawTile, the raw pass with SDL_RenderCopy / SDL_RenderCopyEx on the
 * same renderer and texture. Before timing, one pass of each is run under the
 * allocation shim: the framework's success path must allocate nothing beyond
 * what SDL itself does. Prints ns per tile and the ratio (goal: at most
 * 1.15 times raw for every N), both from the benchmark runs and from
 * back-to-back pairs of passes, which a changing machine load cannot skew;
 * the exit status is 1 when a paired ratio misses the goal.
 *
 * Depends on: Google Benchmark, the public context API, bench_scene,
 * alloc_count (the shim is preloaded by restarting the program).
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

#include "alloc_count.h"
#include "bench_scene.h"
#include "bench_result.h"

namespace {

using benchscene::RawTile;

const int kWidth = 320;
const int kHeight = 240;
const int kSizes[] = {300, 2000, 10000};

benchscene::Scene g_scene;
lmqSpriteset* g_sset = nullptr;

struct TileCall {
    int x, y, tile, flipped;
};

std::vector<TileCall> g_calls;
std::vector<RawTile> g_raw;
std::map<std::string, std::vector<double>> g_nsPerTile;

/* Fixed scattered positions, partly over the edges, as a game's scene has. */
void buildTileList(int n) {
    g_calls.clear();
    g_raw.clear();
    unsigned seed = 12345;
    for (int i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        int x = (int)((seed >> 8) % (kWidth + 16)) - 16;
        seed = seed * 1103515245u + 12345u;
        int y = (int)((seed >> 8) % (kHeight + 16)) - 16;
        TileCall c = {x, y, i % 256, i % 4 == 3};
        g_calls.push_back(c);
        g_raw.push_back(benchscene::rawTileOf(g_sset, c.x, c.y, c.tile, c.flipped));
    }
}

lmqRV lumaqPass() {
    lmqRV rv = lmq_drawBegin(g_scene.ctx);
    for (const TileCall& c : g_calls) {
        lmqRV r = lmq_drawTile(g_scene.ctx, g_sset, c.x, c.y, c.tile, c.flipped);
        if (r != LMQRV_OK) rv = r;
    }
    SDL_RenderFlush(g_scene.renderer);
    return rv;
}

lmqRV rawPass() {
    lmqRV rv = lmq_drawBegin(g_scene.ctx);
    for (const RawTile& t : g_raw) benchscene::rawCopy(g_scene.renderer, g_scene.atlas, t);
    SDL_RenderFlush(g_scene.renderer);
    return rv;
}

/* Closes the frame so the backend's per-frame counts never run up. */
void closeFrame() {
    (void)lmq_drawEnd(g_scene.ctx);
}

void runPasses(benchmark::State& state, const char* kind, lmqRV (*pass)()) {
    int n = (int)state.range(0);
    buildTileList(n);
    double ns = 0;
    for (auto _ : state) {
        double t0 = benchscene::nowNs();
        lmqRV rv = pass();
        ns += benchscene::nowNs() - t0;
        if (rv != LMQRV_OK) {
            state.SkipWithError("a draw call failed");
            break;
        }
        state.PauseTiming();
        closeFrame();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    double perTile = ns / (double)state.iterations() / n;
    state.counters["ns_per_tile"] = perTile;
    g_nsPerTile[std::string(kind) + "/" + std::to_string(n)].push_back(perTile);
}

void BM_lumaq_drawTile(benchmark::State& state) {
    runPasses(state, "lumaq", lumaqPass);
}

void BM_raw_SDL_RenderCopy(benchmark::State& state) {
    runPasses(state, "raw", rawPass);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/* Allocations of one warmed-up pass: the framework's minus raw SDL's. */
void reportAllocations() {
    for (int n : kSizes) {
        buildTileList(n);
        for (int warm = 0; warm < 3; warm++) {
            lumaqPass();
            closeFrame();
            rawPass();
            closeFrame();
        }
        allocCount_start();
        lumaqPass();
        long lumaq = allocCount_stop();
        closeFrame();
        allocCount_start();
        rawPass();
        long raw = allocCount_stop();
        closeFrame();
        printf("allocations per pass, N=%-5d: lumaq %ld, raw SDL %ld, framework's own %ld\n", n, lumaq, raw,
               lumaq - raw);
    }
}

/* One pass of `pass` in ns per tile, the frame closed outside the timing. */
double timedPass(lmqRV (*pass)(), int n) {
    double t0 = benchscene::nowNs();
    lmqRV rv = pass();
    double ns = benchscene::nowNs() - t0;
    closeFrame();
    if (rv != LMQRV_OK) benchscene::die("a timed pass", rv);
    return ns / n;
}

/* The ratio from back-to-back pairs, the order alternating, so that a load
 * that comes and goes on the machine weighs on both sides alike. */
double pairedRatio(int n, double* pLumaq, double* pRaw) {
    buildTileList(n);
    int rounds = std::max(40, 300000 / n);
    std::vector<double> ratios, lumaq, raw;
    for (int i = 0; i < rounds; i++) {
        double l, r;
        if (i % 2) {
            l = timedPass(lumaqPass, n);
            r = timedPass(rawPass, n);
        } else {
            r = timedPass(rawPass, n);
            l = timedPass(lumaqPass, n);
        }
        ratios.push_back(l / r);
        lumaq.push_back(l);
        raw.push_back(r);
    }
    *pLumaq = median(lumaq);
    *pRaw = median(raw);
    return median(ratios);
}

/* Returns whether every N is within 1.15 times raw. */
bool reportRatios() {
    bool within = true;
    printf("\nbenchmark medians:\n%-8s %14s %14s %8s\n", "N", "lumaq ns/tile", "raw ns/tile", "ratio");
    for (int n : kSizes) {
        double l = median(g_nsPerTile["lumaq/" + std::to_string(n)]);
        double r = median(g_nsPerTile["raw/" + std::to_string(n)]);
        printf("%-8d %14.1f %14.1f %7.3fx\n", n, l, r, r > 0 ? l / r : 0.0);
    }
    printf("\npaired passes (median of per-pair ratios; goal at most 1.15x):\n%-8s %14s %14s %8s\n", "N",
           "lumaq ns/tile", "raw ns/tile", "ratio");
    double worst = 0;
    int worstN = 0;
    for (int n : kSizes) {
        double l = 0, r = 0;
        double ratio = pairedRatio(n, &l, &r);
        within = within && ratio <= 1.15;
        if (ratio > worst) worst = ratio, worstN = n;
        printf("%-8d %14.1f %14.1f %7.3fx%s\n", n, l, r, ratio, ratio <= 1.15 ? "" : "  (above 1.15)");
    }
    return benchResult("video_tiles", "at most 1.15x", within, "lmq_drawTile against raw SDL, worst %.3fx (N=%d)",
                       worst, worstN);
}

void registerInterleaved() {
    for (int n : kSizes) {
        benchmark::RegisterBenchmark("lumaq_drawTile", BM_lumaq_drawTile)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("raw_SDL_RenderCopy", BM_raw_SDL_RenderCopy)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    allocCount_preload(argv);
    benchscene::startScene(g_scene, kWidth, kHeight, "video_tiles_atlas.bmp");
    benchscene::check("lmq_createSpritesetCached",
                      lmq_createSpritesetCached(&g_sset, g_scene.ctx, g_scene.texIndex, 16, 16));
    reportAllocations();

    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5";
    std::string aggr = "--benchmark_report_aggregates_only=true";
    bool hasReps = false;
    for (char* a : args) hasReps |= std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    if (!hasReps) {
        args.push_back(reps.data());
        args.push_back(aggr.data());
    }
    int n = (int)args.size();
    benchmark::Initialize(&n, args.data());
    registerInterleaved();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bool within = reportRatios();
    benchscene::endScene(g_scene);
    return within ? 0 : 1;
}
