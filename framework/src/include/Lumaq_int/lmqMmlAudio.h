/*
 * lmqMmlAudio: the MML song loader, kept out of the public headers because
 * it speaks the synthesizer's types. Songs are rendered whole at load time
 * into PCM of the device's sample format. Depends on the synthesizer
 * library's public header and lmqFile / lmqLog.
 */
#ifndef LMQ_MML_AUDIO_H
#define LMQ_MML_AUDIO_H

#include <orvane/synth.h>

#include <Lumaq/core/lmqAudio_bkend.h>

LMQ_EXTERN_C_BEGIN

/* *pLoop: byte offset the song loops from, or -1 when it does not loop. */
LMQ_API lmqRV lmqAudio_loadMMLAsWave(unsigned char** ppBuf, int* pLen, int* pLoop, lmqFile* pFp, lmqLog* pLog,
                                     synthCtx* pCtx, synthBufMode mode);

LMQ_EXTERN_C_END

#endif
