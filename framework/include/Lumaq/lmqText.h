/*
 * lmqText: a typewriter text box. The text is revealed character by
 * character as update steps pass, wrapped into lines of a fixed number of
 * characters by writing line feeds into the text itself, scrolled so the
 * newest line stays visible, and drawn in screen space with a bitmap font
 * (one spriteset tile per printable character, '!' first). Nothing here logs.
 */
#ifndef LMQ_TEXT_H
#define LMQ_TEXT_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQText {
    char lastChar;      /* the next character to reveal, as of the last update; 0: none */
    int x;              /* top-left corner in backbuffer pixels */
    int y;
    int charDelay;      /* ms after a character that another one follows */
    int wordDelay;      /* ms after the last character of a word */
    int blankDelay;     /* ms after a space or a line feed */
    int curDelay;       /* ms left before the next reveal */
    int lineStart;      /* index of the first character of the line being typed */
    int lineCount;      /* line feeds among the revealed characters */
    int strLen;         /* 0: no text */
    int curPos;         /* characters revealed */
    int curLine;        /* first line shown */
    int maxWidth;       /* characters per line */
    int maxLines;       /* lines shown */
    int firstTile;      /* the font's tile for '!' */
    int worldBound;     /* non-zero: placed in world space, not drawn */
    lmqSpriteset* pSset; /* the font, borrowed */
    lmqString* pStr;     /* the text, copied or borrowed */
} lmqText;

/* A zeroed text box in *ppCtx (which must be NULL) / free it. */
LMQ_API lmqRV lmqText_getNew(lmqText** ppCtx);
LMQ_API lmqRV lmqText_free(lmqText** ppCtx);
/* A box at backbuffer pixel (x, y) of maxLines lines of maxWidth
   characters, revealing one character every `delay` ms (blanks cost
   nothing; 0 or less shows texts at once), drawn with the font pSset
   (borrowed) whose tile firstTile is "!". Forgets a text set before. */
LMQ_API lmqRV lmqText_init(lmqText* pCtx, int x, int y, int maxWidth, int maxLines, int delay, int bindToWorld,
                           lmqSpriteset* pSset, int firstTile);
/* Drops the text (and its copy). */
LMQ_API lmqRV lmqText_clean(lmqText* pCtx);
/* doCopy 0 borrows pStr: wrapping then writes line feeds into the caller's buffer. */
LMQ_API lmqRV lmqText_setText(lmqText* pCtx, const char* pStr, int len, int doCopy);
/* Placement, size, speed, render space and font, as in init. */
LMQ_API lmqRV lmqText_setPosition(lmqText* pCtx, int x, int y);
LMQ_API lmqRV lmqText_setDimensions(lmqText* pCtx, int maxWidth, int maxLines);
LMQ_API lmqRV lmqText_setTypingAnimation(lmqText* pCtx, int delay);
LMQ_API lmqRV lmqText_setRenderSpace(lmqText* pCtx, int bindToWorld);
LMQ_API lmqRV lmqText_setSpriteset(lmqText* pCtx, lmqSpriteset* pSset, int firstTile);
/* LMQRV_TRUE once every character is revealed (also without a text), else
   LMQRV_FALSE. */
LMQ_API lmqRV lmqText_didFinish(lmqText* pCtx);
/* Reveals the whole text at once; LMQRV_TEXT_NOT_SET without a text. */
LMQ_API lmqRV lmqText_forceFinish(lmqText* pCtx);
/* The character revealed by the last update (for a typing sound);
   LMQRV_TEXT_NO_CHAR when none was. */
LMQ_API lmqRV lmqText_getJustRendered(char* pChar, lmqText* pCtx);
/* Scrolls a finished text one line up or down (LMQRV_OPERATION_ACTIVE
   while typing, LMQRV_TEXT_NO_MORE_LINES at the ends). normalize wraps the
   revealed part again (after a size change), breaking at spaces. */
LMQ_API lmqRV lmqText_moveLineUp(lmqText* pCtx);
LMQ_API lmqRV lmqText_moveLineDown(lmqText* pCtx);
LMQ_API lmqRV lmqText_normalize(lmqText* pCtx);
/* Reveals the characters due in this update step. */
LMQ_API lmqRV lmqText_update(lmqText* pText, lmqCtx* pCtx);
/* Screen space only: a box bound to the world answers LMQRV_FUNCTION_NOT_IMPLEMENTED. */
LMQ_API lmqRV lmqText_draw(lmqText* pText, lmqCtx* pCtx);

LMQ_EXTERN_C_END

#endif
