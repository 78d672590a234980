/*
 * lmqWave: RIFF/WAVE files decoded whole into PCM of the audio device's
 * format. Chunks are walked one by one; each data chunk is converted to the
 * device rate by averaging whole groups of source frames (every accepted file
 * rate is the device rate times 1, 2, 4 or 8), to the device sample size and
 * to its channel count. Every size read from the file is checked against the
 * bytes the file really has, and output sizes are computed in 64 bits before
 * anything is allocated. Depends on lmqFile and lmqLog.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <Lumaq/core/lmqAudio_bkend.h>
#include <Lumaq_int/lmqLogLine.h>

/* Every step of the load logs under the loader's name. */
#define LMQ_WAVE_LOAD_NAME "lmqAudio_loadWave"

// Loading runs on one zeroed lmqWaveLoad that lmqAudio_loadWave sets up, passes to
// lmqAudio_walkFile and tears down. The walk checks the RIFF header, then hands chunks by id to a
// handler that deducts the bytes it consumed from the remaining count. A 'fmt ' chunk must come
// before the first 'data' chunk, because the data handler takes its frame size and averaging ratio
// from it. Data bodies pass through a reusable scratch buffer, are averaged, converted and
// appended to a growing output buffer. That buffer goes to the caller on success and is freed on
// failure.
typedef struct stRIFFChunk {
    // Four id characters plus a terminator, so that the id can be compared with strcmp.
    char pId[5];
    // Signed, so a file value of 2 GiB or more shows up negative and has to be refused before use.
    int size;
} riffChunk;

// Only the PCM and extensible tags can pass lmqAudio_isTagSupported; a file with another tag is
// refused.
typedef enum enWAVEFormatTag {
    WAVE_FORMAT_PCM = 1,
    WAVE_FORMAT_IEEE_FLOAT = 3,
    WAVE_FORMAT_ALAW = 6,
    WAVE_FORMAT_MULAW = 7,
    WAVE_FORMAT_EXTENSIBLE = 0xFFFE
} waveFormatTag;

typedef struct stWAVEFormat {
    int format;
    int numChannels;
    int sampleRate;
    int byteRate;
    int bytesPerSample; /* block alignment: bytes of one frame */
    int bitsPerSample;
    // Source frames averaged into one output frame. It is not in the file: lmqAudio_handleFmtChunk
    // derives it once the format has been accepted.
    int downsampleRate;
    int subFormat;      /* sub-format tag of an extensible body, else 0 */
} waveFormat;

/* One pass over a file: what the chunk handlers share. */
typedef struct stLMQWaveLoad {
    lmqFile* pFp;
    lmqLog* pLog;
    int freq;
    int bitsPerSample;
    int numChannels;
    // May drop below zero when the chunks claim more than the RIFF size; the walk stops at zero or
    // less.
    int remaining;      /* bytes of the RIFF body not walked yet */
    int fileSize;
    waveFormat fmt;
    // Raw body of the current data chunk, reused between chunks and freed by the loader whatever
    // the outcome.
    unsigned char* pScratch;
    int scratchLen;
    // Stays NULL until a data chunk yields at least one output frame.
    unsigned char* pOut;
    int outLen;
} lmqWaveLoad;

/* ---- chunk reading ---------------------------------------------------------- */

static int lmqAudio_readLE16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

// The bytes are widened to unsigned first, since shifting a byte of 0x80 or more left by 24 would
// overflow a signed int.
static int lmqAudio_readLE32(const unsigned char* p) {
    return (int)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24));
}

/* Exactly n bytes or a read error; an end of file counts as a short read. */
static lmqRV lmqAudio_readExact(unsigned char* pBuf, lmqFile* pFp, int n) {
    int got = 0;
    lmqRV rv = lmqFile_readBytes(pBuf, &got, pFp, n);
    if (rv == LMQRV_FILE_EOF_REACHED) return LMQRV_READ_ERROR;
    LMQ_CHECK(rv);
    return got < n ? LMQRV_READ_ERROR : LMQRV_OK;
}

