/*
 * synth_parser.cpp - the MML parser, the compile entry points and the
 * compiler error text.
 *
 * A recursive-descent parser over the lexer's tokens: a song is "MML", an
 * optional tempo and tracks separated by ";"; a track is a sequence of
 * notes, loops and settings with an optional loop point "$". Notes may not
 * cross bar lines, and loops and the loop point sit on them. The first
 * failure is recorded with the tokens involved so that the error text can
 * report it with the lexer's position. Depends on the lexer and on the
 * song, track, note and volume records.
 */
#include <limits.h>
#include <stdint.h>
#include <stdio.h>

#include <orvane_internal/synth_internal.h>

/* ---- error recording ---- */

static synth_err synthParser_fail(synthParserCtx *pParser, synth_err rv)
{
    // Hands the code back so that a caller can record and return in one statement. A later call
    // would overwrite the record, so callers return at once and the callers above them pass the
    // code on without recording a new one; this keeps the first failure.
    pParser->errorCode = rv;
    pParser->errorFlag = SYNTH_TRUE;
    return rv;
}

// Captures both sides of the mismatch now, because lastToken belongs to the lexer and is no longer
// the offending token once another is read. expected and gotten carry meaning only together with
// SYNTH_UNEXPECTED_TOKEN.
static synth_err synthParser_unexpected(synthParserCtx *pParser, synthCtx *pCtx,
                                        synth_token expected)
{
    pParser->expected = expected;
    pParser->gotten = pCtx->lexCtx.lastToken;
    return synthParser_fail(pParser, SYNTH_UNEXPECTED_TOKEN);
}

static inline synth_token synthParser_current(synthCtx *pCtx)
{
    return pCtx->lexCtx.lastToken;
}

static inline int synthParser_value(synthCtx *pCtx)
{
    return pCtx->lexCtx.ivalue;
}

// The parser works with one token of lookahead, held in the lexer context. Each grammar function
// is entered with its own first token current and returns, on success, with the first token after
// its construct current. Reading a token can replace ivalue as well as lastToken, so a value still
// needed has to be copied before this call.
static synth_err synthParser_next(synthParserCtx *pParser, synthCtx *pCtx)
{
    synth_err rv = synthLexer_getToken(&pCtx->lexCtx);
    if (rv != SYNTH_OK)
        return synthParser_fail(pParser, rv);
    return SYNTH_OK;
}

