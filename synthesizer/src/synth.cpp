/*
 * synth.cpp - the synthesizer context and the public song interface.
 *
 * Creates and frees contexts, grows the four record lists, answers the size
 * queries, and implements the song-level operations: track queries, the
 * loop test, song length and intro, and the mixer that sums every track of
 * a song into one PCM buffer. Depends on the track walk (synth_track), the
 * bar timing (synth_renderer), the lexer (for closing a file source) and
 * the noise generator (for seeding).
 */
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <orvane/synth.h>
#include <orvane_internal/synth_internal.h>

/* ---- lists ---- */

synth_err synthList_append(int *pIndex, synthList *pList, size_t elementSize)
{
    // A max of 0 means the list has no fixed limit. That is how synth_init leaves the four lists,
    // since calloc zeroes them.
    if (pList->max != 0 && pList->used >= pList->max)
        return SYNTH_MEM_ERR;
    if (pList->used >= pList->len) {
        // The extra 1 lets an empty list grow: capacities run 0, 1, 3, 7, 15. The sum is done in
        // 64 bits so that doubling cannot wrap before the INT_MAX test below.
        int64_t newLen = 2 * (int64_t)pList->len + 1;
        // The second test keeps newLen * elementSize within size_t; a wrapped product would
        // allocate a block too small for the memset and the records.
        if (newLen > INT_MAX || (uint64_t)newLen > SIZE_MAX / elementSize)
            return SYNTH_MEM_ERR;
        // The union members are pointers sharing one storage, so pAudios can stand for whichever
        // record type the list holds. Only elementSize tells the types apart, so it must be the
        // size of that list's own record.
        void *pOld = (void *)pList->buf.pAudios;
        // The result goes to pNew first, so a failed realloc leaves the old block in the list
        // intact. A successful one may move the block, which makes record pointers taken earlier
        // stale; hold an index across an append, not a pointer.
        unsigned char *pNew = (unsigned char *)realloc(pOld, (size_t)newLen * elementSize);
        if (!pNew)
            return SYNTH_MEM_ERR;
        /* Records are never removed, so a zeroed tail is what makes every
         * new element start out zero. */
        memset(pNew + (size_t)pList->len * elementSize, 0,
               (size_t)(newLen - pList->len) * elementSize);
        pList->buf.pAudios = (synthAudio *)(void *)pNew;
        pList->len = (int)newLen;
    }
    *pIndex = pList->used;
    pList->used++;
    return SYNTH_OK;
}

// Width and channel count are separate flags, so they multiply; signedness has no influence on the
// size.
int synth_bytesPerFrame(synthBufMode mode)
{
    int bytes = (mode & SYNTH_16BITS) ? 2 : 1;
    return (mode & SYNTH_2CHAN) ? 2 * bytes : bytes;
}

/* ---- context ---- */

