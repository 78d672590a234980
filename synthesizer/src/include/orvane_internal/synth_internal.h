/*
 * synth_internal.h - the component operations of the synthesizer.
 *
 * The ORV_API ones are exported with the public interface so that tools and
 * tests can drive a single stage (lexer, parser, renderer, noise); the rest
 * are shared between the library's own source files only.
 */
#ifndef ORVANE_INTERNAL_SYNTH_INTERNAL_H
#define ORVANE_INTERNAL_SYNTH_INTERNAL_H

#include <stddef.h>
#include <stdint.h>

#include <orvane_internal/synth_types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Loops nest at most this deep, in the parser and in every track walk. */
#define SYNTH_MAX_LOOP_DEPTH 1000

/* ---- lists (synth.cpp) ---- */
synth_err synthList_append(int *pIndex, synthList *pList, size_t elementSize);
/* Only the 16-bit and two-channel bits are tested, and a missing bit counts as 8 bits or one
   channel: 0x222 gives 4, 0x121 gives 2, and 0 still gives 1. The result therefore says nothing
   about whether a mode is valid. */
int synth_bytesPerFrame(synthBufMode mode);

/* ---- songs (synth_audio.cpp) ---- */
ORV_API synth_err synthAudio_init(synthAudio **ppAudio, synthCtx *pCtx);
ORV_API synth_err synthAudio_compileFile(synthAudio *pAudio, synthCtx *pCtx, const char *pFilename);
ORV_API synth_err synthAudio_compileString(synthAudio *pAudio, synthCtx *pCtx, const char *pString,
                                           int len);
ORV_API synth_err synthAudio_getBpm(int *pBpm, synthAudio *pAudio);
ORV_API synth_err synthAudio_getTimeSignature(int *pTime, synthAudio *pAudio);
ORV_API synth_err synthAudio_getTrackCount(int *pNum, synthAudio *pAudio);
/* The bar timing in pCtx->renderCtx must belong to this song, so synth_prepareSong runs first;
   there is one timing per context, and preparing another song replaces it. */
ORV_API synth_err synthAudio_getTrackLength(int *pLen, synthAudio *pAudio, synthCtx *pCtx,
                                            int track);
/* Length minus intro is the loop body. With a song end of 500 and a greatest intro of 100, a track
   of length 300 and intro 100 has a body of 200, which divides 400, so it lines up. */
ORV_API synth_err synthAudio_getTrackIntroLength(int *pLen, synthAudio *pAudio, synthCtx *pCtx,
                                                 int track);
/* True is 0 here, so compare with SYNTH_TRUE; a bare if would take the wrong branch. */
ORV_API synth_bool synthAudio_isTrackLoopable(synthAudio *pAudio, synthCtx *pCtx, int track);
/* The mixer expects the track from frame 0 of the buffer, since it later reads the loop body again
   at intro x bytes-per-frame. */
ORV_API synth_err synthAudio_renderTrack(char *pBuf, synthAudio *pAudio, synthCtx *pCtx,
                                         int track, synthBufMode mode);

/* ---- tracks (synth_track.cpp) ---- */
ORV_API synth_err synthTrack_init(synthTrack **ppTrack, synthCtx *pCtx);
ORV_API synth_err synthTrack_getLength(int *pLen, synthTrack *pTrack, synthCtx *pCtx);
ORV_API synth_err synthTrack_getIntroLength(int *pLen, synthTrack *pTrack, synthCtx *pCtx);
ORV_API synth_bool synthTrack_isLoopable(synthTrack *pTrack);
ORV_API synth_err synthTrack_render(char *pBuf, synthTrack *pTrack, synthCtx *pCtx,
                                    synthBufMode mode);
/* The total is 64-bit because nested repeats multiply: three nested loops of 2000 passes would
   play their innermost note 8,000,000,000 times, more than an int holds. */
synth_err synthTrack_countSample(int64_t *pLen, synthTrack *pTrack, synthCtx *pCtx, int first,
                                 int last, int depth);
synth_err synthTrack_getLoopLength(int64_t *pLen, synthTrack *pTrack, synthCtx *pCtx, int pos,
                                   int depth);
/* Adds len frames of pTmp to pBuf and leaves pTmp unchanged, so a loop body can be added
   repeatedly. Only a sum out of range is halved here: signed 8-bit 100 + 100 becomes 100 while a
   neighbouring 20 + 10 stays 30. SYNTH_TRUE tells the caller to halve the whole mix afterwards,
   giving 50 and 15. A mode other than the eight complete formats adds nothing and returns
   SYNTH_FALSE. */
synth_bool synth_accumulateSongTrack(char *pBuf, char *pTmp, synthBufMode mode, int len);

/* ---- notes (synth_note.cpp) ---- */
ORV_API synth_err synthNote_init(synthNote **ppNote, synthCtx *pCtx);
/* A loop end uses the same record type as a sounding note. List capacity grows 1, 3, 7, 15, so
   appending the eighth note may move them all; keep indices across appends, not pointers. */
ORV_API synth_err synthNote_initLoop(synthNote **ppNote, synthCtx *pCtx, int repeat,
                                     int position);
