/*
 * audio_mix: cost of one mixing pass per output frame. Eight stereo 16-bit
 * instances (two of them looping) are walked and mixed into a device buffer
 * of 8192 frames, as the audio callback does, without a device. The goal is
 * one second of 44100 Hz stereo in under 2 ms, with no allocation per pass.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <Lumaq_int/lmqAudioMixer.h>

#include "bench_gbench.h"
#include "bench_result.h"

namespace {

constexpr int kFrames = 8192;
constexpr int kSoundFrames = 44100 * 4;

struct Bench {
    lmqAudioCtx ctx = {};
    std::vector<lmqAudio> sounds = std::vector<lmqAudio>(8);
    std::vector<lmqAudioHandle> instances = std::vector<lmqAudioHandle>(8);
    std::vector<std::vector<unsigned char>> pcm = std::vector<std::vector<unsigned char>>(8);

    Bench() {
        ctx.numChannels = 2;
        ctx.bitsPerSample = 16;
        for (int i = 0; i < 8; i++) {
            pcm[i].resize((size_t)kSoundFrames * 4);
            for (size_t b = 0; b < pcm[i].size(); b++) pcm[i][b] = (unsigned char)(b * 31 + i);
            lmqAudio& s = sounds[i];
            s.type = lmqAudio_wave;
            s.self.wave.pBuf = pcm[i].data();
            s.self.wave.len = (int)pcm[i].size();
            s.self.wave.doRepeat = i < 2;
            s.self.wave.repeatPosition = i < 2 ? 4 * 1000 : 0;
            lmqAudioHandle& h = instances[i];
            h.pSelf = &s;
            h.volume = 0.5 + 0.05 * i;
            h.isPlaying = 1;
            h.pNext = i + 1 < 8 ? &instances[i + 1] : nullptr;
        }
        ctx.pAudioHndPlaying = &instances[0];
    }

    /* Non-looping sounds start over so that every pass mixes eight instances. */
    void rewindFinished() {
        for (auto& h : instances)
            if (h.pos >= h.pSelf->self.wave.len) h.pos = 0;
        lmqAudioHandle* prev = nullptr;
        for (auto& h : instances) {
            h.pNext = nullptr;
            if (prev) prev->pNext = &h;
            prev = &h;
        }
        ctx.pAudioHndPlaying = &instances[0];
        ctx.pAudioHndAvailable = nullptr;
    }
};

void BM_mixPass(benchmark::State& state) {
    Bench bench;
    std::vector<unsigned char> out((size_t)kFrames * 4);
    for (auto _ : state) {
        std::memset(out.data(), 0, out.size());
        lmqAudio_mixPlayingList(&bench.ctx, out.data(), (int)out.size());
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        bench.rewindFinished();
        state.ResumeTiming();
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter((double)state.iterations() * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_mixPass)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    BenchCollector runs;
    benchRunAll(argc, argv, runs);
    const benchmark::BenchmarkReporter::Run* r = runs.find("BM_mixPass");
    if (!r) return 1;
    double nsPerFrame = r->GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r->time_unit) * 1e9 / kFrames;
    double msPerSecond = nsPerFrame * 44100 / 1e6;
    bool met = benchResult("audio_mix", "one second of 44.1 kHz stereo under 2 ms", msPerSecond < 2.0,
                           "%.1f ns per frame, %.3f ms per second of sound", nsPerFrame, msPerSecond);
    return met ? 0 : 1;
}