extern "C" ORV_API synth_err synth_init(synthCtx **ppCtx, int freq)
{
    if (!ppCtx)
        return SYNTH_BAD_PARAM_ERR;
    // The zeroed block matters: the lists start with null buffers, which realloc treats as a first
    // allocation, and with a capacity and limit of 0.
    synthCtx *pCtx = (synthCtx *)calloc(1, sizeof(synthCtx));
    if (!pCtx)
        return SYNTH_MEM_ERR;
    // Tells synth_free that the context and its list buffers are heap blocks it has to release.
    pCtx->autoAlloced = 1;
    pCtx->frequency = freq;
    // Together with the zeros from calloc this describes a file source whose FILE pointer is null,
    // which is what synthLexer_clear meets if the context is freed before compiling anything.
    pCtx->lexCtx.isFile = SYNTH_TRUE;
    pCtx->lexCtx.lastToken = T_MML;
    pCtx->parserCtx.errorFlag = SYNTH_FALSE;
    // The clock is read in whole seconds, so two contexts created within the same second get the
    // same seed.
    synth_err rv = synthPRNG_init(&pCtx->prngCtx, (unsigned int)time(NULL));
    if (rv != SYNTH_OK) {
        // No list has grown yet, so the context is the only block to release. The caller's pointer
        // is written only on success.
        free(pCtx);
        return rv;
    }
    *ppCtx = pCtx;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synth_free(synthCtx **ppCtx)
{
    if (!ppCtx || !*ppCtx)
        return SYNTH_BAD_PARAM_ERR;
    synthCtx *pCtx = *ppCtx;
    // Must come before the frees, because the lexer state is stored inside the context itself.
    synthLexer_clear(&pCtx->lexCtx);
    if (pCtx->autoAlloced) {
        // The list buffers go before pCtx, which holds the pointers to them. A list that never
        // grew has a null buffer, which free accepts.
        free(pCtx->songs.buf.pAudios);
        free(pCtx->tracks.buf.pTracks);
        free(pCtx->notes.buf.pNotes);
        free(pCtx->volumes.buf.pVolumes);
        free(pCtx);
    }
    *ppCtx = NULL;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synth_initStatic(synthCtx **ppCtx, void *pMem, int freq,
                                              int maxSongs, int maxTracks, int maxNotes,
                                              int maxVolumes)
{
    (void)ppCtx; (void)pMem; (void)freq;
    (void)maxSongs; (void)maxTracks; (void)maxNotes; (void)maxVolumes;
    return SYNTH_FUNCTION_NOT_IMPLEMENTED;
}

// Narrows a 64-bit size to the int of the public interface. A size above INT_MAX is refused and
// *pSize keeps its old value.
static synth_err synth_storeSize(int *pSize, int64_t size)
{
    if (size > INT_MAX)
        return SYNTH_BAD_PARAM_ERR;
    *pSize = (int)size;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synth_getStaticContextSize(int *pSize, int maxSongs, int maxTracks,
                                                        int maxNotes, int maxVolumes)
{
    if (!pSize || maxSongs <= 0 || maxTracks <= 0 || maxNotes <= 0 || maxVolumes <= 0)
        return SYNTH_BAD_PARAM_ERR;
    // Each product is formed in 64 bits, so int counts times these record sizes cannot wrap. The
    // counts were checked to be positive, so none turns into a huge unsigned value when multiplied
    // by sizeof.
    int64_t size = (int64_t)sizeof(synthCtx) + (int64_t)maxSongs * sizeof(synthAudio) +
                   (int64_t)maxTracks * sizeof(synthTrack) +
                   (int64_t)maxNotes * sizeof(synthNote) +
                   (int64_t)maxVolumes * sizeof(synthVolume);
    return synth_storeSize(pSize, size);
}

extern "C" ORV_API synth_err synth_getContextSize(int *pSize, synthCtx *pCtx)
{
    if (!pSize || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    // Counts len, the allocated slots, rather than used: a list holding 5 records has grown to 7
    // slots and is charged for 7.
    int64_t size = (int64_t)sizeof(synthCtx) +
                   (int64_t)pCtx->songs.len * sizeof(synthAudio) +
                   (int64_t)pCtx->tracks.len * sizeof(synthTrack) +
                   (int64_t)pCtx->notes.len * sizeof(synthNote) +
                   (int64_t)pCtx->volumes.len * sizeof(synthVolume);
    return synth_storeSize(pSize, size);
}

/* ---- song lookup ---- */

static synth_err synth_getSong(synthAudio **ppAudio, synthCtx *pCtx, int handle)
{
    if (!pCtx || handle < 0)
        return SYNTH_BAD_PARAM_ERR;
    // Compared with used, not len, since slots past used are allocated and zeroed but hold no
    // song. The pointer handed out stays valid only until the song list grows.
    if (handle >= pCtx->songs.used)
        return SYNTH_INVALID_INDEX;
    *ppAudio = &pCtx->songs.buf.pAudios[handle];
    return SYNTH_OK;
}

/* Looks the song up and sets the bar timing for its tempo. */
static synth_err synth_prepareSong(synthAudio **ppAudio, synthCtx *pCtx, int handle)
{
    synth_err rv = synth_getSong(ppAudio, pCtx, handle);
    if (rv != SYNTH_OK)
        return rv;
    // The context has one renderCtx for all its songs, so it carries the tempo of the song
    // prepared last. Length, intro and render calls must follow the preparation of their own song.
    return synthRenderer_init(&pCtx->renderCtx, *ppAudio, pCtx->frequency);
}

static synth_err synth_checkRenderSize(int frames, synthBufMode mode)
{
    // The byte count must fit an int: at 4 bytes a frame, 536870911 frames pass and 536870912 are
    // refused.
    if ((int64_t)frames * synth_bytesPerFrame(mode) > INT_MAX)
        return SYNTH_BAD_PARAM_ERR;
    return SYNTH_OK;
}

/* ---- track queries ---- */

extern "C" ORV_API synth_err synth_getAudioTrackCount(int *pNum, synthCtx *pCtx, int handle)
{
    if (!pNum || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    synthAudio *pAudio;
    synth_err rv = synth_getSong(&pAudio, pCtx, handle);
    if (rv != SYNTH_OK)
        return rv;
    return synthAudio_getTrackCount(pNum, pAudio);
}

extern "C" ORV_API synth_err synth_getTrackLength(int *pLen, synthCtx *pCtx, int handle,
                                                  int track)
{
    if (!pLen || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    synthAudio *pAudio;
    // The walk needs the bar timing for this song's tempo, so a plain lookup with synth_getSong
    // would not be enough here.
    synth_err rv = synth_prepareSong(&pAudio, pCtx, handle);
    if (rv != SYNTH_OK)
        return rv;
    return synthAudio_getTrackLength(pLen, pAudio, pCtx, track);
}

extern "C" ORV_API synth_err synth_getTrackIntroLength(int *pLen, synthCtx *pCtx, int handle,
                                                       int track)
{
    if (!pLen || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    synthAudio *pAudio;
    synth_err rv = synth_prepareSong(&pAudio, pCtx, handle);
    if (rv != SYNTH_OK)
        return rv;
    return synthAudio_getTrackIntroLength(pLen, pAudio, pCtx, track);
}

extern "C" ORV_API synth_err synth_isTrackLoopable(int *pVal, synthCtx *pCtx, int handle,
                                                   int track)
{
    if (!pVal || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    synthAudio *pAudio;
    // A plain lookup is enough, because the loop test uses no bar timing. A bad song handle is
    // reported as an error, but a bad track number yields 0 with SYNTH_OK.
    synth_err rv = synth_getSong(&pAudio, pCtx, handle);
    if (rv != SYNTH_OK)
        return rv;
    *pVal = (synthAudio_isTrackLoopable(pAudio, pCtx, track) == SYNTH_TRUE) ? 1 : 0;
    return SYNTH_OK;
}

/* The format bits of a caller's mode. A C caller may pass any int in the
 * enumeration, and such a value must never be read as one: its bytes are
 * taken as they are and only the defined bits go on. Bits outside the mask
 * are ignored, since the mode check only asks for one of the mask's bits. */
static synthBufMode synth_formatBits(const synthBufMode *pMode)
{
    static_assert(sizeof(synthBufMode) == sizeof(unsigned int), "a mode is read as an unsigned int");
    unsigned int bits;
    memcpy(&bits, pMode, sizeof bits);
    return (synthBufMode)(bits & SYNTH_VALID_MODE_MASK);
}

extern "C" ORV_API synth_err synth_renderTrack(char *pBuf, synthCtx *pCtx, int handle, int track,
                                               synthBufMode requested)
{
    const synthBufMode mode = synth_formatBits(&requested);
    if (!pBuf || !pCtx || mode == 0)
        return SYNTH_BAD_PARAM_ERR;
    synthAudio *pAudio;
    synth_err rv = synth_prepareSong(&pAudio, pCtx, handle);
    if (rv != SYNTH_OK)
        return rv;
    return synthAudio_renderTrack(pBuf, pAudio, pCtx, track, mode);
}

/* ---- whole songs ---- */

/* Greatest length over all tracks and greatest intro over the loopable
 * ones: the song's end and its loop start. */
struct synthSongSpan {
    int end;
    // Stays 0 when no track loops.
    int intro;
    int loopable;
};

// The two maxima may come from different tracks. With track A of length 50 and intro 10, and track
// B of length 100 and intro 20, end is 100 and intro is 20. A song without tracks measures 0 and
// still succeeds. The bar timing must be set for this song first.
static synth_err synth_measureSong(synthSongSpan *pSpan, synthAudio *pAudio, synthCtx *pCtx)
{
    pSpan->end = 0;
    pSpan->intro = 0;
    pSpan->loopable = 0;
    for (int t = 0; t < pAudio->num; t++) {
        int len;
        synth_err rv = synthAudio_getTrackLength(&len, pAudio, pCtx, t);
        if (rv != SYNTH_OK)
            return rv;
        if (len > pSpan->end)
            pSpan->end = len;
        if (synthAudio_isTrackLoopable(pAudio, pCtx, t) != SYNTH_TRUE)
            continue;
        int intro;
        rv = synthAudio_getTrackIntroLength(&intro, pAudio, pCtx, t);
        if (rv != SYNTH_OK)
            return rv;
        if (intro > pSpan->intro)
            pSpan->intro = intro;
        pSpan->loopable++;
    }
    return SYNTH_OK;
}

/* The song replays from its intro I once it reaches its end N. A loopable
 * track with intro i and body b is at body offset (t - i) mod b at time t,
 * so it is at the same place at I and at N only when b divides N - I. */
static synth_err synth_checkLoopAlignment(synthAudio *pAudio, synthCtx *pCtx,
                                          const synthSongSpan *pSpan)
{
    // With A (intro 10, length 50) and B (intro 20, length 100) the span is 100 - 20 = 80. The
    // bodies of 40 and 80 both divide it, so the song loops. Were A only 40 long, its body of 30
    // would leave a remainder of 20 and give SYNTH_COMPLEX_LOOPPOINT.
    int64_t span = (int64_t)pSpan->end - pSpan->intro;
    for (int t = 0; t < pAudio->num; t++) {
        if (synthAudio_isTrackLoopable(pAudio, pCtx, t) != SYNTH_TRUE)
            continue;
        int len, intro;
        synth_err rv = synthAudio_getTrackLength(&len, pAudio, pCtx, t);
        if (rv == SYNTH_OK)
            rv = synthAudio_getTrackIntroLength(&intro, pAudio, pCtx, t);
        if (rv != SYNTH_OK)
            return rv;
        int64_t body = (int64_t)len - intro;
        // An empty body is skipped, which also keeps the remainder from dividing by zero.
        if (body > 0 && span % body != 0)
            return SYNTH_COMPLEX_LOOPPOINT;
    }
    return SYNTH_OK;
}

// SYNTH_OK means at least one track loops and the loops line up. Callers treat SYNTH_NOT_LOOPABLE
// as a plain answer where a song that simply ends is acceptable. A null context is caught by the
// song lookup.
extern "C" ORV_API synth_err synth_canSongLoop(synthCtx *pCtx, int handle)
{
    synthAudio *pAudio;
    synth_err rv = synth_prepareSong(&pAudio, pCtx, handle);
    if (rv != SYNTH_OK)
        return rv;
    int anyLoopable = 0;
    // Stops at the first loopable track, so a song without loops is answered before its tracks are
    // measured.
    for (int t = 0; t < pAudio->num && !anyLoopable; t++)
        anyLoopable = synthAudio_isTrackLoopable(pAudio, pCtx, t) == SYNTH_TRUE;
    if (!anyLoopable)
        return SYNTH_NOT_LOOPABLE;
    synthSongSpan span;
    rv = synth_measureSong(&span, pAudio, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    return synth_checkLoopAlignment(pAudio, pCtx, &span);
}

extern "C" ORV_API synth_err synth_getSongLength(int *pLen, synthCtx *pCtx, int handle)
{
    if (!pLen)
        return SYNTH_BAD_PARAM_ERR;
    synthAudio *pAudio;
    synth_err rv = synth_prepareSong(&pAudio, pCtx, handle);
    if (rv != SYNTH_OK)
        return rv;
    rv = synth_canSongLoop(pCtx, handle);
    // A song that does not loop still has a length, the end of its longest track. Loops that do
    // not line up are passed on as an error, and *pLen is left unwritten.
    if (rv != SYNTH_OK && rv != SYNTH_NOT_LOOPABLE)
        return rv;
    synthSongSpan span;
    rv = synth_measureSong(&span, pAudio, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    *pLen = span.end;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synth_getSongIntroLength(int *pLen, synthCtx *pCtx, int handle)
{
    if (!pLen)
        return SYNTH_BAD_PARAM_ERR;
    synthAudio *pAudio;
    synth_err rv = synth_prepareSong(&pAudio, pCtx, handle);
    if (rv != SYNTH_OK)
        return rv;
    rv = synth_canSongLoop(pCtx, handle);
    // Stricter than the length query: without a loop there is no intro to report, so
    // SYNTH_NOT_LOOPABLE is returned too.
    if (rv != SYNTH_OK)
        return rv;
    synthSongSpan span;
    rv = synth_measureSong(&span, pAudio, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    *pLen = span.intro;
    return SYNTH_OK;
}

/* ---- mixer ---- */

/* The sum of two samples of a type is at most twice its range, so one
 * halving always brings it back; written without branches, the loop
 * vectorises. */
template <typename T, int LO, int HI>
static int synth_accumulate(unsigned char *pOut, const unsigned char *pIn, size_t samples)
{
    int halved = 0;
    for (size_t i = 0; i < samples; i++) {
        T a, b;
        // Copied through memcpy because the buffers are plain bytes and need not be aligned for
        // 16-bit samples.
        memcpy(&a, pOut + i * sizeof(T), sizeof(T));
        memcpy(&b, pIn + i * sizeof(T), sizeof(T));
        // Added as int so that the sum itself cannot wrap. For unsigned 8-bit samples 200 + 100 =
        // 300 is outside and is stored as 150, while 100 + 50 = 150 is stored unchanged; the
        // extreme 255 + 255 halves to exactly 255.
        int sum = (int)a + (int)b;
        // The bitwise | evaluates both comparisons, which avoids the branch that || could bring
        // in.
        int outside = (sum > HI) | (sum < LO);
        sum = outside ? (sum >> 1) : sum;
        halved |= outside;
        T v = (T)sum;
        memcpy(pOut + i * sizeof(T), &v, sizeof(T));
    }
    return halved;
}

synth_bool synth_accumulateSongTrack(char *pBuf, char *pTmp, synthBufMode mode, int len)
{
    unsigned char *pOut = (unsigned char *)pBuf;
    const unsigned char *pIn = (const unsigned char *)pTmp;
    // Stereo frames hold two samples, and both channels get the same arithmetic, so the loop can
    // treat the buffer as one flat run.
    size_t samples = (size_t)len * ((mode & SYNTH_2CHAN) ? 2 : 1);
    int halved = 0;
    /* Samples are little-endian, as is every host this builds for. */
    switch (mode) {
    case SYNTH_1CHAN_U8BITS:
    case SYNTH_2CHAN_U8BITS:
        halved = synth_accumulate<uint8_t, 0, 255>(pOut, pIn, samples);
        break;
    case SYNTH_1CHAN_8BITS:
    case SYNTH_2CHAN_8BITS:
        halved = synth_accumulate<int8_t, -128, 127>(pOut, pIn, samples);
        break;
    case SYNTH_1CHAN_U16BITS:
    case SYNTH_2CHAN_U16BITS:
        halved = synth_accumulate<uint16_t, 0, 65535>(pOut, pIn, samples);
        break;
    case SYNTH_1CHAN_16BITS:
    case SYNTH_2CHAN_16BITS:
        halved = synth_accumulate<int16_t, -32768, 32767>(pOut, pIn, samples);
        break;
    // A flag combination other than the eight above mixes nothing and reports no halving.
    default:
        break;
    }
    return halved ? SYNTH_TRUE : SYNTH_FALSE;
}

/* Makes room for the next track once a sum overflowed: every sample of the
 * mix so far loses one bit. */
template <typename T>
static void synth_halveSamples(unsigned char *p, size_t samples)
{
    for (size_t i = 0; i < samples; i++) {
        T v;
        memcpy(&v, p + i * sizeof(T), sizeof(T));
        // Shifting a negative sample rounds down, so -3 becomes -2 and -1 stays -1.
        v = (T)(v >> 1);
        memcpy(p + i * sizeof(T), &v, sizeof(T));
    }
}

static void synth_halveBuffer(char *pBuf, synthBufMode mode, int frames)
{
    unsigned char *p = (unsigned char *)pBuf;
    size_t samples = (size_t)frames * ((mode & SYNTH_2CHAN) ? 2 : 1);
    bool isSigned = (mode & SYNTH_SIGNED) != 0;
    // The sample type decides the result of the shift: the byte 0xFF is -1 as signed and stays -1,
    // but is 255 as unsigned and becomes 127.
    if (mode & SYNTH_16BITS) {
        if (isSigned)
            synth_halveSamples<int16_t>(p, samples);
        else
            synth_halveSamples<uint16_t>(p, samples);
    } else {
        if (isSigned)
            synth_halveSamples<int8_t>(p, samples);
        else
            synth_halveSamples<uint8_t>(p, samples);
    }
}

/* Mixes one rendered track (in pTmp) into the song: once from the start,
 * then its loop body over and over up to the song's end. */
static synth_err synth_mixTrack(int *pHalved, char *pBuf, char *pTmp, synthAudio *pAudio,
                                synthCtx *pCtx, int track, synthBufMode mode, int songLen)
{
    int len;
    synth_err rv = synthAudio_getTrackLength(&len, pAudio, pCtx, track);
    if (rv != SYNTH_OK)
        return rv;
    size_t frameBytes = (size_t)synth_bytesPerFrame(mode);
    // This first pass fits the song buffer, because songLen is the greatest track length. pTmp
    // must hold the track rendered in this same mode.
    int halved = synth_accumulateSongTrack(pBuf, pTmp, mode, len) == SYNTH_TRUE;
    if (synthAudio_isTrackLoopable(pAudio, pCtx, track) == SYNTH_TRUE) {
        int intro;
        rv = synthAudio_getTrackIntroLength(&intro, pAudio, pCtx, track);
        if (rv != SYNTH_OK)
            return rv;
        // For a track of length 50 and intro 10 in a song of 100 frames the body is 40. It is
        // mixed in at frame 50 in full and at frame 90 cut to the 10 frames left. An empty body
        // skips the loop, which would otherwise never advance.
        int64_t body = (int64_t)len - intro;
        for (int64_t pos = len; body > 0 && pos < songLen; pos += body) {
            int chunk = (int)((songLen - pos < body) ? songLen - pos : body);
            // Each repeat reads from the intro's end in pTmp, so the track is rendered once
            // however often its body recurs.
            halved |= synth_accumulateSongTrack(pBuf + (size_t)pos * frameBytes,
                                                pTmp + (size_t)intro * frameBytes, mode,
                                                chunk) == SYNTH_TRUE;
        }
    }
    *pHalved = halved;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synth_renderSong(char *pBuf, synthCtx *pCtx, int handle,
                                              synthBufMode requested, char *pTmp)
{
    const synthBufMode mode = synth_formatBits(&requested);
    if (!pBuf || !pCtx || handle < 0 || mode == 0 || !pTmp)
        return SYNTH_BAD_PARAM_ERR;
    synthAudio *pAudio;
    synth_err rv = synth_prepareSong(&pAudio, pCtx, handle);
    if (rv != SYNTH_OK)
        return rv;
    rv = synth_canSongLoop(pCtx, handle);
    if (rv != SYNTH_OK && rv != SYNTH_NOT_LOOPABLE)
        return rv;
    int songLen;
    rv = synth_getSongLength(&songLen, pCtx, handle);
    if (rv == SYNTH_OK)
        rv = synth_checkRenderSize(songLen, mode);
    if (rv != SYNTH_OK)
        return rv;
    /* The song queries above leave the timing set, but a track walk needs
     * the song (not a neighbour) to be current. */
    pAudio = &pCtx->songs.buf.pAudios[handle];
    memset(pBuf, 0, (size_t)songLen * synth_bytesPerFrame(mode));
    for (int t = 0; t < pAudio->num; t++) {
        rv = synthAudio_renderTrack(pTmp, pAudio, pCtx, t, mode);
        if (rv != SYNTH_OK)
            return rv;
        int halved = 0;
        rv = synth_mixTrack(&halved, pBuf, pTmp, pAudio, pCtx, t, mode, songLen);
        if (rv != SYNTH_OK)
            return rv;
        if (halved)
            synth_halveBuffer(pBuf, mode, songLen);
    }
    return SYNTH_OK;
}