ORV_API synth_err synthNote_setPan(synthNote *pNote, char val);
ORV_API synth_err synthNote_setOctave(synthNote *pNote, char val);
ORV_API synth_err synthNote_setWave(synthNote *pNote, synth_wave val);
ORV_API synth_err synthNote_setNote(synthNote *pNote, synth_note val);
ORV_API synth_err synthNote_setDuration(synthNote *pNote, synthCtx *pCtx, int duration);
ORV_API synth_err synthNote_setKeyoff(synthNote *pNote, int attack, int keyoff, int release);
ORV_API synth_err synthNote_setVolume(synthNote *pNote, int volume);
ORV_API synth_bool synthNote_isLoop(synthNote *pNote);
ORV_API synth_err synthNote_getDuration(int *pVal, synthNote *pNote);
/* Plain char is unsigned on some platforms while the record holds a signed char, so convert the
   result before testing for a negative pan. */
ORV_API synth_err synthNote_getPan(char *pVal, synthNote *pNote);
ORV_API synth_err synthNote_getRepeat(int *pVal, synthNote *pNote);
ORV_API synth_err synthNote_getJumpPosition(int *pVal, synthNote *pNote);
ORV_API synth_err synthNote_render(char *pBuf, synthNote *pNote, synthCtx *pCtx,
                                   synthBufMode mode, int synthFreq, int duration);

/* ---- volume envelopes (synth_volume.cpp) ---- */
synth_err synthVolume_init(int *pIndex, synthCtx *pCtx, int ini, int fin);
ORV_API synth_err synthVolume_getConst(int *pVol, synthCtx *pCtx, int amp);
ORV_API synth_err synthVolume_getLinear(int *pVol, synthCtx *pCtx, int ini, int fin);
ORV_API synth_err synthVolume_getAmplitude(int *pAmp, synthVolume *pVol, int perc);

/* ---- lexer (synth_lexer.cpp) ---- */
ORV_API synth_err synthLexer_initFromFile(synthLexCtx *pCtx, const char *pFilename);
/* The source holds a pointer to the caller's text, which must stay alive while tokens are read. */
ORV_API synth_err synthLexer_initFromString(synthLexCtx *pCtx, const char *pString, int len);
/* synth_free calls this even when nothing was compiled; the source is then marked as a file with a
   null FILE pointer. */
ORV_API synth_err synthLexer_clear(synthLexCtx *pCtx);
ORV_API synth_err synthLexer_getToken(synthLexCtx *pCtx);
ORV_API synth_err synthLexer_lookupToken(synth_token *pToken, synthLexCtx *pCtx);
ORV_API synth_err synthLexer_getValuei(int *pVal, synthLexCtx *pCtx);
ORV_API synth_err synthLexer_getCurrentLine(int *pVal, synthLexCtx *pCtx);
ORV_API synth_err synthLexer_getCurrentLinePosition(int *pVal, synthLexCtx *pCtx);
ORV_API synth_err synthLexer_getLastCharacter(char *pVal, synthLexCtx *pCtx);
ORV_API synth_err synthLexer_printToken(char **ppStr, synth_token token);
/* SYNTH_OPEN_FILE_ERR unless the file opens and can be read. */
synth_err synthLexer_checkFile(const char *pFilename);

/* ---- parser (synth_parser.cpp) ---- */
ORV_API synth_err synthParser_init(synthParserCtx *pParser, synthCtx *pCtx);
ORV_API synth_err synthParser_getAudio(synthParserCtx *pParser, synthCtx *pCtx,
                                       synthAudio *pAudio);
ORV_API synth_err synthParser_loop(int *pNumNotes, synthParserCtx *pParser, synthCtx *pCtx);
ORV_API synth_err synthParser_getErrorString(char **ppError, synthParserCtx *pParser,
                                             synthCtx *pCtx);

/* ---- noise (synth_prng.cpp) ---- */
ORV_API synth_err synthPRNG_init(synthPRNGCtx *pCtx, unsigned int seed);
/* synth_init seeds from time(NULL), in whole seconds, so contexts made within the same second
   share a seed. For repeatable noise, call synthPRNG_init with a fixed one. */
ORV_API synth_err synthPRNG_getUint(unsigned int *pVal, synthPRNGCtx *pCtx);
ORV_API synth_err synthPRNG_getDouble(double *pVal, synthPRNGCtx *pCtx);
ORV_API synth_err synthPRNG_getGaussianNoise(double *pVal, synthPRNGCtx *pCtx);
synth_err synthPRNG_iterate(synthPRNGCtx *pCtx);
/* One gaussian value of a generator known to be set to Box-Muller. */
double synthPRNG_drawGaussian(synthPRNGCtx *pCtx);

/* ---- bar timing (synth_renderer.cpp) ---- */
ORV_API synth_err synthRenderer_init(synthRendererCtx *pCtx, synthAudio *pAudio, int frequency);
ORV_API synth_err synthRenderer_resetPosition(synthRendererCtx *pCtx);
ORV_API synth_err synthRenderer_getNoteLengthAndUpdate(int *pLen, synthRendererCtx *pCtx,
                                                       synthNote *pNote);
/* Bars count from the stretch's start but the walk begins at its end: with bars of 64 units, a
   stretch of 150 has a tail of 22, met before the two full bars. */
synth_err synthRenderer_startWalk(synthRendererCtx *pCtx, int tailUnits);

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_INTERNAL_SYNTH_INTERNAL_H */