static lmqRV lmqAudio_readRIFFChunkHeader(riffChunk* pChunk, lmqFile* pFp) {
    LMQ_CHECK(lmqAudio_readExact((unsigned char*)pChunk->pId, pFp, 4));
    pChunk->pId[4] = '\0';
    return lmqFile_readWord(&pChunk->size, pFp);
}

// Leaves the file just after the 12-byte RIFF/WAVE header, at the first chunk. The RIFF size
// counts the four "WAVE" bytes, so it must be at least 4, and the remaining count starts without
// them.
static lmqRV lmqAudio_readMasterChunk(int* pRemaining, lmqFile* pFp) {
    riffChunk chunk;
    unsigned char magic[4];
    LMQ_CHECK(lmqAudio_readRIFFChunkHeader(&chunk, pFp));
    LMQ_ASSERT(strcmp(chunk.pId, "RIFF") == 0 && chunk.size > 3, LMQRV_FUNCTION_FAILED);
    LMQ_CHECK(lmqAudio_readExact(magic, pFp, 4));
    LMQ_ASSERT(memcmp(magic, "WAVE", 4) == 0, LMQRV_FUNCTION_FAILED);
    *pRemaining = chunk.size - 4;
    return LMQRV_OK;
}

// Accepts just the three body sizes of 16, 18 and 40 bytes, which also bounds the allocation
// without a check against the file size. The format is left unchanged if the body cannot be read
// in full.
static lmqRV lmqAudio_readWaveFormat(waveFormat* pFmt, lmqFile* pFp, int size) {
    LMQ_ASSERT(size == 16 || size == 18 || size == 40, LMQRV_ARGUMENTS_BAD);
    unsigned char* pBody = (unsigned char*)malloc((size_t)size);
    LMQ_ASSERT(pBody, LMQRV_ALLOC_FAILED);
    lmqRV rv = lmqAudio_readExact(pBody, pFp, size);
    if (rv == LMQRV_OK) {
        pFmt->format = lmqAudio_readLE16(pBody);
        pFmt->numChannels = lmqAudio_readLE16(pBody + 2);
        pFmt->sampleRate = lmqAudio_readLE32(pBody + 4);
        pFmt->byteRate = lmqAudio_readLE32(pBody + 8);
        pFmt->bytesPerSample = lmqAudio_readLE16(pBody + 12);
        pFmt->bitsPerSample = lmqAudio_readLE16(pBody + 14);
        // Offset 24 is where the sub-format GUID of an extensible body begins; its first two bytes
        // carry the format tag. Shorter bodies do not reach that far.
        pFmt->subFormat = size == 40 ? lmqAudio_readLE16(pBody + 24) : 0;
    }
    free(pBody);
    return rv;
}

/* ---- probe ------------------------------------------------------------------ */

lmqRV lmqAudio_isWave(lmqFile* pFp) {
    int remaining = 0;
    LMQ_ASSERT(pFp, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqFile_rewind(pFp));
    // Any failure in the header, a short read included, answers false rather than an error, so a
    // tiny file is simply not a wave. The loader rewinds for itself and does not depend on the
    // position left here.
    return lmqAudio_readMasterChunk(&remaining, pFp) == LMQRV_OK ? LMQRV_TRUE : LMQRV_FALSE;
}

/* ---- sample conversion -------------------------------------------------------- */

static int lmqAudio_readSourceSample(const unsigned char* p, int bits) {
    // WAVE stores 8-bit samples unsigned around 128 and 16-bit samples signed. The cast through
    // int16_t restores the sign: bytes 00 80 read as 32768 and become -32768.
    return bits == 8 ? (int)p[0] : (int)(int16_t)(uint16_t)lmqAudio_readLE16(p);
}

