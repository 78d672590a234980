/*
 * synth_renderer.cpp - bar timing.
 *
 * Turns note lengths (1/64 whole-note units) into frames so that every whole
 * bar of a song has exactly the same number of frames: each note gets its
 * shifted share of the bar, and the note that completes a bar takes what is
 * left, absorbing the rounding. Walks run from a stretch's end to its start,
 * so the trailing partial bar is met first and gets plain shares. Depends on
 * the note getters (synth_note).
 */
#include <limits.h>
#include <stdint.h>

#include <orvane_internal/synth_internal.h>

extern "C" ORV_API synth_err synthRenderer_resetPosition(synthRendererCtx *pCtx)
{
    if (!pCtx)
        return SYNTH_BAD_PARAM_ERR;
    pCtx->curCompassLength = 0;
    pCtx->curCompassPosition = 0;
    pCtx->tailUnits = 0;
    return SYNTH_OK;
}

synth_err synthRenderer_startWalk(synthRendererCtx *pCtx, int tailUnits)
{
    synth_err rv = synthRenderer_resetPosition(pCtx);
    if (rv != SYNTH_OK)
        return rv;
    pCtx->tailUnits = tailUnits > 0 ? tailUnits : 0;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthRenderer_init(synthRendererCtx *pCtx, synthAudio *pAudio,
                                                int frequency)
{
    if (!pCtx || !pAudio)
        return SYNTH_BAD_PARAM_ERR;
    /* A tempo of 0 would divide by zero; a rate of 0 would make every note
     * silent and empty. */
    if (pAudio->bpm <= 0 || frequency <= 0 || pAudio->timeSignature <= 0)
        return SYNTH_BAD_PARAM_ERR;
    int64_t samples = (int64_t)frequency * 240 / pAudio->bpm;
    if (samples > INT_MAX)
        return SYNTH_BAD_PARAM_ERR;
    pCtx->samplesPerCompass = (int)samples;
    pCtx->timeSignature = pAudio->timeSignature;
    return synthRenderer_resetPosition(pCtx);
}

/* Each set bit b of the unit count is a note value worth the bar shifted
 * right by 6 - b; halving whole numbers is what makes the remainder. */
static int synthRenderer_shiftedLength(int samplesPerCompass, int units)
{
    int len = 0;
    for (int bit = 6; bit >= 0; bit--) {
        if (units & (1 << bit))
            len += samplesPerCompass >> (6 - bit);
    }
    return len;
}

extern "C" ORV_API synth_err synthRenderer_getNoteLengthAndUpdate(int *pLen,
                                                                  synthRendererCtx *pCtx,
                                                                  synthNote *pNote)
{
    if (!pLen || !pCtx || !pNote)
        return SYNTH_BAD_PARAM_ERR;
    int units;
    synth_err rv = synthNote_getDuration(&units, pNote);
    if (rv != SYNTH_OK)
        return rv;
    if (pCtx->tailUnits > 0) {
        if (units > pCtx->tailUnits)
            return SYNTH_COMPASS_OVERFLOW;
        pCtx->tailUnits -= units;
        *pLen = synthRenderer_shiftedLength(pCtx->samplesPerCompass, units);
        return SYNTH_OK;
    }
    int64_t position = (int64_t)pCtx->curCompassPosition + units;
    if (position > pCtx->timeSignature) {
        pCtx->curCompassPosition = (int)position;
        return SYNTH_COMPASS_OVERFLOW;
    }
    if (position == pCtx->timeSignature) {
        *pLen = pCtx->samplesPerCompass - pCtx->curCompassLength;
        pCtx->curCompassLength = 0;
        pCtx->curCompassPosition = 0;
        return SYNTH_OK;
    }
    int len = synthRenderer_shiftedLength(pCtx->samplesPerCompass, units);
    pCtx->curCompassPosition = (int)position;
    pCtx->curCompassLength += len;
    *pLen = len;
    return SYNTH_OK;
}
