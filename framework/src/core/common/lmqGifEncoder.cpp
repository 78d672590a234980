/*
 * lmqGifEncoder: turns one stored RGB24 frame into one GIF image on the
 * export worker: a local colour table of at most 256 entries in first-seen
 * order, a palette index per pixel, and the indices coded with GIF's
 * variable-width LZW (dictionary in a pooled trie), packed least significant
 * bit first and written as data sub-blocks. All storage is pooled in the
 * exporter and only grows, so later frames and captures reuse it.
 * Colours and dictionary children are found through direct-index tables
 * (colour to palette slot, code and index to the longer string's code) that
 * are emptied through the lists of what was set in them, never by a sweep;
 * the trie is still built as the dictionary, appended to in constant time.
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
#define LMQ_GIF_COLOR_SPACE (1 << 24)
#define LMQ_GIF_CODE_SPACE (1 << LMQ_GIF_MAX_CODE_BITS)
#define LMQ_GIF_KEY_SPACE 256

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

static lmqRV lmqGif_ensureFrameBuffer(lmqGifExporter* pCtx, size_t len) {
    if (len <= pCtx->frameBufLen) return LMQRV_OK;
    unsigned char* pNew = (unsigned char*)realloc(pCtx->pFrameBuf, len);
    if (!pNew) return LMQRV_ALLOC_FAILED;
    pCtx->pFrameBuf = pNew;
    pCtx->frameBufLen = len;
    return LMQRV_OK;
}

/* Slot per 0xRRGGBB colour: its palette index + 1 in this frame, 0 when not
   seen. Untouched pages of the table are never brought into memory. */
static lmqRV lmqGif_ensureColorSlots(lmqGifExporter* pCtx) {
    if (pCtx->pColorSlots) return LMQRV_OK;
    pCtx->pColorSlots = (unsigned short*)calloc(LMQ_GIF_COLOR_SPACE, sizeof(unsigned short));
    return pCtx->pColorSlots ? LMQRV_OK : LMQRV_ALLOC_FAILED;
}

/* The palette lists exactly the colours whose slots are set. */
static void lmqGif_forgetColors(lmqGifExporter* pCtx) {
    for (int i = 0; i < pCtx->colorCount; i++) pCtx->pColorSlots[pCtx->pPalette[i]] = 0;
}

static lmqRV lmqGif_indexOfNewColor(int* pIndex, lmqGifExporter* pCtx, int color) {
    if (pCtx->colorCount == pCtx->totalColorCount) LMQ_CHECK(lmqGif_doubleTable(pCtx));
    pCtx->pPalette[pCtx->colorCount] = color;
    *pIndex = pCtx->colorCount++;
    pCtx->pColorSlots[color] = (unsigned short)(*pIndex + 1);
    return LMQRV_OK;
}

/* Indices of the first `count` pixels of pIn; file rows are stored
   bottom-up in the index array (first file row last). */
static lmqRV lmqGif_indexPixels(lmqGifExporter* pCtx, const unsigned char* pIn, size_t count) {
    int lastColor = -1;
    int lastIndex = 0;
    for (int y = pCtx->height - 1; y >= 0 && count > 0; y--) {
        unsigned char* pRow = pCtx->pData + (size_t)y * (size_t)pCtx->width;
        for (int x = 0; x < pCtx->width && count > 0; x++, count--, pIn += 3) {
            int color = (pIn[0] << 16) | (pIn[1] << 8) | pIn[2];
            /* runs of one colour are common: skip the table for them */
            if (color != lastColor) {
                int slot = pCtx->pColorSlots[color];
                if (slot) lastIndex = slot - 1;
                else LMQ_CHECK(lmqGif_indexOfNewColor(&lastIndex, pCtx, color));
                lastColor = color;
            }
            pRow[x] = (unsigned char)lastIndex;
        }
    }
    return LMQRV_OK;
}

/* The frame is read whole; a short file fails where its bytes run out, as
   a pixel-by-pixel read would. */
