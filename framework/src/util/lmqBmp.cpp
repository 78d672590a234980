/*
 * lmqBmp: the BMP texture decoder. Reads the three header fields it needs,
 * refuses what it cannot decode (sizes that are not positive or too large,
 * other depths, compression, old headers), then turns the bottom-up BGR rows
 * into top-down RGBA bytes with one colour key made transparent. A file that
 * ends inside the pixels still decodes: the missing pixels stay zero.
 *
 * Depends on: lmqFile (rewind, seek, readBytes), lmqLog.
 */
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <Lumaq/lmqBmp.h>
#include <Lumaq/core/lmqFile_bkend.h>
#include <Lumaq_int/lmqLogLine.h>

namespace {

constexpr int kOffsetField = 10;
constexpr int kWidthField = 18;
constexpr int kHeightField = 22;
constexpr int kHeaderSizeField = 14;
constexpr int kDepthField = 28;
constexpr int kCompressionField = 30;
constexpr int kMinInfoHeader = 40;

/* Logged only when there is a log to write to; a line of the operation
   that fails, at the line of its check. `code` is read twice: pass a value. */
#define LMQ_BMP_FAIL(pLog, code) (((pLog) ? (void)LMQ_LOG_ERROR((pLog), (code)) : (void)0), (code))

/* Little-endian field of `size` bytes at `offset`, assembled unsigned. */
lmqRV readField(uint32_t* pValue, lmqFile* pFp, int offset, int size) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    int got = 0;
    lmqRV rv = lmqFile_rewind(pFp);
    if (rv == LMQRV_OK) rv = lmqFile_seek(pFp, offset);
    if (rv == LMQRV_OK) rv = lmqFile_readBytes(bytes, &got, pFp, size);
    if (rv != LMQRV_OK) return rv;
    if (got < size) return LMQRV_READ_ERROR;
    *pValue = (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) |
              ((uint32_t)bytes[3] << 24);
    return LMQRV_OK;
}

struct BmpHeader {
    int32_t offset;
    int32_t width;
    int32_t height;
};

lmqRV readHeader(BmpHeader* pHdr, lmqFile* pFp) {
    uint32_t value = 0;
    lmqRV rv = readField(&value, pFp, kOffsetField, 4);
    if (rv != LMQRV_OK) return rv;
    pHdr->offset = (int32_t)value;
    rv = readField(&value, pFp, kHeightField, 4);
    if (rv != LMQRV_OK) return rv;
    pHdr->height = (int32_t)value;
    rv = readField(&value, pFp, kWidthField, 4);
    if (rv != LMQRV_OK) return rv;
    pHdr->width = (int32_t)value;
    return LMQRV_OK;
}

/* Top-down (negative height) bitmaps are refused with the rest. */
lmqRV checkSize(const BmpHeader* pHdr) {
    if (pHdr->width <= 0) return LMQRV_TEXTURE_INVALID_WIDTH;
    if (pHdr->height <= 0) return LMQRV_TEXTURE_INVALID_HEIGHT;
    /* Unsigned: two sides near 2^31 make a product that no signed 64-bit
       value holds once the four bytes per pixel are counted. */
    if ((uint64_t)pHdr->width * (uint64_t)pHdr->height * 4u > (uint64_t)INT_MAX) return LMQRV_ALLOC_FAILED;
    return LMQRV_OK;
}

/* Only 24-bit uncompressed bitmaps with at least an info header decode right. */
lmqRV checkFormat(lmqFile* pFp) {
    uint32_t headerSize = 0;
    uint32_t depth = 0;
    uint32_t compression = 0;
    lmqRV rv = readField(&headerSize, pFp, kHeaderSizeField, 4);
    if (rv == LMQRV_OK) rv = readField(&depth, pFp, kDepthField, 2);
    if (rv == LMQRV_OK) rv = readField(&compression, pFp, kCompressionField, 4);
    if (rv != LMQRV_OK) return rv;
    if (headerSize < (uint32_t)kMinInfoHeader || depth != 24 || compression != 0) return LMQRV_TEXTURE_NOT_BITMAP;
    return LMQRV_OK;
}

