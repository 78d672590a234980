/*
 * lmqText: the typewriter text box. Each update step pays the step length
 * into a delay counter and reveals characters while it is used up; a line
 * that grows past its width is broken at its last blank by turning that
 * blank into a line feed, so wrapping needs no second buffer. Drawing walks
 * the revealed text once from the first line shown. Depends on lmqString for
 * the text, on the context's step length, and on spritesets and tile drawing
 * for the font.
 */
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <Lumaq/lmqText.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqString.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqText_int.h>

static bool lmqText_isBlank(char c) { return c == ' ' || c == '\n'; }

static bool lmqText_hasText(const lmqText* pText) { return pText->strLen >= 1; }

static lmqRV lmqText_getChars(char** ppChars, lmqText* pText) {
    if (!lmqText_hasText(pText) || !pText->pStr) return LMQRV_TEXT_NOT_SET;
    return lmqString_getString(ppChars, pText->pStr);
}

/* The last blank at or before `from` but not before the line's start. */
static int lmqText_findBreak(const char* pChars, int from, int lineStart, bool lineFeedsToo) {
    for (int i = from; i >= lineStart && i >= 0; i--) {
        if (pChars[i] == ' ' || (lineFeedsToo && pChars[i] == '\n')) return i;
    }
    return -1;
}

static void lmqText_breakAt(lmqText* pText, char* pChars, int index) {
    pChars[index] = '\n';
    pText->lineStart = index + 1;
    pText->lineCount++;
}

/* ---- lifecycle and setters ---- */

lmqRV lmqText_getNew(lmqText** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqText* pText = (lmqText*)calloc(1, sizeof(lmqText));
    if (!pText) return LMQRV_ALLOC_FAILED;
    *ppCtx = pText;
    return LMQRV_OK;
}

lmqRV lmqText_free(lmqText** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqText_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

/* Nothing of the freed text may survive it: a stale length would make the
   next init wrap a text that is gone. */
lmqRV lmqText_clean(lmqText* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pStr) lmqString_free(&pCtx->pStr);
    memset(pCtx, 0, sizeof(*pCtx));
    return LMQRV_OK;
}

lmqRV lmqText_init(lmqText* pCtx, int x, int y, int maxWidth, int maxLines, int delay, int bindToWorld,
                   lmqSpriteset* pSset, int firstTile) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    /* Forgotten before the setters run: they would re-wrap the old text,
       which may be a borrowed buffer its owner has since reused or freed.
       The text object stays for the next setText to reuse. */
    pCtx->strLen = 0;
    pCtx->curPos = 0;
    LMQ_CHECK(lmqText_setPosition(pCtx, x, y));
    LMQ_CHECK(lmqText_setDimensions(pCtx, maxWidth, maxLines));
    LMQ_CHECK(lmqText_setTypingAnimation(pCtx, delay));
    LMQ_CHECK(lmqText_setRenderSpace(pCtx, bindToWorld));
    LMQ_CHECK(lmqText_setSpriteset(pCtx, pSset, firstTile));
    return LMQRV_OK;
}

lmqRV lmqText_setPosition(lmqText* pCtx, int x, int y) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->x = x;
    pCtx->y = y;
    return LMQRV_OK;
}

lmqRV lmqText_setDimensions(lmqText* pCtx, int maxWidth, int maxLines) {
    if (!pCtx || maxWidth < 1 || maxLines < 1) return LMQRV_ARGUMENTS_BAD;
    pCtx->maxWidth = maxWidth;
    pCtx->maxLines = maxLines;
    if (lmqText_hasText(pCtx)) return lmqText_normalize(pCtx);
    return LMQRV_OK;
}

lmqRV lmqText_setTypingAnimation(lmqText* pCtx, int delay) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->charDelay = delay;
    pCtx->wordDelay = delay;
    pCtx->blankDelay = 0;
    /* Without a delay there is nothing to animate: show it all now. */
    if (delay <= 0 && lmqText_hasText(pCtx)) (void)lmqText_forceFinish(pCtx);
    return LMQRV_OK;
}

lmqRV lmqText_setRenderSpace(lmqText* pCtx, int bindToWorld) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->worldBound = bindToWorld;
    return LMQRV_OK;
}

lmqRV lmqText_setSpriteset(lmqText* pCtx, lmqSpriteset* pSset, int firstTile) {
    if (!pCtx || !pSset || firstTile < 0) return LMQRV_ARGUMENTS_BAD;
    pCtx->pSset = pSset;
    pCtx->firstTile = firstTile;
    return LMQRV_OK;
}