static lmqRV lmqGif_readPixels(lmqGifExporter* pCtx, FILE* pFile) {
    size_t pixels = (size_t)pCtx->width * (size_t)pCtx->height;
    LMQ_CHECK(lmqGif_ensureFrameBuffer(pCtx, pixels * 3));
    LMQ_CHECK(lmqGif_ensureColorSlots(pCtx));
    size_t got = fread(pCtx->pFrameBuf, 1, pixels * 3, pFile) / 3;
    lmqRV rv = lmqGif_indexPixels(pCtx, pCtx->pFrameBuf, got);
    lmqGif_forgetColors(pCtx);
    if (rv != LMQRV_OK) return rv;
    if (got < pixels) return LMQRV_INTERNAL_ERROR;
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

/* Per code: its trie node, the last node of its children chain, and the
   code of each one-index extension (0: none, as no extension has code 0);
   the slots set since the last reset are listed for emptying. */
static lmqRV lmqGif_ensureCodeTables(lmqGifExporter* pCtx) {
    if (pCtx->pChildCodes) return LMQRV_OK;
    lmqTrie** pNodes = (lmqTrie**)calloc(LMQ_GIF_CODE_SPACE, sizeof(lmqTrie*));
    lmqTrie** pLast = (lmqTrie**)calloc(LMQ_GIF_CODE_SPACE, sizeof(lmqTrie*));
    int* pSlots = (int*)calloc(LMQ_GIF_CODE_SPACE, sizeof(int));
    unsigned short* pChildren =
        (unsigned short*)calloc((size_t)LMQ_GIF_CODE_SPACE * LMQ_GIF_KEY_SPACE, sizeof(unsigned short));
    if (!pNodes || !pLast || !pSlots || !pChildren) {
        free(pNodes);
        free(pLast);
        free(pSlots);
        free(pChildren);
        return LMQRV_ALLOC_FAILED;
    }
    pCtx->pCodeNodes = pNodes;
    pCtx->pLastChildren = pLast;
    pCtx->pAddedSlots = pSlots;
    pCtx->pChildCodes = pChildren;
    pCtx->addedCount = 0;
    return LMQRV_OK;
}

static void lmqGif_forgetEntries(lmqGifExporter* pCtx) {
    for (int i = 0; i < pCtx->addedCount; i++) pCtx->pChildCodes[pCtx->pAddedSlots[i]] = 0;
    pCtx->addedCount = 0;
}

lmqRV _lmqGif_resetDict(lmqGifExporter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->totalColorCount < 1) return LMQRV_GIF_NOT_INITIALIZED;
    if (pCtx->totalColorCount > LMQ_GIF_KEY_SPACE) return LMQRV_GIF_TOO_MANY_COLORS;
    LMQ_CHECK(lmqGif_ensureCodeTables(pCtx));
    lmqGif_forgetEntries(pCtx);
    pCtx->pTries.used = 0;
    pCtx->pDict = NULL;
    pCtx->dictRootCount = 0;
    lmqTrie* pRoot = NULL;
    LMQ_CHECK(lmqGif_takeNode(&pRoot, &pCtx->pTries, pCtx->totalColorCount));
    lmqTrie_init(pRoot, 0, 0);
    pCtx->pCodeNodes[0] = pRoot;
    pCtx->pLastChildren[0] = NULL;
    lmqTrie* pLast = pRoot;
    for (int key = 1; key < pCtx->totalColorCount; key++) {
        lmqTrie* pNode = NULL;
        LMQ_CHECK(lmqGif_takeNode(&pNode, &pCtx->pTries, pCtx->totalColorCount));
        /* appending after the last node keeps the reset linear in the table size */
        lmqTrie_insertSibling(pLast, pNode, (unsigned char)key, key);
        pCtx->pCodeNodes[key] = pNode;
        pCtx->pLastChildren[key] = NULL;
        pLast = pNode;
    }
    pCtx->pDict = pRoot;
    pCtx->dictRootCount = pCtx->totalColorCount;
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

/* The longest dictionary string starting at *pPos: its code, with *pPos
   moved past it. Every index is below the table size, so the root level
   always has the first one. */
static lmqRV lmqGif_findLongestMatch(int* pCode, lmqGifExporter* pCtx, int* pPos) {
    int pos = *pPos;
    int code = pCtx->pData[pos++];
    if (!pCtx->pDict || !pCtx->pChildCodes || code >= pCtx->dictRootCount) return LMQRV_FUNCTION_FAILED;
    const unsigned short* pChildren = pCtx->pChildCodes;
    const unsigned char* pData = pCtx->pData;
    const int used = pCtx->dataUsed;
    while (pos < used) {
        int next = pChildren[(size_t)code * LMQ_GIF_KEY_SPACE + pData[pos]];
        if (!next) break;
        code = next;
        pos++;
    }
    *pCode = code;
    *pPos = pos;
    return LMQRV_OK;
}

/* The string of `code` plus the next index becomes code lzwNextCode: a new
   node at the end of the code's children chain (its only child when it had
   none) and a slot in the children table. */
static lmqRV lmqGif_addEntry(lmqGifExporter* pCtx, int code, unsigned char nextIndex) {
    int given = pCtx->lzwNextCode;
    /* a dictionary coded on without its reset cannot outgrow the tables */
    if (given >= LMQ_GIF_CODE_SPACE || pCtx->addedCount >= LMQ_GIF_CODE_SPACE) return LMQRV_GIF_FAILED_TO_COMPRESS;
    lmqTrie* pNode = NULL;
    LMQ_CHECK(lmqGif_takeNode(&pNode, &pCtx->pTries, LMQ_GIF_LZW_GROWTH));
    lmqTrie* pLast = pCtx->pLastChildren[code];
    if (pLast) {
        lmqTrie_init(pNode, nextIndex, given);
        pLast->pSibling = pNode;
    } else {
        lmqTrie_insertChild(pCtx->pCodeNodes[code], pNode, nextIndex, given);
    }
    pCtx->pLastChildren[code] = pNode;
    pCtx->pCodeNodes[given] = pNode;
    pCtx->pLastChildren[given] = NULL;
    int slot = code * LMQ_GIF_KEY_SPACE + nextIndex;
    pCtx->pChildCodes[slot] = (unsigned short)given;
    pCtx->pAddedSlots[pCtx->addedCount++] = slot;
    return LMQRV_OK;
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
        int code = 0;
        LMQ_CHECK(lmqGif_findLongestMatch(&code, pCtx, &pos));
        /* at the end of the data no entry is added */
        if (pos < pCtx->dataUsed) LMQ_CHECK(lmqGif_addEntry(pCtx, code, pCtx->pData[pos]));
        LMQ_CHECK(lmqGif_writeBitwiseWord(pCtx, code));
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
