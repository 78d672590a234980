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

/* Size of the spriteset record. */
LMQ_API extern const int sizeofLMQSpriteset;

/* A zeroed spriteset of the caller's own in *ppCtx (which must be NULL);
   LMQRV_ALLOC_FAILED. Games usually take one from the context instead
   (lmq_createSpritesetCached). */
LMQ_API lmqRV lmqSpriteset_getNew(lmqSpriteset** ppCtx);
/* Frees the record (not the texture) and sets *ppCtx to NULL. */
LMQ_API lmqRV lmqSpriteset_free(lmqSpriteset** ppCtx);
/* A grid of tileWidth x tileHeight tiles (powers of two, else
   LMQRV_SPRITESET_INVALID_WIDTH / _HEIGHT) over the context's texture
   `index`; a texture smaller than one tile gets the same codes. */
LMQ_API lmqRV lmqSpriteset_initCached(lmqSpriteset* pSset, lmqCtx* pCtx, int index, int tileWidth, int tileHeight);
/* Tile width and height; LMQRV_SPRITESET_NOT_INITIALIZED before init. */
LMQ_API lmqRV lmqSpriteset_getDimension(int* pWidth, int* pHeight, lmqSpriteset* pCtx);
/* Top-left pixel of a tile in the texture; LMQRV_INVALID_INDEX past the
   last tile. */
LMQ_API lmqRV lmqSpriteset_getPosition(int* pX, int* pY, lmqSpriteset* pCtx, int tile);
/* The texture, borrowed from the backend. */
LMQ_API lmqRV lmqSpriteset_getTexture(stLMQTexture** ppTex, lmqSpriteset* pCtx);

/* Context-level: a spriteset over texture `index` made in the context's
   pool and handed out borrowed: never free it, it lives until lmq_clean.
   The codes of lmqSpriteset_initCached, logged. One texture may back any
   number of spritesets (an 8x8 tile set and a 4x8 font, say). */
LMQ_API lmqRV lmq_createSpritesetCached(lmqSpriteset** ppSset, lmqCtx* pCtx, int index, int tileWidth,
                                        int tileHeight);

LMQ_EXTERN_C_END

#endif
