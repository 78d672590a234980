/*
 * synth_track.cpp - track length, intro and rendering.
 *
 * A track is walked from its last note to its first. Bars are counted from
 * the track's start, so a walk first meets the trailing partial bar (if the
 * track does not end on a bar line) and then whole bars whose rounding
 * remainder goes to their first note in time. Loop bodies are measured once
 * and multiplied; when rendering, a body is synthesised once and its repeats
 * are byte copies. Depends on the bar timing (synth_renderer) and the note
 * renderer (synth_note).
 */
#include <limits.h>
#include <string.h>

#include <orvane_internal/synth_internal.h>

extern "C" ORV_API synth_err synthTrack_init(synthTrack **ppTrack, synthCtx *pCtx)
{
    if (!ppTrack || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    int index;
    synth_err rv = synthList_append(&index, &pCtx->tracks, sizeof(synthTrack));
    if (rv != SYNTH_OK)
        return rv;
    synthTrack *pTrack = &pCtx->tracks.buf.pTracks[index];
    pTrack->loopPoint = -1;
    pTrack->notesIndex = pCtx->notes.used;
    *ppTrack = pTrack;
    return SYNTH_OK;
}

extern "C" ORV_API synth_bool synthTrack_isLoopable(synthTrack *pTrack)
{
    if (!pTrack)
        return SYNTH_FALSE;
    return pTrack->loopPoint != -1 ? SYNTH_TRUE : SYNTH_FALSE;
}

/* A track's notes must lie inside the note list before any walk indexes
 * them. */
static synth_err synthTrack_checkNotes(synthTrack *pTrack, synthCtx *pCtx)
{
    if (pTrack->notesIndex < 0 || pTrack->num < 0 ||
        (int64_t)pTrack->notesIndex + pTrack->num > pCtx->notes.used)
        return SYNTH_BAD_PARAM_ERR;
    if (pTrack->loopPoint < -1 || pTrack->loopPoint > pTrack->num)
        return SYNTH_BAD_PARAM_ERR;
    return SYNTH_OK;
}

static inline synthNote *synthTrack_noteAt(synthTrack *pTrack, synthCtx *pCtx, int pos)
{
    return &pCtx->notes.buf.pNotes[pTrack->notesIndex + pos];
}

/* Units of the stretch's last, unfinished bar. Loop bodies span whole bars,
 * so counting each body once gives the same bar position as playing it. */
static int synthTrack_tailUnits(synthTrack *pTrack, synthCtx *pCtx, int first, int last)
{
    int timeSignature = pCtx->renderCtx.timeSignature;
    if (timeSignature <= 0)
        return 0;
    int64_t units = 0;
    for (int pos = last; pos <= first; pos++) {
        synthNote *pNote = synthTrack_noteAt(pTrack, pCtx, pos);
        if (synthNote_isLoop(pNote) != SYNTH_TRUE)
            units += pNote->duration;
    }
    return (int)(units % timeSignature);
}

/* A loop marker at pos repeats positions pos - 1 down to its jump position,
 * which must stay inside the stretch being walked. */
static synth_err synthTrack_checkMarker(synthNote *pNote, int pos, int last, int depth)
{
    if (depth >= SYNTH_MAX_LOOP_DEPTH)
        return SYNTH_MEM_ERR;
    if (pNote->jumpPosition < last || pNote->jumpPosition > pos || pNote->len < 0)
        return SYNTH_BAD_PARAM_ERR;
    return SYNTH_OK;
}

synth_err synthTrack_countSample(int64_t *pLen, synthTrack *pTrack, synthCtx *pCtx, int first,
                                 int last, int depth)
{
    int64_t total = 0;
    int pos = first;
    while (pos >= last) {
        synthNote *pNote = synthTrack_noteAt(pTrack, pCtx, pos);
        synth_err rv;
        if (synthNote_isLoop(pNote) == SYNTH_TRUE) {
            rv = synthTrack_checkMarker(pNote, pos, last, depth);
            int64_t loopLen = 0;
            if (rv == SYNTH_OK)
                rv = synthTrack_getLoopLength(&loopLen, pTrack, pCtx, pos, depth + 1);
            if (rv != SYNTH_OK)
                return rv;
            total += loopLen;
            pos = pNote->jumpPosition - 1;
        } else {
            int len;
            rv = synthRenderer_getNoteLengthAndUpdate(&len, &pCtx->renderCtx, pNote);
            if (rv != SYNTH_OK)
                return rv;
            total += len;
            pos--;
        }
        if (total > INT_MAX)
            return SYNTH_BAD_PARAM_ERR;
    }
    *pLen = total;
    return SYNTH_OK;
}

synth_err synthTrack_getLoopLength(int64_t *pLen, synthTrack *pTrack, synthCtx *pCtx, int pos,
                                   int depth)
{
    synthNote *pMarker = synthTrack_noteAt(pTrack, pCtx, pos);
    int64_t body;
    synth_err rv = synthTrack_countSample(&body, pTrack, pCtx, pos - 1, pMarker->jumpPosition,
                                          depth);
    if (rv != SYNTH_OK)
        return rv;
    /* body and the count are both below 2^31, so the product fits. */
    *pLen = body * pMarker->len;
    return SYNTH_OK;
}

static synth_err synthTrack_measure(int *pLen, synthTrack *pTrack, synthCtx *pCtx, int first)
{
    synthRenderer_startWalk(&pCtx->renderCtx, synthTrack_tailUnits(pTrack, pCtx, first, 0));
    int64_t len;
    synth_err rv = synthTrack_countSample(&len, pTrack, pCtx, first, 0, 0);
    if (rv != SYNTH_OK)
        return rv;
    *pLen = (int)len;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthTrack_getLength(int *pLen, synthTrack *pTrack, synthCtx *pCtx)
{
    if (!pLen || !pTrack || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    if (pTrack->cachedLength == 0) {
        synth_err rv = synthTrack_checkNotes(pTrack, pCtx);
        if (rv == SYNTH_OK)
            rv = synthTrack_measure(&pTrack->cachedLength, pTrack, pCtx, pTrack->num - 1);
        if (rv != SYNTH_OK)
            return rv;
    }
    *pLen = pTrack->cachedLength;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthTrack_getIntroLength(int *pLen, synthTrack *pTrack,
                                                       synthCtx *pCtx)
{
    if (!pLen || !pTrack || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    if (pTrack->loopPoint == -1) {
        *pLen = 0;
        return SYNTH_OK;
    }
    if (pTrack->cachedLoopPoint == 0) {
        synth_err rv = synthTrack_checkNotes(pTrack, pCtx);
        if (rv == SYNTH_OK)
            rv = synthTrack_measure(&pTrack->cachedLoopPoint, pTrack, pCtx,
                                    pTrack->loopPoint - 1);
        if (rv != SYNTH_OK)
            return rv;
    }
    *pLen = pTrack->cachedLoopPoint;
    return SYNTH_OK;
}

/* Walk state of a render: the buffer and the byte offset just past the
 * next thing to write, which moves towards the start. */
struct synthTrackWriter {
    char *pBuf;
    size_t pos;
    size_t frameBytes;
    synthBufMode mode;
};

static synth_err synthTrack_renderSequence(synthTrackWriter *pOut, synthTrack *pTrack,
                                           synthCtx *pCtx, int first, int last, int depth);

static synth_err synthTrack_renderNote(synthTrackWriter *pOut, synthNote *pNote, synthCtx *pCtx)
{
    int len;
    synth_err rv = synthRenderer_getNoteLengthAndUpdate(&len, &pCtx->renderCtx, pNote);
    if (rv != SYNTH_OK)
        return rv;
    size_t bytes = (size_t)len * pOut->frameBytes;
    /* Only a length cached under other timing can disagree with this walk. */
    if (bytes > pOut->pos)
        return SYNTH_BAD_PARAM_ERR;
    pOut->pos -= bytes;
    return synthNote_render(pOut->pBuf + pOut->pos, pNote, pCtx, pOut->mode, pCtx->frequency,
                            len);
}

static synth_err synthTrack_renderLoop(synthTrackWriter *pOut, synthTrack *pTrack,
                                       synthCtx *pCtx, int pos, int depth)
{
    synthNote *pMarker = synthTrack_noteAt(pTrack, pCtx, pos);
    if (pMarker->len == 0) {
        /* Plays zero times: the body still moves the bar position, but
         * nothing of it reaches the buffer. */
        int64_t unused;
        return synthTrack_countSample(&unused, pTrack, pCtx, pos - 1, pMarker->jumpPosition,
                                      depth);
    }
    size_t end = pOut->pos;
    synth_err rv = synthTrack_renderSequence(pOut, pTrack, pCtx, pos - 1,
                                             pMarker->jumpPosition, depth);
    if (rv != SYNTH_OK)
        return rv;
    size_t body = end - pOut->pos;
    if (body == 0)
        return SYNTH_OK;
    for (int r = 1; r < pMarker->len; r++) {
        if (body > pOut->pos)
            return SYNTH_BAD_PARAM_ERR;
        memcpy(pOut->pBuf + pOut->pos - body, pOut->pBuf + pOut->pos, body);
        pOut->pos -= body;
    }
    return SYNTH_OK;
}

static synth_err synthTrack_renderSequence(synthTrackWriter *pOut, synthTrack *pTrack,
                                           synthCtx *pCtx, int first, int last, int depth)
{
    int pos = first;
    while (pos >= last) {
        synthNote *pNote = synthTrack_noteAt(pTrack, pCtx, pos);
        synth_err rv;
        if (synthNote_isLoop(pNote) == SYNTH_TRUE) {
            rv = synthTrack_checkMarker(pNote, pos, last, depth);
            if (rv == SYNTH_OK)
                rv = synthTrack_renderLoop(pOut, pTrack, pCtx, pos, depth + 1);
            pos = pNote->jumpPosition - 1;
        } else {
            rv = synthTrack_renderNote(pOut, pNote, pCtx);
            pos--;
        }
        if (rv != SYNTH_OK)
            return rv;
    }
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthTrack_render(char *pBuf, synthTrack *pTrack, synthCtx *pCtx,
                                               synthBufMode mode)
{
    if (!pBuf || !pTrack || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    int len;
    synth_err rv = synthTrack_getLength(&len, pTrack, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    int64_t bytes = (int64_t)len * synth_bytesPerFrame(mode);
    if (bytes > INT_MAX)
        return SYNTH_BAD_PARAM_ERR;
    synthTrackWriter out = {pBuf, (size_t)bytes, (size_t)synth_bytesPerFrame(mode), mode};
    synthRenderer_startWalk(&pCtx->renderCtx,
                            synthTrack_tailUnits(pTrack, pCtx, pTrack->num - 1, 0));
    rv = synthTrack_renderSequence(&out, pTrack, pCtx, pTrack->num - 1, 0, 0);
    if (rv != SYNTH_OK)
        return rv;
    /* Defensive: a walk that wrote less than the length leaves no stale
     * bytes in front. */
    if (out.pos > 0)
        memset(pBuf, 0, out.pos);
    return SYNTH_OK;
}
