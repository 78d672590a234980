/*
 * lmqGifExporter_bkend: still and animated GIF capture. Frames are stored at
 * once as raw RGB24 files in the per-user directory; an export starts one
 * worker thread that encodes them into a GIF89a file and deletes them while
 * the game goes on. The calls never log: the context logs their codes.
 * Depends on: lmqString, the context's title, path and draw-rate queries,
 * SDL threads.
 */
#ifndef LMQ_GIF_EXPORTER_BKEND_H
#define LMQ_GIF_EXPORTER_BKEND_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/lmqString.h>

LMQ_EXTERN_C_BEGIN

/* ---- exporter object ---------------------------------------------------- */
/* LMQRV_TRUE: GIF export is always built in. */
LMQ_API lmqRV lmqGif_isSupported(void);
/* A zeroed exporter (LMQRV_ARGUMENTS_BAD when *ppCtx is set,
   LMQRV_ALLOC_FAILED). The context makes and owns its own one: games use
   lmq_snapshot and lmq_recordGif instead of these calls. */
LMQ_API lmqRV lmqGif_getNew(lmqGifExporter** ppCtx);
/* Cleans and frees the exporter, nulling *ppCtx. */
LMQ_API lmqRV lmqGif_free(lmqGifExporter** ppCtx);
/* Waits for a running export first, then releases every buffer. */
LMQ_API lmqRV lmqGif_clean(lmqGifExporter* pCtx);

/* ---- capture (game thread) ---------------------------------------------- */
/* Starts a capture of width x height frames: LMQRV_ARGUMENTS_BAD for a bad
   size or while a capture is active, LMQRV_GIF_IMAGE_TOO_LARGE /
   LMQRV_GIF_IMAGE_TOO_TALL beyond 65535. The capture becomes active only
   when every step succeeded. */
LMQ_API lmqRV lmqGif_init(lmqGifExporter* pGif, lmqCtx* pCtx, int width, int height);
/* len bytes of width x height RGB24 pixels, rows one after the other. A
   frame file that cannot be written whole is removed: LMQRV_FILE_WRITE_ERROR,
   the frame is not counted. */
LMQ_API lmqRV lmqGif_storeFrame(lmqGifExporter* pCtx, unsigned char* pData, int len);
/* Starts the worker that writes the GIF file at pPath (borrowed until the
   capture is collected) and returns at once. A still needs exactly one
   stored frame, an animation two or more (else LMQRV_GIF_TOO_MANY_FRAMES);
   LMQRV_GIF_THREAD_IS_RUNNING while a worker runs; LMQRV_INTERNAL_ERROR
   when the thread cannot start (the frames stay stored, the call can be
   repeated). */
LMQ_API lmqRV lmqGif_exportImage(lmqGifExporter* pCtx, lmqString* pPath);
LMQ_API lmqRV lmqGif_exportAnimation(lmqGifExporter* pCtx, lmqString* pPath);
/* LMQRV_FALSE while frames are still stored or the worker writes; collects
   the capture once the worker has ended. A failed export's code comes
   instead of LMQRV_TRUE, with its partial file and frame files removed. */
LMQ_API lmqRV lmqGif_didExport(lmqGifExporter* pCtx);
/* Collects the capture, blocking until its worker has ended; a capture
   without a worker is given up and its frame files removed. */
LMQ_API lmqRV lmqGif_waitExport(lmqGifExporter* pCtx);

/* ---- file writers (worker thread) --------------------------------------- */
/* The parts of the GIF file, in file order, called by the worker; each
   answers LMQRV_GIF_NOT_INITIALIZED with no output open and
   LMQRV_FILE_WRITE_ERROR when the write fails. */
LMQ_API lmqRV lmqGif_writeHeader(lmqGifExporter* pCtx);
LMQ_API lmqRV lmqGif_writeLogicalDesc(lmqGifExporter* pCtx);
LMQ_API lmqRV lmqGif_writeNAB(lmqGifExporter* pCtx);
LMQ_API lmqRV lmqGif_writeComment(lmqGifExporter* pCtx);
LMQ_API lmqRV lmqGif_writeFrame(lmqGifExporter* pCtx);
LMQ_API lmqRV lmqGif_writeGCE(lmqGifExporter* pCtx);
LMQ_API lmqRV lmqGif_writeImageDescriptor(lmqGifExporter* pCtx);
LMQ_API lmqRV lmqGif_writeTrailer(lmqGifExporter* pCtx);

/* ---- encoding (worker thread) ------------------------------------------- */
/* Frame curFrame into palette and indices; its file is deleted. */
LMQ_API lmqRV lmqGif_readFrame(lmqGifExporter* pCtx);
/* The frame's indices as LZW codes in data sub-blocks. */
LMQ_API lmqRV lmqGif_writeLZWData(lmqGifExporter* pCtx);
/* One code of the current code size into the bit buffer. */
LMQ_API lmqRV lmqGif_writeBitwiseWord(lmqGifExporter* pCtx, int word);
/* len bytes (1 or more) as sub-blocks of at most 255 bytes. */
LMQ_API lmqRV lmqGif_writeDataSubBlock(lmqGifExporter* pCtx, unsigned char* pData, int len);

LMQ_EXTERN_C_END

#endif
