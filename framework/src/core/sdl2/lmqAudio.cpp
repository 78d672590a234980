/*
 * lmqAudio: the SDL audio device, the mixer that runs on SDL's audio thread
 * and the pools of sounds and playing instances.
 *
 * The semaphore (count 1) is the only lock shared with the audio thread: the
 * callback holds it for its whole walk of the playing list; the game thread
 * holds it to link, stop, pause or retune instances. SDL holds its own device
 * lock while it runs the callback, and SDL_PauseAudioDevice takes that lock
 * too, so the game thread never calls into SDL's device functions while it
 * holds the semaphore: it decides under the semaphore, releases it, then
 * calls SDL.
 *
 * Depends on SDL2 audio and semaphores, the context's logger, the file
 * object, the loaders of util/ and the synthesizer context for songs.
 */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <SDL.h>

#include <Lumaq/lumaq.h>
#include <Lumaq/core/lmqAudio_bkend.h>
#include <Lumaq_int/lmqAudioMixer.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqMmlAudio.h>

/* ---- sound and instance objects ------------------------------------------ */

static lmqRV lmqAudio_getNewAudio(lmqAudio** ppAudio) {
    LMQ_ASSERT(ppAudio && !*ppAudio, LMQRV_ARGUMENTS_BAD);
    *ppAudio = (lmqAudio*)calloc(1, sizeof(lmqAudio));
    LMQ_ASSERT(*ppAudio, LMQRV_ALLOC_FAILED);
    return LMQRV_OK;
}

static lmqRV lmqAudio_freeAudio(lmqAudio** ppAudio) {
    LMQ_ASSERT(ppAudio && *ppAudio, LMQRV_ARGUMENTS_BAD);
    // The sound owns its sample buffer and releases it with free, so a loader has to hand over
    // memory from the malloc family.
    if ((*ppAudio)->type == lmqAudio_wave) free((*ppAudio)->self.wave.pBuf);
    free(*ppAudio);
    *ppAudio = NULL;
    return LMQRV_OK;
}

static lmqRV lmqAudio_getNewHandle(lmqAudioHandle** ppHnd) {
    LMQ_ASSERT(ppHnd && !*ppHnd, LMQRV_ARGUMENTS_BAD);
    *ppHnd = (lmqAudioHandle*)calloc(1, sizeof(lmqAudioHandle));
    LMQ_ASSERT(*ppHnd, LMQRV_ALLOC_FAILED);
    return LMQRV_OK;
}

static lmqRV lmqAudio_freeHandle(lmqAudioHandle** ppHnd) {
    LMQ_ASSERT(ppHnd && *ppHnd, LMQRV_ARGUMENTS_BAD);
    free(*ppHnd);
    *ppHnd = NULL;
    return LMQRV_OK;
}

/*
 * Pools grow by one slot: the longer array and its new object both exist
 * before the array is swapped in, so a failure leaves the pool untouched.
 */
static lmqRV lmqAudio_growSoundPool(lmqAudio_genericArray* pPool) {
    // Only the array of pointers is replaced; the sounds stay where they are, so the pSelf
    // pointers of playing instances remain valid. The mixer reaches sounds through pSelf and not
    // through this array, which is why loading can grow the pool without the lock.
    lmqAudio** pArr = (lmqAudio**)calloc(pPool->len + 1, sizeof(lmqAudio*));
    LMQ_ASSERT(pArr, LMQRV_ALLOC_FAILED);
    if (lmqAudio_getNewAudio(&pArr[pPool->len]) != LMQRV_OK) {
        free(pArr);
        return LMQRV_ALLOC_FAILED;
    }
    // With an empty pool arr is null, and memcpy must not be given a null source even for zero
    // bytes.
    if (pPool->len > 0) memcpy(pArr, pPool->arr, pPool->len * sizeof(lmqAudio*));
    free(pPool->arr);
    pPool->arr = pArr;
    pPool->len++;
    return LMQRV_OK;
}

// Same scheme as the sound pool. Instances are linked into the lists and handed to the game by
// address, so growing must move the array but not the instances themselves.
static lmqRV lmqAudio_growHandlePool(lmqAudioHandle_genericArray* pPool) {
    lmqAudioHandle** pArr = (lmqAudioHandle**)calloc(pPool->len + 1, sizeof(lmqAudioHandle*));
    LMQ_ASSERT(pArr, LMQRV_ALLOC_FAILED);
    if (lmqAudio_getNewHandle(&pArr[pPool->len]) != LMQRV_OK) {
        free(pArr);
        return LMQRV_ALLOC_FAILED;
    }
    if (pPool->len > 0) memcpy(pArr, pPool->arr, pPool->len * sizeof(lmqAudioHandle*));
    free(pPool->arr);
    pPool->arr = pArr;
    pPool->len++;
    return LMQRV_OK;
}

