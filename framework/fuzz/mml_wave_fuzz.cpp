/*
 * MML songs loaded as sounds, as the mixer loads them: the file is opened
 * through lmqFile and rendered whole at one of the device's sample formats.
 * The song is measured first with the synthesizer; a song whose PCM would
 * pass the cap is only measured, so a short file asking for hours of music
 * cannot turn the run into a memory or time limit report.
 */
#include "fuzzSupport.h"

#include <Lumaq_int/lmqMmlAudio.h>

#include <stdlib.h>

namespace {

const size_t kCapBytes = 4u << 20;

struct Format {
    int freq;
    synthBufMode mode;
    int bytesPerFrame;
};

const Format kFormats[] = {
    {11025, SYNTH_1CHAN_U8BITS, 1},
    {22050, SYNTH_2CHAN_16BITS, 4},
    {44100, SYNTH_1CHAN_16BITS, 2},
    {44100, SYNTH_2CHAN_U8BITS, 2},
};

/* The song's length in frames, or -1 when it does not compile or measure. */
long measure(synthCtx* pSynth, char* pPath) {
    int song = -1, frames = -1;
    if (synth_compileSongFromFile(&song, pSynth, pPath) != SYNTH_OK) return -1;
    if (synth_getSongLength(&frames, pSynth, song) != SYNTH_OK) return -1;
    return frames;
}

void loadAsSound(lmqFile* pFile, const Format& f) {
    synthCtx* pSynth = nullptr;
    fuzz::check(synth_init(&pSynth, f.freq) == SYNTH_OK, "synth_init");
    char* pPath = nullptr;
    fuzz::check(lmqFile_getPath(&pPath, pFile) == LMQRV_OK, "file path");
    const long frames = measure(pSynth, pPath);
    if (frames >= 0 && (size_t)frames * f.bytesPerFrame <= kCapBytes) {
        unsigned char* pBuf = nullptr;
        int len = -1, loop = -2;
        lmqRV rv = lmqAudio_loadMMLAsWave(&pBuf, &len, &loop, pFile, fuzz::logger(), pSynth, f.mode);
        fuzz::check(rv == LMQRV_OK, "a song the synthesizer measures loads");
        fuzz::check((long)len == frames * f.bytesPerFrame, "sound length is the song length");
        fuzz::check(loop == -1 || (loop >= 0 && loop <= len && loop % f.bytesPerFrame == 0),
                    "loop offset lies inside the sound on a frame");
        volatile unsigned sink = 0;
        for (int i = 0; i < len; i++) sink += pBuf[i];
        free(pBuf);
    }
    fuzz::check(synth_free(&pSynth) == SYNTH_OK, "synth_free");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::nextInput();
    if (size < 1) return 0;
    lmqFile* pFile = fuzz::openAsset(fuzz::writeAsset(data + 1, size - 1, ".mml"), 0);
    if (lmqAudio_isMml(pFile) == LMQRV_TRUE) loadAsSound(pFile, kFormats[data[0] % 4]);
    fuzz::closeFile(&pFile);
    return 0;
}