/* Truncated mean of downsampleRate source frames, per channel. */
static lmqRV lmqAudio_downsampleWave(int* pVals, const unsigned char* pSrc, const waveFormat* pFmt) {
    LMQ_ASSERT(pFmt->bitsPerSample == 8 || pFmt->bitsPerSample == 16, LMQRV_FUNCTION_FAILED);
    const int sampleBytes = pFmt->bitsPerSample / 8;
    int left = 0;
    // At most 8 samples of magnitude 32768 are summed, 262144 in all, so an int is wide enough.
    int right = 0;
    for (int k = 0; k < pFmt->downsampleRate; k++) {
        // Steps by the block alignment, not by the sample sizes, so padding inside a frame is
        // skipped.
        const unsigned char* pFrame = pSrc + (size_t)k * pFmt->bytesPerSample;
        int l = lmqAudio_readSourceSample(pFrame, pFmt->bitsPerSample);
        left += l;
        // A mono source fills both channels with the same sample, so later steps can count on two
        // values.
        right += pFmt->numChannels == 2 ? lmqAudio_readSourceSample(pFrame + sampleBytes, pFmt->bitsPerSample) : l;
    }
    pVals[0] = left / pFmt->downsampleRate;
    pVals[1] = right / pFmt->downsampleRate;
    return LMQRV_OK;
}

// Moves between unsigned 8-bit and signed 16-bit ranges. Going up, 128 becomes 128 * 256 - 32768 =
// 0 and 255 becomes 32512. Going down, -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
static lmqRV lmqAudio_convertWaveBits(int* pOut, const int* pIn, const waveFormat* pFmt, int outBits) {
    LMQ_ASSERT(outBits == 8 || outBits == 16, LMQRV_ARGUMENTS_BAD);
    for (int c = 0; c < 2; c++) {
        if (pFmt->bitsPerSample == outBits)
            pOut[c] = pIn[c];
        else if (pFmt->bitsPerSample == 8 && outBits == 16)
            pOut[c] = pIn[c] * 256 - 0x8000;
        else if (pFmt->bitsPerSample == 16 && outBits == 8)
            pOut[c] = (pIn[c] + 0x8000) >> 8;
        else
            return LMQRV_FUNCTION_FAILED;
    }
    return LMQRV_OK;
}

// Writes the low byte first and returns the position after the sample. Masking gives two's
// complement bytes for negative values: -2 at 16 bits is written as FE FF.
static unsigned char* lmqAudio_writeValue(unsigned char* pDst, int value, int bits) {
    *pDst++ = (unsigned char)(value & 0xff);
    if (bits == 16) *pDst++ = (unsigned char)((value >> 8) & 0xff);
    return pDst;
}

/* ---- data chunks ---------------------------------------------------------------- */

/* Bytes a data chunk of this size adds to the output, in 64 bits. */
static int64_t lmqAudio_getOutputBytes(const lmqWaveLoad* pLoad, int size) {
    // Both divisions round down, so a partial frame or an incomplete averaging group at the end of
    // a chunk is dropped. With 4-byte frames and a ratio of 2, 1006 bytes give 251 frames and then
    // 125 output frames. lmqAudio_convertChunk must count the same way, or it would write past the
    // space reserved here.
    int64_t frames = size / pLoad->fmt.bytesPerSample / pLoad->fmt.downsampleRate;
    // Output can be four times the input, when 8-bit mono becomes 16-bit stereo at the same rate,
    // hence the 64-bit result.
    return frames * (pLoad->bitsPerSample / 8) * pLoad->numChannels;
}

// Grows the buffer but never shrinks it, and does not keep the old contents. The new block is
// obtained before the old one is freed, so a failed allocation leaves the pointer and length
// consistent.
static lmqRV lmqAudio_ensureScratch(lmqWaveLoad* pLoad, int size) {
    if (size <= pLoad->scratchLen) return LMQRV_OK;
    unsigned char* pBuf = (unsigned char*)malloc((size_t)size);
    LMQ_ASSERT_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, pBuf, LMQRV_ALLOC_FAILED);
    free(pLoad->pScratch);
    pLoad->pScratch = pBuf;
    pLoad->scratchLen = size;
    return LMQRV_OK;
}