static void lmqAudio_freeSoundPool(lmqAudio_genericArray* pPool) {
    // Goes up to len, not used: a slot prepared for a load that then failed lies past used and
    // still has to be freed.
    for (unsigned int i = 0; i < pPool->len; i++)
        if (pPool->arr[i]) lmqAudio_freeAudio(&pPool->arr[i]);
    free(pPool->arr);
    pPool->arr = NULL;
    pPool->len = 0;
    pPool->used = 0;
}

// Every instance belongs to this pool, whether it is on the playing list or the free list, so the
// lists need no walk of their own. The caller must drop both list heads, as
// lmqAudio_closeSubSystem does with its memset.
static void lmqAudio_freeHandlePool(lmqAudioHandle_genericArray* pPool) {
    for (unsigned int i = 0; i < pPool->len; i++)
        if (pPool->arr[i]) lmqAudio_freeHandle(&pPool->arr[i]);
    free(pPool->arr);
    pPool->arr = NULL;
    pPool->len = 0;
    pPool->used = 0;
}

/* ---- lock ---------------------------------------------------------------- */

static lmqRV lmqAudio_lock(lmqAudioCtx* pCtx) {
    // The semaphore is not recursive: a thread that takes it twice waits for itself forever. Code
    // that runs under it, such as lmqAudio_mixPlayingList and lmqAudio_takeInstance, therefore
    // must not call a function that locks.
    return SDL_SemWait(pCtx->pSem) == 0 ? LMQRV_OK : LMQRV_INTERNAL_ERROR;
}

static void lmqAudio_unlock(lmqAudioCtx* pCtx) {
    SDL_SemPost(pCtx->pSem);
}

/* The device id and the semaphore exist together once the device is open. */
static lmqRV lmqAudio_checkDevice(lmqAudioCtx* pCtx) {
    return (pCtx->dev != 0 && pCtx->pSem) ? LMQRV_OK : LMQRV_AUDIO_NOT_INITIALIZED;
}

/* ---- mixer (audio thread) ------------------------------------------------- */

static int lmqAudio_loadPos(const lmqAudioHandle* pHnd) {
    // lmqAudio_didHandleFinish may read the position on the game thread without the lock while the
    // mixer writes it. The atomic access gives a whole value, and relaxed order is enough because
    // no other data is published through it.
    return __atomic_load_n(&pHnd->pos, __ATOMIC_RELAXED);
}

static void lmqAudio_storePos(lmqAudioHandle* pHnd, int pos) {
    __atomic_store_n(&pHnd->pos, pos, __ATOMIC_RELAXED);
}

/* Unlinks an instance from the playing list and pushes it on the free list. */
static lmqRV lmqAudio_removeInstance(lmqAudioCtx* pCtx, lmqAudioHandle* pHnd, lmqAudioHandle* pPrev) {
    LMQ_ASSERT(pCtx && pHnd, LMQRV_ARGUMENTS_BAD);
    // A null pPrev means that the instance is the head of the playing list, so the head itself has
    // to move on.
    if (pPrev)
        pPrev->pNext = pHnd->pNext;
    else
        pCtx->pAudioHndPlaying = pHnd->pNext;
    // pNext now links the free list. Whoever walks the playing list must have saved the old
    // successor before this call.
    pHnd->pNext = pCtx->pAudioHndAvailable;
    pCtx->pAudioHndAvailable = pHnd;
    return LMQRV_OK;
}

/*
 * The loop flag is published after the loop position (see setRepeat), so an
 * acquire load of the flag makes the matching position visible.
 */
static void lmqAudio_fillMixerData(lmqMixerData* pData, const lmqAudioHandle* pHnd,
                                   unsigned char* pDst, int dstLen) {
    lmqAudioWave* pWave = &pHnd->pSelf->self.wave;
    pData->dstLen = dstLen;
    // Has to be read before the position: an acquire load only orders the reads that come after
    // it.
    pData->doRepeat = __atomic_load_n(&pWave->doRepeat, __ATOMIC_ACQUIRE);
    pData->repeatPosition = __atomic_load_n(&pWave->repeatPosition, __ATOMIC_RELAXED);
    pData->pos = lmqAudio_loadPos(pHnd);
    pData->srcLen = pWave->len;
    // A plain read is enough for the volume, since lmqAudio_setHandleVolume changes it only while
    // holding the lock that the mixing pass holds too.
    pData->volume = pHnd->volume;
    pData->pSrc = pWave->pBuf;
    pData->pDst = pDst;
}

static void lmqAudio_mixInstance(lmqAudioCtx* pCtx, lmqAudioHandle* pHnd, unsigned char* pDst, int dstLen) {
    lmqMixerData data;
    lmqAudio_fillMixerData(&data, pHnd, pDst, dstLen);
    // Packs channels and sample width into one key: mono 16-bit is 1 << 8 | 16 = 0x110, and stereo
    // 16-bit is 0x210.
    switch ((pCtx->numChannels << 8) | pCtx->bitsPerSample) {
        case 0x110:
            // The mixing function returns the instance's new position. Storing it is what moves
            // the sound forward and finally lets lmqAudio_didHandleFinish report the end.
            lmqAudio_storePos(pHnd, lmqAudio_mixMono16(&data));
            break;
        case 0x210:
            lmqAudio_storePos(pHnd, lmqAudio_mixStereo16(&data));
            break;
        default:
            break;
    }
}

