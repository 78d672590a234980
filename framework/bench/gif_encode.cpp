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
    }
    state.counters["trie_nodes"] = gif->pTries.len;
    state.counters["bitbuf_bytes"] = gif->lzwBufLen;
    lmqGif_free(&gif);
    remove((base + "0").c_str());
    remove(dir.c_str());
}

}  // namespace

BENCHMARK(BM_EncodeFrame)->Arg(16)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