static lmqRV lmqAudio_readChunkBody(lmqWaveLoad* pLoad, int size) {
    int got = 0;
    LMQ_CHECK(lmqAudio_ensureScratch(pLoad, size));
    LMQ_CHECK_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqFile_readBytes(pLoad->pScratch, &got, pLoad->pFp, size));
    LMQ_ASSERT_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, got == size, LMQRV_READ_ERROR);
    return LMQRV_OK;
}

/* Appends the chunk's frames after those of earlier data chunks. */
static lmqRV lmqAudio_convertChunk(lmqWaveLoad* pLoad, int size, int outBytes) {
    const waveFormat* pFmt = &pLoad->fmt;
    // A chunk too short for one averaging group adds nothing; returning here also avoids a realloc
    // to size zero.
    if (outBytes == 0) return LMQRV_OK;
    // The first call passes NULL, which makes realloc act as malloc. On failure the old block
    // still belongs to pLoad and the loader frees it.
    unsigned char* pOut = (unsigned char*)realloc(pLoad->pOut, (size_t)pLoad->outLen + (size_t)outBytes);
    LMQ_ASSERT_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, pOut, LMQRV_ALLOC_FAILED);
    pLoad->pOut = pOut;
    unsigned char* pDst = pOut + pLoad->outLen;
    const int frames = size / pFmt->bytesPerSample / pFmt->downsampleRate;
    // Source bytes per output frame: 4-byte frames at a ratio of 2 advance by 8.
    const size_t step = (size_t)pFmt->downsampleRate * pFmt->bytesPerSample;
    for (int f = 0; f < frames; f++) {
        int mean[2];
        int vals[2];
        LMQ_CHECK_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqAudio_downsampleWave(mean, pLoad->pScratch + f * step, pFmt));
        LMQ_CHECK_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqAudio_convertWaveBits(vals, mean, pFmt, pLoad->bitsPerSample));
        pDst = lmqAudio_writeValue(pDst, vals[0], pLoad->bitsPerSample);
        // A mono device receives the left channel alone; the two channels are not mixed.
        if (pLoad->numChannels == 2) pDst = lmqAudio_writeValue(pDst, vals[1], pLoad->bitsPerSample);
    }
    pLoad->outLen += outBytes;
    return LMQRV_OK;
}

/* A chunk body must lie within the file: no seek back, no giant allocation. */
static lmqRV lmqAudio_checkChunkSize(lmqWaveLoad* pLoad, int size) {
    int pos = 0;
    LMQ_CHECK_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqFile_getPos(&pos, pLoad->pFp));
    // Compares with the bytes left after the current position instead of adding size to it, which
    // could overflow. Call it right after the chunk header has been read.
    LMQ_ASSERT_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, size >= 0 && size <= pLoad->fileSize - pos, LMQRV_READ_ERROR);
    return LMQRV_OK;
}

static lmqRV lmqAudio_handleDataChunk(lmqWaveLoad* pLoad, int size) {
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqLog_info, "Got a 'data' chunk\n"));
    // A zero sample rate means no 'fmt ' chunk has been read yet. Going on would divide by a zero
    // frame size and ratio in lmqAudio_getOutputBytes.
    LMQ_ASSERT_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, pLoad->fmt.sampleRate != 0, LMQRV_READ_ERROR);
    LMQ_CHECK(lmqAudio_checkChunkSize(pLoad, size));
    int64_t outBytes = lmqAudio_getOutputBytes(pLoad, size);
    // The total over all data chunks must fit the int length handed to the caller, and this is
    // settled before the body is read.
    LMQ_ASSERT_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, pLoad->outLen + outBytes <= INT32_MAX, LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    if (size > 0) {
        LMQ_CHECK(lmqAudio_readChunkBody(pLoad, size));
        LMQ_CHECK(lmqAudio_convertChunk(pLoad, size, (int)outBytes));
    }
    pLoad->remaining -= size;
    return LMQRV_OK;
}

/* ---- other chunks ------------------------------------------------------------------ */

static int lmqAudio_isRateSupported(int rate) {
    return rate == 11025 || rate == 22050 || rate == 44100 || rate == 88200;
}