/*
 * Mixes every playing instance from the start of the buffer and retires the
 * finished ones (paused ones included) in the same pass. The caller holds
 * the lock.
 */
void lmqAudio_mixPlayingList(lmqAudioCtx* pCtx, unsigned char* pStream, int len) {
    lmqAudioHandle* pPrev = NULL;
    lmqAudioHandle* pHnd = pCtx->pAudioHndPlaying;
    while (pHnd) {
        // Saved first, because retiring the instance points its pNext into the free list and the
        // walk would carry on there.
        lmqAudioHandle* pNext = pHnd->pNext;
        // A paused instance is not mixed and keeps its position, but it still reaches the finish
        // test below, so a sound stopped while paused is retired as well.
        if (pHnd->isPlaying && pHnd->pSelf->type == lmqAudio_wave)
            lmqAudio_mixInstance(pCtx, pHnd, pStream, len);
        // Compared with LMQRV_TRUE explicitly, since the function can also return an error code.
        // pPrev advances only past instances that stay, so it remains the true predecessor after a
        // removal.
        if (lmqAudio_didHandleFinish(pHnd) == LMQRV_TRUE)
            lmqAudio_removeInstance(pCtx, pHnd, pPrev);
        else
            pPrev = pHnd;
        pHnd = pNext;
    }
}

static void SDLCALL lmqAudio_callback(void* pUserData, Uint8* pStream, int len) {
    lmqAudioCtx* pCtx = (lmqAudioCtx*)pUserData;
    if (!pCtx || !pStream || len <= 0) return;
    // SDL2 does not clear the buffer for the callback. Zero is silence for signed 16-bit samples,
    // so an empty list or a failed lock plays nothing instead of old data.
    memset(pStream, 0, (size_t)len);
    if (lmqAudio_lock(pCtx) != LMQRV_OK) {
        // The callback cannot return an error to SDL, so the result is left in the context.
        pCtx->callbackRV = LMQRV_INTERNAL_ERROR;
        return;
    }
    lmqAudio_mixPlayingList(pCtx, pStream, len);
    pCtx->callbackRV = LMQRV_OK;
    lmqAudio_unlock(pCtx);
}

/* ---- context -------------------------------------------------------------- */

lmqRV lmqAudio_getNew(lmqAudioCtx** ppCtx) {
    LMQ_ASSERT(ppCtx && !*ppCtx, LMQRV_ARGUMENTS_BAD);
    *ppCtx = (lmqAudioCtx*)calloc(1, sizeof(lmqAudioCtx));
    LMQ_ASSERT(*ppCtx, LMQRV_ALLOC_FAILED);
    return LMQRV_OK;
}

lmqRV lmqAudio_free(lmqAudioCtx** ppCtx) {
    LMQ_ASSERT(ppCtx && *ppCtx, LMQRV_ARGUMENTS_BAD);
    // Closes the device and frees the pools first, because the audio callback holds this very
    // context as its user data.
    lmqAudio_closeSubSystem(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

/* ---- device opening ------------------------------------------------------- */

/* The steps of opening and of loading log under the operation they belong to. */
#define LMQ_AUDIO_INIT_NAME "lmqAudio_initSubsystem"
#define LMQ_AUDIO_LOAD_NAME "lmqAudio_loadAudio"

static void lmqAudio_buildRequest(SDL_AudioSpec* pWant, lmqAudioCtx* pAudio, int settings) {
    memset(pWant, 0, sizeof(*pWant));
    // The first matching flag wins, in the order low, medium, high; with none of them the request
    // is 44100 Hz.
    if (settings & lmqAudio_lowFreq) {
        pWant->freq = 11025;
        pWant->samples = 1024;
    } else if (settings & lmqAudio_medFreq) {
        pWant->freq = 22050;
        pWant->samples = 2048;
    } else if (settings & lmqAudio_highFreq) {
        pWant->freq = 88200;
        pWant->samples = 8192;
    } else {
        pWant->freq = 44100;
        pWant->samples = 4096;
    }
    // Stereo unless the mono flag is set. The buffer size is then scaled by the channel count: at
    // 44100 Hz mono asks for 4096 sample frames, about 93 ms, and stereo for 8192, about 186 ms.
    // The other rates come to the same times, and the largest size, 16384, fits the 16-bit field.
    pWant->channels = (settings & lmqAudio_mono) ? 1 : 2;
    pWant->samples = (Uint16)(pWant->samples * pWant->channels);
    // Has to agree with the bitsPerSample of 16 set in lmqAudio_initSubsystem and with the 16-bit
    // mixing functions.
    pWant->format = AUDIO_S16LSB;
    pWant->callback = lmqAudio_callback;
    // Comes back as pUserData in the callback, so the context must not move or be freed while the
    // device is open.
    pWant->userdata = pAudio;
}

static lmqRV lmqAudio_logRequest(lmqLog* pLog, const SDL_AudioSpec* pWant) {
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "Trying to open audio device with format:\n"));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "    Frequency: %i\n", pWant->freq));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "    Number of channels: %i\n", (int)pWant->channels));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "    Bits per sample: 16\n"));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "    Samples per call: %i\n", (int)pWant->samples));
    return LMQRV_OK;
}