/* Reads the next token and requires it to be of one kind. */
static synth_err synthParser_expectNext(synthParserCtx *pParser, synthCtx *pCtx,
                                        synth_token expected)
{
    synth_err rv = synthParser_next(pParser, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    if (synthParser_current(pCtx) != expected)
        return synthParser_unexpected(pParser, pCtx, expected);
    return SYNTH_OK;
}

/* ---- settings ---- */

static synth_err synthParser_setDefault(synthParserCtx *pParser, synthCtx *pCtx)
{
    // These assignments run for the parser as a whole and again for each track, so no octave,
    // length, wave or bar position carries over a track separator. The error fields and loopDepth
    // are left alone. A failure of the volume call is returned unrecorded, and the caller decides
    // whether to record it.
    pParser->octave = 4;
    pParser->duration = 4;
    pParser->attack = 0;
    pParser->keyoff = 75;
    pParser->release = 0;
    pParser->pan = 50;
    pParser->wave = W_SQUARE;
    pParser->timeSignature = 64;
    pParser->curCompassLength = 0;
    return synthVolume_getConst(&pParser->volume, pCtx, 64);
}

// Decides both whether a sequence may start and when it stops. The loop end, the loop point, the
// track separator and the end of input are absent on purpose: meeting one of them makes
// synthParser_sequence return, and its caller then checks which it was. A new kind of setting must
// be listed here as well as handled in synthParser_mod.
static bool synthParser_isSequence(synth_token token)
{
    switch (token) {
    case T_SET_DURATION: case T_SET_OCTAVE: case T_SET_REL_OCTAVE: case T_SET_VOLUME:
    case T_SET_ATTACK: case T_SET_KEYOFF: case T_SET_RELEASE: case T_SET_PAN:
    case T_SET_LOOP_START: case T_SET_WAVE: case T_OPEN_BRACKET: case T_CLOSE_BRACKET:
    case T_NOTE:
        return true;
    default:
        return false;
    }
}

static int synthParser_addOctave(int octave, int delta)
{
    // The sum is formed in 64 bits because signed int overflow is undefined. The result saturates:
    // INT_MAX plus 1 stays INT_MAX instead of wrapping to a negative octave.
    int64_t sum = (int64_t)octave + delta;
    return sum > INT_MAX ? INT_MAX : (sum < INT_MIN ? INT_MIN : (int)sum);
}

// Accepts either a single number for a constant volume or a bracketed pair for a linear one, such
// as [20,80] with ini 20 and fin 80. The result stays in pParser->volume and is given to each
// following note until the next volume setting or the next track.
static synth_err synthParser_volume(synthParserCtx *pParser, synthCtx *pCtx)
{
    synth_err rv = synthParser_next(pParser, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    if (synthParser_current(pCtx) == T_OPEN_BRACKET) {
        rv = synthParser_expectNext(pParser, pCtx, T_NUMBER);
        if (rv != SYNTH_OK)
            return rv;
        // Copied here because reading the comma and the second number moves the lexer on from this
        // value.
        int ini = synthParser_value(pCtx);
        rv = synthParser_expectNext(pParser, pCtx, T_COMMA);
        if (rv == SYNTH_OK)
            rv = synthParser_expectNext(pParser, pCtx, T_NUMBER);
        if (rv != SYNTH_OK)
            return rv;
        int fin = synthParser_value(pCtx);
        rv = synthParser_expectNext(pParser, pCtx, T_CLOSE_BRACKET);
        if (rv != SYNTH_OK)
            return rv;
        rv = synthVolume_getLinear(&pParser->volume, pCtx, ini, fin);
    } else if (synthParser_current(pCtx) == T_NUMBER) {
        rv = synthVolume_getConst(&pParser->volume, pCtx, synthParser_value(pCtx));
    } else {
        // A bracket would have been accepted too, but the error record has room for one expected
        // token, so the number is the one named.
        return synthParser_unexpected(pParser, pCtx, T_NUMBER);
    }
    if (rv != SYNTH_OK)
        return synthParser_fail(pParser, rv);
    return synthParser_next(pParser, pCtx);
}

// Changes parser state only and creates no note, so a setting affects the notes parsed after it
// and never those already written. The plain numeric settings pick a target in the switch and
// share the code after it; the other cases return on their own.
static synth_err synthParser_mod(synthParserCtx *pParser, synthCtx *pCtx)
{
    synth_token token = synthParser_current(pCtx);
    int *pSetting = NULL;
    switch (token) {
    case T_SET_DURATION: pSetting = &pParser->duration; break;
    case T_SET_OCTAVE: pSetting = &pParser->octave; break;
    case T_SET_ATTACK: pSetting = &pParser->attack; break;
    case T_SET_KEYOFF: pSetting = &pParser->keyoff; break;
    case T_SET_RELEASE: pSetting = &pParser->release; break;
    case T_SET_PAN: pSetting = &pParser->pan; break;
    case T_SET_REL_OCTAVE:
        // The step is carried by the token itself, so no number is read after it. From octave 4, a
        // value of -1 gives 3.
        pParser->octave = synthParser_addOctave(pParser->octave, synthParser_value(pCtx));
        return synthParser_next(pParser, pCtx);
    case T_SET_VOLUME:
        return synthParser_volume(pParser, pCtx);
    case T_SET_WAVE: {
        synth_err rv = synthParser_expectNext(pParser, pCtx, T_NUMBER);
        if (rv != SYNTH_OK)
            return rv;
        int wave = synthParser_value(pCtx);
        // The range is checked before the cast, so that only values from 0 to W_NOISE_TRIANGLE
        // become a synth_wave. A wave placed after that one in the enum would be refused until
        // this bound is moved.
        if (wave < 0 || wave > W_NOISE_TRIANGLE)
            return synthParser_fail(pParser, SYNTH_INVALID_WAVE);
        pParser->wave = (synth_wave)wave;
        return synthParser_next(pParser, pCtx);
    }
    default:
        // Bare brackets end up here: they count as sequence tokens, yet they have a use only
        // inside a volume setting, where synthParser_volume consumes them.
        return synthParser_fail(pParser, SYNTH_FUNCTION_NOT_IMPLEMENTED);
    }
    synth_err rv = synthParser_expectNext(pParser, pCtx, T_NUMBER);
    if (rv != SYNTH_OK)
        return rv;
    *pSetting = synthParser_value(pCtx);
    return synthParser_next(pParser, pCtx);
}

/* ---- notes ---- */

enum synthTiePart { SYNTH_TIE_NONE, SYNTH_TIE_FIRST, SYNTH_TIE_MIDDLE, SYNTH_TIE_LAST };

/* A length number and its dots: n dots OR in the number shifted by 1..n.
 * Formed in 64 bits; anything too long for a bar fails at the bar check. */
static synth_err synthParser_getDuration(int64_t *pLength, synthParserCtx *pParser,
                                         synthCtx *pCtx)
{
    int64_t number = synthParser_value(pCtx);
    synth_err rv = synthParser_next(pParser, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    int64_t length = number;
    if (synthParser_current(pCtx) == T_DURATION) {
        // Each pass drops one bit of the dot value, so its highest set bit decides how many shifts
        // are made. With number 4 and dot value 3, the passes add 8 and then 16, giving 28. The
        // parts are combined by OR, not by addition, so overlapping bits merge: number 3 with one
        // dot gives 3|6 = 7, not 9.
        for (int dots = synthParser_value(pCtx), shift = 1; dots > 0; dots >>= 1, shift++)
            length |= number << shift;
        rv = synthParser_next(pParser, pCtx);
        if (rv != SYNTH_OK)
            return rv;
    }
    *pLength = length;
    return SYNTH_OK;
}

// Spreads one envelope over the pieces of a tied note. With attack 10, keyoff 75 and release 5,
// three tied pieces get (10,100,100), (0,100,100) and (0,75,5): the attack appears only on the
// first piece and the configured keyoff and release only on the last. An untied note gets all
// three settings.
static void synthParser_envelope(int *pEnv, const synthParserCtx *pParser, synthTiePart part)
{
    switch (part) {
    case SYNTH_TIE_NONE:
        pEnv[0] = pParser->attack; pEnv[1] = pParser->keyoff; pEnv[2] = pParser->release;
        break;
    case SYNTH_TIE_FIRST:
        pEnv[0] = pParser->attack; pEnv[1] = 100; pEnv[2] = 100;
        break;
    case SYNTH_TIE_MIDDLE:
        pEnv[0] = 0; pEnv[1] = 100; pEnv[2] = 100;
        break;
    case SYNTH_TIE_LAST:
        pEnv[0] = 0; pEnv[1] = pParser->keyoff; pEnv[2] = pParser->release;
        break;
    }
}

// Builds one note record from the current settings and advances the bar position. It reads no
// tokens, so the lookahead that told the caller whether a tie follows is still current afterwards.
static synth_err synthParser_outputNote(synthParserCtx *pParser, synthCtx *pCtx, int pitch,
                                        int octave, int64_t length, synthTiePart part)
{
    synthNote *pNote;
    synth_err rv = synthNote_init(&pNote, pCtx);
    if (rv != SYNTH_OK)
        return synthParser_fail(pParser, rv);
    synthNote_setPan(pNote, (char)pParser->pan);
    synthNote_setOctave(pNote, (char)octave);
    synthNote_setNote(pNote, (synth_note)pitch);
    synthNote_setWave(pNote, pParser->wave);
    // A length beyond int is clamped, since plain narrowing could turn a huge 64-bit value into a
    // small one that looks like an ordinary length.
    rv = synthNote_setDuration(pNote, pCtx, length > INT_MAX ? INT_MAX : (int)length);
    if (rv != SYNTH_OK)
        return synthParser_fail(pParser, rv);
    int env[3];
    synthParser_envelope(env, pParser, part);
    synthNote_setKeyoff(pNote, env[0], env[1], env[2]);
    synthNote_setVolume(pNote, pParser->volume);

    // The bar position counts the duration stored in the note. With a bar of 64, a position of 48
    // and a note of 32 give 80 and fail; the same sound has to be written as 16 tied to 16, where
    // the first piece brings the position to 64 and thus back to 0. Zero therefore means "on a bar
    // line", which is what the loop and loop point checks test.
    pParser->curCompassLength += pNote->duration;
    if (pParser->curCompassLength > pParser->timeSignature)
        return synthParser_fail(pParser, SYNTH_COMPASS_OVERFLOW);
    if (pParser->curCompassLength == pParser->timeSignature)
        pParser->curCompassLength = 0;
    return SYNTH_OK;
}

static synth_err synthParser_note(int *pCount, synthParserCtx *pParser, synthCtx *pCtx)
{
    // Pitch and octave are taken before the next token is read and then reused for every tied
    // piece, as a tie is followed by a length only.
    int pitch = synthParser_value(pCtx);
    int octave = pParser->octave;
    // These two spellings cross the octave boundary. N_CB at octave 4 is stored as N_B at octave
    // 3, and N_BS at octave 4 as N_C at octave 5. Only the local octave changes, so the following
    // notes keep the track's setting.
    if (pitch == N_CB) {
        pitch = N_B;
        octave = synthParser_addOctave(octave, -1);
    } else if (pitch == N_BS) {
        pitch = N_C;
        octave = synthParser_addOctave(octave, 1);
    }
    // The default length applies unless a number follows the note. An explicit length holds for
    // this note alone and does not alter pParser->duration.
    int64_t length = pParser->duration;
    synth_err rv = synthParser_next(pParser, pCtx);
    if (rv == SYNTH_OK && synthParser_current(pCtx) == T_NUMBER)
        rv = synthParser_getDuration(&length, pParser, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    // Whether a tie follows must be known before the note is written, because it selects the
    // envelope. The same look ahead inside the loop tells a middle piece from the last one.
    bool tied = synthParser_current(pCtx) == T_EXTEND;
    rv = synthParser_outputNote(pParser, pCtx, pitch, octave, length,
                                tied ? SYNTH_TIE_FIRST : SYNTH_TIE_NONE);
    if (rv != SYNTH_OK)
        return rv;
    (*pCount)++;
    while (tied) {
        // A tie needs an explicit number and does not fall back to the default length. Each piece
        // becomes a record of its own and is counted, so a note tied twice adds 3 to the track's
        // count.
        rv = synthParser_expectNext(pParser, pCtx, T_NUMBER);
        if (rv == SYNTH_OK)
            rv = synthParser_getDuration(&length, pParser, pCtx);
        if (rv != SYNTH_OK)
            return rv;
        tied = synthParser_current(pCtx) == T_EXTEND;
        rv = synthParser_outputNote(pParser, pCtx, pitch, octave, length,
                                    tied ? SYNTH_TIE_MIDDLE : SYNTH_TIE_LAST);
        if (rv != SYNTH_OK)
            return rv;
        (*pCount)++;
    }
    return SYNTH_OK;
}

/* ---- sequences, loops, tracks ---- */

static synth_err synthParser_sequence(int *pCount, synthParserCtx *pParser, synthCtx *pCtx)
{
    // Ends at the first token that cannot belong to a sequence and leaves it current for the
    // caller. The loop relies on each handler consuming at least one token or failing; a handler
    // that did neither would spin forever. Nested loops come back here through synthParser_loop.
    while (synthParser_isSequence(synthParser_current(pCtx))) {
        synth_err rv;
        switch (synthParser_current(pCtx)) {
        case T_SET_LOOP_START: rv = synthParser_loop(pCount, pParser, pCtx); break;
        case T_NOTE: rv = synthParser_note(pCount, pParser, pCtx); break;
        default: rv = synthParser_mod(pParser, pCtx); break;
        }
        if (rv != SYNTH_OK)
            return rv;
    }
    return SYNTH_OK;
}

static synth_err synthParser_loopBody(int *pCount, synthParserCtx *pParser, synthCtx *pCtx)
{
    // Bar position 0 is required here and again after the body, so a loop always spans whole bars
    // and repeating it cannot shift the notes that follow against the bar lines.
    if (pParser->curCompassLength != 0)
        return synthParser_fail(pParser, SYNTH_BAD_LOOP_START);
    int repeat = 2;
    // Index, counted from the track's first record, of the first record of the body. With 3
    // records before the loop and 4 notes inside it, bodyStart is 3, the marker takes index 7 and
    // the count becomes 8.
    int bodyStart = *pCount;
    synth_err rv = synthParser_next(pParser, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    // Refuses an empty body. A body made of settings alone passes, since those are sequence tokens
    // too.
    if (!synthParser_isSequence(synthParser_current(pCtx)))
        return synthParser_fail(pParser, SYNTH_INVALID_TOKEN);
    // The body is parsed once, whatever the repeat count. A relative octave change inside it
    // therefore applies once to the parser state, and the notes after the loop continue from
    // there.
    rv = synthParser_sequence(pCount, pParser, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    if (synthParser_current(pCtx) != T_SET_LOOP_END)
        return synthParser_unexpected(pParser, pCtx, T_SET_LOOP_END);
    if (pParser->curCompassLength != 0)
        return synthParser_fail(pParser, SYNTH_BAD_LOOP_END);
    rv = synthParser_next(pParser, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    // The repeat count is optional and stays 2 when no number follows the loop end.
    if (synthParser_current(pCtx) == T_NUMBER) {
        repeat = synthParser_value(pCtx);
        rv = synthParser_next(pParser, pCtx);
        if (rv != SYNTH_OK)
            return rv;
    }
    synthNote *pMarker;
    // The marker goes in after the body, because the repeat count is known only now. It is counted
    // like a note, which keeps the indexes of outer loops and of the loop point in step with the
    // records.
    rv = synthNote_initLoop(&pMarker, pCtx, repeat, bodyStart);
    if (rv != SYNTH_OK)
        return synthParser_fail(pParser, rv);
    (*pCount)++;
    return SYNTH_OK;
}

/* *pNumNotes is the track's note count so far, updated with the loop's
 * notes and its marker. */
extern "C" ORV_API synth_err synthParser_loop(int *pNumNotes, synthParserCtx *pParser,
                                              synthCtx *pCtx)
{
    if (!pNumNotes || !pParser || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    /* Loops nest by recursion: bound it so that hostile input cannot
     * exhaust the stack. */
    if (pParser->loopDepth >= SYNTH_MAX_LOOP_DEPTH)
        return synthParser_fail(pParser, SYNTH_MEM_ERR);
    // The body is a separate function so that its many early returns all pass through the
    // decrement below. Without that, a failed loop would leave the depth raised.
    pParser->loopDepth++;
    synth_err rv = synthParser_loopBody(pNumNotes, pParser, pCtx);
    pParser->loopDepth--;
    return rv;
}

static synth_err synthParser_track(synthParserCtx *pParser, synthCtx *pCtx)
{
    synthTrack *pTrack;
    synth_err rv = synthTrack_init(&pTrack, pCtx);
    if (rv != SYNTH_OK)
        return synthParser_fail(pParser, rv);
    /* Appending notes moves no track, but keep to the index anyway. */
    int trackIndex = pCtx->tracks.used - 1;
    // Also sets the bar position to 0, which matters because a track may end in the middle of a
    // bar: nothing checks the position at its end.
    rv = synthParser_setDefault(pParser, pCtx);
    if (rv != SYNTH_OK)
        return synthParser_fail(pParser, rv);
    int count = 0;
    // A track may begin directly with the loop point, in which case count is still 0. Any other
    // token that cannot start a sequence fails, so a separator with nothing after it is an error
    // and not an empty track.
    if (synthParser_isSequence(synthParser_current(pCtx)))
        rv = synthParser_sequence(&count, pParser, pCtx);
    else if (synthParser_current(pCtx) != T_SET_LOOPPOINT)
        return synthParser_unexpected(pParser, pCtx, T_SET_LOOPPOINT);
    if (rv != SYNTH_OK)
        return rv;
    if (synthParser_current(pCtx) == T_SET_LOOPPOINT) {
        if (pParser->curCompassLength != 0)
            return synthParser_fail(pParser, SYNTH_BAD_LOOP_POINT);
        // The loop point is the number of records before it, loop markers included, and so the
        // index of the first record to return to. After 5 records it is 5.
        pCtx->tracks.buf.pTracks[trackIndex].loopPoint = count;
        rv = synthParser_next(pParser, pCtx);
        if (rv != SYNTH_OK)
            return rv;
        // Something has to follow the loop point, though a setting is enough. A second loop point
        // in the same track is not accepted: it ends the sequence and then fails the end-of-input
        // check in synthParser_getAudio.
        if (!synthParser_isSequence(synthParser_current(pCtx)))
            return synthParser_unexpected(pParser, pCtx, T_NOTE);
        rv = synthParser_sequence(&count, pParser, pCtx);
        if (rv != SYNTH_OK)
            return rv;
    }
    pCtx->tracks.buf.pTracks[trackIndex].num = count;
    return SYNTH_OK;
}

static synth_err synthParser_tracks(synthParserCtx *pParser, synthCtx *pCtx, synthAudio *pAudio)
{
    // Taken before the first track is appended, so the song's tracks run from tracksIndex to
    // tracksIndex + num - 1. This needs them to be contiguous: nothing else may append a track
    // while a song is being parsed. num grows only after a track has parsed fully, so a failed one
    // is not counted.
    pAudio->tracksIndex = pCtx->tracks.used;
    pAudio->num = 0;
    synth_err rv = synthParser_track(pParser, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    pAudio->num = 1;
    while (synthParser_current(pCtx) == T_END_OF_TRACK) {
        rv = synthParser_next(pParser, pCtx);
        if (rv == SYNTH_OK)
            rv = synthParser_track(pParser, pCtx);
        if (rv != SYNTH_OK)
            return rv;
        pAudio->num++;
    }
    return SYNTH_OK;
}

static synth_err synthParser_bpm(synthParserCtx *pParser, synthCtx *pCtx, synthAudio *pAudio)
{
    synth_err rv = synthParser_expectNext(pParser, pCtx, T_NUMBER);
    if (rv != SYNTH_OK)
        return rv;
    /* A tempo of 0 has no bar length. */
    if (synthParser_value(pCtx) <= 0)
        return synthParser_fail(pParser, SYNTH_BAD_PARAM_ERR);
    pAudio->bpm = synthParser_value(pCtx);
    return synthParser_next(pParser, pCtx);
}

static synth_err synthParser_mml(synthParserCtx *pParser, synthCtx *pCtx)
{
    // This reads the very first token; synthParser_init reads none. From here on the lookahead
    // rule holds.
    synth_err rv = synthParser_next(pParser, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    if (synthParser_current(pCtx) != T_MML)
        return synthParser_unexpected(pParser, pCtx, T_MML);
    return synthParser_next(pParser, pCtx);
}

// Has to run before synthParser_getAudio, which takes the bar length from the state set here.
// Clearing errorFlag keeps a failure of an earlier compile from being reported for this one.
extern "C" ORV_API synth_err synthParser_init(synthParserCtx *pParser, synthCtx *pCtx)
{
    if (!pParser || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    pParser->errorFlag = SYNTH_FALSE;
    pParser->loopDepth = 0;
    pParser->errorCode = synthParser_setDefault(pParser, pCtx);
    return pParser->errorCode;
}

extern "C" ORV_API synth_err synthParser_getAudio(synthParserCtx *pParser, synthCtx *pCtx,
                                                  synthAudio *pAudio)
{
    if (!pAudio || !pParser || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    pAudio->timeSignature = pParser->timeSignature;
    synth_err rv = synthParser_mml(pParser, pCtx);
    // The tempo is optional and is accepted only at this place. When it is absent, pAudio->bpm is
    // not touched and keeps the value the caller put there.
    if (rv == SYNTH_OK && synthParser_current(pCtx) == T_SET_BPM)
        rv = synthParser_bpm(pParser, pCtx, pAudio);
    if (rv == SYNTH_OK)
        rv = synthParser_tracks(pParser, pCtx, pAudio);
    if (rv != SYNTH_OK)
        return rv;
    // Parsing stops quietly at a token no track can use, so this check is what rejects leftovers
    // such as a loop end without a loop start.
    if (synthParser_current(pCtx) != T_DONE)
        return synthParser_unexpected(pParser, pCtx, T_DONE);
    return SYNTH_OK;
}

/* ---- error text ---- */

static const char *synthParser_errorText(synth_err code)
{
    // Codes without a case of their own, among them the one for loops nested too deeply, share the
    // default text.
    switch (code) {
    case SYNTH_EOF: return "File ended before parsing ended";
    case SYNTH_EOS: return "Stream ended before parsing ended";
    case SYNTH_EMPTY_SEQUENCE: return "Got a track without notes";
    case SYNTH_INVALID_WAVE: return "Invalid wave type";
    case SYNTH_COMPASS_OVERFLOW: return "Compass duration overflown";
    case SYNTH_BAD_LOOP_START: return "Loop start didn't sync with compass start";
    case SYNTH_BAD_LOOP_END: return "Loop end didn't sync with compass end";
    case SYNTH_BAD_LOOP_POINT: return "Loop point didn't sync with compass start";
    default: return "Unkown error";
    }
}

/* One buffer for every context: the text stays valid until the next call. */
static char synthParser_errorBuffer[167];

extern "C" ORV_API synth_err synthParser_getErrorString(char **ppError, synthParserCtx *pParser,
                                                        synthCtx *pCtx)
{
    if (!ppError || !pParser || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    // Without a recorded failure *ppError is left unwritten, so callers must look at the return
    // code before using the pointer.
    if (pParser->errorFlag != SYNTH_TRUE)
        return SYNTH_NO_ERRORS;
    int line, pos;
    char last;
    synthLexer_getCurrentLine(&line, &pCtx->lexCtx);
    synthLexer_getCurrentLinePosition(&pos, &pCtx->lexCtx);
    synthLexer_getLastCharacter(&last, &pCtx->lexCtx);
    // Only this code has a token pair to print; for the others expected and gotten may be left
    // from an earlier failure.
    if (pParser->errorCode == SYNTH_UNEXPECTED_TOKEN) {
        char *pExpected, *pGotten;
        synthLexer_printToken(&pExpected, pParser->expected);
        synthLexer_printToken(&pGotten, pParser->gotten);
        // snprintf cuts the message to the buffer and still terminates it, so a longer token name
        // or text costs the end of the message, where the line and position stand.
        snprintf(synthParser_errorBuffer, sizeof(synthParser_errorBuffer),
                 "ERROR: Expected %s but got %s.\n       Line: %i\n       Position: %i\n"
                 "       Last character: %c\n",
                 pExpected, pGotten, line, pos, last);
    } else {
        snprintf(synthParser_errorBuffer, sizeof(synthParser_errorBuffer),
                 "ERROR: %s\n       Line: %i\n       Position: %i\n       Last character: %c\n",
                 synthParser_errorText(pParser->errorCode), line, pos, last);
    }
    *ppError = synthParser_errorBuffer;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synth_getCompilerErrorString(char **ppError, synthCtx *pCtx)
{
    if (!ppError || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    return synthParser_getErrorString(ppError, &pCtx->parserCtx, pCtx);
}

/* ---- compiling ---- */

static void synthParser_resetSong(synthAudio *pAudio)
{
    // Gives the song a defined state before anything can fail: no tracks, 60 as the tempo used
    // when the source names none, and a bar of 64 matching synthParser_setDefault.
    pAudio->tracksIndex = 0;
    pAudio->num = 0;
    pAudio->bpm = 60;
    pAudio->timeSignature = 64;
}

static synth_err synthParser_compileSource(synthAudio *pAudio, synthCtx *pCtx)
{
    synth_err rv = synthParser_init(&pCtx->parserCtx, pCtx);
    if (rv == SYNTH_OK)
        rv = synthParser_getAudio(&pCtx->parserCtx, pCtx, pAudio);
    // Runs on success and failure alike. The error text is requested later and reads line,
    // position and last character from this same lexer context, so those must outlast the
    // clearing.
    synthLexer_clear(&pCtx->lexCtx);
    return rv;
}

extern "C" ORV_API synth_err synthAudio_compileFile(synthAudio *pAudio, synthCtx *pCtx,
                                                    const char *pFilename)
{
    if (!pAudio || !pCtx || !pFilename)
        return SYNTH_BAD_PARAM_ERR;
    synthParser_resetSong(pAudio);
    synth_err rv = synthLexer_initFromFile(&pCtx->lexCtx, pFilename);
    if (rv != SYNTH_OK) {
        synthLexer_clear(&pCtx->lexCtx);
        return rv;
    }
    return synthParser_compileSource(pAudio, pCtx);
}

extern "C" ORV_API synth_err synthAudio_compileString(synthAudio *pAudio, synthCtx *pCtx,
                                                      const char *pString, int len)
{
    if (!pAudio || !pCtx || !pString || len <= 0)
        return SYNTH_BAD_PARAM_ERR;
    synthParser_resetSong(pAudio);
    synth_err rv = synthLexer_initFromString(&pCtx->lexCtx, pString, len);
    if (rv != SYNTH_OK)
        return rv;
    return synthParser_compileSource(pAudio, pCtx);
}

extern "C" ORV_API synth_err synth_compileSongFromFile(int *pHandle, synthCtx *pCtx,
                                                       const char *pFilename)
{
    if (!pHandle || !pCtx || !pFilename)
        return SYNTH_BAD_PARAM_ERR;
    // Checked before synthAudio_init so that a file that fails the check does not add a song
    // record.
    synth_err rv = synthLexer_checkFile(pFilename);
    if (rv != SYNTH_OK)
        return rv;
    synthAudio *pAudio;
    rv = synthAudio_init(&pAudio, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    // The handle is the index of the song appended above, which holds because nothing else appends
    // a song during the compile. *pHandle is written only on success.
    rv = synthAudio_compileFile(pAudio, pCtx, pFilename);
    if (rv != SYNTH_OK)
        return rv;
    *pHandle = pCtx->songs.used - 1;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synth_compileSongFromString(int *pHandle, synthCtx *pCtx,
                                                         const char *pString, int length)
{
    /* Every argument is checked before a song record is appended. */
    if (!pHandle || !pCtx || !pString || length <= 0 || pString[length] != '\0')
        return SYNTH_BAD_PARAM_ERR;
    // The check above reads pString[length], so the buffer must hold length + 1 bytes and length
    // must leave out the terminator: "abc" passes with 3 and fails with 2.
    // synthAudio_compileString makes no such demand and takes the length as given.
    synthAudio *pAudio;
    synth_err rv = synthAudio_init(&pAudio, pCtx);
    if (rv != SYNTH_OK)
        return rv;
    rv = synthAudio_compileString(pAudio, pCtx, pString, length);
    if (rv != SYNTH_OK)
        return rv;
    *pHandle = pCtx->songs.used - 1;
    return SYNTH_OK;
}