/* Integer PCM only: plain, or extensible with the PCM sub-format. */
static int lmqAudio_isTagSupported(const waveFormat* pFmt, int size) {
    if (pFmt->format == WAVE_FORMAT_PCM) return 1;
    return pFmt->format == WAVE_FORMAT_EXTENSIBLE && size == 40 && pFmt->subFormat == WAVE_FORMAT_PCM;
}

static lmqRV lmqAudio_checkWaveFormat(const lmqWaveLoad* pLoad, int size) {
    const waveFormat* pFmt = &pLoad->fmt;
    lmqLog* pLog = pLoad->pLog;
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, lmqAudio_isRateSupported(pFmt->sampleRate), LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    // There is no upsampling: a 22050 Hz file on a 44100 Hz device would give a ratio of 0 and a
    // division by zero later.
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, pFmt->sampleRate >= pLoad->freq, LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, pFmt->bitsPerSample == 8 || pFmt->bitsPerSample == 16, LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, pFmt->numChannels == 1 || pFmt->numChannels == 2, LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    /* The averaging reads one whole frame per block: a smaller block would read past the chunk. */
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, pFmt->bytesPerSample >= pFmt->numChannels * (pFmt->bitsPerSample / 8),
                   LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, lmqAudio_isTagSupported(pFmt, size), LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    return LMQRV_OK;
}

static lmqRV lmqAudio_handleFmtChunk(lmqWaveLoad* pLoad, int size) {
    lmqLog* pLog = pLoad->pLog;
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_WAVE_LOAD_NAME, lmqLog_info, "Got a 'fmt ' chunk\n"));
    LMQ_CHECK_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, lmqAudio_readWaveFormat(&pLoad->fmt, pLoad->pFp, size));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_WAVE_LOAD_NAME, lmqLog_info, "Audio sample rate: %i\n", pLoad->fmt.sampleRate));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_WAVE_LOAD_NAME, lmqLog_info, "Audio bits per sample: %i\n", pLoad->fmt.bitsPerSample));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_WAVE_LOAD_NAME, lmqLog_info, "Audio number of channels: %i\n", pLoad->fmt.numChannels));
    // Must precede the ratio below, which is exact only for the accepted rates: 88200 / 11025 = 8.
    // The format is logged first, so the log shows the values of a refused file too.
    LMQ_CHECK(lmqAudio_checkWaveFormat(pLoad, size));
    pLoad->fmt.downsampleRate = pLoad->fmt.sampleRate / pLoad->freq;
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_WAVE_LOAD_NAME, lmqLog_info, "Downsample rate: %i\n", pLoad->fmt.downsampleRate));
    pLoad->remaining -= size;
    return LMQRV_OK;
}

static lmqRV lmqAudio_handleListChunk(lmqWaveLoad* pLoad, int size) {
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqLog_info, "Got a 'LIST' chunk\n"));
    LMQ_CHECK(lmqAudio_checkChunkSize(pLoad, size));
    // The seek counts from the current position, so the body is passed over without being read.
    if (size > 0) LMQ_CHECK_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqFile_seek(pLoad->pFp, size));
    pLoad->remaining -= size;
    return LMQRV_OK;
}

/* Odd chunks are followed by a pad byte that the RIFF size counts. */
static lmqRV lmqAudio_skipPadByte(lmqWaveLoad* pLoad, int size) {
    // With nothing remaining, a final odd chunk without its pad byte is accepted. Otherwise a
    // 5-byte body takes 6 bytes of the RIFF size.
    if ((size & 1) == 0 || pLoad->remaining <= 0) return LMQRV_OK;
    LMQ_CHECK_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqFile_seek(pLoad->pFp, 1));
    pLoad->remaining--;
    return LMQRV_OK;
}

/*
 * Walks the chunks; *pDone is set when an unknown chunk ends the file, which
 * is only accepted as its last few bytes.
 */
