/*
 * synth_note.cpp - note records and note rendering.
 *
 * Appends note and loop-marker records, keeps their fields in range through
 * the setters, and renders one note into PCM: pitch from a fixed table, one
 * of eleven waveforms, an attack / keyoff / release ramp, the note's volume
 * envelope, stereo pan and gaussian noise for the noise waveforms. Depends
 * on the list append (synth), the volume list and the noise generator
 * (synth_prng).
 *
 * Rendering is the library's hot loop. It follows the single- and
 * double-precision arithmetic of the sample formula exactly, but avoids
 * per-sample divisions: the waveform is tabulated once per period, ramps
 * divide through an exact double reciprocal, the pan's division by 100 is
 * corrected to the truncated quotient, and the flat part of a constant
 * note is copied period by period.
 */
#include <stdint.h>
#include <string.h>

#include <orvane_internal/synth_internal.h>

/* ---- records ---- */

extern "C" ORV_API synth_err synthNote_init(synthNote **ppNote, synthCtx *pCtx)
{
    if (!ppNote || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    int index;
    synth_err rv = synthList_append(&index, &pCtx->notes, sizeof(synthNote));
    if (rv != SYNTH_OK)
        return rv;
    synthNote *pNote = &pCtx->notes.buf.pNotes[index];
    pNote->pan = 50;
    pNote->octave = 4;
    pNote->wave = W_SQUARE;
    pNote->note = N_A;
    synthNote_setDuration(pNote, pCtx, 4);
    pNote->attack = 0;
    pNote->keyoff = 75;
    pNote->release = 75;
    pNote->volume = 0;
    pNote->jumpPosition = 0;
    pNote->numIterations = 0;
    *ppNote = pNote;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthNote_initLoop(synthNote **ppNote, synthCtx *pCtx, int repeat,
                                                int position)
{
    synth_err rv = synthNote_init(ppNote, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    (*ppNote)->note = N_LOOP;
    (*ppNote)->len = repeat;
    (*ppNote)->jumpPosition = position;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthNote_setPan(synthNote *pNote, char val)
{
    if (!pNote)
        return SYNTH_BAD_PARAM_ERR;
    signed char pan = (signed char)val;
    pNote->pan = pan < 0 ? 0 : (pan > 100 ? 100 : pan);
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthNote_setOctave(synthNote *pNote, char val)
{
    if (!pNote)
        return SYNTH_BAD_PARAM_ERR;
    signed char octave = (signed char)val;
    pNote->octave = octave <= 0 ? 1 : (octave > 8 ? 8 : octave);
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthNote_setWave(synthNote *pNote, synth_wave val)
{
    if (!pNote)
        return SYNTH_BAD_PARAM_ERR;
    pNote->wave = (unsigned)val > (unsigned)W_NOISE_TRIANGLE ? W_NOISE_TRIANGLE : val;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthNote_setNote(synthNote *pNote, synth_note val)
{
    if (!pNote)
        return SYNTH_BAD_PARAM_ERR;
    pNote->note = (unsigned)val > (unsigned)N_LOOP ? N_LOOP : val;
    return SYNTH_OK;
}

/* The MML length number is a set of note values: bit b (a 1/2^b note) is
 * worth 64 >> b units. Numbers of 128 and more keep a mark above a bar so
 * that the bar check refuses them. */
extern "C" ORV_API synth_err synthNote_setDuration(synthNote *pNote, synthCtx *pCtx,
                                                   int duration)
{
    if (!pNote || !pCtx || duration <= 0)
        return SYNTH_BAD_PARAM_ERR;
    int units = 0;
    for (int bit = 0; bit <= 6; bit++) {
        if (duration & (1 << bit))
            units |= 1 << (6 - bit);
    }
    if (duration >= 128)
        units += 128;
    pNote->duration = units;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthNote_setKeyoff(synthNote *pNote, int attack, int keyoff,
                                                 int release)
{
    if (!pNote)
        return SYNTH_BAD_PARAM_ERR;
    keyoff = keyoff < 0 ? 0 : (keyoff > 100 ? 100 : keyoff);
    attack = attack < 0 ? 0 : (attack > keyoff ? keyoff : attack);
    release = release < keyoff ? keyoff : (release > 100 ? 100 : release);
    pNote->attack = attack;
    pNote->keyoff = keyoff;
    pNote->release = release;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthNote_setVolume(synthNote *pNote, int volume)
{
    if (!pNote)
        return SYNTH_BAD_PARAM_ERR;
    pNote->volume = volume;
    return SYNTH_OK;
}

extern "C" ORV_API synth_bool synthNote_isLoop(synthNote *pNote)
{
    return (pNote && pNote->note == N_LOOP) ? SYNTH_TRUE : SYNTH_FALSE;
}

extern "C" ORV_API synth_err synthNote_getDuration(int *pVal, synthNote *pNote)
{
    if (!pVal || !pNote || synthNote_isLoop(pNote) == SYNTH_TRUE)
        return SYNTH_BAD_PARAM_ERR;
    *pVal = pNote->duration;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthNote_getPan(char *pVal, synthNote *pNote)
{
    if (!pVal || !pNote || synthNote_isLoop(pNote) == SYNTH_TRUE)
        return SYNTH_BAD_PARAM_ERR;
    *pVal = (char)pNote->pan;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthNote_getRepeat(int *pVal, synthNote *pNote)
{
    if (!pVal || !pNote || synthNote_isLoop(pNote) != SYNTH_TRUE)
        return SYNTH_BAD_PARAM_ERR;
    *pVal = pNote->len;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthNote_getJumpPosition(int *pVal, synthNote *pNote)
{
    if (!pVal || !pNote || synthNote_isLoop(pNote) != SYNTH_TRUE)
        return SYNTH_BAD_PARAM_ERR;
    *pVal = pNote->jumpPosition;
    return SYNTH_OK;
}

/* ---- rendering ---- */

/* Equal-tempered pitches of octave 9, rounded to whole Hz; lower octaves
 * shift them right. */
static const int __synthNote_frequency[14] = {3951, 4186, 4435, 4699, 4978, 5274, 5588,
                                              5920, 6272, 6645, 7040, 7459, 7902, 8372};

/* Periods longer than this (only at rates far above 48 kHz) compute the
 * waveform per sample instead of from the table. */
#define SYNTH_WAVE_TABLE_LEN 4096

static float synthNote_waveValue(synth_wave wave, float phase, bool isSigned)
{
    const float low = isSigned ? -1.0f : 0.0f;
    switch (wave) {
    case W_SQUARE:
    case W_NOISE_SQUARE:
        return phase < 0.5f ? 1.0f : low;
    case W_PULSE_12_5:
    case W_NOISE_12_5:
        return phase < 0.125f ? 1.0f : low;
    case W_PULSE_25:
    case W_NOISE_25:
        return phase < 0.25f ? 1.0f : low;
    case W_PULSE_75:
    case W_NOISE_75:
        return phase < 0.75f ? 1.0f : low;
    case W_TRIANGLE:
    case W_NOISE_TRIANGLE: {
        float v;
        if (!isSigned)
            v = phase < 0.5f ? 2.0f * phase : 2.0f * (1.0f - phase);
        else if (phase < 0.25f)
            v = 4.0f * phase;
        else if (phase < 0.5f)
            v = 4.0f * (0.5f - phase);
        else if (phase < 0.75f)
            v = -4.0f * (phase - 0.5f);
        else
            v = -4.0f * (1.0f - phase);
        return v * 1.125f;
    }
    case W_NOISE:
        return 1.0f;
    default:
        return 0.0f;
    }
}

static inline bool synthNote_isNoise(synth_wave wave)
{
    return wave >= W_NOISE && wave <= W_NOISE_TRIANGLE;
}

static inline float synthNote_noiseMix(synth_wave wave, float w, double g)
{
    switch (wave) {
    case W_NOISE:
        return (float)(2.0 * g);
    case W_NOISE_TRIANGLE:
        return (float)(0.75 * w + w * g);
    case W_NOISE_25:
        return (float)(w > 0 ? 6.0 * g : 1.5 * g);
    default:
        return (float)(w > 0 ? 4.0 * g : 0.25 * g);
    }
}

/* trunc(x / 100) without a division. x is an exact product of at most 47
 * significant bits, so x * 0.01 is off by at most one from the quotient and
 * x - 100 t is exact: one comparison fixes it. A correctly rounded x / 100
 * never crosses an integer for such x, so this equals the divided value. */
static inline int64_t synthNote_truncDiv100(double x)
{
    int64_t t = (int64_t)(x * 0.01);
    double rem = x - (double)t * 100.0;
    if (x >= 0) {
        if (rem < 0)
            t--;
        else if (rem >= 100.0)
            t++;
    } else {
        if (rem > 0)
            t++;
        else if (rem <= -100.0)
            t--;
    }
    return t;
}

/* Everything about one note that stays fixed while its samples are made. */
struct synthNoteShape {
    unsigned char *pOut;
    const float *pWave;
    int64_t waveLen;
    int64_t period;
    synth_wave wave;
    bool isSigned;
    bool noise;
    int ini;
    int fin;
    int levelShift;
    int pan;
    int64_t duration;
    /* For square and pulse waves with the whole period tabulated: the
     * phase indexes at the high level (the rest are low); else -1. */
    int64_t highCount;
    float K;
    double invA;
    double invRelease;
    synthPRNGCtx *pPrng;
};

enum synthEnvPart { SYNTH_ENV_ATTACK, SYNTH_ENV_FULL, SYNTH_ENV_RELEASE };

template <bool SIXTEEN, bool STEREO, bool SIGNED>
struct synthSampleFormat {
    static constexpr int64_t lo = SIGNED ? (SIXTEEN ? -32768 : -128) : 0;
    static constexpr int64_t hi = SIGNED ? (SIXTEEN ? 32767 : 127) : (SIXTEEN ? 65535 : 255);
    static constexpr int frameBytes = (SIXTEEN ? 2 : 1) * (STEREO ? 2 : 1);

    /* Loud notes and noise saturate instead of wrapping around. */
    static inline void put(unsigned char *p, int64_t v)
    {
        v = v < lo ? lo : (v > hi ? hi : v);
        p[0] = (unsigned char)(v & 0xFF);
        if (SIXTEEN)
            p[1] = (unsigned char)((v >> 8) & 0xFF);
    }

    static inline void store(unsigned char *p, int level, float s, int pan)
    {
        double base = (double)level * (double)s;
        if (!STEREO) {
            put(p, (int64_t)base);
            return;
        }
        put(p, synthNote_truncDiv100(base * (double)(100 - pan)));
        put(p + frameBytes / 2, synthNote_truncDiv100(base * (double)pan));
    }
};

/* Frames i0..i1-1 of one part of the envelope. The volume level only
 * changes when perc = 1024 i / duration steps, so it is worked out once per
 * step rather than per sample. */
template <bool SIXTEEN, bool STEREO, bool SIGNED, synthEnvPart PART, bool NOISE>
static void synthNote_renderSpanOf(const synthNoteShape &n, int64_t i0, int64_t i1)
{
    typedef synthSampleFormat<SIXTEEN, STEREO, SIGNED> F;
    int64_t j = i0 % n.period;
    unsigned char *p = n.pOut + i0 * F::frameBytes;
    const bool flatVolume = n.ini == n.fin;
    int64_t i = i0;
    while (i < i1) {
        int64_t perc = (1024 * i) / n.duration;
        int64_t stepEnd = flatVolume ? i1 : ((perc + 1) * n.duration + 1023) / 1024;
        if (stepEnd > i1)
            stepEnd = i1;
        int level = (int)(uint16_t)(((int64_t)n.ini * (1024 - perc) + (int64_t)n.fin * perc) >> 10);
        const int L = level >> n.levelShift;
        if (PART == SYNTH_ENV_FULL && !NOISE && n.highCount >= 0) {
            /* A pulse at full envelope has just two frames per level. */
            unsigned char high[4], low[4];
            F::store(high, L, 1.0f, n.pan);
            F::store(low, L, SIGNED ? -1.0f : 0.0f, n.pan);
            for (; i < stepEnd; i++, p += F::frameBytes) {
                memcpy(p, j < n.highCount ? high : low, F::frameBytes);
                if (++j == n.period)
                    j = 0;
            }
            continue;
        }
        for (; i < stepEnd; i++, p += F::frameBytes) {
            float w = j < n.waveLen
                          ? n.pWave[j]
                          : synthNote_waveValue(n.wave, (float)j / (float)n.period, SIGNED);
            if (NOISE)
                w = synthNote_noiseMix(n.wave, w, synthPRNG_drawGaussian(n.pPrng));
            float env = 1.0f;
            if (PART == SYNTH_ENV_ATTACK)
                env = (float)((double)(float)i * n.invA);
            else if (PART == SYNTH_ENV_RELEASE)
                env = 1.0f - (float)((double)((float)i - n.K) * n.invRelease);
            F::store(p, L, w * env, n.pan);
            if (++j == n.period)
                j = 0;
        }
    }
}

template <bool SIXTEEN, bool STEREO, bool SIGNED>
static void synthNote_renderSpan(const synthNoteShape &n, int64_t i0, int64_t i1,
                                 synthEnvPart part)
{
    if (i0 >= i1)
        return;
    switch (part) {
    case SYNTH_ENV_ATTACK:
        if (n.noise)
            synthNote_renderSpanOf<SIXTEEN, STEREO, SIGNED, SYNTH_ENV_ATTACK, true>(n, i0, i1);
        else
            synthNote_renderSpanOf<SIXTEEN, STEREO, SIGNED, SYNTH_ENV_ATTACK, false>(n, i0, i1);
        break;
    case SYNTH_ENV_FULL:
        if (n.noise)
            synthNote_renderSpanOf<SIXTEEN, STEREO, SIGNED, SYNTH_ENV_FULL, true>(n, i0, i1);
        else
            synthNote_renderSpanOf<SIXTEEN, STEREO, SIGNED, SYNTH_ENV_FULL, false>(n, i0, i1);
        break;
    case SYNTH_ENV_RELEASE:
        if (n.noise)
            synthNote_renderSpanOf<SIXTEEN, STEREO, SIGNED, SYNTH_ENV_RELEASE, true>(n, i0, i1);
        else
            synthNote_renderSpanOf<SIXTEEN, STEREO, SIGNED, SYNTH_ENV_RELEASE, false>(n, i0, i1);
        break;
    }
}

/* At full level with a constant volume and no noise every period is the
 * same: make one and copy it forward, doubling each time. */
template <bool SIXTEEN, bool STEREO, bool SIGNED>
static void synthNote_renderFlat(const synthNoteShape &n, int64_t i0, int64_t i1)
{
    typedef synthSampleFormat<SIXTEEN, STEREO, SIGNED> F;
    int64_t first = i1 - i0 < n.period ? i1 : i0 + n.period;
    synthNote_renderSpan<SIXTEEN, STEREO, SIGNED>(n, i0, first, SYNTH_ENV_FULL);
    int64_t done = first - i0;
    while (i0 + done < i1) {
        int64_t chunk = done;
        if (i0 + done + chunk > i1)
            chunk = i1 - i0 - done;
        memcpy(n.pOut + (i0 + done) * F::frameBytes, n.pOut + i0 * F::frameBytes,
               (size_t)chunk * F::frameBytes);
        done += chunk;
    }
}

template <bool SIXTEEN, bool STEREO, bool SIGNED>
static void synthNote_renderParts(const synthNoteShape &n, int64_t endAttack, int64_t endFull,
                                  int64_t endSound)
{
    synthNote_renderSpan<SIXTEEN, STEREO, SIGNED>(n, 0, endAttack, SYNTH_ENV_ATTACK);
    if (!n.noise && n.ini == n.fin)
        synthNote_renderFlat<SIXTEEN, STEREO, SIGNED>(n, endAttack, endFull);
    else
        synthNote_renderSpan<SIXTEEN, STEREO, SIGNED>(n, endAttack, endFull, SYNTH_ENV_FULL);
    synthNote_renderSpan<SIXTEEN, STEREO, SIGNED>(n, endFull, endSound, SYNTH_ENV_RELEASE);
}

/* Number of samples i in [0, limit) for which (float)i < x (or <= x). */
static int64_t synthNote_countBelow(float x, int64_t limit, bool orEqual)
{
    int64_t lo = 0, hi = limit;
    while (lo < hi) {
        int64_t mid = lo + (hi - lo) / 2;
        bool inside = orEqual ? (float)mid <= x : (float)mid < x;
        if (inside)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

static synth_err synthNote_checkRender(synthNote *pNote, synthCtx *pCtx, int synthFreq,
                                       int duration)
{
    if ((unsigned)pNote->note >= (unsigned)N_LOOP || pNote->volume < 0 || duration < 0 ||
        synthFreq <= 0)
        return SYNTH_BAD_PARAM_ERR;
    if (pNote->volume >= pCtx->volumes.used)
        return SYNTH_INVALID_INDEX;
    return SYNTH_OK;
}

static int64_t synthNote_period(synthNote *pNote, int synthFreq)
{
    int octave = pNote->octave < 1 ? 1 : (pNote->octave > 8 ? 8 : pNote->octave);
    int freq = __synthNote_frequency[pNote->note] >> (9 - octave);
    return synthFreq / freq;
}

static bool synthNote_isFormat(synthBufMode mode)
{
    switch (mode) {
    case SYNTH_1CHAN_U8BITS: case SYNTH_1CHAN_8BITS: case SYNTH_1CHAN_U16BITS:
    case SYNTH_1CHAN_16BITS: case SYNTH_2CHAN_U8BITS: case SYNTH_2CHAN_8BITS:
    case SYNTH_2CHAN_U16BITS: case SYNTH_2CHAN_16BITS:
        return true;
    default:
        return false;
    }
}

extern "C" ORV_API synth_err synthNote_render(char *pBuf, synthNote *pNote, synthCtx *pCtx,
                                              synthBufMode mode, int synthFreq, int duration)
{
    if (!pBuf || !pNote || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    synth_err rv = synthNote_checkRender(pNote, pCtx, synthFreq, duration);
    if (rv != SYNTH_OK)
        return rv;
    size_t frameBytes = (size_t)synth_bytesPerFrame(mode);
    size_t bytes = (size_t)duration * frameBytes;
    int64_t period = pNote->note == N_REST ? 0 : synthNote_period(pNote, synthFreq);
    if (duration == 0 || period == 0) {
        memset(pBuf, 0, bytes);
        return SYNTH_OK;
    }

    const float A = (float)((int64_t)pNote->attack * duration) / 100.0f;
    const float K = (float)((int64_t)pNote->keyoff * duration) / 100.0f;
    const float R = (float)((int64_t)pNote->release * duration) / 100.0f;
    const int64_t endSound = synthNote_countBelow(R, duration, false);
    /* Noise is drawn once per sounding sample: a note that never sounds
     * needs no generator, and one in a format that stores nothing still
     * takes its draws, so later notes hear the same noise in every format. */
    const bool drawsNoise = synthNote_isNoise(pNote->wave) && endSound > 0;
    if (drawsNoise && pCtx->prngCtx.type != NW_BOXMULLER) {
        memset(pBuf, 0, bytes);
        return SYNTH_FUNCTION_NOT_IMPLEMENTED;
    }
    if (!synthNote_isFormat(mode)) {
        memset(pBuf, 0, bytes);
        for (int64_t i = 0; drawsNoise && i < endSound; i++)
            synthPRNG_drawGaussian(&pCtx->prngCtx);
        return SYNTH_OK;
    }
    const int64_t endAttack = synthNote_countBelow(A, endSound, false);
    int64_t endFull = synthNote_countBelow(K, endSound, true);
    if (endFull < endAttack)
        endFull = endAttack;

    const bool isSigned = (mode & SYNTH_SIGNED) != 0;
    float wave[SYNTH_WAVE_TABLE_LEN];
    int64_t waveLen = period < endSound ? period : endSound;
    if (waveLen > SYNTH_WAVE_TABLE_LEN)
        waveLen = SYNTH_WAVE_TABLE_LEN;
    for (int64_t j = 0; j < waveLen; j++)
        wave[j] = synthNote_waveValue(pNote->wave, (float)j / (float)period, isSigned);

    const synthVolume *pVol = &pCtx->volumes.buf.pVolumes[pNote->volume];
    synthNoteShape n;
    n.pOut = (unsigned char *)pBuf;
    n.pWave = wave;
    n.waveLen = waveLen;
    n.period = period;
    n.wave = pNote->wave;
    n.isSigned = isSigned;
    n.noise = synthNote_isNoise(pNote->wave);
    n.ini = pVol->ini;
    n.fin = pVol->fin;
    n.levelShift = (mode & SYNTH_16BITS) ? 0 : 8;
    n.pan = pNote->pan < 0 ? 0 : (pNote->pan > 100 ? 100 : pNote->pan);
    n.duration = duration;
    n.K = K;
    n.invA = 1.0 / (double)A;
    n.invRelease = 1.0 / (double)(R - K);
    n.pPrng = &pCtx->prngCtx;
    n.highCount = -1;
    if (pNote->wave <= W_PULSE_75 && waveLen == period) {
        n.highCount = 0;
        while (n.highCount < waveLen && wave[n.highCount] == 1.0f)
            n.highCount++;
    }

    switch (mode) {
    case SYNTH_1CHAN_U8BITS: synthNote_renderParts<false, false, false>(n, endAttack, endFull, endSound); break;
    case SYNTH_1CHAN_8BITS: synthNote_renderParts<false, false, true>(n, endAttack, endFull, endSound); break;
    case SYNTH_1CHAN_U16BITS: synthNote_renderParts<true, false, false>(n, endAttack, endFull, endSound); break;
    case SYNTH_1CHAN_16BITS: synthNote_renderParts<true, false, true>(n, endAttack, endFull, endSound); break;
    case SYNTH_2CHAN_U8BITS: synthNote_renderParts<false, true, false>(n, endAttack, endFull, endSound); break;
    case SYNTH_2CHAN_8BITS: synthNote_renderParts<false, true, true>(n, endAttack, endFull, endSound); break;
    case SYNTH_2CHAN_U16BITS: synthNote_renderParts<true, true, false>(n, endAttack, endFull, endSound); break;
    default: synthNote_renderParts<true, true, true>(n, endAttack, endFull, endSound); break;
    }
    memset(pBuf + (size_t)endSound * frameBytes, 0, bytes - (size_t)endSound * frameBytes);
    return SYNTH_OK;
}
