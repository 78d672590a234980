/*
 * lmqGifEncoder: turns one stored RGB24 frame into one GIF image on the
 * export worker: a local colour table of at most 256 entries in first-seen
 * order, a palette index per pixel, and the indices coded with GIF's
 * variable-width LZW (dictionary in a pooled trie), packed least significant
 * bit first and written as data sub-blocks. All storage is pooled in the
 * exporter and only grows, so later frames and captures reuse it.
 * Depends on: the exporter record, lmqTrie, lmqString, stdio.
 */
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <Lumaq_int/lmqGifExporter_int.h>
#include <Lumaq_int/lmqLogLine.h>

#define LMQ_GIF_MAX_COLOR_BITS 8
#define LMQ_GIF_MAX_CODE_BITS 12
#define LMQ_GIF_LAST_CODE_BEFORE_CLEAR 4094
#define LMQ_GIF_SUBBLOCK_MAX 255
#define LMQ_GIF_LZW_GROWTH 8

/* ---- frame reading: palette and indices --------------------------------- */

static lmqRV lmqGif_growIntArray(int** ppArr, int* pLen, int64_t wanted) {
    if (wanted <= *pLen) return LMQRV_OK;
    if (wanted > INT_MAX / (int64_t)sizeof(int)) return LMQRV_ALLOC_FAILED;
    int* pNew = (int*)realloc(*ppArr, (size_t)wanted * sizeof(int));
    if (!pNew) return LMQRV_ALLOC_FAILED;
    *ppArr = pNew;
    *pLen = (int)wanted;
    return LMQRV_OK;
}

static lmqRV lmqGif_prepareTables(lmqGifExporter* pCtx) {
    pCtx->colorBits = 1;
    pCtx->colorCount = 0;
    pCtx->totalColorCount = 2;
    pCtx->dataUsed = 0;
    LMQ_CHECK(lmqGif_growIntArray(&pCtx->pPalette, &pCtx->paletteLen, 2));
    int64_t pixels = (int64_t)pCtx->width * pCtx->height;
    if (pixels > INT_MAX) return LMQRV_ALLOC_FAILED;
    if (pixels > pCtx->dataLen) {
        unsigned char* pNew = (unsigned char*)realloc(pCtx->pData, (size_t)pixels);
        if (!pNew) return LMQRV_ALLOC_FAILED;
        pCtx->pData = pNew;
        pCtx->dataLen = (int)pixels;
    }
    return LMQRV_OK;
}

/* Twice the table, one more bit per index; GIF tables stop at 256 entries. */
static lmqRV lmqGif_doubleTable(lmqGifExporter* pCtx) {
    if (pCtx->colorBits + 1 > LMQ_GIF_MAX_COLOR_BITS) return LMQRV_GIF_TOO_MANY_COLORS;
    pCtx->totalColorCount *= 2;
    pCtx->colorBits++;
    return lmqGif_growIntArray(&pCtx->pPalette, &pCtx->paletteLen, pCtx->totalColorCount);
}

static lmqRV lmqGif_indexOfColor(int* pIndex, lmqGifExporter* pCtx, int color) {
    for (int i = 0; i < pCtx->colorCount; i++) {
        if (pCtx->pPalette[i] == color) {
            *pIndex = i;
            return LMQRV_OK;
        }
    }
    if (pCtx->colorCount == pCtx->totalColorCount) LMQ_CHECK(lmqGif_doubleTable(pCtx));
    pCtx->pPalette[pCtx->colorCount] = color;
    *pIndex = pCtx->colorCount++;
    return LMQRV_OK;
}

