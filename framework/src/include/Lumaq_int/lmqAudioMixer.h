/*
 * lmqAudioMixer: adding one playing instance into the device buffer. The
 * audio callback fills one lmqMixerData per instance and calls the routine of
 * the device's channel count; tests and the benchmark call them directly.
 * Samples are signed 16-bit little-endian; sums saturate instead of wrapping,
 * since a wrapped sum is a full-scale click. The routines are header-only;
 * the walk over the playing list lives in lmqAudio.cpp and is reachable here,
 * never exported, so that it can be driven without a device.
 */
#ifndef LMQ_AUDIO_MIXER_H
#define LMQ_AUDIO_MIXER_H

#include <stdint.h>

#include <Lumaq/core/lmqAudio_bkend.h>

typedef struct stLMQMixerData {
    int dstLen;                /* bytes of the device buffer */
    int doRepeat;
    int pos;                   /* byte offset into the sound */
    int repeatPosition;
    int srcLen;                /* bytes of the sound */
    double volume;
    const unsigned char* pSrc;
    unsigned char* pDst;
} lmqMixerData;

static inline int lmqAudio_readSample16(const unsigned char* p) {
    return (int)(int16_t)(uint16_t)(p[0] | (p[1] << 8));
}

static inline void lmqAudio_writeSample16(unsigned char* p, int v) {
    p[0] = (unsigned char)(v & 0xff);
    p[1] = (unsigned char)((v >> 8) & 0xff);
}

static inline int lmqAudio_clampSample16(int v) {
    return v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
}

/* Scales with truncation toward zero, then adds into the device sample. */
static inline void lmqAudio_mixSample16(unsigned char* pDst, const unsigned char* pSrc, double volume) {
    int scaled = (int)(lmqAudio_readSample16(pSrc) * volume);
    lmqAudio_writeSample16(pDst, lmqAudio_clampSample16(lmqAudio_readSample16(pDst) + scaled));
}

/*
 * Walks the sound from pos and the buffer from its start, frame by frame,
 * until either ends; a repeating sound jumps back to its repeat position the
 * moment it reaches its end. Returns the position to resume from. Frames are
 * only read whole, so a malformed length can never read past either buffer.
 */
static inline int lmqAudio_mixFrames16(const lmqMixerData* pData, int frameBytes) {
    int i = pData->pos;
    int j = 0;
    const int srcLen = pData->srcLen;
    const int dstLen = pData->dstLen;
    const int samples = frameBytes / 2;
    if (i < 0) return i;
    while (dstLen - j >= frameBytes && srcLen - i >= frameBytes) {
        for (int s = 0; s < samples; s++)
            lmqAudio_mixSample16(pData->pDst + j + 2 * s, pData->pSrc + i + 2 * s, pData->volume);
        i += frameBytes;
        j += frameBytes;
        if (i >= srcLen && pData->doRepeat) i = pData->repeatPosition;
    }
    return i;
}

static inline int lmqAudio_mixMono16(const lmqMixerData* pData) {
    return lmqAudio_mixFrames16(pData, 2);
}

static inline int lmqAudio_mixStereo16(const lmqMixerData* pData) {
    return lmqAudio_mixFrames16(pData, 4);
}

/* One mixing pass over the playing list into a zeroed buffer; the caller holds the lock. */
LMQ_EXTERN_C_BEGIN
void lmqAudio_mixPlayingList(lmqAudioCtx* pCtx, unsigned char* pStream, int len);
LMQ_EXTERN_C_END

#endif