// Logs the format SDL reported back, so the log shows request and result one below the other.
static lmqRV lmqAudio_logObtained(lmqLog* pLog, const SDL_AudioSpec* pGot) {
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "Retrieved device:\n"));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "    Frequency: %i\n", pGot->freq));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "    Number of channels: %i\n", (int)pGot->channels));
    if (pGot->format == AUDIO_S8 || pGot->format == AUDIO_U8) {
        LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "    Bits per sample: 8\n"));
    } else if (pGot->format == AUDIO_S16LSB) {
        LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "    Bits per sample: 16\n"));
    } else {
        LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "    Invalid bits per sample\n"));
    }
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_INIT_NAME, lmqLog_info, "    Samples per call: %i\n", (int)pGot->samples));
    return LMQRV_OK;
}

/*
 * The device must run in exactly the requested format (no changes allowed):
 * the loaders convert every sound to it once, so the mixer never converts.
 */
static lmqRV lmqAudio_openDevice(lmqAudioCtx* pAudio, lmqLog* pLog, const SDL_AudioSpec* pWant) {
    SDL_AudioSpec got;
    memset(&got, 0, sizeof(got));
    // NULL picks the default device and the first 0 asks for playback instead of recording. The
    // last 0 permits no deviation, so SDL converts by itself if the hardware works in another
    // format.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(NULL, 0, pWant, &got, 0);
    LMQ_ASSERT_LOG_AS(pLog, LMQ_AUDIO_INIT_NAME, dev != 0, LMQRV_INTERNAL_ERROR);
    /* Recorded at once, so that a failure below still closes the device. */
    pAudio->dev = dev;
    pAudio->init = (lmqAudioState)(pAudio->init | lmqAudio_device);
    // The later steps rely on this copy: the synthesizer and the wave loader take their rate from
    // it, and lmqAudio_getSynthMode takes format and channels.
    pAudio->spec = got;
    return LMQRV_OK;
}

lmqRV lmqAudio_initSubsystem(lmqAudioCtx* pAudio, lmqCtx* pCtx, lmqAudioQuality settings) {
    lmqLog* pLog = NULL;
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmq_getLogger(&pLog, pCtx));
    LMQ_ASSERT_LOG(pLog, pAudio, LMQRV_ARGUMENTS_BAD);
    // init collects one bit for each step that succeeded. After a failure part of the way through
    // it is not zero, so lmqAudio_closeSubSystem has to run before another attempt is accepted.
    LMQ_ASSERT_LOG(pLog, pAudio->init == 0, LMQRV_AUDIO_ALREADY_INITIALIZED);

    LMQ_ASSERT_LOG(pLog, SDL_InitSubSystem(SDL_INIT_AUDIO) == 0, LMQRV_INTERNAL_ERROR);
    pAudio->init = (lmqAudioState)(pAudio->init | lmqAudio_SDLSystem);
    // Created before the device, because the callback locks it. The count of 1 lets a single
    // thread in at a time.
    pAudio->pSem = SDL_CreateSemaphore(1);
    LMQ_ASSERT_LOG(pLog, pAudio->pSem, LMQRV_INTERNAL_ERROR);
    pAudio->init = (lmqAudioState)(pAudio->init | lmqAudio_mutex);

    SDL_AudioSpec want;
    lmqAudio_buildRequest(&want, pAudio, (int)settings);
    LMQ_CHECK(lmqAudio_logRequest(pLog, &want));
    LMQ_CHECK(lmqAudio_openDevice(pAudio, pLog, &want));
    LMQ_CHECK(lmqAudio_logObtained(pLog, &pAudio->spec));
    // Started with the device's own rate, so that rendered songs can be mixed without resampling.
    LMQ_ASSERT_LOG(pLog, synth_init(&pAudio->pSynthCtx, pAudio->spec.freq) == SYNTH_OK, LMQRV_INTERNAL_ERROR);

    // May be set after the device was opened, because SDL opens a device paused and the callback
    // does not mix before lmqAudio_resumeSubsystem unpauses it. numChannels can come from the
    // request since no deviation from it was allowed.
    pAudio->bitsPerSample = 16;
    pAudio->numChannels = want.channels;
    return LMQRV_OK;
}

