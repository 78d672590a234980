/*
 * lmqSpriteset: a grid of equal power-of-two tiles over one loaded texture,
 * tiles named by index row by row from the top left. Everything the
 * framework draws is a spriteset tile. The context owns its spritesets;
 * callers keep borrowed pointers.
 */
#ifndef LMQ_SPRITESET_H
#define LMQ_SPRITESET_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

struct stLMQSpriteset {
    stLMQTexture* pTex; /* borrowed from the video backend */
    int texWidth;
    int texHeight;
    int tileWidth;      /* 0 until initialised */
    int tileHeight;
    int rows;
    int columns;
    int tileCount;
};

LMQ_API extern const int sizeofLMQSpriteset;

LMQ_API lmqRV lmqSpriteset_getNew(lmqSpriteset** ppCtx);
LMQ_API lmqRV lmqSpriteset_free(lmqSpriteset** ppCtx);
LMQ_API lmqRV lmqSpriteset_initCached(lmqSpriteset* pSset, lmqCtx* pCtx, int index, int tileWidth, int tileHeight);
LMQ_API lmqRV lmqSpriteset_getDimension(int* pWidth, int* pHeight, lmqSpriteset* pCtx);
LMQ_API lmqRV lmqSpriteset_getPosition(int* pX, int* pY, lmqSpriteset* pCtx, int tile);
LMQ_API lmqRV lmqSpriteset_getTexture(stLMQTexture** ppTex, lmqSpriteset* pCtx);

/* context-level: a spriteset in the context's pool, handed out borrowed */
LMQ_API lmqRV lmq_createSpritesetCached(lmqSpriteset** ppSset, lmqCtx* pCtx, int index, int tileWidth,
                                        int tileHeight);

LMQ_EXTERN_C_END

#endif
