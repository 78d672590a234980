/*
 * synth_lexer.cpp - the MML lexer.
 *
 * Reads a file or a counted string and hands the parser one token at a
 * time. White space, bytes outside printable ASCII and "//" comments are
 * skipped everywhere; the line, the position in the line and the last
 * character read are kept for the compiler's error text. Recognisers are
 * tried in a fixed order, each reading ahead and putting back what it does
 * not use; a file source puts back into the lexer's own small buffer.
 * Depends on the C standard I/O library only.
 */
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <orvane_internal/synth_internal.h>

/* ---- characters ---- */

static synth_err synthLexer_getRawChar(char *pC, synthLexCtx *pCtx)
{
    // Put-back characters are served before the stream, last in first out, so a recogniser that
    // returns several must put back the last one read first.
    if (pCtx->isFile == SYNTH_TRUE) {
        if (pCtx->pendingCount > 0) {
            *pC = pCtx->pending[--pCtx->pendingCount];
            return SYNTH_OK;
        }
        // A cleared lexer is marked as a file source with a null handle, and reading it simply
        // reports the end of input.
        if (!pCtx->source.file)
            return SYNTH_EOF;
        // The result stays an int until the EOF test, since a 0xFF byte narrowed to char first
        // could be mistaken for the end.
        int c = fgetc(pCtx->source.file);
        if (c == EOF)
            return SYNTH_EOF;
        *pC = (char)(unsigned char)c;
        return SYNTH_OK;
    }
    synthString *pStr = &pCtx->source.str;
    if (pStr->pos >= pStr->len)
        return SYNTH_EOS;
    *pC = pStr->pStr[pStr->pos++];
    return SYNTH_OK;
}

// Counts a consumed character into the error position. A newline starts a new line at position 0,
// and '\r' takes no position, so CRLF and LF files report the same places.
static void synthLexer_countChar(synthLexCtx *pCtx, char c)
{
    pCtx->lastChar = c;
    if (c == '\n') {
        pCtx->linePos = 0;
        pCtx->line++;
    } else if (c != '\r') {
        pCtx->linePos++;
    }
}

// Returns the next significant character. The slash count is local, so a comment is swallowed
// within one call. A lone '/' is dropped like a blank: "a/b" yields a, then b, and "/ /" opens no
// comment because the space resets the count.
static synth_err synthLexer_getChar(char *pC, synthLexCtx *pCtx)
{
    int slashes = 0;
    for (;;) {
        char c;
        synth_err rv = synthLexer_getRawChar(&c, pCtx);
        if (rv != SYNTH_OK)
            return rv;
        synthLexer_countChar(pCtx, c);
        if (slashes <= 1) {
            if (c == '/') {
                slashes++;
                continue;
            }
            slashes = 0;
            // Read as signed, bytes from 0x80 up become negative and fall under the 0x20 test with
            // the control characters and NUL. The upper bound also drops '~' (0x7E).
            signed char sc = (signed char)c;
            if (sc <= 0x20 || sc > 0x7D)
                continue;
            *pC = c;
            return SYNTH_OK;
        }
        // Two slashes have been seen, so everything up to the newline is discarded.
        if (c == '\n')
            slashes = 0;
    }
}

// Undoes one read. A string source just steps back and ignores c, so c must be the character read
// last. Blanks and comments skipped before it are not restored.
static synth_err synthLexer_ungetChar(synthLexCtx *pCtx, char c)
{
    if (pCtx->isFile == SYNTH_TRUE) {
        // The deepest put-back is three characters, after a failed "MML" match. Recognisers do not
        // check this result, so the buffer must hold at least that many.
        if (pCtx->pendingCount >= SYNTH_LEXER_PUTBACK)
            return SYNTH_INTERNAL_ERR;
        pCtx->pending[pCtx->pendingCount++] = c;
    } else {
        if (pCtx->source.str.pos <= 0)
            return SYNTH_INTERNAL_ERR;
        pCtx->source.str.pos--;
    }
    // The line number and lastChar are left alone. That suits characters from synthLexer_getChar,
    // which never returns a newline; raw reads need their position restored by the caller.
    pCtx->linePos--;
    return SYNTH_OK;
}