/* ---- device pause and unpause --------------------------------------------- */

lmqRV lmqAudio_resumeSubsystem(lmqAudioCtx* pCtx) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqAudio_checkDevice(pCtx));
    // This flag is about the device and is separate from the isPlaying of each instance. It stays
    // set when the playing list runs empty: the device then goes on with silence until
    // lmqAudio_pauseSubsystem is called.
    if (pCtx->isPlaying) return LMQRV_OK;
    LMQ_CHECK(lmqAudio_lock(pCtx));
    // The audio thread may be changing the list, so it is looked at under the lock. With nothing
    // to play the device stays paused and the call still succeeds.
    int doUnpause = pCtx->pAudioHndPlaying != NULL;
    if (doUnpause) pCtx->isPlaying = 1;
    lmqAudio_unlock(pCtx);
    if (doUnpause) SDL_PauseAudioDevice(pCtx->dev, 0);
    return LMQRV_OK;
}

lmqRV lmqAudio_pauseSubsystem(lmqAudioCtx* pCtx) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqAudio_checkDevice(pCtx));
    if (!pCtx->isPlaying) return LMQRV_OK;
    LMQ_CHECK(lmqAudio_lock(pCtx));
    // Only the device state changes. The playing list and all positions are kept, so after a
    // resume each sound goes on where it was; lmqAudio_playAudio also resumes the device, and
    // older instances then continue together with the new one.
    pCtx->isPlaying = 0;
    lmqAudio_unlock(pCtx);
    SDL_PauseAudioDevice(pCtx->dev, 1);
    return LMQRV_OK;
}

/*
 * Closing the device stops the audio thread, so everything after it runs
 * alone; the record ends as getNew made it, so it can be opened or freed
 * again safely.
 */
lmqRV lmqAudio_closeSubSystem(lmqAudioCtx* pCtx) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    // The result is ignored on purpose: without an open device the pause is refused, but whatever
    // was set up before must still be released.
    lmqAudio_pauseSubsystem(pCtx);
    // Has to come first: once it returns the callback no longer runs, and only then may the
    // semaphore and the pools it uses go away. Each init bit guards the release of its own step,
    // so a partly opened context can be closed too.
    if (pCtx->init & lmqAudio_device) SDL_CloseAudioDevice(pCtx->dev);
    if (pCtx->init & lmqAudio_SDLSystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (pCtx->init & lmqAudio_mutex) SDL_DestroySemaphore(pCtx->pSem);
    // From here on all sound handles and instance pointers are invalid; after a new start, handles
    // count from 0 again.
    lmqAudio_freeSoundPool(&pCtx->pAudioPool);
    lmqAudio_freeHandlePool(&pCtx->pAudioHndPool);
    if (pCtx->pSynthCtx) synth_free(&pCtx->pSynthCtx);
    memset(pCtx, 0, sizeof(*pCtx));
    return LMQRV_OK;
}

/* ---- loading sounds ------------------------------------------------------- */

static lmqRV lmqAudio_loadWaveSound(lmqAudio* pTarget, lmqAudioCtx* pAud, lmqFile* pFile, lmqLog* pLog) {
    unsigned char* pBuf = NULL;
    int len = 0;
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_LOAD_NAME, lmqLog_info, "Audio is encoded as a WAVE\n"));
    // Passes the device's rate, sample width and channel count, so the loader delivers samples
    // ready for mixing.
    LMQ_CHECK_LOG_AS(pLog, LMQ_AUDIO_LOAD_NAME, lmqAudio_loadWave(&pBuf, &len, pFile, pLog, pAud->spec.freq,
                                          pAud->bitsPerSample, pAud->numChannels));
    // The slot is filled only after loading succeeded, so a failed load leaves it unchanged for
    // the next try.
    pTarget->type = lmqAudio_wave;
    pTarget->self.wave.pBuf = pBuf;
    pTarget->self.wave.len = len;
    // A wave file starts out without a loop; lmqAudio_setRepeat can add one later.
    pTarget->self.wave.doRepeat = 0;
    pTarget->self.wave.repeatPosition = 0;
    return LMQRV_OK;
}