void storePixel(unsigned char* pOut, const unsigned char* pBgr, int colorKey) {
    int color = ((int)pBgr[2] << 16) | ((int)pBgr[1] << 8) | (int)pBgr[0];
    if (color == colorKey) {
        memset(pOut, 0, 4);
        return;
    }
    pOut[0] = pBgr[2];
    pOut[1] = pBgr[1];
    pOut[2] = pBgr[0];
    pOut[3] = 255;
}

/* Row by row from the bottom of the picture; stops quietly where the file ends. */
lmqRV decodeRows(unsigned char* pOut, lmqFile* pFp, const BmpHeader* pHdr, int colorKey) {
    size_t rowPixels = (size_t)pHdr->width * 3;
    size_t padding = (4 - rowPixels % 4) % 4;
    size_t stride = rowPixels + padding;
    unsigned char* pRow = (unsigned char*)malloc(stride);
    if (!pRow) return LMQRV_ALLOC_FAILED;
    lmqRV rv = LMQRV_OK;
    for (int32_t fileRow = 0; fileRow < pHdr->height; fileRow++) {
        int got = 0;
        rv = lmqFile_readBytes(pRow, &got, pFp, (int)stride);
        if (rv == LMQRV_FILE_EOF_REACHED) {
            rv = LMQRV_OK;
            break;
        }
        if (rv != LMQRV_OK) break;
        /* a pixel cut short after one or two bytes counts as missing */
        size_t whole = (size_t)got / 3;
        if (whole > (size_t)pHdr->width) whole = (size_t)pHdr->width;
        unsigned char* pDst = pOut + (size_t)(pHdr->height - 1 - fileRow) * (size_t)pHdr->width * 4;
        for (size_t px = 0; px < whole; px++) storePixel(pDst + px * 4, pRow + px * 3, colorKey);
        if ((size_t)got < stride) break;
    }
    free(pRow);
    return rv;
}

}  // namespace

lmqRV lmqVideo_isBmp(lmqFile* pFp, lmqLog* pLog) {
    if (!pFp) return LMQ_BMP_FAIL(pLog, LMQRV_ARGUMENTS_BAD);
    unsigned char magic[2] = {0, 0};
    int got = 0;
    lmqRV rv = lmqFile_rewind(pFp);
    if (rv == LMQRV_OK) rv = lmqFile_readBytes(magic, &got, pFp, 2);
    if (rv != LMQRV_OK) return LMQ_BMP_FAIL(pLog, rv);
    if (got == 2 && magic[0] == 'B' && magic[1] == 'M') {
        LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "File is bitmap\n"));
        return LMQRV_TRUE;
    }
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_debug, "File isn't bitmap\n"));
    return LMQRV_FALSE;
}

lmqRV lmqVideo_loadFileAsBmp(char** pBuf, int* pWidth, int* pHeight, lmqFile* pFp, lmqLog* pLog, int colorKey) {
    if (!pBuf || !pWidth || !pHeight || !pFp) return LMQ_BMP_FAIL(pLog, LMQRV_ARGUMENTS_BAD);
    BmpHeader hdr;
    lmqRV rv = readHeader(&hdr, pFp);
    if (rv != LMQRV_OK) return LMQ_BMP_FAIL(pLog, rv);
    LMQ_CHECK(LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Loading %ix%i image...\n", (int)hdr.width, (int)hdr.height));
    rv = checkSize(&hdr);
    if (rv == LMQRV_OK) rv = checkFormat(pFp);
    if (rv != LMQRV_OK) return LMQ_BMP_FAIL(pLog, rv);

    /* zero-filled, so pixels a short file does not supply come out transparent black */
    size_t bytes = (size_t)hdr.width * (size_t)hdr.height * 4;
    unsigned char* pOut = (unsigned char*)calloc(bytes, 1);
    if (!pOut) return LMQ_BMP_FAIL(pLog, LMQRV_ALLOC_FAILED);
    rv = lmqFile_rewind(pFp);
    if (rv == LMQRV_OK) rv = lmqFile_seek(pFp, hdr.offset);
    if (rv == LMQRV_OK) rv = decodeRows(pOut, pFp, &hdr, colorKey);
    if (rv != LMQRV_OK) {
        free(pOut);
        return LMQ_BMP_FAIL(pLog, rv);
    }
    *pBuf = (char*)pOut;
    *pWidth = hdr.width;
    *pHeight = hdr.height;
    return LMQRV_OK;
}