static lmqRV lmqAudio_walkChunk(lmqWaveLoad* pLoad, int* pDone) {
    riffChunk chunk;
    LMQ_CHECK_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqAudio_readRIFFChunkHeader(&chunk, pLoad->pFp));
    // The id and size fields take 8 bytes; the handlers deduct just the body.
    pLoad->remaining -= 8;
    if (strcmp(chunk.pId, "fmt ") == 0) {
        LMQ_CHECK(lmqAudio_handleFmtChunk(pLoad, chunk.size));
    } else if (strcmp(chunk.pId, "LIST") == 0) {
        LMQ_CHECK(lmqAudio_handleListChunk(pLoad, chunk.size));
    } else if (strcmp(chunk.pId, "data") == 0) {
        LMQ_CHECK(lmqAudio_handleDataChunk(pLoad, chunk.size));
    } else {
        // With 12 bytes left before the header, 4 remain and the walk ends successfully, keeping
        // the audio decoded so far. With 20 left, 12 remain and the load fails.
        LMQ_ASSERT_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, pLoad->remaining <= 8, LMQRV_READ_ERROR);
        *pDone = 1;
        return LMQRV_OK;
    }
    return lmqAudio_skipPadByte(pLoad, chunk.size);
}

static lmqRV lmqAudio_walkFile(lmqWaveLoad* pLoad) {
    LMQ_CHECK_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqFile_rewind(pLoad->pFp));
    LMQ_CHECK_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqFile_getSize(&pLoad->fileSize, pLoad->pFp));
    LMQ_CHECK_LOG_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqAudio_readMasterChunk(&pLoad->remaining, pLoad->pFp));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLoad->pLog, LMQ_WAVE_LOAD_NAME, lmqLog_info, "File size: %i bytes\n", pLoad->remaining));
    // Sets the sample rate to zero, the mark lmqAudio_handleDataChunk uses to detect data that
    // comes before its format.
    memset(&pLoad->fmt, 0, sizeof(pLoad->fmt));
    int done = 0;
    while (pLoad->remaining > 0 && !done) LMQ_CHECK(lmqAudio_walkChunk(pLoad, &done));
    return LMQRV_OK;
}

/* ---- loader ---------------------------------------------------------------------------- */

static lmqRV lmqAudio_checkWaveArgs(unsigned char** ppBuf, int* pLen, lmqFile* pFp, lmqLog* pLog,
                                    int freq, int bitsPerSample, int numChannels) {
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, pFp, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, ppBuf, LMQRV_ARGUMENTS_BAD);
    // The caller's pointer must be NULL on entry, so a buffer it still owns is not overwritten and
    // lost.
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, !*ppBuf, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, pLen, LMQRV_ARGUMENTS_BAD);
    /* Only the device rates keep the ratio a whole 1, 2, 4 or 8. */
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, lmqAudio_isRateSupported(freq), LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, bitsPerSample == 8 || bitsPerSample == 16, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_WAVE_LOAD_NAME, numChannels == 1 || numChannels == 2, LMQRV_ARGUMENTS_BAD);
    return LMQRV_OK;
}

// The outputs are written only on success, and the caller then owns the buffer and releases it
// with free. A file that yields no output frames still succeeds, with a NULL buffer and a length
// of 0.
lmqRV lmqAudio_loadWave(unsigned char** ppBuf, int* pLen, lmqFile* pFp, lmqLog* pLog, int freq,
                        int bitsPerSample, int numChannels) {
    LMQ_CHECK(lmqAudio_checkWaveArgs(ppBuf, pLen, pFp, pLog, freq, bitsPerSample, numChannels));
    lmqWaveLoad load;
    // Zeroing gives NULL buffers with zero lengths, which the growth code and the frees below rely
    // on.
    memset(&load, 0, sizeof(load));
    load.pFp = pFp;
    load.pLog = pLog;
    load.freq = freq;
    load.bitsPerSample = bitsPerSample;
    load.numChannels = numChannels;

    lmqRV rv = lmqAudio_walkFile(&load);
    free(load.pScratch);
    if (rv != LMQRV_OK) {
        // Drops the output of data chunks converted before the failure, so no partial sound
        // reaches the caller.
        free(load.pOut);
        return rv;
    }
    *ppBuf = load.pOut;
    *pLen = load.outLen;
    return LMQRV_OK;
}
