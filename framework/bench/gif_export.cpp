/*
 * gif_export: how long a recorded animation takes to become a GIF file, and
 * what recording costs inside lmq_drawEnd.
 * Figures:
 *  - export: 600 stored frames of 160x120, a busy scene of scrolling tiles
 *    and moving outlines with about 200 colours per frame, timed from the
 *    export call to the poll's LMQRV_TRUE; median of 5 runs (goal: at most
 *    0.3 s, aim 0.15 s);
 *  - recording: the median lmq_drawEnd of a 160x120 frame with a recording
 *    pending minus the median without one, over 600 frames each: read-back,
 *    row turn and frame file (reference: 57 us per frame).
 * Exit status 1 when the export misses its goal.
 *
 * Depends on: the public context and exporter API, bench_scene.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <Lumaq/core/lmqGifExporter_bkend.h>

#include "bench_result.h"
#include "bench_scene.h"

namespace {

const int kWidth = 160;
const int kHeight = 120;
const int kFrames = 600;
const int kRuns = 5;
const double kGoalS = 0.3;
const double kAimS = 0.15;
const double kRecordingReferenceUs = 57.0;

/* 16x16 tiles of three colours each (a pattern of 4x4 cells) that scroll
   one pixel per frame, from 240 colours, and 12 moving outlined boxes in 12
   more: 180 to 200 colours in every frame. */
std::vector<unsigned char> busyFrame(int frame) {
    std::vector<unsigned char> px((size_t)kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            int sx = x + frame;
            int tile = (sx / 16) * 7 + (y / 16) * 13;
            int color = (tile * 3 + ((sx / 4) + (y / 4)) % 3) % 240;
            for (int b = 0; b < 12; b++) {
                int bx = (b * 41 + frame * (1 + b % 3)) % (kWidth + 24) - 24;
                int by = (b * 23 + frame * (b % 2 ? 1 : 2)) % (kHeight + 24) - 24;
                int dx = x - bx, dy = y - by;
                if (dx < 0 || dy < 0 || dx >= 24 || dy >= 24) continue;
                if (dx < 2 || dy < 2 || dx >= 22 || dy >= 22) color = 240 + (b + frame / 8) % 12;
            }
            unsigned char* p = &px[((size_t)y * kWidth + x) * 3];
            p[0] = (unsigned char)color;
            p[1] = (unsigned char)(color * 5);
            p[2] = (unsigned char)(255 - color);
        }
    }
    return px;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double exportOnce(lmqCtx* ctx, lmqGifExporter* gif, lmqString* path, const std::vector<std::vector<unsigned char>>& frames) {
    benchscene::check("lmqGif_init", lmqGif_init(gif, ctx, kWidth, kHeight));
    for (const std::vector<unsigned char>& f : frames)
        benchscene::check("lmqGif_storeFrame", lmqGif_storeFrame(gif, (unsigned char*)f.data(), (int)f.size()));
    double start = benchscene::nowNs();
    benchscene::check("lmqGif_exportAnimation", lmqGif_exportAnimation(gif, path));
    lmqRV rv = LMQRV_FALSE;
    while ((rv = lmqGif_didExport(gif)) == LMQRV_FALSE) std::this_thread::sleep_for(std::chrono::microseconds(50));
    double seconds = (benchscene::nowNs() - start) / 1e9;
    if (rv != LMQRV_TRUE) benchscene::die("the export", rv);
    return seconds;
}

double exportSeconds(lmqCtx* ctx) {
    std::vector<std::vector<unsigned char>> frames;
    for (int i = 0; i < kFrames; i++) frames.push_back(busyFrame(i));
    lmqGifExporter* gif = nullptr;
    benchscene::check("lmqGif_getNew", lmqGif_getNew(&gif));
    lmqString* path = nullptr;
    benchscene::check("lmqString_getNew", lmqString_getNew(&path));
    std::string name = std::string(getenv("XDG_DATA_HOME")) + "/bench.gif";
    benchscene::check("lmqString_init", lmqString_init(path, name.c_str(), (int)name.size(), 1));
    std::vector<double> runs;
    for (int r = 0; r < kRuns; r++) runs.push_back(exportOnce(ctx, gif, path, frames));
    lmqGif_free(&gif);
    lmqString_free(&path);
    return median(runs);
}

/* Median lmq_drawEnd of kFrames frames of a few outlines. */
double medianDrawEndUs(lmqCtx* ctx) {
    std::vector<double> times;
    for (int i = 0; i < kFrames; i++) {
        benchscene::check("lmq_updateAccumulators", lmq_updateAccumulators(ctx, 17));
        benchscene::check("lmq_drawBegin", lmq_drawBegin(ctx));
        for (int b = 0; b < 8; b++)
            benchscene::check("lmq_drawRect", lmq_drawRect(ctx, (b * 19 + i) % kWidth, b * 14, 20, 12,
                                                           (unsigned char)(b * 30), 200, (unsigned char)i));
        double start = benchscene::nowNs();
        benchscene::check("lmq_drawEnd", lmq_drawEnd(ctx));
        times.push_back((benchscene::nowNs() - start) / 1e3);
    }
    return median(times);
}

}  // namespace

int main() {
    benchscene::Scene scene;
    benchscene::startContext(scene);
    benchscene::openWindow(scene, kWidth, kHeight);
    double exportS = exportSeconds(scene.ctx);
    double plainUs = medianDrawEndUs(scene.ctx);
    /* 600 draw steps of 17, 17, 16 ms make 10 s */
    benchscene::check("lmq_recordGif", lmq_recordGif(scene.ctx, 10000, "record.gif", 10, 1));
    double recordingUs = medianDrawEndUs(scene.ctx);
    lmqRV rv = LMQRV_FALSE;
    while ((rv = lmq_didExportGif(scene.ctx)) == LMQRV_FALSE) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (rv != LMQRV_TRUE) benchscene::die("the recording's export", rv);
    benchscene::endScene(scene);

    printf("gif export, %d frames of %dx%d, ~200 colours: median %.3f s over %d runs (goal <= %.2f s, aim %.2f s)\n",
           kFrames, kWidth, kHeight, exportS, kRuns, kGoalS, kAimS);
    printf("recording in lmq_drawEnd: %.1f us per frame (median drawEnd %.1f us recording, %.1f us plain; "
           "reference %.0f us)\n",
           recordingUs - plainUs, recordingUs, plainUs, kRecordingReferenceUs);
    char goal[64];
    snprintf(goal, sizeof(goal), "<= %.2f s (aim %.2f s)", kGoalS, kAimS);
    bool met = benchResult("gif_export", goal, exportS <= kGoalS, "600-frame export %.3f s", exportS);
    snprintf(goal, sizeof(goal), "<= %.0f us", kRecordingReferenceUs);
    /* the recording cost is reported beside its reference; it varies with the machine's load */
    benchResult("gif_export", goal, recordingUs - plainUs <= kRecordingReferenceUs,
                "recording in lmq_drawEnd %.1f us/frame", recordingUs - plainUs);
    return met ? 0 : 1;
}
