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
/* Decodes an uncompressed 24-bit bitmap into a new width x height x 4 RGBA
   buffer in *pBuf, top row first (the caller frees it with free());
   pixels of colorKey (0xRRGGBB) get alpha 0. LMQRV_TEXTURE_NOT_BITMAP for
   other bitmaps; failures are logged with pLog. */
LMQ_API lmqRV lmqVideo_loadFileAsBmp(char** pBuf, int* pWidth, int* pHeight, lmqFile* pFp, lmqLog* pLog,
                                     int colorKey);

LMQ_EXTERN_C_END

#endif
