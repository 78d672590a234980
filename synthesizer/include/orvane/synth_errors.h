/*
 * synth_errors.h - result codes and the boolean of the Orvane synthesizer.
 *
 * Every library function returns a synth_err; predicates answer with
 * synth_bool, where true is zero so that "== SYNTH_TRUE" reads like "== OK".
 * Plain C, no dependencies.
 */
#ifndef ORVANE_SYNTH_ERRORS_H
#define ORVANE_SYNTH_ERRORS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. The compile errors have texts in
   synth_getCompilerErrorString; docs/mml.md lists their usual causes. */
typedef enum enSynthError {
    SYNTH_OK = 0,
    SYNTH_ALREADY_STARTED,
    SYNTH_INTERNAL_ERR,
    SYNTH_MEM_ERR,
    SYNTH_OPEN_FILE_ERR,
    SYNTH_FUNCTION_NOT_IMPLEMENTED,
    SYNTH_INVALID_TOKEN,
    SYNTH_EOF,
    SYNTH_EOS,
    SYNTH_UNEXPECTED_TOKEN,
    SYNTH_EMPTY_SEQUENCE,
    SYNTH_INVALID_WAVE,
    SYNTH_NOT_INITIALIZED,
    SYNTH_ALREADY_INITIALIZED,
    SYNTH_THREAD_ALREADY_INITIALIZED,
    SYNTH_BAD_PARAM_ERR,
    SYNTH_THREAD_INIT_FAILED,
    SYNTH_BUFFER_ALREADY_INITIALIZED,
    SYNTH_BUFFER_NOT_ENOUGH_SAMPLES,
    SYNTH_COULDNT_LOCK,
    SYNTH_NO_ERRORS,
    SYNTH_INVALID_INDEX,
    SYNTH_COMPLEX_LOOPPOINT,
    SYNTH_NOT_LOOPABLE,
    SYNTH_COMPASS_OVERFLOW,
    SYNTH_BAD_LOOP_START,
    SYNTH_BAD_LOOP_END,
    SYNTH_BAD_LOOP_POINT,
    SYNTH_MAX_ERR
} synth_err;

typedef enum enSynthBool {
    SYNTH_TRUE = 0,
    SYNTH_FALSE
} synth_bool;

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_SYNTH_ERRORS_H */
