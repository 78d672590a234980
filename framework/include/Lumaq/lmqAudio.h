/*
 * lmqAudio: what a game sees of the sound system: the device quality flags,
 * the playing-instance handle and the five context calls that switch audio
 * off, open the device, load sounds from the assets, set loop points and
 * play. Sounds are named by the plain int their load returns. Depends only
 * on lmqTypes and lmqError.
 *
 * Order: lmq_init, optionally lmq_disableAudio, lmq_initAudio, any number of
 * lmq_loadAudio, then lmq_setRepeat and lmq_playAudio on loaded handles.
 * While audio is disabled every call here (but the switch) answers LMQRV_OK
 * and does nothing. The audio context owns every sound and every playing
 * instance; sounds are mixed on SDL's audio thread. Failures are logged in
 * game.log. Headless runs: SDL_AUDIODRIVER=dummy (or disk) gives a device.
 */
#ifndef LMQ_AUDIO_H
#define LMQ_AUDIO_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

/* Device request: the first rate bit set (0x10, 0x20, 0x40) wins; bit 0x1 asks for mono. */
typedef enum enLMQAudioQuality {
    lmqAudio_stereo = 0,
    lmqAudio_mono = 1,
    lmqAudio_defFreq = 0,
    lmqAudio_lowFreq = 0x10,
    lmqAudio_medFreq = 0x20,
    lmqAudio_highFreq = 0x40,
    lmqAudio_defQuality = 0,
    lmqAudio_lowQuality = 0x11,
    lmqAudio_medQuality = 0x20,
    lmqAudio_highQuality = 0x40
} lmqAudioQuality;

/* A playing instance, owned by the audio context (pooled and reused). */
typedef struct stLMQAudioHandle lmqAudioHandle;

/* Switches audio off for good (a game without sound, a headless run). Only
   before lmq_initAudio: LMQRV_AUDIO_ALREADY_INITIALIZED after it. */
LMQ_API lmqRV lmq_disableAudio(lmqCtx* pCtx);
/* Opens the audio device in exactly the requested rate and channels (16-bit
   samples) and the synthesizer for MML songs. A second call is
   LMQRV_ARGUMENTS_BAD; a device that cannot be opened is
   LMQRV_INTERNAL_ERROR (logged); the later audio calls then fail too. */
LMQ_API lmqRV lmq_initAudio(lmqCtx* pCtx, lmqAudioQuality settings);
/* Loads a sound from the assets into the audio context; *pHandle receives
   its handle (0, 1, 2, ...). The kind is told by the file's first bytes:
   RIFF/WAVE PCM (11025, 22050, 44100 or 88200 Hz, not below the device's
   rate), or MML text starting with "MML", compiled and rendered now
   (docs/mml.md; a song with "$" loops from its loop point).
   LMQRV_AUDIO_FILE_NOT_SUPPORTED (111) for other files, Vorbis included,
   and for other rates; LMQRV_READ_ERROR for WAVE chunks other than "fmt ",
   "LIST" and "data" before the data; LMQRV_INTERNAL_ERROR for an MML song
   that does not compile (examples/play_song shows why). */
LMQ_API lmqRV lmq_loadAudio(int* pHandle, lmqCtx* pCtx, const char* pFilename, int filenameLen);
/* Makes the sound loop: after its end it goes on at sample frame pos
   (frames from the start of the sound). */
LMQ_API lmqRV lmq_setRepeat(lmqCtx* pCtx, int handle, int pos);
/* Starts a new instance of the sound at volume (greater than 0, at most 1;
   else LMQRV_ARGUMENTS_BAD). *ppHnd receives the instance (borrowed, owned
   by the audio context); ppHnd may be NULL for a sound that plays
   unattended. */
LMQ_API lmqRV lmq_playAudio(lmqAudioHandle** ppHnd, lmqCtx* pCtx, int handle, double volume);

LMQ_EXTERN_C_END

#endif
