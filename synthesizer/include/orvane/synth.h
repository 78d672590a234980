/*
 * synth.h - public interface of the Orvane music synthesizer.
 *
 * Songs written in MML (the language is described in docs/mml.md) are
 * compiled into a synthesizer context and rendered to PCM in one of eight
 * sample formats. Songs are named by the handle their compile returns and
 * tracks by their number within the song; every length counts frames (one
 * sample per channel; a buffer of n frames needs n times the bytes per frame
 * of its mode). All functions return synth_err, take their out-parameters
 * first and answer a null pointer with SYNTH_BAD_PARAM_ERR; predicates answer
 * SYNTH_TRUE, which is 0. Nothing is logged, nothing is shared between
 * contexts, and the library never allocates the caller's buffers.
 * One context is used from one thread at a time.
 *
 * Typical use (examples/play_song.c is the whole program):
 *   synth_init(&ctx, 44100);
 *   synth_compileSongFromString(&song, ctx, text, (int)strlen(text));
 *   synth_getSongLength(&frames, ctx, song);
 *   out = malloc(frames * 4); tmp = malloc(frames * 4);   // 2CHAN_16BITS
 *   synth_renderSong(out, ctx, song, SYNTH_2CHAN_16BITS, tmp);
 *   synth_free(&ctx);
 *
 * Plain C; depends on synth_errors.h only.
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

/* A synthesizer context: the sample rate, and every song, track, note and
   volume envelope compiled into it (they live until synth_free). */
typedef struct stSynthCtx synthCtx;

/* Waveforms, the numbers of the MML "w" command. */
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

/* Pitches as the compiler stores them; N_LOOP marks a loop's end. */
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

/* PCM formats: one bit of each group, e.g. SYNTH_2CHAN_16BITS (4 bytes per
   frame: left then right, 16 bits little-endian each). Silence is 0 in
   every mode, also the unsigned ones. */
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

/* ---- Context ---- */

/* Bytes a caller-memory context for those maxima would need (one context
   record plus the records). */
ORV_API synth_err synth_getStaticContextSize(int *pSize, int maxSongs, int maxTracks,
                                             int maxNotes, int maxVolumes);
/* Bytes the context occupies now (its record and its lists' capacities). */
ORV_API synth_err synth_getContextSize(int *pSize, synthCtx *pCtx);
/* Caller-memory contexts are not provided: always
   SYNTH_FUNCTION_NOT_IMPLEMENTED, nothing touched. */
ORV_API synth_err synth_initStatic(synthCtx **ppCtx, void *pMem, int freq, int maxSongs,
                                   int maxTracks, int maxNotes, int maxVolumes);
/* A new context rendering at freq Hz, stored in *ppCtx (the caller frees it
   with synth_free). SYNTH_MEM_ERR when memory runs out. The noise generator
   is seeded from the clock. */
ORV_API synth_err synth_init(synthCtx **ppCtx, int freq);
/* Frees the context with every song it holds and sets *ppCtx to NULL;
   SYNTH_BAD_PARAM_ERR when either pointer is null. */
ORV_API synth_err synth_free(synthCtx **ppCtx);

/* ---- Compiling ---- */

/* Compiles the MML file into a new song; *pHandle receives its handle.
   SYNTH_OPEN_FILE_ERR when the file cannot be opened (nothing is added);
   SYNTH_MEM_ERR; otherwise the first compile error (SYNTH_INVALID_TOKEN,
   SYNTH_UNEXPECTED_TOKEN, SYNTH_COMPASS_OVERFLOW, SYNTH_BAD_LOOP_START,
   SYNTH_BAD_LOOP_END, SYNTH_BAD_LOOP_POINT, SYNTH_INVALID_WAVE, ...), whose
   text synth_getCompilerErrorString gives. A failed compile hands out no
   handle; what it added stays in the context until synth_free. */
ORV_API synth_err synth_compileSongFromFile(int *pHandle, synthCtx *pCtx, const char *pFilename);
/* The same from the first `length` characters of pString, which are only
   read during the call. pString[length] must be NUL (else
   SYNTH_BAD_PARAM_ERR, as for a length of 0 or less). */
ORV_API synth_err synth_compileSongFromString(int *pHandle, synthCtx *pCtx, const char *pString,
                                              int length);
/* The last failed compile's error with its line (from 0), position and last
   character read, e.g. "ERROR: Compass duration overflown\n       Line: 0...".
   SYNTH_NO_ERRORS when the last compile succeeded. *ppError points into one
   static buffer shared by every context and overwritten by the next call:
   copy it to keep it, never free it. */
ORV_API synth_err synth_getCompilerErrorString(char **ppError, synthCtx *pCtx);

/* ---- Tracks of a song ----
   A negative handle is SYNTH_BAD_PARAM_ERR, a handle that was not handed out
   SYNTH_INVALID_INDEX, a track number outside 0 .. count - 1
   SYNTH_INVALID_INDEX. */

/* Number of tracks (";"-separated voices) of the song. */
ORV_API synth_err synth_getAudioTrackCount(int *pNum, synthCtx *pCtx, int handle);
/* Length of one track in frames, played once. */
ORV_API synth_err synth_getTrackLength(int *pLen, synthCtx *pCtx, int handle, int track);
/* Frames before the track's loop point ("$"); 0 without one. */
ORV_API synth_err synth_getTrackIntroLength(int *pLen, synthCtx *pCtx, int handle, int track);
/* *pVal = 1 when the track has a loop point, else 0 (also for a track number
   out of range, which answers SYNTH_OK). */
ORV_API synth_err synth_isTrackLoopable(int *pVal, synthCtx *pCtx, int handle, int track);
/* Renders one track, played once, into the first length x bytes-per-frame
   bytes of pBuf (size it with synth_getTrackLength). */
ORV_API synth_err synth_renderTrack(char *pBuf, synthCtx *pCtx, int handle, int track,
                                    synthBufMode mode);

/* ---- Whole songs ---- */

/* Whether the song loops: SYNTH_OK when its looping tracks line up,
   SYNTH_NOT_LOOPABLE when no track has a "$", SYNTH_COMPLEX_LOOPPOINT when
   they do not line up (such a song cannot be measured or rendered). */
ORV_API synth_err synth_canSongLoop(synthCtx *pCtx, int handle);
/* Song length in frames: its longest track. SYNTH_COMPLEX_LOOPPOINT as
   above; SYNTH_COMPASS_OVERFLOW for a track that does not keep to bars
   counted from its end. */
ORV_API synth_err synth_getSongLength(int *pLen, synthCtx *pCtx, int handle);
/* Frames before the song's loop point: where a looping playback starts again.
   SYNTH_NOT_LOOPABLE for a song without "$". */
ORV_API synth_err synth_getSongIntroLength(int *pLen, synthCtx *pCtx, int handle);
/* Renders the whole song, its tracks mixed, into pBuf. Both pBuf and the
   scratch buffer pTmp must hold the song's length (synth_getSongLength)
   in frames of `mode`, that is length x bytes-per-frame bytes each; pTmp's
   contents afterwards are of no use. The caller owns and frees both.
   Looping tracks repeat from their loop point up to the song's end. Sums
   that overflow are halved and the whole song is then halved once more.
   SYNTH_BAD_PARAM_ERR for a null buffer or a mode with no format bit. */
ORV_API synth_err synth_renderSong(char *pBuf, synthCtx *pCtx, int handle, synthBufMode mode,
                                   char *pTmp);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_SYNTH_H */