lmqRV lmqText_setText(lmqText* pCtx, const char* pStr, int len, int doCopy) {
    if (!pCtx || !pStr || len < 1) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pStr) LMQ_CHECK(lmqString_getNew(&pCtx->pStr));
    LMQ_CHECK(lmqString_init(pCtx->pStr, pStr, len, doCopy));
    pCtx->lastChar = 0;
    pCtx->lineStart = 0;
    pCtx->lineCount = 0;
    pCtx->curPos = 0;
    pCtx->curLine = 0;
    pCtx->strLen = len;
    if (pCtx->charDelay <= 0) return lmqText_forceFinish(pCtx);
    return LMQRV_OK;
}

/* ---- queries and scrolling ---- */

lmqRV lmqText_didFinish(lmqText* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    return pCtx->curPos == pCtx->strLen ? LMQRV_TRUE : LMQRV_FALSE;
}

lmqRV lmqText_forceFinish(lmqText* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!lmqText_hasText(pCtx)) return LMQRV_TEXT_NOT_SET;
    pCtx->curPos = pCtx->strLen;
    return lmqText_normalize(pCtx);
}

lmqRV lmqText_getJustRendered(char* pChar, lmqText* pCtx) {
    if (!pChar || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->lastChar == 0) return LMQRV_TEXT_NO_CHAR;
    *pChar = pCtx->lastChar;
    return LMQRV_OK;
}

lmqRV lmqText_moveLineUp(lmqText* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (lmqText_didFinish(pCtx) != LMQRV_TRUE) return LMQRV_OPERATION_ACTIVE;
    if (pCtx->curLine <= 0) return LMQRV_TEXT_NO_MORE_LINES;
    pCtx->curLine--;
    return LMQRV_OK;
}

lmqRV lmqText_moveLineDown(lmqText* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (lmqText_didFinish(pCtx) != LMQRV_TRUE) return LMQRV_OPERATION_ACTIVE;
    /* The last line already at the bottom: nothing further down. */
    if ((int64_t)pCtx->curLine + pCtx->maxLines - 1 >= pCtx->lineCount) return LMQRV_TEXT_NO_MORE_LINES;
    pCtx->curLine++;
    return LMQRV_OK;
}

/* ---- wrapping ---- */

/* Steps over the spaces that open a line; they take no room in it. */
static int lmqText_skipLeadingSpaces(const lmqText* pText, const char* pChars, int index) {
    while (index < pText->strLen && pChars[index] == ' ') index++;
    return index;
}

lmqRV lmqText_normalize(lmqText* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    char* pChars = NULL;
    LMQ_CHECK(lmqText_getChars(&pChars, pCtx));
    pCtx->lineStart = 0;
    pCtx->lineCount = 0;
    for (int i = 0; i < pCtx->curPos; i++) {
        if (pChars[i] == '\n') {
            pCtx->lineCount++;
            pCtx->lineStart = lmqText_skipLeadingSpaces(pCtx, pChars, i + 1);
            i = pCtx->lineStart - 1;
        } else if (i - pCtx->lineStart > pCtx->maxWidth) {
            /* No blank in the line: the word runs over rather than being cut. */
            int at = lmqText_findBreak(pChars, i - 1, pCtx->lineStart, false);
            if (at >= 0) lmqText_breakAt(pCtx, pChars, at);
        }
    }
    return LMQRV_OK;
}

/* ---- typing ---- */

static int lmqText_delayAfter(const lmqText* pText, const char* pChars, int k) {
    if (lmqText_isBlank(pChars[k])) return pText->blankDelay;
    /* Past the end the next character counts as a NUL: not a blank. */
    char next = k + 1 < pText->strLen ? pChars[k + 1] : 0;
    return lmqText_isBlank(next) ? pText->wordDelay : pText->charDelay;
}

static void lmqText_addDelay(lmqText* pText, int delay) {
    int64_t sum = (int64_t)pText->curDelay + delay;
    pText->curDelay = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : (int)sum;
}

/* Keeps the newest line the last one shown. */
static void lmqText_autoScroll(lmqText* pText) {
    if (pText->lineCount - pText->curLine >= pText->maxLines) pText->curLine = pText->lineCount - pText->maxLines + 1;
}