/* The synthesizer renders straight into the device's own sample format. */
static lmqRV lmqAudio_getSynthMode(synthBufMode* pMode, const SDL_AudioSpec* pSpec, lmqLog* pLog) {
    int mode = 0;
    // Signedness and width come from the format, and the channel flag is added below: AUDIO_S16LSB
    // with two channels gives SYNTH_SIGNED | SYNTH_16BITS | SYNTH_2CHAN. A format or channel count
    // not listed ends in an error.
    switch (pSpec->format) {
        case AUDIO_U8: mode = SYNTH_UNSIGNED | SYNTH_8BITS; break;
        case AUDIO_U16LSB: mode = SYNTH_UNSIGNED | SYNTH_16BITS; break;
        case AUDIO_S8: mode = SYNTH_SIGNED | SYNTH_8BITS; break;
        case AUDIO_S16LSB: mode = SYNTH_SIGNED | SYNTH_16BITS; break;
        default: LMQ_ASSERT_LOG_AS(pLog, LMQ_AUDIO_LOAD_NAME, 0, LMQRV_INTERNAL_ERROR);
    }
    if (pSpec->channels == 1)
        mode |= SYNTH_1CHAN;
    else if (pSpec->channels == 2)
        mode |= SYNTH_2CHAN;
    else
        LMQ_ASSERT_LOG_AS(pLog, LMQ_AUDIO_LOAD_NAME, 0, LMQRV_INTERNAL_ERROR);
    *pMode = (synthBufMode)mode;
    return LMQRV_OK;
}

static lmqRV lmqAudio_loadMmlSound(lmqAudio* pTarget, lmqAudioCtx* pAud, lmqFile* pFile, lmqLog* pLog) {
    synthBufMode mode = SYNTH_2CHAN_16BITS;
    unsigned char* pBuf = NULL;
    int len = 0;
    // Stays -1 when the loader reports no loop point; 0 is a valid one and means repeating from
    // the very start.
    int loop = -1;
    LMQ_CHECK(lmqAudio_getSynthMode(&mode, &pAud->spec, pLog));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_LOAD_NAME, lmqLog_info, "Audio is encoded in MML\n"));
    LMQ_CHECK_LOG_AS(pLog, LMQ_AUDIO_LOAD_NAME, lmqAudio_loadMMLAsWave(&pBuf, &len, &loop, pFile, pLog, pAud->pSynthCtx, mode));
    // Stored as a wave and not as lmqAudio_mml, because the song has been rendered to samples in
    // full. Mixing, stopping and repeating then treat it like a sound loaded from a wave file.
    pTarget->type = lmqAudio_wave;
    pTarget->self.wave.pBuf = pBuf;
    pTarget->self.wave.len = len;
    pTarget->self.wave.doRepeat = loop >= 0;
    // Used as a byte offset into the buffer, the same unit that lmqAudio_setRepeat stores.
    pTarget->self.wave.repeatPosition = loop >= 0 ? loop : 0;
    return LMQRV_OK;
}

static lmqRV lmqAudio_decodeFile(lmqAudio* pTarget, lmqAudioCtx* pAud, lmqFile* pFile, lmqLog* pLog) {
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_LOAD_NAME, lmqLog_info, "Getting audio type...\n"));
    // The tests run in a fixed order and the first match decides which loader gets the file.
    if (lmqAudio_isWave(pFile) == LMQRV_TRUE) return lmqAudio_loadWaveSound(pTarget, pAud, pFile, pLog);
    if (lmqAudio_isMml(pFile) == LMQRV_TRUE) return lmqAudio_loadMmlSound(pTarget, pAud, pFile, pLog);
    // Vorbis is recognised only so that the log can name it; the load then fails with the same
    // code as an unknown format.
    if (lmqAudio_isVorbis(pFile) == LMQRV_TRUE) {
        LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, LMQ_AUDIO_LOAD_NAME, lmqLog_info, "Audio is encoded in vorbis\n"));
        LMQ_ASSERT_LOG_AS(pLog, LMQ_AUDIO_LOAD_NAME, 0, LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    }
    LMQ_ASSERT_LOG_AS(pLog, LMQ_AUDIO_LOAD_NAME, 0, LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    return LMQRV_AUDIO_FILE_NOT_SUPPORTED;
}

static lmqRV lmqAudio_openAndDecode(lmqAudio* pTarget, lmqAudioCtx* pAud, lmqCtx* pCtx, lmqLog* pLog,
                                    const char* pFilename, int filenameLen) {
    lmqFile* pFile = NULL;
    // The only early return, taken when there is no file object yet. After this, errors travel in
    // rv, so lmqFile_free is reached on success and on failure.
    LMQ_CHECK_LOG_AS(pLog, LMQ_AUDIO_LOAD_NAME, lmqFile_getNew(&pFile));
    lmqRV rv = lmqFile_openAsset(pFile, pCtx, pFilename, filenameLen, 0);
    if (rv != LMQRV_OK)
        (void)LMQ_LOG_ERROR_AS(pLog, LMQ_AUDIO_LOAD_NAME, rv);
    else
        rv = lmqAudio_decodeFile(pTarget, pAud, pFile, pLog);
    lmqFile_free(&pFile);
    return rv;
}

