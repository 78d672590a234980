/*
 * lmqBmp: the texture decoder. Tells whether a file is a bitmap and turns a
 * 24-bit uncompressed bitmap into RGBA bytes, top row first, with one colour
 * made fully transparent.
 */
#ifndef LMQ_BMP_H
#define LMQ_BMP_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>

LMQ_EXTERN_C_BEGIN

/* LMQRV_TRUE when the file starts with "BM", else LMQRV_FALSE. */
LMQ_API lmqRV lmqVideo_isBmp(lmqFile* pFp, lmqLog* pLog);
/* New width x height x 4 buffer in *pBuf (the caller frees it); colorKey is 0xRRGGBB. */
LMQ_API lmqRV lmqVideo_loadFileAsBmp(char** pBuf, int* pWidth, int* pHeight, lmqFile* pFp, lmqLog* pLog,
                                     int colorKey);

LMQ_EXTERN_C_END

#endif
