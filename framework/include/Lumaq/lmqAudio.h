/*
 * lmqAudio: what a game sees of the sound system: the device quality flags,
 * the playing-instance handle and the five context calls that switch audio
 * off, open the device, load sounds from the assets, set loop points and
 * play. Sounds are named by the plain int their load returns. Depends only
 * on lmqTypes and lmqError.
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

typedef struct stLMQAudioHandle lmqAudioHandle;

/* Only before lmq_initAudio; there is no way back. */
LMQ_API lmqRV lmq_disableAudio(lmqCtx* pCtx);
LMQ_API lmqRV lmq_initAudio(lmqCtx* pCtx, lmqAudioQuality settings);
LMQ_API lmqRV lmq_loadAudio(int* pHandle, lmqCtx* pCtx, const char* pFilename, int filenameLen);
/* pos counts sample frames from the start of the sound. */
LMQ_API lmqRV lmq_setRepeat(lmqCtx* pCtx, int handle, int pos);
/* volume in (0, 1]; ppHnd may be NULL for a sound that plays unattended. */
LMQ_API lmqRV lmq_playAudio(lmqAudioHandle** ppHnd, lmqCtx* pCtx, int handle, double volume);

LMQ_EXTERN_C_END

#endif
