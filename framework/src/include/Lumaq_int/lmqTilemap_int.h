/*
 * lmqTilemap_int: the tilemap record, its pooled arrays and the steps that
 * the tilemap's source files share. Elements of the arrays are separately
 * allocated and never move: areas are lent out as lmqObject pointers.
 */
#ifndef LMQ_TILEMAP_INT_H
#define LMQ_TILEMAP_INT_H

#include <stdlib.h>
#include <string.h>

#include <Lumaq/lmqTilemap.h>
#include <Lumaq_int/lmqTileAnimation.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqTileType.h>
#include <Lumaq_int/lmqToolkitEnv.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQTilemapObject_genericArray {
    lmqObject** arr;
    unsigned int len;   /* elements created */
    unsigned int used;  /* elements in use */
} lmqObject_genericArray;

typedef struct stLMQTileType_genericArray {
    lmqTileType** arr;
    unsigned int len;
    unsigned int used;
} lmqTileType_genericArray;

typedef struct stLMQTileAnimation_genericArray {
    lmqTileAnimation** arr;
    unsigned int len;
    unsigned int used;
} lmqTileAnimation_genericArray;

typedef struct stLMQTileAnimationInfo_genericArray {
    lmqTileAnimationInfo** arr;
    unsigned int len;
    unsigned int used;
} lmqTileAnimationInfo_genericArray;

struct stLMQTilemap {
    lmqSpriteset* pSset;    /* borrowed; NULL until init */
    int x;
    int y;
    int* pData;             /* row-major; negative = no tile */
    int dataLen;            /* capacity in elements; never shrinks */
    int widthInTiles;
    int heightInTiles;
    lmqObject_genericArray pAreas;
    lmqTileType_genericArray pTTypes;
    lmqTileAnimation_genericArray pTAnims;
    lmqTileAnimationInfo_genericArray pTAnimInfos;
};

/* Size in tiles; grows the tile array to fit (existing tiles stay). */
lmqRV lmqTilemap_setDimensions(lmqTilemap* pCtx, int widthInTiles, int heightInTiles);

/* The per-step work with the context's services taken from the table. */
lmqRV lmqTilemap_updateWith(lmqTilemap* pTMap, const lmqToolkitEnv* pEnv);
lmqRV lmqTilemap_drawWith(lmqTilemap* pTMap, const lmqToolkitEnv* pEnv);

LMQ_EXTERN_C_END

#ifdef __cplusplus
/* Makes sure element `used` exists, growing the pointer array by one slot
   when every element is taken; a failed growth leaves the array as it was.
   The caller counts the element as used once it has filled it. */
template <typename Arr, typename Elem>
static inline lmqRV lmqTilemap_prepareNext(Elem** ppElem, Arr* pArr, lmqRV (*getNew)(Elem**)) {
    if (pArr->used == pArr->len) {
        Elem** pNewArr = (Elem**)calloc((size_t)pArr->len + 1, sizeof(Elem*));
        if (!pNewArr) return LMQRV_ALLOC_FAILED;
        Elem* pElem = NULL;
        lmqRV rv = getNew(&pElem);
        if (rv != LMQRV_OK) {
            free(pNewArr);
            return rv;
        }
        if (pArr->len > 0) memcpy(pNewArr, pArr->arr, (size_t)pArr->len * sizeof(Elem*));
        pNewArr[pArr->len] = pElem;
        free(pArr->arr);
        pArr->arr = pNewArr;
        pArr->len++;
    }
    *ppElem = pArr->arr[pArr->used];
    return LMQRV_OK;
}

/* Frees every created element and the pointer array. */
template <typename Arr, typename Elem>
static inline void lmqTilemap_releaseArray(Arr* pArr, lmqRV (*freeElem)(Elem**)) {
    for (unsigned int i = 0; i < pArr->len; i++)
        if (pArr->arr[i]) (void)freeElem(&pArr->arr[i]);
    free(pArr->arr);
    pArr->arr = NULL;
    pArr->len = 0;
    pArr->used = 0;
}
#endif

#endif