/* ---- recognisers ---- */

static synth_bool synthLexer_isMML(synthLexCtx *pCtx)
{
    char c;
    if (synthLexer_getChar(&c, pCtx) != SYNTH_OK)
        return SYNTH_FALSE;
    // Reading one character and returning it skips leading blanks and comments, so the raw reads
    // below start on a significant character.
    synthLexer_ungetChar(pCtx, c);

    /* The word is read raw (nothing may stand between its letters), and a
     * mismatch must leave the error position where it was. */
    int line = pCtx->line, linePos = pCtx->linePos;
    char lastChar = pCtx->lastChar;
    static const char word[3] = {'M', 'M', 'L'};
    char got[3];
    int count = 0;
    bool matched = true;
    for (int k = 0; k < 3; k++) {
        if (synthLexer_getRawChar(&c, pCtx) != SYNTH_OK) {
            matched = false;
            break;
        }
        synthLexer_countChar(pCtx, c);
        // The mismatching character is stored too, so that it is put back with the rest.
        got[count++] = c;
        if (c != word[k]) {
            matched = false;
            break;
        }
    }
    if (matched) {
        pCtx->lastToken = T_MML;
        return SYNTH_TRUE;
    }
    // Put back in reverse: for "MMx" the order is x, M, M, which reads again as M, M, x.
    while (count > 0)
        synthLexer_ungetChar(pCtx, got[--count]);
    // Needed when a raw read crossed a newline: putting it back would leave the line one too high
    // and the position below zero.
    pCtx->line = line;
    pCtx->linePos = linePos;
    pCtx->lastChar = lastChar;
    return SYNTH_FALSE;
}

// Matches a single-character token. On a mismatch the character is put back and lastToken keeps
// its value, so the next recogniser sees the same input.
static synth_bool synthLexer_isChar(synthLexCtx *pCtx, char expected, synth_token token)
{
    char c;
    if (synthLexer_getChar(&c, pCtx) != SYNTH_OK)
        return SYNTH_FALSE;
    if (c != expected) {
        synthLexer_ungetChar(pCtx, c);
        return SYNTH_FALSE;
    }
    pCtx->lastToken = token;
    return SYNTH_TRUE;
}

static synth_bool synthLexer_isSetRelOctave(synthLexCtx *pCtx)
{
    char c;
    if (synthLexer_getChar(&c, pCtx) != SYNTH_OK)
        return SYNTH_FALSE;
    if (c != '<' && c != '>') {
        synthLexer_ungetChar(pCtx, c);
        return SYNTH_FALSE;
    }
    pCtx->lastToken = T_SET_REL_OCTAVE;
    // The value carries the direction: '<' gives 1 and '>' gives -1.
    pCtx->ivalue = c == '<' ? 1 : -1;
    return SYNTH_TRUE;
}

// Maps a lower-case note letter to its note number; -1 means "not a note", which works because the
// caller treats any negative value as a refusal.
static int synthLexer_noteValue(char c)
{
    switch (c) {
    case 'a': return N_A;
    case 'b': return N_B;
    case 'c': return N_C;
    case 'd': return N_D;
    case 'e': return N_E;
    case 'f': return N_F;
    case 'g': return N_G;
    case 'r': return N_REST;
    default: return -1;
    }
}

// Reads a note letter and an optional '+' or '-', which moves the value one semitone: "c+" gives
// N_C + 1. Blanks are skipped in between, so "c +" is the same note. If the input ends after the
// letter, the plain note stands.
static synth_bool synthLexer_isNote(synthLexCtx *pCtx)
{
    char c;
    if (synthLexer_getChar(&c, pCtx) != SYNTH_OK)
        return SYNTH_FALSE;
    int value = synthLexer_noteValue(c);
    if (value < 0) {
        synthLexer_ungetChar(pCtx, c);
        return SYNTH_FALSE;
    }
    char modifier;
    if (synthLexer_getChar(&modifier, pCtx) == SYNTH_OK) {
        if (modifier == '+' || modifier == '-') {
            // A rest takes no modifier. Both characters go back, modifier first, and since no
            // later recogniser accepts 'r', synthLexer_getToken reports an invalid token.
            if (value == N_REST) {
                synthLexer_ungetChar(pCtx, modifier);
                synthLexer_ungetChar(pCtx, c);
                return SYNTH_FALSE;
            }
            value += modifier == '+' ? 1 : -1;
        } else {
            synthLexer_ungetChar(pCtx, modifier);
        }
    }
    pCtx->ivalue = value;
    pCtx->lastToken = T_NOTE;
    return SYNTH_TRUE;
}