lmqRV lmqAudio_loadAudio(int* pHandle, lmqAudioCtx* pAud, lmqCtx* pCtx, const char* pFilename, int filenameLen) {
    lmqLog* pLog = NULL;
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmq_getLogger(&pLog, pCtx));
    LMQ_ASSERT_LOG(pLog, pHandle, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pAud, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pFilename, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, filenameLen > 0, LMQRV_ARGUMENTS_BAD);

    lmqAudio_genericArray* pPool = &pAud->pAudioPool;
    // Grows only when no unused slot is left. used is advanced at the very end, so after a failed
    // load the next call finds the same slot and the pool does not grow again.
    if (pPool->used == pPool->len) LMQ_CHECK(lmqAudio_growSoundPool(pPool));
    /* A failed load leaves this slot empty for the next one. */
    LMQ_CHECK(lmqAudio_openAndDecode(pPool->arr[pPool->used], pAud, pCtx, pLog, pFilename, filenameLen));

    *pHandle = (int)pPool->used;
    pPool->used++;
    return LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Audio successfully decoded into handle %i\n", *pHandle);
}

static lmqAudio* lmqAudio_getSound(lmqAudioCtx* pCtx, int handle) {
    // Negative values are sorted out before the cast to unsigned. The limit is used and not len,
    // so a slot whose load failed cannot be reached.
    if (handle < 0 || (unsigned int)handle >= pCtx->pAudioPool.used) return NULL;
    return pCtx->pAudioPool.arr[handle];
}

/*
 * Runs unlocked against the mixer: the position is published before the
 * flag, so a pass that sees the flag also sees a valid position.
 */
lmqRV lmqAudio_setRepeat(lmqAudioCtx* pCtx, int handle, int pos) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    lmqAudio* pSound = lmqAudio_getSound(pCtx, handle);
    LMQ_ASSERT(pSound, LMQRV_INVALID_INDEX);
    // pos counts sample frames and is turned into bytes: frame 1000 in 16-bit stereo is 1000 * 2 *
    // 2 = 4000. The 64-bit product keeps a large pos from overflowing before the range check.
    int64_t bytes = (int64_t)pos * pCtx->numChannels * (pCtx->bitsPerSample / 8);
    LMQ_ASSERT(pSound->type != lmqAudio_mml, LMQRV_AUDIO_INVALID_TYPE);
    if (pSound->type != lmqAudio_wave) return LMQRV_OK;
    lmqAudioWave* pWave = &pSound->self.wave;
    // The end itself is refused, so a repeat always has at least one byte left to play; an empty
    // sound accepts no position at all. The loop belongs to the sound and so affects all of its
    // instances, those already playing included.
    LMQ_ASSERT(bytes >= 0 && bytes < pWave->len, LMQRV_INVALID_BUFFER_LEN);
    __atomic_store_n(&pWave->repeatPosition, (int)bytes, __ATOMIC_RELAXED);
    __atomic_store_n(&pWave->doRepeat, 1, __ATOMIC_RELEASE);
    return LMQRV_OK;
}

/* ---- playing instances ---------------------------------------------------- */

static int lmqAudio_isVolumeValid(double volume) {
    // The negated form also rejects NaN, for which every comparison is false. 0 is refused and 1.0
    // is the highest volume accepted.
    return !(!(volume > 0.0) || volume > 1.0);
}

/* Under the lock: the free list first, else a fresh pool slot. */
static lmqRV lmqAudio_takeInstance(lmqAudioHandle** ppHnd, lmqAudioCtx* pCtx) {
    // Retired instances are reused before the pool grows. A pointer kept after its sound has
    // finished may therefore later stand for another sound.
    if (pCtx->pAudioHndAvailable) {
        *ppHnd = pCtx->pAudioHndAvailable;
        pCtx->pAudioHndAvailable = (*ppHnd)->pNext;
        return LMQRV_OK;
    }
    lmqAudioHandle_genericArray* pPool = &pCtx->pAudioHndPool;
    // Growing under the lock does not disturb the mixer: it follows the list links, not this
    // array.
    if (pPool->used == pPool->len) LMQ_CHECK(lmqAudio_growHandlePool(pPool));
    *ppHnd = pPool->arr[pPool->used];
    pPool->used++;
    return LMQRV_OK;
}

