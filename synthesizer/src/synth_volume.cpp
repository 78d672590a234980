/*
 * synth_volume.cpp - volume envelopes.
 *
 * An envelope moves linearly from a start level to an end level over one
 * note; levels are 8.8 fixed point (volume 0..128 shifted left by 8).
 * Envelopes are shared: asking for existing levels returns the existing
 * entry. Depends on the list append (synth).
 */
#include <stdint.h>

#include <orvane_internal/synth_internal.h>

static int synthVolume_clampLevel(int volume)
{
    if (volume < 0)
        volume = 0;
    else if (volume > 128)
        volume = 128;
    return volume << 8;
}

synth_err synthVolume_init(int *pIndex, synthCtx *pCtx, int ini, int fin)
{
    if (!pIndex || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    int index;
    synth_err rv = synthList_append(&index, &pCtx->volumes, sizeof(synthVolume));
    if (rv != SYNTH_OK)
        return rv;
    pCtx->volumes.buf.pVolumes[index].ini = ini;
    pCtx->volumes.buf.pVolumes[index].fin = fin;
    *pIndex = index;
    return SYNTH_OK;
}

static synth_err synthVolume_find(int *pVol, synthCtx *pCtx, int ini, int fin)
{
    for (int i = 0; i < pCtx->volumes.used; i++) {
        const synthVolume *pEntry = &pCtx->volumes.buf.pVolumes[i];
        if (pEntry->ini == ini && pEntry->fin == fin) {
            *pVol = i;
            return SYNTH_OK;
        }
    }
    return synthVolume_init(pVol, pCtx, ini, fin);
}

extern "C" ORV_API synth_err synthVolume_getConst(int *pVol, synthCtx *pCtx, int amp)
{
    if (!pVol || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    int level = synthVolume_clampLevel(amp);
    return synthVolume_find(pVol, pCtx, level, level);
}

extern "C" ORV_API synth_err synthVolume_getLinear(int *pVol, synthCtx *pCtx, int ini, int fin)
{
    if (!pVol || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    return synthVolume_find(pVol, pCtx, synthVolume_clampLevel(ini), synthVolume_clampLevel(fin));
}

extern "C" ORV_API synth_err synthVolume_getAmplitude(int *pAmp, synthVolume *pVol, int perc)
{
    if (!pAmp || !pVol)
        return SYNTH_BAD_PARAM_ERR;
    int64_t level = ((int64_t)pVol->ini * (1024 - perc) + (int64_t)pVol->fin * perc) >> 10;
    *pAmp = (int)(uint16_t)level;
    return SYNTH_OK;
}