/* File rows are stored bottom-up in the index array (first file row last). */
static lmqRV lmqGif_readPixels(lmqGifExporter* pCtx, FILE* pFile) {
    int lastColor = -1;
    int lastIndex = 0;
    for (int y = pCtx->height - 1; y >= 0; y--) {
        unsigned char* pRow = pCtx->pData + (size_t)y * (size_t)pCtx->width;
        for (int x = 0; x < pCtx->width; x++) {
            unsigned char rgb[3];
            if (fread(rgb, 1, 3, pFile) != 3) return LMQRV_INTERNAL_ERROR;
            int color = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
            /* runs of one colour are common: skip the table search for them */
            if (color != lastColor) {
                LMQ_CHECK(lmqGif_indexOfColor(&lastIndex, pCtx, color));
                lastColor = color;
            }
            pRow[x] = (unsigned char)lastIndex;
        }
    }
    /* a full table would leave the LZW coder no room: keep one entry free */
    if (pCtx->colorCount == pCtx->totalColorCount) LMQ_CHECK(lmqGif_doubleTable(pCtx));
    pCtx->dataUsed = pCtx->width * pCtx->height;
    return LMQRV_OK;
}

lmqRV lmqGif_readFrame(lmqGifExporter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pBasePath) return LMQRV_GIF_OPERATION_NOT_ACTIVE;
    LMQ_CHECK(lmqString_insertNumberAt(pCtx->pBasePath, pCtx->curFrame, pCtx->framenameLen));
    const char* pPath = pCtx->pBasePath->self;
    FILE* pFile = fopen(pPath, "rb");
    if (!pFile) return LMQRV_INTERNAL_ERROR;
    lmqRV rv = lmqGif_prepareTables(pCtx);
    if (rv == LMQRV_OK) rv = lmqGif_readPixels(pCtx, pFile);
    fclose(pFile);
    remove(pPath);
    return rv;
}

/* ---- image descriptor and colour table ------------------------------------ */

/* The table in one write: at most 256 entries of 3 bytes. */
static lmqRV lmqGif_writeColorTable(lmqGifExporter* pCtx) {
    unsigned char table[3 << LMQ_GIF_MAX_COLOR_BITS];
    unsigned char* pAt = table;
    for (int i = 0; i < pCtx->totalColorCount; i++, pAt += 3) {
        int color = pCtx->pPalette[i < pCtx->colorCount ? i : pCtx->colorCount - 1];
        pAt[0] = (unsigned char)(color >> 16);
        pAt[1] = (unsigned char)(color >> 8);
        pAt[2] = (unsigned char)color;
    }
    return _lmqGif_putBytes(pCtx, table, (size_t)(pAt - table));
}

lmqRV lmqGif_writeImageDescriptor(lmqGifExporter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pOut) return LMQRV_GIF_NOT_INITIALIZED;
    /* no frame read yet: there is no table to describe */
    if (pCtx->colorBits < 1 || pCtx->colorCount < 1) return LMQRV_GIF_NOT_INITIALIZED;
    if (pCtx->totalColorCount > (1 << LMQ_GIF_MAX_COLOR_BITS)) return LMQRV_GIF_NOT_INITIALIZED;
    unsigned char desc[10] = {0x2c, 0, 0, 0, 0};
    desc[5] = (unsigned char)(pCtx->width & 0xff);
    desc[6] = (unsigned char)((pCtx->width >> 8) & 0xff);
    desc[7] = (unsigned char)(pCtx->height & 0xff);
    desc[8] = (unsigned char)((pCtx->height >> 8) & 0xff);
    desc[9] = (unsigned char)(0x80 | (pCtx->colorBits - 1));
    LMQ_CHECK(_lmqGif_putBytes(pCtx, desc, sizeof(desc)));
    LMQ_CHECK(lmqGif_writeColorTable(pCtx));
    return _lmqGif_resetDict(pCtx);
}

/* ---- trie node pool and dictionary ------------------------------------------- */