lmqRV lmqAudio_playAudio(lmqAudioHandle** ppHnd, lmqAudioCtx* pCtx, int handle, double volume) {
    LMQ_ASSERT(pCtx, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT(lmqAudio_isVolumeValid(volume), LMQRV_ARGUMENTS_BAD);
    lmqAudio* pSound = lmqAudio_getSound(pCtx, handle);
    LMQ_ASSERT(pSound, LMQRV_INVALID_INDEX);
    // All the checks come before the lock is taken, so their early returns have nothing to
    // release.
    LMQ_CHECK(lmqAudio_checkDevice(pCtx));
    LMQ_CHECK(lmqAudio_lock(pCtx));

    lmqAudioHandle* pHnd = NULL;
    lmqRV rv = lmqAudio_takeInstance(&pHnd, pCtx);
    if (rv != LMQRV_OK) {
        // Every way out must release the semaphore; otherwise the next callback would wait forever
        // and playback would stop.
        lmqAudio_unlock(pCtx);
        return rv;
    }
    // A reused instance still carries the values of its last sound, so all fields are set before
    // it is linked at the head of the list.
    pHnd->pSelf = pSound;
    pHnd->volume = volume;
    lmqAudio_storePos(pHnd, 0);
    pHnd->isPlaying = 1;
    pHnd->pNext = pCtx->pAudioHndPlaying;
    pCtx->pAudioHndPlaying = pHnd;
    // ppHnd may be null for a sound that the caller does not want to control later.
    if (ppHnd) *ppHnd = pHnd;
    lmqAudio_unlock(pCtx);
    // Called only after the unlock, because it takes the same semaphore itself.
    return lmqAudio_resumeSubsystem(pCtx);
}

/* The next mixing pass finds it at its end and retires it, looping or not. */
lmqRV lmqAudio_stopAudio(lmqAudioCtx* pCtx, lmqAudioHandle** ppHnd) {
    LMQ_ASSERT(pCtx && ppHnd && *ppHnd, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqAudio_checkDevice(pCtx));
    // Without the lock a mixing pass already under way could store its own advanced position over
    // the one set here, and the sound would play on.
    LMQ_CHECK(lmqAudio_lock(pCtx));
    lmqAudioHandle* pHnd = *ppHnd;
    // The end position is what lmqAudio_didHandleFinish tests for. The instance stays on the
    // playing list until the callback next runs, so with a paused device it is retired only after
    // a resume.
    if (pHnd->pSelf && pHnd->pSelf->type == lmqAudio_wave) lmqAudio_storePos(pHnd, pHnd->pSelf->self.wave.len);
    *ppHnd = NULL;
    lmqAudio_unlock(pCtx);
    return LMQRV_OK;
}

static lmqRV lmqAudio_setPlaying(lmqAudioCtx* pCtx, lmqAudioHandle* pHnd, int isPlaying) {
    LMQ_ASSERT(pCtx && pHnd, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqAudio_checkDevice(pCtx));
    LMQ_CHECK(lmqAudio_lock(pCtx));
    // The position is left alone, so resuming continues at the same sample. The device keeps
    // running, and other instances are not affected.
    pHnd->isPlaying = isPlaying;
    lmqAudio_unlock(pCtx);
    return LMQRV_OK;
}

lmqRV lmqAudio_pauseAudio(lmqAudioCtx* pCtx, lmqAudioHandle* pHnd) {
    return lmqAudio_setPlaying(pCtx, pHnd, 0);
}

lmqRV lmqAudio_resumeAudio(lmqAudioCtx* pCtx, lmqAudioHandle* pHnd) {
    return lmqAudio_setPlaying(pCtx, pHnd, 1);
}

lmqRV lmqAudio_setHandleVolume(lmqAudioCtx* pCtx, lmqAudioHandle* pHnd, double volume) {
    LMQ_ASSERT(pCtx && pHnd, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT(lmqAudio_isVolumeValid(volume), LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqAudio_checkDevice(pCtx));
    LMQ_CHECK(lmqAudio_lock(pCtx));
    // Changed under the lock so that one pass mixes a whole buffer with one volume; the new value
    // is heard from the next pass on.
    pHnd->volume = volume;
    lmqAudio_unlock(pCtx);
    return LMQRV_OK;
}

/* Runs unlocked on the game thread as well as inside the mixer. */
lmqRV lmqAudio_didHandleFinish(lmqAudioHandle* pHnd) {
    LMQ_ASSERT(pHnd && pHnd->pSelf, LMQRV_ARGUMENTS_BAD);
    // Only wave sounds have a length to compare with, so an instance of another type is never
    // reported as finished.
    if (pHnd->pSelf->type != lmqAudio_wave) return LMQRV_FALSE;
    // An empty sound counts as finished at once. A retired instance keeps its end position and
    // goes on reporting true until lmqAudio_playAudio reuses it and sets the position to 0.
    return lmqAudio_loadPos(pHnd) >= pHnd->pSelf->self.wave.len ? LMQRV_TRUE : LMQRV_FALSE;
}

/* ---- per-track control ---------------------------------------------------- */

lmqRV lmqAudio_isTrackSupported(lmqAudioCtx* pCtx) {
    (void)pCtx;
    // The loaders turn every sound, songs included, into one finished sample buffer, so there are
    // no separate tracks left to control.
    return LMQRV_FALSE;
}

lmqRV lmqAudio_getNumTracks(int* pNum, lmqAudioCtx* pCtx, int handle) {
    (void)pNum;
    (void)pCtx;
    (void)handle;
    // *pNum is not written, so the caller must look at the result before using it.
    return LMQRV_FUNCTION_NOT_SUPPORTED;
}

lmqRV lmqAudio_setTrackVolume(lmqAudioCtx* pCtx, int handle, double volume) {
    (void)pCtx;
    (void)handle;
    (void)volume;
    return LMQRV_FUNCTION_NOT_SUPPORTED;
}
