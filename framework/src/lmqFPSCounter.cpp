/*
 * lmqFPSCounter: counts update steps and draw passes, rolls the counts over
 * once more than a second has passed and draws two rows of figures with a
 * bitmap font: letter, measured count, "/", configured rate, time in ms.
 * Counts saturate instead of overflowing while the counter stays hidden for
 * days. Component calls do not log; the drawing calls they use do.
 *
 * Depends on: the framework clock (lmqTimer_getCurTimeMs),
 * lmqSpriteset (tile size), lmq_drawTile, lmq_drawNumber and
 * lmq_getStateFrameRate of the context.
 */
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqFPSCounter.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq/core/lmqTimer_bkend.h>

const int sizeofLMQFPSCounter = (int)sizeof(lmqFPSCounter);

namespace {

constexpr int kUpdateGlyph = 'U' - 33;
constexpr int kDrawGlyph = 'D' - 33;
constexpr int kSlashGlyph = '/' - 33;
constexpr unsigned int kRollOverMs = 1000;
constexpr unsigned int kTimeModulo = 10000; /* four digits */

lmqRV readClock(unsigned int* pNow) {
    return lmqTimer_getCurTimeMs(pNow);
}

void countOne(int* pAcc) {
    if (*pAcc < INT_MAX) (*pAcc)++;
}

/* Digits a rate needs: 1 up to 9, 2 up to 99, else 3. */
int digitsFor(int rate) {
    if (rate <= 9) return 1;
    if (rate <= 99) return 2;
    return 3;
}

struct Row {
    lmqCtx* pCtx;
    lmqFPSCounter* pCounter;
    int64_t x;
    int64_t y;
    int tileWidth;
};

/* Glyphs whose position or tile leaves int range are not drawable. */
lmqRV drawGlyph(const Row& row, int64_t x, int glyph) {
    int64_t tile = (int64_t)row.pCounter->firstTile + glyph;
    if (tile > INT_MAX) return LMQRV_INVALID_INDEX;
    if (x > INT_MAX || row.y > INT_MAX) return LMQRV_OK;
    return lmq_drawTile(row.pCtx, row.pCounter->pSset, (int)x, (int)row.y, (int)tile, 0);
}

lmqRV drawFigure(const Row& row, int64_t x, int value, int digits) {
    if (x > INT_MAX || row.y > INT_MAX) return LMQRV_OK;
    return lmq_drawNumber(row.pCtx, row.pCounter->pSset, (int)x, (int)row.y, value, digits,
                          row.pCounter->firstTile);
}

/* Letter, gap, count, "/", rate, gap, time: 2d + 6 tile widths in all. */
lmqRV drawRow(const Row& row, int letter, int count, int rate, unsigned int time) {
    int d = digitsFor(rate);
    int64_t tw = row.tileWidth;
    lmqRV rv = drawGlyph(row, row.x, letter);
    if (rv == LMQRV_OK) rv = drawFigure(row, row.x + 2 * tw, count, d);
    if (rv == LMQRV_OK) rv = drawGlyph(row, row.x + (2 + d) * tw, kSlashGlyph);
    if (rv == LMQRV_OK) rv = drawFigure(row, row.x + (3 + d) * tw, rate, d);
    /* the same four digits, passed as a value that cannot be negative */
    if (rv == LMQRV_OK) rv = drawFigure(row, row.x + (4 + 2 * d) * tw, (int)(time % kTimeModulo), 4);
    return rv;
}

void rollOver(lmqFPSCounter* pCounter, unsigned int now) {
    if (now - pCounter->lastTime <= kRollOverMs) return;
    pCounter->updateCount = pCounter->updateAcc;
    pCounter->drawCount = pCounter->drawAcc;
    pCounter->updateAcc = 0;
    pCounter->drawAcc = 0;
    pCounter->lastTime = now;
}

}  // namespace

lmqRV lmqFPSCounter_getNew(lmqFPSCounter** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    unsigned int now = 0;
    if (readClock(&now) != LMQRV_OK) return LMQRV_FUNCTION_NOT_SUPPORTED;
    lmqFPSCounter* pCounter = (lmqFPSCounter*)calloc(1, sizeof(lmqFPSCounter));
    if (!pCounter) return LMQRV_ALLOC_FAILED;
    *ppCtx = pCounter;
    return LMQRV_OK;
}

lmqRV lmqFPSCounter_free(lmqFPSCounter** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    free(*ppCtx);
    *ppCtx = nullptr;
    return LMQRV_OK;
}

lmqRV lmqFPSCounter_init(lmqFPSCounter* pCtx, lmqSpriteset* pSset, int firstTile) {
    if (!pCtx || !pSset || firstTile < 0) return LMQRV_ARGUMENTS_BAD;
    pCtx->pSset = pSset;
    pCtx->firstTile = firstTile;
    return LMQRV_OK;
}

lmqRV lmqFPSCounter_setPosition(lmqFPSCounter* pCtx, int x, int y) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->x = x;
    pCtx->y = y;
    return LMQRV_OK;
}

lmqRV lmqFPSCounter_updateBegin(lmqFPSCounter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    return readClock(&pCtx->updateInit);
}

lmqRV lmqFPSCounter_updateEnd(lmqFPSCounter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    unsigned int now = 0;
    LMQ_CHECK(readClock(&now));
    pCtx->updateTime += now - pCtx->updateInit;
    countOne(&pCtx->updateAcc);
    return LMQRV_OK;
}

lmqRV lmqFPSCounter_initDraw(lmqFPSCounter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    LMQ_CHECK(readClock(&pCtx->drawInit));
    countOne(&pCtx->drawAcc);
    return LMQRV_OK;
}

lmqRV lmqFPSCounter_draw(lmqFPSCounter* pCounter, lmqCtx* pCtx) {
    if (!pCounter || !pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCounter->pSset) return LMQRV_FPSCOUNTER_NOT_INITIALIZED;
    int tileWidth = 0;
    int tileHeight = 0;
    unsigned int now = 0;
    LMQ_CHECK(lmqSpriteset_getDimension(&tileWidth, &tileHeight, pCounter->pSset));
    LMQ_CHECK(readClock(&now));
    unsigned int delta = now - pCounter->drawInit;
    rollOver(pCounter, now);
    int ups = 0;
    int dps = 0;
    LMQ_CHECK(lmq_getStateFrameRate(&ups, &dps, pCtx));

    Row row = {pCtx, pCounter, pCounter->x, pCounter->y, tileWidth};
    LMQ_CHECK(drawRow(row, kUpdateGlyph, pCounter->updateCount, ups, pCounter->updateTime));
    pCounter->updateTime = 0;
    row.y += tileHeight;
    return drawRow(row, kDrawGlyph, pCounter->drawCount, dps, delta);
}
