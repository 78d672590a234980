/*
 * lmqAudio_bkend: the audio context behind the context calls: one SDL audio
 * device fed by a software mixer on SDL's audio thread, a pool of sounds
 * decoded whole into device-format PCM at load time, and a pool of playing
 * instances that move between a playing list and a free list. One semaphore
 * of count 1 is the only lock between the game thread and the mixer.
 * Depends on SDL2's audio and semaphore types and on lmqLog / lmqFile.
 */
#ifndef LMQ_AUDIO_BKEND_H
#define LMQ_AUDIO_BKEND_H

#include <SDL_audio.h>
#include <SDL_mutex.h>

#include <Lumaq/lmqAudio.h>
#include <Lumaq/lmqLog.h>
#include <Lumaq/core/lmqFile_bkend.h>

LMQ_EXTERN_C_BEGIN

typedef struct stSynthCtx synthCtx;

/* What the device opening has set up, so that closing undoes exactly that. */
typedef enum enLMQAudioState {
    lmqAudio_SDLSystem = 1,
    lmqAudio_mutex = 2,
    lmqAudio_device = 4
} lmqAudioState;

/* Only the wave kind is ever made: songs are rendered to PCM at load time. */
typedef enum enLMQAudioType {
    lmqAudio_wave = 0x1000000,
    lmqAudio_mml = 0x2000000,
    lmqAudio_ogg = 0x4000000
} lmqAudioType;

typedef struct stLMQAudioWave {
    unsigned char* pBuf; /* device-format PCM, owned */
    int len;             /* bytes */
    int doRepeat;        /* read by the mixer: written atomically, after repeatPosition */
    int repeatPosition;  /* byte offset a looping sound continues from */
} lmqAudioWave;

typedef struct stLMQAudioMml {
    void* pData;
} lmqAudioMml;

typedef union unLMQGenericAudio {
    lmqAudioWave wave;
    lmqAudioMml mml;
} lmqGenericAudio;

typedef struct stLMQAudio {
    lmqAudioType type;
    lmqGenericAudio self;
} lmqAudio;

struct stLMQAudioHandle {
    double volume;
    lmqAudio* pSelf;          /* borrowed from the sound pool */
    lmqAudioHandle* pNext;    /* next on the playing list or the free list */
    int isPlaying;            /* 0 while paused */
    int pos;                  /* byte offset of the next frame; read unlocked, so atomic */
};

/* Pools hold pointers: sounds and instances never move once made. */
typedef struct stLMQAudio_genericArray {
    lmqAudio** arr;
    unsigned int len;
    unsigned int used;
} lmqAudio_genericArray;

typedef struct stLMQAudioHandle_genericArray {
    lmqAudioHandle** arr;
    unsigned int len;
    unsigned int used;
} lmqAudioHandle_genericArray;

struct stLMQAudioCtx {
    lmqAudioHandle* pAudioHndAvailable;
    lmqAudioHandle* pAudioHndPlaying; /* newest first */
    lmqAudioState init;
    lmqAudio_genericArray pAudioPool;
    lmqAudioHandle_genericArray pAudioHndPool;
    lmqRV callbackRV;
    int isPlaying;                    /* device unpaused */
    SDL_sem* pSem;
    SDL_AudioDeviceID dev;
    SDL_AudioSpec spec;
    synthCtx* pSynthCtx;
    int bitsPerSample;
    int numChannels;
};

/* context and device: the framework context owns one (lmq_initAudio makes
   it, lmq_clean frees it); free closes the device and frees every sound */
LMQ_API lmqRV lmqAudio_getNew(lmqAudioCtx** ppCtx);
LMQ_API lmqRV lmqAudio_free(lmqAudioCtx** ppCtx);
/* Starts SDL audio, the mixer lock, the device (exactly the requested
   format, opened paused) and the synthesizer; logged. */
LMQ_API lmqRV lmqAudio_initSubsystem(lmqAudioCtx* pAudio, lmqCtx* pCtx, lmqAudioQuality settings);
/* Pauses and closes everything, frees all sounds and instances. */
LMQ_API lmqRV lmqAudio_closeSubSystem(lmqAudioCtx* pCtx);
/* Unpauses the device when something plays / pauses it. */
LMQ_API lmqRV lmqAudio_resumeSubsystem(lmqAudioCtx* pCtx);
LMQ_API lmqRV lmqAudio_pauseSubsystem(lmqAudioCtx* pCtx);

/* sounds */
LMQ_API lmqRV lmqAudio_loadAudio(int* pHandle, lmqAudioCtx* pAud, lmqCtx* pCtx,
                                 const char* pFilename, int filenameLen);
LMQ_API lmqRV lmqAudio_setRepeat(lmqAudioCtx* pCtx, int handle, int pos);

/* playing instances (pooled, owned by the audio context; an instance
   pointer stays valid until it is stopped or has finished and is reused):
   play starts one (volume in (0, 1]); stop ends it and sets *ppHnd to NULL;
   pause keeps its position, resume mixes it again; didHandleFinish answers
   LMQRV_TRUE once it reached its sound's end. None of them log. */
LMQ_API lmqRV lmqAudio_playAudio(lmqAudioHandle** ppHnd, lmqAudioCtx* pCtx, int handle, double volume);
LMQ_API lmqRV lmqAudio_stopAudio(lmqAudioCtx* pCtx, lmqAudioHandle** ppHnd);
LMQ_API lmqRV lmqAudio_pauseAudio(lmqAudioCtx* pCtx, lmqAudioHandle* pHnd);
LMQ_API lmqRV lmqAudio_resumeAudio(lmqAudioCtx* pCtx, lmqAudioHandle* pHnd);
LMQ_API lmqRV lmqAudio_setHandleVolume(lmqAudioCtx* pCtx, lmqAudioHandle* pHnd, double volume);
LMQ_API lmqRV lmqAudio_didHandleFinish(lmqAudioHandle* pHnd);

/* per-track control is not supported: these answer so and touch nothing */
LMQ_API lmqRV lmqAudio_isTrackSupported(lmqAudioCtx* pCtx);
LMQ_API lmqRV lmqAudio_getNumTracks(int* pNum, lmqAudioCtx* pCtx, int handle);
LMQ_API lmqRV lmqAudio_setTrackVolume(lmqAudioCtx* pCtx, int handle, double volume);

/* loaders: probes never log; a loader's buffer belongs to the caller on success */
LMQ_API lmqRV lmqAudio_isWave(lmqFile* pFp);
LMQ_API lmqRV lmqAudio_loadWave(unsigned char** ppBuf, int* pLen, lmqFile* pFp, lmqLog* pLog,
                                int freq, int bitsPerSample, int numChannels);
LMQ_API lmqRV lmqAudio_isMml(lmqFile* pFp);
LMQ_API lmqRV lmqAudio_isVorbis(lmqFile* pFp);

LMQ_EXTERN_C_END

#endif
