/*
 * synth_audio.cpp - song records.
 *
 * A song is a run of consecutive track records; this module appends song
 * records, reads their settings and maps a track number of a song onto its
 * track record for the length, intro and render operations. Depends on the
 * list append (synth) and the track walk (synth_track).
 */
#include <orvane_internal/synth_internal.h>

extern "C" ORV_API synth_err synthAudio_init(synthAudio **ppAudio, synthCtx *pCtx)
{
    if (!ppAudio || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    int index;
    synth_err rv = synthList_append(&index, &pCtx->songs, sizeof(synthAudio));
    if (rv != SYNTH_OK)
        return rv;
    synthAudio *pAudio = &pCtx->songs.buf.pAudios[index];
    pAudio->bpm = 60;
    pAudio->timeSignature = 64;
    *ppAudio = pAudio;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthAudio_getBpm(int *pBpm, synthAudio *pAudio)
{
    if (!pBpm || !pAudio)
        return SYNTH_BAD_PARAM_ERR;
    *pBpm = pAudio->bpm;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthAudio_getTimeSignature(int *pTime, synthAudio *pAudio)
{
    if (!pTime || !pAudio)
        return SYNTH_BAD_PARAM_ERR;
    *pTime = pAudio->timeSignature;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthAudio_getTrackCount(int *pNum, synthAudio *pAudio)
{
    if (!pNum || !pAudio)
        return SYNTH_BAD_PARAM_ERR;
    *pNum = pAudio->num;
    return SYNTH_OK;
}

/* A track number names the song's own record; anything past the song or
 * past the track list is not a track of it. */
static synth_err synthAudio_getTrack(synthTrack **ppTrack, synthAudio *pAudio, synthCtx *pCtx,
                                     int track)
{
    if (track < 0 || track >= pAudio->num)
        return SYNTH_INVALID_INDEX;
    int64_t index = (int64_t)pAudio->tracksIndex + track;
    if (pAudio->tracksIndex < 0 || index >= pCtx->tracks.used)
        return SYNTH_INVALID_INDEX;
    *ppTrack = &pCtx->tracks.buf.pTracks[index];
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthAudio_getTrackLength(int *pLen, synthAudio *pAudio,
                                                       synthCtx *pCtx, int track)
{
    if (!pLen || !pAudio || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    synthTrack *pTrack;
    synth_err rv = synthAudio_getTrack(&pTrack, pAudio, pCtx, track);
    if (rv != SYNTH_OK)
        return rv;
    synthRenderer_resetPosition(&pCtx->renderCtx);
    return synthTrack_getLength(pLen, pTrack, pCtx);
}

extern "C" ORV_API synth_err synthAudio_getTrackIntroLength(int *pLen, synthAudio *pAudio,
                                                            synthCtx *pCtx, int track)
{
    if (!pLen || !pAudio || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    synthTrack *pTrack;
    synth_err rv = synthAudio_getTrack(&pTrack, pAudio, pCtx, track);
    if (rv != SYNTH_OK)
        return rv;
    synthRenderer_resetPosition(&pCtx->renderCtx);
    return synthTrack_getIntroLength(pLen, pTrack, pCtx);
}

extern "C" ORV_API synth_bool synthAudio_isTrackLoopable(synthAudio *pAudio, synthCtx *pCtx,
                                                         int track)
{
    if (!pAudio || !pCtx)
        return SYNTH_FALSE;
    synthTrack *pTrack;
    if (synthAudio_getTrack(&pTrack, pAudio, pCtx, track) != SYNTH_OK)
        return SYNTH_FALSE;
    return synthTrack_isLoopable(pTrack);
}

extern "C" ORV_API synth_err synthAudio_renderTrack(char *pBuf, synthAudio *pAudio,
                                                    synthCtx *pCtx, int track,
                                                    synthBufMode mode)
{
    if (!pBuf || !pAudio || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    synthTrack *pTrack;
    synth_err rv = synthAudio_getTrack(&pTrack, pAudio, pCtx, track);
    if (rv != SYNTH_OK)
        return rv;
    synthRenderer_resetPosition(&pCtx->renderCtx);
    return synthTrack_render(pBuf, pTrack, pCtx, mode);
}