/* Adds count zeroed nodes; a failed growth leaves the pool as it was. */
static lmqRV lmqGif_growPool(lmqTrie_genericArray* pPool, int count) {
    if ((int64_t)pPool->len + count > INT_MAX / (int64_t)sizeof(lmqTrie*)) return LMQRV_ALLOC_FAILED;
    int newLen = pPool->len + count;
    lmqTrie** pArr = (lmqTrie**)calloc((size_t)newLen, sizeof(lmqTrie*));
    if (!pArr) return LMQRV_ALLOC_FAILED;
    for (int i = pPool->len; i < newLen; i++) {
        if (lmqTrie_getNew(&pArr[i]) != LMQRV_OK) {
            for (int j = pPool->len; j < i; j++) lmqTrie_free(&pArr[j]);
            free(pArr);
            return LMQRV_ALLOC_FAILED;
        }
    }
    if (pPool->len > 0) memcpy(pArr, pPool->arr, (size_t)pPool->len * sizeof(lmqTrie*));
    free(pPool->arr);
    pPool->arr = pArr;
    pPool->len = newLen;
    return LMQRV_OK;
}

static lmqRV lmqGif_takeNode(lmqTrie** ppNode, lmqTrie_genericArray* pPool, int growBy) {
    if (pPool->used == pPool->len) LMQ_CHECK(lmqGif_growPool(pPool, growBy));
    *ppNode = pPool->arr[pPool->used++];
    return LMQRV_OK;
}

lmqRV _lmqGif_resetDict(lmqGifExporter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->totalColorCount < 1) return LMQRV_GIF_NOT_INITIALIZED;
    pCtx->pTries.used = 0;
    pCtx->pDict = NULL;
    lmqTrie* pRoot = NULL;
    LMQ_CHECK(lmqGif_takeNode(&pRoot, &pCtx->pTries, pCtx->totalColorCount));
    lmqTrie_init(pRoot, 0, 0);
    lmqTrie* pLast = pRoot;
    for (int key = 1; key < pCtx->totalColorCount; key++) {
        lmqTrie* pNode = NULL;
        LMQ_CHECK(lmqGif_takeNode(&pNode, &pCtx->pTries, pCtx->totalColorCount));
        /* appending after the last node keeps the reset linear in the table size */
        lmqTrie_insertSibling(pLast, pNode, (unsigned char)key, key);
        pLast = pNode;
    }
    pCtx->pDict = pRoot;
    return LMQRV_OK;
}

/* ---- bit packing ---------------------------------------------------------------- */

static lmqRV lmqGif_ensureBitBuffer(lmqGifExporter* pCtx) {
    if (pCtx->pLzwBuf) return LMQRV_OK;
    pCtx->pLzwBuf = (unsigned char*)calloc(LMQ_GIF_SUBBLOCK_MAX, 1);
    if (!pCtx->pLzwBuf) return LMQRV_ALLOC_FAILED;
    pCtx->lzwBufLen = LMQ_GIF_SUBBLOCK_MAX;
    return LMQRV_OK;
}

static void lmqGif_emptyBitBuffer(lmqGifExporter* pCtx) {
    pCtx->lzwBufBitPos = 0;
    pCtx->lzwBufBytePos = 0;
    pCtx->lzwBufUsed = 0;
    pCtx->pLzwBuf[0] = 0;
}

/* Moves to the next byte, doubling the buffer when it would not fit. */
static lmqRV lmqGif_nextBufferByte(lmqGifExporter* pCtx) {
    if (pCtx->lzwBufBytePos + 1 >= pCtx->lzwBufLen) {
        int64_t newLen = (int64_t)pCtx->lzwBufLen * 2;
        if (newLen > INT_MAX) return LMQRV_ALLOC_FAILED;
        unsigned char* pNew = (unsigned char*)realloc(pCtx->pLzwBuf, (size_t)newLen);
        if (!pNew) return LMQRV_ALLOC_FAILED;
        pCtx->pLzwBuf = pNew;
        pCtx->lzwBufLen = (int)newLen;
    }
    pCtx->lzwBufBytePos++;
    pCtx->pLzwBuf[pCtx->lzwBufBytePos] = 0;
    pCtx->lzwBufBitPos = 0;
    return LMQRV_OK;
}

