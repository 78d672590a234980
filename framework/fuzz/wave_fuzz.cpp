/*
 * WAVE reader at every device format the mixer can open (rate, sample size,
 * channels). A decoded sound is a whole number of device frames; the buffer
 * is read to the end so that a short allocation shows up under ASan.
 */
#include "fuzzSupport.h"

#include <Lumaq/core/lmqAudio_bkend.h>

#include <stdlib.h>

namespace {

struct Format {
    int freq, bits, channels;
};

const Format kFormats[] = {
    {11025, 8, 1}, {22050, 16, 2}, {44100, 16, 1}, {88200, 8, 2}, {44100, 16, 2},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::nextInput();
    lmqFile* pFile = fuzz::openAsset(fuzz::writeAsset(data, size, ".wav"), 0);
    const bool isWave = lmqAudio_isWave(pFile) == LMQRV_TRUE;
    for (const Format& f : kFormats) {
        unsigned char* pBuf = nullptr;
        int len = -1;
        lmqRV rv = lmqAudio_loadWave(&pBuf, &len, pFile, fuzz::logger(), f.freq, f.bits, f.channels);
        if (rv != LMQRV_OK) {
            fuzz::check(pBuf == nullptr, "failed load hands out no buffer");
            continue;
        }
        fuzz::check(isWave, "only a file the probe accepts loads");
        /* a file without a data chunk is an empty sound without a buffer */
        fuzz::check(len >= 0 && (pBuf != nullptr || len == 0), "loaded sound has a buffer");
        fuzz::check(len % (f.bits / 8 * f.channels) == 0, "whole device frames");
        volatile unsigned sink = 0;
        for (int i = 0; i < len; i++) sink += pBuf[i];
        free(pBuf);
    }
    fuzz::closeFile(&pFile);
    return 0;
}
