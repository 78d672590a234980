/*
 * The MML compiler and renderer. Each input is compiled twice, from a
 * counted string and from a real file, and both compiles must agree; the
 * song is then measured (length, intro, loop, every track) and rendered into
 * buffers sized from the reported lengths, with canaries on both sides that
 * must survive. The first byte picks the rate and sample format. A song whose
 * PCM would pass the cap is only measured.
 */
#include <orvane/synth.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const long kCapBytes = 2l << 20;
const size_t kCanary = 64;
const unsigned char kCanaryByte = 0xa5;

const int kRates[] = {11025, 22050, 44100, 88200};
const synthBufMode kModes[] = {SYNTH_1CHAN_U8BITS, SYNTH_1CHAN_8BITS, SYNTH_1CHAN_U16BITS, SYNTH_1CHAN_16BITS,
                               SYNTH_2CHAN_U8BITS, SYNTH_2CHAN_8BITS, SYNTH_2CHAN_U16BITS, SYNTH_2CHAN_16BITS};

void check(bool cond, const char* what) {
    if (cond) return;
    fprintf(stderr, "fuzz invariant broken: %s\n", what);
    abort();
}

long bytesPerFrame(synthBufMode mode) {
    return ((mode & SYNTH_2CHAN) ? 2 : 1) * ((mode & SYNTH_16BITS) ? 2 : 1);
}

/* A buffer of n bytes between two canaries. */
struct Guarded {
    std::vector<unsigned char> mem;
    explicit Guarded(long n) : mem((size_t)n + 2 * kCanary, kCanaryByte) {}
    char* data() { return (char*)mem.data() + kCanary; }
    bool intact() const {
        for (size_t i = 0; i < kCanary; i++)
            if (mem[i] != kCanaryByte || mem[mem.size() - 1 - i] != kCanaryByte) return false;
        return true;
    }
};

std::string gPath;

void removeInput() {
    (void)remove(gPath.c_str());
}

/* This process's input file; it goes when the process ends normally. */
const std::string& inputPath() {
    if (gPath.empty()) {
        const char* dir = getenv("TMPDIR");
        gPath = std::string(dir && *dir ? dir : "/tmp") + "/orvfuzz_" + std::to_string(getpid()) + ".mml";
        atexit(removeInput);
    }
    return gPath;
}

void writeInput(const uint8_t* data, size_t size) {
    FILE* fp = fopen(inputPath().c_str(), "wb");
    check(fp != nullptr, "open input file");
    check(size == 0 || fwrite(data, 1, size, fp) == size, "write input file");
    check(fclose(fp) == 0, "close input file");
}

void renderTracks(synthCtx* pCtx, int song, synthBufMode mode, int numTracks) {
    for (int t = 0; t < numTracks; t++) {
        int len = -1, intro = -1, loops = -1;
        if (synth_getTrackLength(&len, pCtx, song, t) != SYNTH_OK) continue;
        check(len >= 0, "track length");
        if (synth_getTrackIntroLength(&intro, pCtx, song, t) == SYNTH_OK)
            check(intro >= 0 && intro <= len, "track intro inside the track");
        (void)synth_isTrackLoopable(&loops, pCtx, song, t);
        if ((long)len * bytesPerFrame(mode) > kCapBytes) continue;
        Guarded buf((long)len * bytesPerFrame(mode));
        (void)synth_renderTrack(buf.data(), pCtx, song, t, mode);
        check(buf.intact(), "track render stays inside its length");
    }
}

void renderSong(synthCtx* pCtx, int song, synthBufMode mode) {
    int len = -1, intro = -1;
    if (synth_getSongLength(&len, pCtx, song) != SYNTH_OK) return;
    check(len >= 0, "song length");
    if (synth_canSongLoop(pCtx, song) == SYNTH_OK) {
        check(synth_getSongIntroLength(&intro, pCtx, song) == SYNTH_OK, "a loopable song has an intro");
        check(intro >= 0 && intro <= len, "song intro inside the song");
    }
    const long bytes = (long)len * bytesPerFrame(mode);
    if (bytes > kCapBytes) return;
    Guarded buf(bytes), tmp(bytes);
    check(synth_renderSong(buf.data(), pCtx, song, mode, tmp.data()) == SYNTH_OK, "a measured song renders");
    check(buf.intact() && tmp.intact(), "song render stays inside its length");
}

/* Compiles one way, measures and renders; the handle, or -1. */
int compileAndRender(synthCtx* pCtx, const uint8_t* data, size_t size, bool fromFile, synthBufMode mode) {
    int song = -1;
    synth_err err;
    if (fromFile) {
        err = synth_compileSongFromFile(&song, pCtx, (char*)inputPath().c_str());
    } else {
        std::vector<char> text(data, data + size);
        text.push_back('\0');
        err = synth_compileSongFromString(&song, pCtx, text.data(), (int)size);
    }
    char* pError = nullptr;
    if (err != SYNTH_OK) {
        if (synth_getCompilerErrorString(&pError, pCtx) == SYNTH_OK && pError) (void)strlen(pError);
        return -1;
    }
    int numTracks = -1;
    check(synth_getAudioTrackCount(&numTracks, pCtx, song) == SYNTH_OK && numTracks >= 0, "track count");
    renderTracks(pCtx, song, mode, numTracks);
    renderSong(pCtx, song, mode);
    return song;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int rate = kRates[data[0] & 3];
    const synthBufMode mode = kModes[(data[0] >> 2) & 7];
    data++;
    size--;
    writeInput(data, size);
    synthCtx* pCtx = nullptr;
    check(synth_init(&pCtx, rate) == SYNTH_OK, "synth_init");
    const int fromString = compileAndRender(pCtx, data, size, false, mode);
    const int fromFile = compileAndRender(pCtx, data, size, true, mode);
    check((fromString < 0) == (fromFile < 0), "string and file compiles agree");
    if (fromString >= 0) {
        int a = -1, b = -1;
        check(synth_getSongLength(&a, pCtx, fromString) == synth_getSongLength(&b, pCtx, fromFile) && a == b,
              "string and file compiles give the same song");
    }
    check(synth_free(&pCtx) == SYNTH_OK, "synth_free");
    return 0;
}