/* Hostile input may hold any number of digits or dots: values stop at
 * INT_MAX rather than wrapping. */
static int synthLexer_saturate(int64_t value)
{
    // Callers compute in 64 bits, where 10 * INT_MAX + 9 still fits, and pass no negative values,
    // so only the upper end is checked.
    return value > INT_MAX ? INT_MAX : (int)value;
}

// Turns a run of n dots into 2^n - 1: "." is 1, ".." is 3, "..." is 7. 31 dots give exactly
// INT_MAX, and further dots stay there. The value is zeroed even when nothing matches, so tokens
// tried later, such as a comma, carry 0.
static synth_bool synthLexer_isDotDuration(synthLexCtx *pCtx)
{
    pCtx->ivalue = 0;
    char c;
    if (synthLexer_getChar(&c, pCtx) != SYNTH_OK)
        return SYNTH_FALSE;
    if (c != '.') {
        synthLexer_ungetChar(pCtx, c);
        return SYNTH_FALSE;
    }
    int value = 1;
    while (synthLexer_getChar(&c, pCtx) == SYNTH_OK) {
        if (c != '.') {
            synthLexer_ungetChar(pCtx, c);
            break;
        }
        value = synthLexer_saturate(2 * (int64_t)value + 1);
    }
    pCtx->ivalue = value;
    pCtx->lastToken = T_DURATION;
    return SYNTH_TRUE;
}

// Reads an unsigned decimal number; a sign is not part of it. Blanks and comments between digits
// are skipped, so "1 2" reads as 12. Once the value reaches INT_MAX, further digits are consumed
// without changing it.
static synth_bool synthLexer_isNumber(synthLexCtx *pCtx)
{
    pCtx->ivalue = 0;
    char c;
    if (synthLexer_getChar(&c, pCtx) != SYNTH_OK)
        return SYNTH_FALSE;
    if (c < '0' || c > '9') {
        synthLexer_ungetChar(pCtx, c);
        return SYNTH_FALSE;
    }
    int value = c - '0';
    while (synthLexer_getChar(&c, pCtx) == SYNTH_OK) {
        if (c < '0' || c > '9') {
            synthLexer_ungetChar(pCtx, c);
            break;
        }
        value = synthLexer_saturate(10 * (int64_t)value + (c - '0'));
    }
    pCtx->ivalue = value;
    pCtx->lastToken = T_NUMBER;
    return SYNTH_TRUE;
}

static synth_bool synthLexer_didFinish(synthLexCtx *pCtx)
{
    bool finished;
    if (pCtx->isFile == SYNTH_TRUE) {
        /* A put-back character is input still to come, whatever the
         * stream's end-of-file indicator says. */
        if (pCtx->pendingCount > 0) {
            finished = false;
        } else if (!pCtx->source.file || feof(pCtx->source.file)) {
            finished = true;
        } else {
            char c;
            // Probing through synthLexer_getChar lets trailing blanks and comments count as the
            // end. A read error also ends the input here.
            finished = synthLexer_getChar(&c, pCtx) != SYNTH_OK;
            if (!finished)
                synthLexer_ungetChar(pCtx, c);
        }
    } else {
        // Comparing positions is enough for a string, because the recognisers tried earlier have
        // already skipped any trailing blanks. A NUL counted in the length also counts as the end.
        const synthString *pStr = &pCtx->source.str;
        finished = pStr->pos >= pStr->len ||
                   (pStr->len - pStr->pos == 1 && pStr->pStr[pStr->pos] == '\0');
    }
    if (!finished)
        return SYNTH_FALSE;
    pCtx->lastToken = T_DONE;
    return SYNTH_TRUE;
}

