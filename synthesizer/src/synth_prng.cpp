/*
 * synth_prng.cpp - the noise generator.
 *
 * A 32-bit linear congruential generator (multiplier 1664525, increment
 * 1013904223) feeds Box-Muller pairs of gaussian values; the second value of
 * each pair is cached for the next draw. Results are scaled by 1/6.7 so that
 * noise stays mostly within one unit. No dependencies beyond libm.
 */
#include <float.h>
#include <math.h>
#include <time.h>

#include <orvane_internal/synth_internal.h>

synth_err synthPRNG_iterate(synthPRNGCtx *pCtx)
{
    if (!pCtx)
        return SYNTH_BAD_PARAM_ERR;
    pCtx->seed = pCtx->a * pCtx->seed + pCtx->c;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthPRNG_init(synthPRNGCtx *pCtx, unsigned int seed)
{
    if (!pCtx)
        return SYNTH_BAD_PARAM_ERR;
    pCtx->a = 1664525u;
    pCtx->c = 1013904223u;
    pCtx->seed = seed;
    pCtx->type = NW_BOXMULLER;
    pCtx->noiseParams.boxMuller.z0 = 0.0;
    pCtx->noiseParams.boxMuller.z1 = 0.0;
    pCtx->noiseParams.boxMuller.didGenerate = 0;
    synthPRNG_iterate(pCtx);
    pCtx->isInit = 1;
    return SYNTH_OK;
}

static inline unsigned int synthPRNG_next(synthPRNGCtx *pCtx)
{
    if (!pCtx->isInit)
        synthPRNG_init(pCtx, (unsigned int)time(NULL));
    unsigned int value = pCtx->seed;
    pCtx->seed = pCtx->a * pCtx->seed + pCtx->c;
    return value;
}

extern "C" ORV_API synth_err synthPRNG_getUint(unsigned int *pVal, synthPRNGCtx *pCtx)
{
    if (!pVal || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    *pVal = synthPRNG_next(pCtx);
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthPRNG_getDouble(double *pVal, synthPRNGCtx *pCtx)
{
    if (!pVal || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    *pVal = synthPRNG_next(pCtx) / 4294967295.0;
    return SYNTH_OK;
}

double synthPRNG_drawGaussian(synthPRNGCtx *pCtx)
{
    struct stBoxMullerParams *pBM = &pCtx->noiseParams.boxMuller;
    if (pBM->didGenerate) {
        pBM->didGenerate = 0;
        return pBM->z1 / 6.7;
    }
    double u1, u2;
    /* log(0) is not a number; redraw until u1 is a normal positive value. */
    do {
        u1 = synthPRNG_next(pCtx) / 4294967295.0;
        u2 = synthPRNG_next(pCtx) / 4294967295.0;
    } while (u1 <= DBL_MIN);
    double r = sqrt(-2.0 * log(u1));
    pBM->z0 = r * cos(6.2831853071794 * u2);
    pBM->z1 = r * sin(6.2831853071794 * u2);
    pBM->didGenerate = 1;
    return pBM->z0 / 6.7;
}

extern "C" ORV_API synth_err synthPRNG_getGaussianNoise(double *pVal, synthPRNGCtx *pCtx)
{
    if (!pVal || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    if (pCtx->type != NW_BOXMULLER)
        return SYNTH_FUNCTION_NOT_IMPLEMENTED;
    *pVal = synthPRNG_drawGaussian(pCtx);
    return SYNTH_OK;
}