static void lmqText_revealNext(lmqText* pText, char* pChars) {
    const int k = pText->curPos;
    lmqText_addDelay(pText, lmqText_delayAfter(pText, pChars, k));
    if (pChars[k] == '\n') {
        pText->lineCount++;
        pText->lineStart = k + 1;
    }
    pText->lineStart = lmqText_skipLeadingSpaces(pText, pChars, pText->lineStart);
    pText->curPos = k + 1;
    if (pText->curPos - pText->lineStart > pText->maxWidth) {
        int at = lmqText_findBreak(pChars, k, pText->lineStart, true);
        if (at >= 0) lmqText_breakAt(pText, pChars, at);
    }
    lmqText_autoScroll(pText);
    /* A borrowed text has no terminator to read at its end. */
    pText->lastChar = pText->curPos < pText->strLen ? pChars[pText->curPos] : 0;
}

lmqRV lmqText_typeFor(lmqText* pText, int elapsedMs) {
    if (!pText) return LMQRV_ARGUMENTS_BAD;
    pText->lastChar = 0;
    if (lmqText_didFinish(pText) == LMQRV_TRUE) return LMQRV_OK;
    char* pChars = NULL;
    LMQ_CHECK(lmqText_getChars(&pChars, pText));
    if (pText->curDelay > 0) lmqText_addDelay(pText, -elapsedMs);
    while (pText->curDelay <= 0 && pText->curPos < pText->strLen) lmqText_revealNext(pText, pChars);
    return LMQRV_OK;
}

lmqRV lmqText_update(lmqText* pText, lmqCtx* pCtx) {
    if (!pText || !pCtx) return LMQRV_ARGUMENTS_BAD;
    pText->lastChar = 0;
    if (lmqText_didFinish(pText) == LMQRV_TRUE) return LMQRV_OK;
    int elapsed = 0;
    LMQ_CHECK(lmq_getElapsedTime(&elapsed, pCtx));
    return lmqText_typeFor(pText, elapsed);
}

/* ---- drawing ---- */

/* Index just after the first `lines` line feeds of the revealed text. */
static int lmqText_firstShownIndex(const lmqText* pText, const char* pChars) {
    int i = 0;
    for (int skipped = 0; skipped < pText->curLine && i < pText->curPos; i++) {
        if (pChars[i] == '\n') skipped++;
    }
    return i;
}

static bool lmqText_fitsInt(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

/* One glyph at the pen: spaces and characters below the font draw nothing. */
static lmqRV lmqText_drawGlyph(lmqText* pText, lmqCtx* pCtx, const lmqTextPainter* pPainter, char c, int64_t penX,
                               int64_t penY) {
    if (c == ' ') return LMQRV_OK;
    int64_t tile = (int64_t)pText->firstTile + (signed char)c - 33;
    if (tile < 0) return LMQRV_OK;
    if (tile > INT_MAX) return LMQRV_INVALID_INDEX;
    /* A pen pushed past the int range is far off the backbuffer anyway. */
    if (!lmqText_fitsInt(penX) || !lmqText_fitsInt(penY)) return LMQRV_OK;
    return pPainter->drawTile(pCtx, pText->pSset, (int)penX, (int)penY, (int)tile, 0);
}

lmqRV lmqText_drawWith(lmqText* pText, lmqCtx* pCtx, const lmqTextPainter* pPainter) {
    if (!pText || !pCtx || !pPainter) return LMQRV_ARGUMENTS_BAD;
    if (pText->worldBound) return LMQRV_FUNCTION_NOT_IMPLEMENTED;
    int tw = 0, th = 0;
    LMQ_CHECK(pPainter->getTileSize(&tw, &th, pText->pSset));
    char* pChars = NULL;
    LMQ_CHECK(lmqString_getString(&pChars, pText->pStr));
    int64_t penX = pText->x, penY = pText->y;
    int linesLeft = pText->maxLines;
    for (int i = lmqText_firstShownIndex(pText, pChars); i < pText->curPos && linesLeft > 0; i++) {
        const char c = pChars[i];
        if (c == '\n') {
            penX = pText->x;
            penY += th;
            linesLeft--;
            continue;
        }
        LMQ_CHECK(lmqText_drawGlyph(pText, pCtx, pPainter, c, penX, penY));
        penX += tw;
    }
    return LMQRV_OK;
}

lmqRV lmqText_draw(lmqText* pText, lmqCtx* pCtx) {
    static const lmqTextPainter framePainter = {lmqSpriteset_getDimension, lmq_drawTile};
    return lmqText_drawWith(pText, pCtx, &framePainter);
}
