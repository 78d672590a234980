/*
 * lmqText_int: the text box's steps that need no context, so they can be
 * driven with any step length and any tile painter: revealing characters
 * for a step, and walking the visible lines onto a painter.
 */
#ifndef LMQ_TEXT_INT_H
#define LMQ_TEXT_INT_H

#include <Lumaq/lmqText.h>

LMQ_EXTERN_C_BEGIN

/* What drawing needs from the framework: the font's tile size and a tile copy. */
typedef struct stLMQTextPainter {
    lmqRV (*getTileSize)(int* pWidth, int* pHeight, lmqSpriteset* pSset);
    lmqRV (*drawTile)(lmqCtx* pCtx, lmqSpriteset* pSset, int x, int y, int tile, int isFlipped);
} lmqTextPainter;

/* Reveals the characters due after a step of elapsedMs milliseconds. */
lmqRV lmqText_typeFor(lmqText* pText, int elapsedMs);
/* Draws the visible lines of the revealed text through the painter. */
lmqRV lmqText_drawWith(lmqText* pText, lmqCtx* pCtx, const lmqTextPainter* pPainter);

LMQ_EXTERN_C_END

#endif
