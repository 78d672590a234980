/*
 * synth_bench.cpp - throughput of a whole-song render.
 *
 * A generated two-minute song (tempo 120, 60 bars) with four tracks: a
 * square-wave melody, a triangle bass, noise percussion and a pulse voice
 * whose volume falls over each note. Each iteration does what a loader
 * does: create a context at 44100 Hz, compile, ask the length, render the
 * song as 16-bit stereo into preallocated buffers, free the context.
 * Run with --benchmark_repetitions=9 to read the median.
 */
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string>
#include <vector>

#include <orvane/synth.h>

#include "bench_gbench.h"
#include "bench_result.h"

namespace {

// Each track builder emits one bar per count, and every bar fills four beats, so the tracks end
// together. At tempo 120 a beat lasts 0.5 s: 60 bars * 4 beats * 0.5 s = 120 s.
const int kBars = 60;

std::string melodyTrack()
{
    // Eight eighths per bar, rests included. Each > is undone by a < in the same bar; otherwise
    // the octave would drift over the 60 bars.
    static const char *const bars[] = {"c d e f g a b > c <", "e g > c < b a g f e",
                                       "d f a > c < b g e d", "c e g > c < g e c r"};
    std::string s = "w0 o4 l8 v96 k5 q80 h90 p40 ";
    for (int bar = 0; bar < kBars; bar++)
        s += std::string(bars[bar % 4]) + " ";
    return s;
}

std::string bassTrack()
{
    static const char *const bars[] = {"c c g g", "a a e e", "f f c c", "g g d d"};
    std::string s = "w4 o2 l4 v120 q90 h95 p50 ";
    for (int bar = 0; bar < kBars; bar++)
        s += std::string(bars[bar % 4]) + " ";
    return s;
}

std::string drumTrack()
{
    std::string s = "w5 o4 l8 v72 q15 h35 p60 ";
    for (int bar = 0; bar < kBars; bar++)
        s += (bar % 2) ? "c r c c r c c c " : "c r c r c c r c ";
    return s;
}

std::string pulseTrack()
{
    static const char *const bars[] = {"e2 g2", "a2 > c2 <", "f2 a2", "g2 b2"};
    std::string s = "w2 o5 v(100,20) k10 q60 h90 p70 ";
    for (int bar = 0; bar < kBars; bar++)
        s += std::string(bars[bar % 4]) + " ";
    return s;
}

std::string benchSong()
{
    // Semicolons separate the tracks, and the last one has none after it.
    return "MML t120\n" + melodyTrack() + ";\n" + bassTrack() + ";\n" + drumTrack() + ";\n" +
           pulseTrack() + "\n";
}

// Takes a non-const string because the compiler is handed &song[0]. Step results are not checked
// here; len starts at 0, which BM_RenderSong rejects.
int songLength(std::string &song)
{
    synthCtx *pCtx = NULL;
    int handle = 0, len = 0;
    synth_init(&pCtx, 44100);
    synth_compileSongFromString(&handle, pCtx, &song[0], (int)song.size());
    synth_getSongLength(&len, pCtx, handle);
    synth_free(&pCtx);
    return len;
}

void BM_RenderSong(benchmark::State &state)
{
    std::string song = benchSong();
    const int frames = songLength(song);
    if (frames <= 0) {
        state.SkipWithError("song did not compile");
        return;
    }
    // Four bytes per frame: two channels of 16 bits. Allocated before the loop so that the
    // allocation stays out of the timing.
    std::vector<char> out((size_t)frames * 4), tmp((size_t)frames * 4);
    for (auto _ : state) {
        synthCtx *pCtx = NULL;
        int handle = 0, len = 0;
        synth_err rv = synth_init(&pCtx, 44100);
        if (rv == SYNTH_OK)
            rv = synth_compileSongFromString(&handle, pCtx, &song[0], (int)song.size());
        if (rv == SYNTH_OK)
            rv = synth_getSongLength(&len, pCtx, handle);
        if (rv == SYNTH_OK)
            rv = synth_renderSong(out.data(), pCtx, handle, SYNTH_2CHAN_16BITS, tmp.data());
        // Runs after a failed step too, so the context is released before the loop is left.
        synth_free(&pCtx);
        if (rv != SYNTH_OK) {
            state.SkipWithError("render failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["frames"] = frames;
    // The rate multiplies by the iterations and divides by the elapsed time, giving song seconds
    // per second spent: a 120 s song at 0.1 s per iteration reads 1200.
    state.counters["realtime_x"] = benchmark::Counter(
        (double)frames / 44100.0, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_RenderSong)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    BenchCollector runs;
    benchRunAll(argc, argv, runs);
    const benchmark::BenchmarkReporter::Run *r = runs.find("BM_RenderSong");
    if (!r)
        return 1;
    // The adjusted time is per iteration in the run's own unit; dividing by units per second gives
    // seconds, so 85 ms / 1000 = 0.085.
    double s = r->GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r->time_unit);
    std::string song = benchSong();
    double songSeconds = songLength(song) / 44100.0;
    bool met = benchResult("synth_bench", "at most 120 ms", s <= 0.120,
                           "%.1f ms per load of a %.0f s song (%.0fx real time)", s * 1e3, songSeconds,
                           songSeconds / s);
    // The exit status carries the verdict: 0 only when the limit is met.
    return met ? 0 : 1;
}