// The first match wins, and each failed attempt leaves the next significant character unread. The
// end test comes last because it relies on the earlier attempts having skipped trailing blanks.
static synth_bool synthLexer_tryTokens(synthLexCtx *pCtx)
{
    static const struct {
        char c;
        synth_token token;
    } settings[] = {
        {'$', T_SET_LOOPPOINT}, {';', T_END_OF_TRACK},  {'v', T_SET_VOLUME},
        {'(', T_OPEN_BRACKET},  {')', T_CLOSE_BRACKET}, {'k', T_SET_ATTACK},
        {'q', T_SET_KEYOFF},    {'h', T_SET_RELEASE},   {'p', T_SET_PAN},
        {'[', T_SET_LOOP_START}, {']', T_SET_LOOP_END}, {'w', T_SET_WAVE},
    };
    if (synthLexer_isMML(pCtx) == SYNTH_TRUE || synthLexer_isChar(pCtx, 't', T_SET_BPM) == SYNTH_TRUE ||
        synthLexer_isChar(pCtx, 'l', T_SET_DURATION) == SYNTH_TRUE ||
        synthLexer_isChar(pCtx, 'o', T_SET_OCTAVE) == SYNTH_TRUE ||
        synthLexer_isSetRelOctave(pCtx) == SYNTH_TRUE)
        return SYNTH_TRUE;
    for (const auto &setting : settings) {
        if (synthLexer_isChar(pCtx, setting.c, setting.token) == SYNTH_TRUE)
            return SYNTH_TRUE;
    }
    if (synthLexer_isNote(pCtx) == SYNTH_TRUE || synthLexer_isDotDuration(pCtx) == SYNTH_TRUE ||
        synthLexer_isNumber(pCtx) == SYNTH_TRUE ||
        synthLexer_isChar(pCtx, ',', T_COMMA) == SYNTH_TRUE ||
        synthLexer_isChar(pCtx, '^', T_EXTEND) == SYNTH_TRUE || synthLexer_didFinish(pCtx) == SYNTH_TRUE)
        return SYNTH_TRUE;
    // The refused character stays in the input and in lastChar, while lastToken still names the
    // previous token. Calling again without changing the source fails the same way.
    return SYNTH_FALSE;
}

/* ---- interface ---- */

extern "C" ORV_API synth_err synthLexer_clear(synthLexCtx *pCtx)
{
    if (!pCtx)
        return SYNTH_BAD_PARAM_ERR;
    // isFile and the handle are read before being reset, so a context must be zeroed or previously
    // set up before its first clear or init.
    if (pCtx->isFile == SYNTH_TRUE && pCtx->source.file)
        fclose(pCtx->source.file);
    pCtx->isFile = SYNTH_TRUE;
    pCtx->ivalue = 0;
    pCtx->lastToken = T_MML;
    // Dropping the handle keeps a second clear from closing the file twice. The line and position
    // are untouched, so they can still be read afterwards.
    memset(&pCtx->source, 0, sizeof(pCtx->source));
    pCtx->pendingCount = 0;
    return SYNTH_OK;
}

/* fopen also "opens" a directory on some systems; a first read that fails
 * with an error means the file cannot be read at all. */
static FILE *synthLexer_openReadable(const char *pFilename)
{
    FILE *pFile = fopen(pFilename, "r");
    if (!pFile)
        return NULL;
    int c = fgetc(pFile);
    if (c == EOF && ferror(pFile)) {
        fclose(pFile);
        return NULL;
    }
    // Returns the probed byte and clears the end-of-file indicator. An empty file passes the probe
    // and is opened normally.
    rewind(pFile);
    return pFile;
}