lmqRV lmqGif_writeBitwiseWord(lmqGifExporter* pCtx, int word) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pLzwBuf) {
        LMQ_CHECK(lmqGif_ensureBitBuffer(pCtx));
        lmqGif_emptyBitBuffer(pCtx);
    }
    unsigned int bits = (unsigned int)word;
    int left = pCtx->lzwCurSize;
    while (left > 0) {
        int room = 8 - pCtx->lzwBufBitPos;
        int take = left < room ? left : room;
        unsigned int piece = bits & ((1u << take) - 1u);
        pCtx->pLzwBuf[pCtx->lzwBufBytePos] |= (unsigned char)(piece << pCtx->lzwBufBitPos);
        bits >>= take;
        left -= take;
        pCtx->lzwBufBitPos += take;
        if (pCtx->lzwBufBitPos == 8) LMQ_CHECK(lmqGif_nextBufferByte(pCtx));
    }
    pCtx->lzwBufUsed = pCtx->lzwBufBytePos + 1;
    return LMQRV_OK;
}

/* ---- data sub-blocks --------------------------------------------------------------- */

lmqRV lmqGif_writeDataSubBlock(lmqGifExporter* pCtx, unsigned char* pData, int len) {
    if (!pCtx || !pData || len <= 0) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pOut) return LMQRV_GIF_NOT_INITIALIZED;
    while (len > 0) {
        unsigned char n = (unsigned char)(len < LMQ_GIF_SUBBLOCK_MAX ? len : LMQ_GIF_SUBBLOCK_MAX);
        LMQ_CHECK(_lmqGif_putBytes(pCtx, &n, 1));
        LMQ_CHECK(_lmqGif_putBytes(pCtx, pData, n));
        pData += n;
        len -= n;
    }
    return LMQRV_OK;
}

/* ---- LZW coding ---------------------------------------------------------------------- */

/* Where the longest-match search stopped, which decides where the new
   dictionary entry goes. */
typedef enum { LMQ_GIF_STOP_END, LMQ_GIF_STOP_LEAF, LMQ_GIF_STOP_MISS } lmqGifStop;

typedef struct {
    lmqTrie* pMatch;    /* node of the longest string found */
    lmqTrie* pChildren; /* the match's children chain, for a miss */
    lmqGifStop stop;
} lmqGifMatch;

static lmqRV lmqGif_findLongestMatch(lmqGifMatch* pOut, lmqGifExporter* pCtx, int* pPos) {
    lmqTrie* pNode = NULL;
    /* every index is below the table size, so the root level always has it */
    if (lmqTrie_searchSiblings(&pNode, pCtx->pDict, pCtx->pData[*pPos]) != LMQRV_OK) return LMQRV_FUNCTION_FAILED;
    (*pPos)++;
    for (;;) {
        pOut->pMatch = pNode;
        if (*pPos >= pCtx->dataUsed) {
            pOut->stop = LMQ_GIF_STOP_END;
            return LMQRV_OK;
        }
        lmqTrie* pChildren = NULL;
        if (lmqTrie_getChild(&pChildren, pNode) != LMQRV_OK) {
            pOut->stop = LMQ_GIF_STOP_LEAF;
            return LMQRV_OK;
        }
        if (lmqTrie_searchSiblings(&pNode, pChildren, pCtx->pData[*pPos]) != LMQRV_OK) {
            pOut->pChildren = pChildren;
            pOut->stop = LMQ_GIF_STOP_MISS;
            return LMQRV_OK;
        }
        (*pPos)++;
    }
}

