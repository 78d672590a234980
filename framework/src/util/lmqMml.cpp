/*
 * lmqMml: MML song files. Songs are recognised by their "MML" opening and
 * rendered whole, at load time, by the synthesizer into PCM of the device's
 * sample format, together with the byte offset the song loops from. The
 * synthesizer reads the song itself, by the path of the opened file. Sizes
 * are computed in 64 bits: a song too long for an int byte count is refused.
 * Depends on lmqFile, lmqLog and the synthesizer library.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqMmlAudio.h>

/* Every step of the load logs under the loader's name. */
#define LMQ_MML_LOAD_NAME "lmqAudio_loadMMLAsWave"

lmqRV lmqAudio_isMml(lmqFile* pFp) {
    unsigned char head[3];
    int got = 0;
    LMQ_ASSERT(pFp, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqFile_rewind(pFp));
    lmqRV rv = lmqFile_readBytes(head, &got, pFp, 3);
    if (rv == LMQRV_FILE_EOF_REACHED) return LMQRV_READ_ERROR;
    LMQ_CHECK(rv);
    LMQ_ASSERT(got == 3, LMQRV_READ_ERROR);
    return memcmp(head, "MML", 3) == 0 ? LMQRV_TRUE : LMQRV_FALSE;
}

static int lmqAudio_getBytesPerFrame(synthBufMode mode) {
    int bytes = 1;
    if (mode & SYNTH_2CHAN) bytes *= 2;
    if (mode & SYNTH_16BITS) bytes *= 2;
    return bytes;
}

/* Where the song loops from, in bytes; -1 for a song that plays once. */
static lmqRV lmqAudio_getSongLoop(int64_t* pLoop, synthCtx* pCtx, int song, int bytesPerFrame) {
    synth_err err = synth_canSongLoop(pCtx, song);
    if (err == SYNTH_NOT_LOOPABLE) {
        *pLoop = -1;
        return LMQRV_OK;
    }
    LMQ_ASSERT(err == SYNTH_OK, LMQRV_INTERNAL_ERROR);
    int intro = 0;
    LMQ_ASSERT(synth_getSongIntroLength(&intro, pCtx, song) == SYNTH_OK, LMQRV_INTERNAL_ERROR);
    LMQ_ASSERT(intro >= 0, LMQRV_INTERNAL_ERROR);
    *pLoop = (int64_t)intro * bytesPerFrame;
    return LMQRV_OK;
}

static lmqRV lmqAudio_renderSong(unsigned char* pOut, size_t len, synthCtx* pCtx, int song, synthBufMode mode) {
    char* pTmp = (char*)malloc(len);
    LMQ_ASSERT(pTmp, LMQRV_ALLOC_FAILED);
    synth_err err = synth_renderSong((char*)pOut, pCtx, song, mode, pTmp);
    free(pTmp);
    return err == SYNTH_OK ? LMQRV_OK : LMQRV_INTERNAL_ERROR;
}

static lmqRV lmqAudio_checkMmlArgs(unsigned char** ppBuf, int* pLen, int* pLoop, lmqFile* pFp, lmqLog* pLog,
                                   synthCtx* pCtx) {
    LMQ_ASSERT_LOG_AS(pLog, LMQ_MML_LOAD_NAME, pFp, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_MML_LOAD_NAME, ppBuf, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_MML_LOAD_NAME, !*ppBuf, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_MML_LOAD_NAME, pLen, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_MML_LOAD_NAME, pLoop, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_MML_LOAD_NAME, pCtx, LMQRV_ARGUMENTS_BAD);
    return LMQRV_OK;
}

lmqRV lmqAudio_loadMMLAsWave(unsigned char** ppBuf, int* pLen, int* pLoop, lmqFile* pFp, lmqLog* pLog,
                             synthCtx* pCtx, synthBufMode mode) {
    LMQ_CHECK(lmqAudio_checkMmlArgs(ppBuf, pLen, pLoop, pFp, pLog, pCtx));
    char* pPath = NULL;
    LMQ_CHECK(lmqFile_getPath(&pPath, pFp));
    const int bytesPerFrame = lmqAudio_getBytesPerFrame(mode);

    int song = -1;
    int frames = 0;
    LMQ_ASSERT(synth_compileSongFromFile(&song, pCtx, pPath) == SYNTH_OK, LMQRV_INTERNAL_ERROR);
    LMQ_ASSERT(synth_getSongLength(&frames, pCtx, song) == SYNTH_OK, LMQRV_INTERNAL_ERROR);
    const int64_t len = (int64_t)frames * bytesPerFrame;
    LMQ_ASSERT_LOG_AS(pLog, LMQ_MML_LOAD_NAME, frames >= 0 && len <= INT32_MAX, LMQRV_AUDIO_FILE_NOT_SUPPORTED);

    /* malloc(0) may answer NULL: an empty song still gets a buffer of one byte */
    unsigned char* pOut = (unsigned char*)malloc(len > 0 ? (size_t)len : 1);
    LMQ_ASSERT(pOut, LMQRV_ALLOC_FAILED);
    int64_t loop = -1;
    lmqRV rv = lmqAudio_renderSong(pOut, (size_t)(len > 0 ? len : 1), pCtx, song, mode);
    if (rv == LMQRV_OK) rv = lmqAudio_getSongLoop(&loop, pCtx, song, bytesPerFrame);
    if (rv == LMQRV_OK && loop > INT32_MAX) {
        (void)LMQ_LOG_ERROR_AS(pLog, LMQ_MML_LOAD_NAME, LMQRV_AUDIO_FILE_NOT_SUPPORTED);
        rv = LMQRV_AUDIO_FILE_NOT_SUPPORTED;
    }
    if (rv != LMQRV_OK) {
        free(pOut);
        return rv;
    }
    *ppBuf = pOut;
    *pLen = (int)len;
    *pLoop = (int)loop;
    return LMQRV_OK;
}