extern "C" ORV_API synth_err synthLexer_initFromFile(synthLexCtx *pCtx, const char *pFilename)
{
    if (!pCtx || !pFilename)
        return SYNTH_BAD_PARAM_ERR;
    // The old source is released before the open, so a failed open leaves an empty lexer at
    // position 0, not the previous input.
    synthLexer_clear(pCtx);
    pCtx->line = 0;
    pCtx->linePos = 0;
    FILE *pFile = synthLexer_openReadable(pFilename);
    if (!pFile)
        return SYNTH_OPEN_FILE_ERR;
    pCtx->isFile = SYNTH_TRUE;
    pCtx->source.file = pFile;
    return SYNTH_OK;
}

/* Used by the file compile to refuse a file before anything is appended. */
synth_err synthLexer_checkFile(const char *pFilename)
{
    FILE *pFile = synthLexer_openReadable(pFilename);
    if (!pFile)
        return SYNTH_OPEN_FILE_ERR;
    fclose(pFile);
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthLexer_initFromString(synthLexCtx *pCtx, const char *pString, int len)
{
    // The length is tested before it is used as an index. It must land on a terminator: "abc"
    // needs 3.
    if (!pCtx || !pString || len < 1 || pString[len] != '\0')
        return SYNTH_BAD_PARAM_ERR;
    synthLexer_clear(pCtx);
    pCtx->isFile = SYNTH_FALSE;
    pCtx->source.str.len = len;
    pCtx->source.str.pos = 0;
    // The pointer is kept, not copied, so the caller's string must stay valid until the lexer is
    // cleared or given another source.
    pCtx->source.str.pStr = pString;
    pCtx->line = 0;
    pCtx->linePos = 0;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthLexer_getToken(synthLexCtx *pCtx)
{
    if (!pCtx)
        return SYNTH_BAD_PARAM_ERR;
    // The end of input is a successful call that leaves T_DONE in lastToken. The token and its
    // value are fetched separately through synthLexer_lookupToken and synthLexer_getValuei.
    return synthLexer_tryTokens(pCtx) == SYNTH_TRUE ? SYNTH_OK : SYNTH_INVALID_TOKEN;
}

extern "C" ORV_API synth_err synthLexer_lookupToken(synth_token *pToken, synthLexCtx *pCtx)
{
    if (!pToken || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    *pToken = pCtx->lastToken;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthLexer_getValuei(int *pVal, synthLexCtx *pCtx)
{
    // The value belongs to notes, numbers, durations and relative octaves. After other tokens it
    // is 0 or left from an earlier one.
    if (!pVal || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    *pVal = pCtx->ivalue;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthLexer_getCurrentLine(int *pVal, synthLexCtx *pCtx)
{
    // Lines count from 0. Reading ahead may already have crossed a newline: after the 12 in
    // "12\nc" the line is that of the c.
    if (!pVal || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    *pVal = pCtx->line;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthLexer_getCurrentLinePosition(int *pVal, synthLexCtx *pCtx)
{
    if (!pVal || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    *pVal = pCtx->linePos;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthLexer_getLastCharacter(char *pVal, synthLexCtx *pCtx)
{
    // This may be a character that was read ahead and put back, not the last one of the current
    // token.
    if (!pVal || !pCtx)
        return SYNTH_BAD_PARAM_ERR;
    *pVal = pCtx->lastChar;
    return SYNTH_OK;
}

extern "C" ORV_API synth_err synthLexer_printToken(char **ppStr, synth_token token)
{
    // Indexed by token value, so the order must follow the synth_token enumeration; an entry
    // missing at the end would be a null pointer.
    static const char *const names[TK_MAX] = {
        "mml", "set bpm", "set duration", "set octave", "set relative octave",
        "set loop point", "set end of track", "set volume", "set attack time", "set keyoff",
        "set release", "set pan", "set loop start", "set loop end", "set wave",
        "increase volume", "decrease volume", "note", "duration", "number", "comma", "done",
        "note extension",
    };
    if (!ppStr)
        return SYNTH_BAD_PARAM_ERR;
    // The unsigned comparison also catches negative values. The returned text is static and must
    // not be freed or written to, although its type is not const.
    if ((unsigned)token >= (unsigned)TK_MAX)
        *ppStr = (char *)"unknown token";
    else
        *ppStr = (char *)names[token];
    return SYNTH_OK;
}
