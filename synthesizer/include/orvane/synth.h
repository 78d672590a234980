/*
 * synth.h - public interface of the Orvane music synthesizer.
 *
 * Songs written in MML are compiled into a synthesizer context and rendered
 * to PCM in one of eight sample formats. Songs are named by the handle their
 * compile returns and tracks by their number within the song; every length
 * counts frames (one sample per channel). All functions return synth_err and
 * take their out-parameters first. Plain C; depends on synth_errors.h only.
 */
#ifndef ORVANE_SYNTH_H
#define ORVANE_SYNTH_H

#include "synth_errors.h"

#if defined(__GNUC__)
#  define ORV_API __attribute__((visibility("default")))
#else
#  define ORV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct stSynthCtx synthCtx;

typedef enum enSynthWave {
    W_SQUARE = 0,
    W_PULSE_12_5,
    W_PULSE_25,
    W_PULSE_75,
    W_TRIANGLE,
    W_NOISE,
    W_NOISE_SQUARE,
    W_NOISE_12_5,
    W_NOISE_25,
    W_NOISE_75,
    W_NOISE_TRIANGLE,
    SYNTH_MAX_WAVE
} synth_wave;

typedef enum enSynthNote {
    N_CB = 0,
    N_C,
    N_CS,
    N_D,
    N_DS,
    N_E,
    N_F,
    N_FS,
    N_G,
    N_GS,
    N_A,
    N_AS,
    N_B,
    N_BS,
    N_REST,
    N_LOOP
} synth_note;

typedef enum enSynthBufMode {
    SYNTH_8BITS = 0x1,
    SYNTH_16BITS = 0x2,
    SYNTH_1CHAN = 0x10,
    SYNTH_2CHAN = 0x20,
    SYNTH_UNSIGNED = 0x100,
    SYNTH_SIGNED = 0x200,
    SYNTH_1CHAN_U8BITS = 0x111,
    SYNTH_1CHAN_8BITS = 0x211,
    SYNTH_1CHAN_U16BITS = 0x112,
    SYNTH_1CHAN_16BITS = 0x212,
    SYNTH_2CHAN_U8BITS = 0x121,
    SYNTH_2CHAN_8BITS = 0x221,
    SYNTH_2CHAN_U16BITS = 0x122,
    SYNTH_2CHAN_16BITS = 0x222,
    SYNTH_VALID_MODE_MASK = 0x333
} synthBufMode;

/* Context */
ORV_API synth_err synth_getStaticContextSize(int *pSize, int maxSongs, int maxTracks,
                                             int maxNotes, int maxVolumes);
ORV_API synth_err synth_getContextSize(int *pSize, synthCtx *pCtx);
ORV_API synth_err synth_initStatic(synthCtx **ppCtx, void *pMem, int freq, int maxSongs,
                                   int maxTracks, int maxNotes, int maxVolumes);
ORV_API synth_err synth_init(synthCtx **ppCtx, int freq);
ORV_API synth_err synth_free(synthCtx **ppCtx);

/* Compiling */
ORV_API synth_err synth_compileSongFromFile(int *pHandle, synthCtx *pCtx, const char *pFilename);
ORV_API synth_err synth_compileSongFromString(int *pHandle, synthCtx *pCtx, const char *pString,
                                              int length);
ORV_API synth_err synth_getCompilerErrorString(char **ppError, synthCtx *pCtx);

/* Tracks of a song */
ORV_API synth_err synth_getAudioTrackCount(int *pNum, synthCtx *pCtx, int handle);
ORV_API synth_err synth_getTrackLength(int *pLen, synthCtx *pCtx, int handle, int track);
ORV_API synth_err synth_getTrackIntroLength(int *pLen, synthCtx *pCtx, int handle, int track);
ORV_API synth_err synth_isTrackLoopable(int *pVal, synthCtx *pCtx, int handle, int track);
ORV_API synth_err synth_renderTrack(char *pBuf, synthCtx *pCtx, int handle, int track,
                                    synthBufMode mode);

/* Whole songs */
ORV_API synth_err synth_canSongLoop(synthCtx *pCtx, int handle);
ORV_API synth_err synth_getSongLength(int *pLen, synthCtx *pCtx, int handle);
ORV_API synth_err synth_getSongIntroLength(int *pLen, synthCtx *pCtx, int handle);
ORV_API synth_err synth_renderSong(char *pBuf, synthCtx *pCtx, int handle, synthBufMode mode,
                                   char *pTmp);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_SYNTH_H */
