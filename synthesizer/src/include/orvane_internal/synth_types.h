/*
 * synth_types.h - the records of the synthesizer context.
 *
 * Songs, tracks, notes and volume envelopes live in four growable lists of
 * the context and are named by index; the lexer, parser, noise generator and
 * bar timing keep their working state here too. Depends on the public
 * headers only.
 */
#ifndef ORVANE_INTERNAL_SYNTH_TYPES_H
#define ORVANE_INTERNAL_SYNTH_TYPES_H

#include <stdio.h>

#include <orvane/synth.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum enSynthToken {
    T_MML = 0,
    T_SET_BPM,
    T_SET_DURATION,
    T_SET_OCTAVE,
    T_SET_REL_OCTAVE,
    T_SET_LOOPPOINT,
    T_END_OF_TRACK,
    T_SET_VOLUME,
    T_SET_ATTACK,
    T_SET_KEYOFF,
    T_SET_RELEASE,
    T_SET_PAN,
    T_SET_LOOP_START,
    T_SET_LOOP_END,
    T_SET_WAVE,
    T_OPEN_BRACKET,
    T_CLOSE_BRACKET,
    T_NOTE,
    T_DURATION,
    T_NUMBER,
    T_COMMA,
    T_DONE,
    T_EXTEND,
    TK_MAX
} synth_token;

enum enNoiseWaveType {
    NW_NONE = 0,
    NW_BOXMULLER,
    NW_ZIGGURAT
};

typedef struct stSynthAudio {
    int tracksIndex;
    int num;
    int bpm;
    int timeSignature;
} synthAudio;

typedef struct stSynthTrack {
    int cachedLength;
    int cachedLoopPoint;
    int loopPoint;
    int notesIndex;
    int num;
} synthTrack;

typedef struct stSynthNote {
    signed char pan;
    signed char octave;
    int len;
    int duration;
    int samplesDuration;
    int jumpPosition;
    int attack;
    int keyoff;
    int release;
    int numIterations;
    synth_wave wave;
    synth_note note;
    int volume;
} synthNote;

typedef struct stSynthVolume {
    int ini;
    int fin;
} synthVolume;

typedef union unSynthBuffer {
    synthAudio *pAudios;
    synthNote *pNotes;
    synthTrack *pTracks;
    synthVolume *pVolumes;
} synthBuffer;

typedef struct stSynthList {
    int max;
    int len;
    int used;
    synthBuffer buf;
} synthList;

typedef struct stSynthString {
    int len;
    int pos;
    const char *pStr; /* the caller's text, only read */
} synthString;

typedef union unSynthSource {
    FILE *file;
    synthString str;
} synthSource;

/* A file source keeps its put-back characters here instead of relying on
 * the stream's own (one-character guaranteed) push-back. */
#define SYNTH_LEXER_PUTBACK 3

typedef struct stSynthLexCtx {
    char lastChar;
    synth_bool isFile;
    int line;
    int linePos;
    synth_token lastToken;
    int ivalue;
    synthSource source;
    int pendingCount;
    char pending[SYNTH_LEXER_PUTBACK];
} synthLexCtx;

typedef struct stSynthParserCtx {
    synth_token expected;
    synth_token gotten;
    synth_bool errorFlag;
    synth_err errorCode;
    int octave;
    int duration;
    int volume;
    int attack;
    int keyoff;
    int release;
    int pan;
    int timeSignature;
    int curCompassLength;
    synth_wave wave;
    /* Loops nest by recursion; the depth is capped so hostile input cannot
     * exhaust the stack. */
    int loopDepth;
} synthParserCtx;

struct stBoxMullerParams {
    double z0;
    double z1;
    int didGenerate;
};

struct stZigguratParams {
    int nil;
};

union stPRNGParams {
    struct stBoxMullerParams boxMuller;
    struct stZigguratParams ziggurat;
};

typedef struct stSynthPRNGCtx {
    int isInit;
    unsigned int a;
    unsigned int c;
    unsigned int seed;
    enum enNoiseWaveType type;
    union stPRNGParams noiseParams;
} synthPRNGCtx;

typedef struct stSynthRendererCtx {
    int samplesPerCompass;
    int curCompassLength;
    int timeSignature;
    int curCompassPosition;
    /* Units of the trailing partial bar still to be met by a walk that runs
     * from a stretch's end to its start; bars are counted from the start. */
    int tailUnits;
} synthRendererCtx;

struct stSynthCtx {
    int autoAlloced;
    int frequency;
    synthList songs;
    synthList tracks;
    synthList notes;
    synthList volumes;
    synthLexCtx lexCtx;
    synthParserCtx parserCtx;
    synthPRNGCtx prngCtx;
    synthRendererCtx renderCtx;
};

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_INTERNAL_SYNTH_TYPES_H */