/* The string just matched plus the next index becomes code lzwNextCode. */
static lmqRV lmqGif_addEntry(lmqGifExporter* pCtx, const lmqGifMatch* pMatch, unsigned char nextIndex) {
    if (pMatch->stop == LMQ_GIF_STOP_END) return LMQRV_OK;
    lmqTrie* pNode = NULL;
    LMQ_CHECK(lmqGif_takeNode(&pNode, &pCtx->pTries, LMQ_GIF_LZW_GROWTH));
    if (pMatch->stop == LMQ_GIF_STOP_MISS) return lmqTrie_insertSibling(pMatch->pChildren, pNode, nextIndex, pCtx->lzwNextCode);
    return lmqTrie_insertChild(pMatch->pMatch, pNode, nextIndex, pCtx->lzwNextCode);
}

/* After each code: a full 12-bit dictionary starts over behind a clear code,
   otherwise the width grows once the code just given needs another bit. */
static lmqRV lmqGif_advanceCode(lmqGifExporter* pCtx) {
    int clearCode = 1 << pCtx->lzwMinSize;
    int given = pCtx->lzwNextCode;
    if (pCtx->lzwCurSize == LMQ_GIF_MAX_CODE_BITS && given >= LMQ_GIF_LAST_CODE_BEFORE_CLEAR) {
        LMQ_CHECK(_lmqGif_resetDict(pCtx));
        LMQ_CHECK(lmqGif_writeBitwiseWord(pCtx, clearCode));
        pCtx->lzwCurSize = pCtx->lzwMinSize + 1;
        pCtx->lzwNextCode = clearCode + 1;
    } else if (given > (1 << pCtx->lzwCurSize) - 1) {
        if (pCtx->lzwCurSize + 1 > LMQ_GIF_MAX_CODE_BITS) return LMQRV_GIF_FAILED_TO_COMPRESS;
        pCtx->lzwCurSize++;
    }
    pCtx->lzwNextCode++;
    return LMQRV_OK;
}

static lmqRV lmqGif_startCodes(lmqGifExporter* pCtx) {
    int m = pCtx->colorBits == 1 ? 2 : pCtx->colorBits;
    pCtx->lzwMinSize = m;
    unsigned char minSize = (unsigned char)m;
    LMQ_CHECK(_lmqGif_putBytes(pCtx, &minSize, 1));
    pCtx->lzwCurSize = m + 1;
    pCtx->lzwNextCode = (1 << m) + 2;
    LMQ_CHECK(lmqGif_ensureBitBuffer(pCtx));
    lmqGif_emptyBitBuffer(pCtx);
    return lmqGif_writeBitwiseWord(pCtx, 1 << m);
}

static lmqRV lmqGif_codeIndices(lmqGifExporter* pCtx) {
    int pos = 0;
    while (pos < pCtx->dataUsed) {
        lmqGifMatch match = {NULL, NULL, LMQ_GIF_STOP_END};
        LMQ_CHECK(lmqGif_findLongestMatch(&match, pCtx, &pos));
        LMQ_CHECK(lmqGif_addEntry(pCtx, &match, match.stop == LMQ_GIF_STOP_END ? 0 : pCtx->pData[pos]));
        LMQ_CHECK(lmqGif_writeBitwiseWord(pCtx, match.pMatch->value));
        LMQ_CHECK(lmqGif_advanceCode(pCtx));
    }
    return LMQRV_OK;
}

lmqRV lmqGif_writeLZWData(lmqGifExporter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pOut) return LMQRV_GIF_NOT_INITIALIZED;
    if (pCtx->colorBits < 1 || pCtx->colorBits > LMQ_GIF_MAX_COLOR_BITS) return LMQRV_GIF_NOT_INITIALIZED;
    LMQ_CHECK(lmqGif_startCodes(pCtx));
    LMQ_CHECK(lmqGif_codeIndices(pCtx));
    LMQ_CHECK(lmqGif_writeBitwiseWord(pCtx, (1 << pCtx->lzwMinSize) + 1));
    LMQ_CHECK(lmqGif_writeDataSubBlock(pCtx, pCtx->pLzwBuf, pCtx->lzwBufUsed));
    const unsigned char terminator = 0x00;
    return _lmqGif_putBytes(pCtx, &terminator, 1);
}
