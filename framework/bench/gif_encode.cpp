/*
 * GIF encoding cost of one 160 x 120 frame on the export worker: reading the
 * frame file into palette and indices, then the colour table and LZW data.
 * Shows whether the pooled storage keeps later frames free of allocation
 * (the pool sizes printed as counters must not grow between iterations).
 * Depends on: the exporter record, Google Benchmark.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <Lumaq_int/lmqGifExporter_int.h>

#include "bench_gbench.h"
#include "bench_result.h"

namespace {

void writeFrameFile(const std::string& path, int width, int height, int colors) {
    std::vector<unsigned char> px;
    unsigned int state = 7;
    for (int i = 0; i < width * height; i++) {
        /* runs of a few pixels, as tiles and sprites give */
        if (i % 6 == 0) state = state * 1103515245u + 12345u;
        int c = (int)((state >> 16) % (unsigned)colors);
        px.push_back((unsigned char)(c * 3));
        px.push_back((unsigned char)(c * 5));
        px.push_back((unsigned char)(c * 7));
    }
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(px.data(), 1, px.size(), f);
    fclose(f);
}

void BM_EncodeFrame(benchmark::State& state) {
    const int width = 160, height = 120, colors = (int)state.range(0);
    lmqGifExporter* gif = nullptr;
    lmqGif_getNew(&gif);
    char dirTemplate[] = "/tmp/lmqgifbench.XXXXXX";
    std::string dir = mkdtemp(dirTemplate);
    std::string base = dir + "/gifFrame_";
    lmqString_getNew(&gif->pBasePath);
    lmqString_init(gif->pBasePath, base.c_str(), (int)base.size(), 1);
    gif->framenameLen = (int)base.size();
    gif->width = width;
    gif->height = height;
    gif->pOut = fopen("/dev/null", "wb");
    /* pool sizes after the first frame: later frames must not grow them */
    long firstNodes = -1, firstBitbuf = -1;
    for (auto _ : state) {
        state.PauseTiming();
        writeFrameFile(base + "0", width, height, colors);
        state.ResumeTiming();
        gif->curFrame = 0;
        if (lmqGif_readFrame(gif) != LMQRV_OK || lmqGif_writeImageDescriptor(gif) != LMQRV_OK ||
            lmqGif_writeLZWData(gif) != LMQRV_OK) {
            state.SkipWithError("encoding failed");
            break;
        }
        if (firstNodes < 0) {
            firstNodes = gif->pTries.len;
            firstBitbuf = gif->lzwBufLen;
        }
    }
    state.counters["trie_nodes"] = gif->pTries.len;
    state.counters["bitbuf_bytes"] = gif->lzwBufLen;
    state.counters["pool_growth"] = (double)(gif->pTries.len - firstNodes) + (double)(gif->lzwBufLen - firstBitbuf);
    lmqGif_free(&gif);
    remove((base + "0").c_str());
    remove(dir.c_str());
}

}  // namespace

BENCHMARK(BM_EncodeFrame)->Arg(16)->Arg(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    BenchCollector runs;
    benchRunAll(argc, argv, runs);
    bool met = true;
    for (const char* colors : {"16", "200"}) {
        const benchmark::BenchmarkReporter::Run* r = runs.find(std::string("BM_EncodeFrame/") + colors);
        if (!r) return 1;
        double us = r->GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r->time_unit) * 1e6;
        double growth = r->counters.at("pool_growth");
        met = benchResult("gif_encode", "pools stop growing after the first frame", growth == 0,
                          "%s colours: %.1f us per 160x120 frame, pools grew by %.0f after the first", colors, us,
                          growth) && met;
    }
    return met ? 0 : 1;
}
