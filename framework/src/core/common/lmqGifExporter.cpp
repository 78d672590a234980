/*
 * lmqGifExporter: the capture object and its worker thread. The game thread
 * starts a capture, stores each frame as a raw file and starts the export;
 * the worker ("Lumaq_gif_thread") writes the GIF89a container around the
 * frames that lmqGifEncoder turns into images. Only threadRV is shared while
 * the worker runs, always through atomic loads and stores. Every write is
 * checked: an export that cannot write its whole file ends with
 * LMQRV_FILE_WRITE_ERROR, and an ended capture leaves no frame file behind.
 * Depends on: lmqString, lmq_getLocalPath, lmq_getStateFrameRate,
 * lmq_getTitle, SDL threads, stdio and POSIX open.
 */
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqGifExporter_int.h>
#include <Lumaq_int/lmqLogLine.h>

// Both sides are written as 16-bit words by lmqGif_putWord, so 65535 is the largest value that
// survives; 65536 would be stored as 0.
#define LMQ_GIF_MAX_SIDE 65535
#define LMQ_GIF_FRAME_NAME "gifFrame_"
#define LMQ_GIF_COMMENT "GIF made with Lumaq v1.0.0\n"

/* ---- shared result code --------------------------------------------------- */

static lmqRV lmqGif_loadThreadRV(lmqGifExporter* pCtx) {
    // Acquire pairs with the release store in lmqGif_storeThreadRV: a thread that reads the final
    // result also sees what the worker did before it, such as closing and clearing pOut.
    return std::atomic_ref<lmqRV>(pCtx->threadRV).load(std::memory_order_acquire);
}

static void lmqGif_storeThreadRV(lmqGifExporter* pCtx, lmqRV rv) {
    std::atomic_ref<lmqRV>(pCtx->threadRV).store(rv, std::memory_order_release);
}

/* ---- object ---------------------------------------------------------------- */

lmqRV lmqGif_isSupported(void) { return LMQRV_TRUE; }

lmqRV lmqGif_getNew(lmqGifExporter** ppCtx) {
    // A non-null *ppCtx is refused, so an object the caller still holds is not overwritten and
    // leaked.
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    // Zeroed memory is the idle state: inactive, no thread, no buffers and an empty node pool.
    // lmqGif_clean returns the object to the same state.
    lmqGifExporter* pGif = (lmqGifExporter*)calloc(1, sizeof(lmqGifExporter));
    if (!pGif) return LMQRV_ALLOC_FAILED;
    *ppCtx = pGif;
    return LMQRV_OK;
}

lmqRV lmqGif_free(lmqGifExporter** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqGif_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

// Frees by len and not by used: used is only a cursor that goes back to 0 for each new dictionary,
// while the slots past it still own nodes.
static void lmqGif_freeTriePool(lmqTrie_genericArray* pPool) {
    for (int i = 0; i < pPool->len; i++) {
        if (pPool->arr[i]) lmqTrie_free(&pPool->arr[i]);
    }
    free(pPool->arr);
    pPool->arr = NULL;
    pPool->len = 0;
    pPool->used = 0;
}

lmqRV lmqGif_clean(lmqGifExporter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    (void)lmqGif_waitExport(pCtx);
    if (pCtx->pBasePath) lmqString_free(&pCtx->pBasePath);
    free(pCtx->pPalette);
    free(pCtx->pData);
    free(pCtx->pLzwBuf);
    free(pCtx->pFrameBuf);
    free(pCtx->pColorSlots);
    free(pCtx->pCodeNodes);
    free(pCtx->pLastChildren);
    free(pCtx->pChildCodes);
    free(pCtx->pAddedSlots);
    lmqGif_freeTriePool(&pCtx->pTries);
    if (pCtx->pOut) fclose(pCtx->pOut);
    memset(pCtx, 0, sizeof(*pCtx));
    return LMQRV_OK;
}

/* ---- starting a capture ---------------------------------------------------- */

/* The frame-file prefix: the per-user directory, then "gifFrame_". A path
   kept from an earlier capture is cut back rather than asked for again. */
static lmqRV lmqGif_prepareBasePath(lmqGifExporter* pGif, lmqCtx* pCtx) {
    if (pGif->pBasePath) {
        // Cuts the text back to the bare directory; otherwise the concat below would add a second
        // "gifFrame_" behind the name and number left by the last capture.
        LMQ_CHECK(lmqString_setLength(pGif->pBasePath, pGif->basePathLen));
    } else {
        LMQ_CHECK(lmq_getLocalPath(&pGif->pBasePath, pCtx));
        // Must be taken before the frame name is appended, since it marks where a later capture
        // cuts the path.
        pGif->basePathLen = pGif->pBasePath->len;
    }
    LMQ_CHECK(lmqString_concat(pGif->pBasePath, LMQ_GIF_FRAME_NAME, (int)strlen(LMQ_GIF_FRAME_NAME)));
    // The offset at which lmqGif_storeFrame and lmqGif_readFrame put the frame number, so both
    // arrive at the same file name.
    pGif->framenameLen = pGif->pBasePath->len;
    return LMQRV_OK;
}

/* The draw rate's frame time rounded to the nearest hundredth of a second. */
static lmqRV lmqGif_computeDelay(lmqGifExporter* pGif, lmqCtx* pCtx) {
    int ups = 0;
    int dps = 0;
    LMQ_CHECK(lmq_getStateFrameRate(&ups, &dps, pCtx));
    // dps is the divisor below, so zero has to be refused first.
    if (dps <= 0) return LMQRV_ARGUMENTS_BAD;
    // Works in whole hundredths, then looks at the last digit of the milliseconds to round. 60
    // draws a second: 100/60 = 1, 1000/60 = 16 ends in 6, so the delay becomes 2. 30 draws: 3, and
    // 33 ends in 3, so it stays 3. Rates above 200 give 0.
    pGif->animDelay = 100 / dps;
    if ((1000 / dps) % 10 >= 5) pGif->animDelay++;
    return LMQRV_OK;
}

// Keeps the two pointers without taking ownership. lmqGif_writeComment reads the texts later on
// the worker, so they must stay valid until the export has been collected.
static lmqRV lmqGif_borrowTitle(lmqGifExporter* pGif, lmqCtx* pCtx) {
    char* pOrg = NULL;
    char* pTitle = NULL;
    LMQ_CHECK(lmq_getTitle(&pOrg, &pTitle, pCtx));
    pGif->pOrg = (unsigned char*)pOrg;
    pGif->pTitle = (unsigned char*)pTitle;
    return LMQRV_OK;
}

lmqRV lmqGif_init(lmqGifExporter* pGif, lmqCtx* pCtx, int width, int height) {
    if (!pGif || !pCtx || width <= 0 || height <= 0 || pGif->isActive) return LMQRV_ARGUMENTS_BAD;
    if (width > LMQ_GIF_MAX_SIDE) return LMQRV_GIF_IMAGE_TOO_LARGE;
    if (height > LMQ_GIF_MAX_SIDE) return LMQRV_GIF_IMAGE_TOO_TALL;
    LMQ_CHECK(lmqGif_prepareBasePath(pGif, pCtx));
    /* active only once every step succeeded: a half-started capture must
       not take frames nor be reported as exported */
    LMQ_CHECK(lmqGif_computeDelay(pGif, pCtx));
    LMQ_CHECK(lmqGif_borrowTitle(pGif, pCtx));
    pGif->width = width;
    pGif->height = height;
    pGif->frameCount = 0;
    pGif->isActive = 1;
    return LMQRV_OK;
}

/* ---- storing frames ---------------------------------------------------------- */

/* A frame file that could not be written whole is removed again, so no
   short frame is ever read back as a finished one. */
static lmqRV lmqGif_writeFrameFile(const char* pPath, const unsigned char* pData, int len) {
    FILE* pFile = fopen(pPath, "wb");
    if (!pFile) return LMQRV_INTERNAL_ERROR;
    int failed = fwrite(pData, 1, (size_t)len, pFile) != (size_t)len;
    failed |= fclose(pFile) != 0;
    if (!failed) return LMQRV_OK;
    remove(pPath);
    return LMQRV_FILE_WRITE_ERROR;
}

/* Removes the frame files from number `first` on; a file already gone is
   no failure. */
static void lmqGif_dropFrames(lmqGifExporter* pCtx, int first) {
    if (!pCtx->pBasePath) return;
    for (int frame = first; frame < pCtx->frameCount; frame++) {
        if (lmqString_insertNumberAt(pCtx->pBasePath, frame, pCtx->framenameLen) != LMQRV_OK) return;
        remove(pCtx->pBasePath->self);
    }
}

lmqRV lmqGif_storeFrame(lmqGifExporter* pCtx, unsigned char* pData, int len) {
    // A pixel is three bytes, so a length that is not a multiple of 3 cannot be a whole frame.
    if (!pCtx || !pData || len <= 0 || len % 3 != 0) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->isActive) return LMQRV_GIF_OPERATION_NOT_ACTIVE;
    /* once a worker was started it owns the base path and the frame count */
    if (pCtx->hasThread) return LMQRV_GIF_OPERATION_ACTIVE;
    // Compares pixel counts: a 320 x 240 capture needs 76800 pixels, that is 230400 bytes. The
    // product is taken in 64 bits because 65535 x 65535 does not fit an int.
    if ((int64_t)(len / 3) != (int64_t)pCtx->width * pCtx->height) return LMQRV_INVALID_BUFFER_LEN;
    LMQ_CHECK(lmqString_insertNumberAt(pCtx->pBasePath, pCtx->frameCount, pCtx->framenameLen));
    LMQ_CHECK(lmqGif_writeFrameFile(pCtx->pBasePath->self, pData, len));
    // Counted only after the file step succeeded, so a frame whose file could not be opened leaves
    // its number to the next one. Numbers run from 0 without gaps, as lmqGif_writeAllFrames
    // expects.
    pCtx->frameCount++;
    return LMQRV_OK;
}

/* ---- starting the export ------------------------------------------------------ */

static lmqRV lmqGif_startWorker(lmqGifExporter* pCtx, lmqString* pPath) {
    /* an uncollected worker must be joined before another may take its place */
    if (pCtx->hasThread) return LMQRV_GIF_OPERATION_ACTIVE;
    // Borrowed, not copied: the worker opens this string later, so the caller must keep it alive
    // and unchanged until the export has been collected.
    pCtx->pImagePath = pPath;
    pCtx->pOut = NULL;
    lmqRV previous = lmqGif_loadThreadRV(pCtx);
    // Set before the thread exists. If it were set afterwards, a quick worker could publish its
    // result first and have it overwritten, and lmqGif_didExport would report a running export for
    // good.
    lmqGif_storeThreadRV(pCtx, LMQRV_GIF_THREAD_IS_RUNNING);
    SDL_Thread* pThread = SDL_CreateThread(_lmqGif_threadHandler, "Lumaq_gif_thread", pCtx);
    if (!pThread) {
        // No worker will ever replace the running mark, so the old value is put back; otherwise
        // later export calls would be refused as still running.
        lmqGif_storeThreadRV(pCtx, previous);
        return LMQRV_INTERNAL_ERROR;
    }
    pCtx->pThread = pThread;
    pCtx->hasThread = 1;
    return LMQRV_OK;
}

static lmqRV lmqGif_startExport(lmqGifExporter* pCtx, lmqString* pPath, int isAnimation) {
    if (!pCtx || !pPath) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->isActive) return LMQRV_GIF_OPERATION_NOT_ACTIVE;
    // A still image needs exactly one frame and an animation at least two. A capture without
    // frames fits neither and gets the same result code.
    int frameCountFits = isAnimation ? pCtx->frameCount >= 2 : pCtx->frameCount == 1;
    if (!frameCountFits) return LMQRV_GIF_TOO_MANY_FRAMES;
    // Catches a worker that is still busy. One that has finished but was not collected passes here
    // and is refused by the hasThread test in lmqGif_startWorker.
    if (lmqGif_loadThreadRV(pCtx) == LMQRV_GIF_THREAD_IS_RUNNING) return LMQRV_GIF_THREAD_IS_RUNNING;
    return lmqGif_startWorker(pCtx, pPath);
}

lmqRV lmqGif_exportImage(lmqGifExporter* pCtx, lmqString* pPath) { return lmqGif_startExport(pCtx, pPath, 0); }

lmqRV lmqGif_exportAnimation(lmqGifExporter* pCtx, lmqString* pPath) {
    return lmqGif_startExport(pCtx, pPath, 1);
}

/* ---- polling and collecting ---------------------------------------------------- */

lmqRV lmqGif_didExport(lmqGifExporter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->isActive) return LMQRV_GIF_OPERATION_NOT_ACTIVE;
    /* frames are still being stored: threadRV is an earlier export's result */
    if (!pCtx->hasThread) return LMQRV_FALSE;
    if (lmqGif_loadThreadRV(pCtx) == LMQRV_GIF_THREAD_IS_RUNNING) return LMQRV_FALSE;
    lmqRV rv = lmqGif_waitExport(pCtx);
    return rv == LMQRV_OK ? LMQRV_TRUE : rv;
}

lmqRV lmqGif_waitExport(lmqGifExporter* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->isActive) return LMQRV_GIF_OPERATION_NOT_ACTIVE;
    lmqRV rv = LMQRV_OK;
    if (pCtx->hasThread) {
        int status = LMQRV_OK;
        SDL_WaitThread((SDL_Thread*)pCtx->pThread, &status);
        pCtx->pThread = NULL;
        pCtx->hasThread = 0;
        rv = (lmqRV)status;
    } else {
        /* a capture given up before its export: nobody will read its frames */
        lmqGif_dropFrames(pCtx, 0);
    }
    pCtx->isActive = 0;
    return rv;
}

/* ---- worker ------------------------------------------------------------------------ */

/* The image path as a C text: a borrowed string need not be terminated. */
static char* lmqGif_copyPath(const lmqString* pPath) {
    char* pName = (char*)malloc((size_t)pPath->len + 1);
    if (!pName) return NULL;
    memcpy(pName, pPath->self, (size_t)pPath->len);
    pName[pPath->len] = '\0';
    return pName;
}

/* Opens the image for writing and tells whether this call created it: only
   a file of our own making is removed after a failure, never a device or a
   file that was there before. */
static FILE* lmqGif_openOutput(const char* pName, int* pCreated) {
    int fd = open(pName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    *pCreated = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = open(pName, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return NULL;
    FILE* pFile = fdopen(fd, "wb");
    if (!pFile) close(fd);
    return pFile;
}

/* A buffered write may fail only when the buffer is flushed here. */
static lmqRV lmqGif_closeOutput(lmqGifExporter* pCtx) {
    if (!pCtx->pOut) return LMQRV_OK;
    int failed = fclose(pCtx->pOut) != 0;
    pCtx->pOut = NULL;
    return failed ? LMQRV_FILE_WRITE_ERROR : LMQRV_OK;
}

static lmqRV lmqGif_writeAllFrames(lmqGifExporter* pCtx) {
    for (int frame = 0; frame < pCtx->frameCount; frame++) {
        pCtx->curFrame = frame;
        // Loads palette and indices for curFrame and deletes the raw file, so each stored frame
        // can be read only once.
        LMQ_CHECK(lmqGif_readFrame(pCtx));
        // Hands all nodes back to the pool and drops the last frame's dictionary.
        // lmqGif_writeImageDescriptor builds a new one sized to this frame's own colour table.
        pCtx->pTries.used = 0;
        pCtx->pDict = NULL;
        LMQ_CHECK(lmqGif_writeFrame(pCtx));
    }
    return LMQRV_OK;
}

static lmqRV lmqGif_writeFile(lmqGifExporter* pCtx, const char* pName, int* pCreated) {
    pCtx->pOut = lmqGif_openOutput(pName, pCreated);
    if (!pCtx->pOut) return LMQRV_INTERNAL_ERROR;
    LMQ_CHECK(lmqGif_writeHeader(pCtx));
    LMQ_CHECK(lmqGif_writeLogicalDesc(pCtx));
    if (pCtx->frameCount > 1) LMQ_CHECK(lmqGif_writeNAB(pCtx));
    LMQ_CHECK(lmqGif_writeComment(pCtx));
    LMQ_CHECK(lmqGif_writeAllFrames(pCtx));
    return lmqGif_writeTrailer(pCtx);
}

static lmqRV lmqGif_writeToPath(lmqGifExporter* pCtx, char** ppName, int* pCreated) {
    const lmqString* pPath = pCtx->pImagePath;
    if (!pPath) return LMQRV_GIF_PATH_NOT_SET;
    if (!pPath->self || pPath->len <= 0) return LMQRV_INTERNAL_ERROR;
    *ppName = lmqGif_copyPath(pPath);
    if (!*ppName) return LMQRV_ALLOC_FAILED;
    return lmqGif_writeFile(pCtx, *ppName, pCreated);
}

/* The file is closed before the result is published, so a game that sees
   the result can open the finished file at once. A failed export takes its
   partial file and the frames it did not read with it. */
static lmqRV lmqGif_export(lmqGifExporter* pCtx) {
    if (!pCtx->isActive) return LMQRV_GIF_OPERATION_NOT_ACTIVE;
    pCtx->curFrame = 0;
    char* pName = NULL;
    int created = 0;
    lmqRV rv = lmqGif_writeToPath(pCtx, &pName, &created);
    lmqRV closed = lmqGif_closeOutput(pCtx);
    if (rv == LMQRV_OK) rv = closed;
    if (rv != LMQRV_OK) {
        if (created) remove(pName);
        lmqGif_dropFrames(pCtx, pCtx->curFrame);
    }
    free(pName);
    return rv;
}

int _lmqGif_threadHandler(void* pArg) {
    lmqGifExporter* pCtx = (lmqGifExporter*)pArg;
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqRV rv = lmqGif_export(pCtx);
    lmqGif_storeThreadRV(pCtx, rv);
    return rv;
}

/* ---- container writers ---------------------------------------------------------- */

#define LMQ_GIF_OUTPUT_GUARD(pCtx)                        \
    do {                                                  \
        if (!(pCtx)) return LMQRV_ARGUMENTS_BAD;          \
        if (!(pCtx)->pOut) return LMQRV_GIF_NOT_INITIALIZED; \
    } while (0)

lmqRV _lmqGif_putBytes(lmqGifExporter* pCtx, const void* pBytes, size_t len) {
    if (fwrite(pBytes, 1, len, pCtx->pOut) != len) return LMQRV_FILE_WRITE_ERROR;
    return LMQRV_OK;
}

static void lmqGif_setWord(unsigned char* pAt, int value) {
    pAt[0] = (unsigned char)(value & 0xff);
    pAt[1] = (unsigned char)((value >> 8) & 0xff);
}

lmqRV lmqGif_writeHeader(lmqGifExporter* pCtx) {
    LMQ_GIF_OUTPUT_GUARD(pCtx);
    return _lmqGif_putBytes(pCtx, "GIF89a", 6);
}

lmqRV lmqGif_writeLogicalDesc(lmqGifExporter* pCtx) {
    LMQ_GIF_OUTPUT_GUARD(pCtx);
    if (pCtx->width > LMQ_GIF_MAX_SIDE) return LMQRV_GIF_IMAGE_TOO_LARGE;
    if (pCtx->height > LMQ_GIF_MAX_SIDE) return LMQRV_GIF_IMAGE_TOO_TALL;
    /* no global table: every frame carries its own colours */
    unsigned char desc[7] = {0, 0, 0, 0, 0x70, 0x00, 0x00};
    lmqGif_setWord(desc, pCtx->width);
    lmqGif_setWord(desc + 2, pCtx->height);
    return _lmqGif_putBytes(pCtx, desc, sizeof(desc));
}

lmqRV lmqGif_writeNAB(lmqGifExporter* pCtx) {
    LMQ_GIF_OUTPUT_GUARD(pCtx);
    /* the application name, then one sub-block: loop forever */
    const unsigned char nab[19] = {0x21, 0xff, 0x0b, 'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                   'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    return _lmqGif_putBytes(pCtx, nab, sizeof(nab));
}

static int lmqGif_textLength(const unsigned char* pText) {
    return pText ? (int)strlen((const char*)pText) : 0;
}

lmqRV lmqGif_writeComment(lmqGifExporter* pCtx) {
    LMQ_GIF_OUTPUT_GUARD(pCtx);
    const unsigned char intro[2] = {0x21, 0xfe};
    LMQ_CHECK(_lmqGif_putBytes(pCtx, intro, sizeof(intro)));
    LMQ_CHECK(lmqGif_writeDataSubBlock(pCtx, (unsigned char*)LMQ_GIF_COMMENT, (int)strlen(LMQ_GIF_COMMENT)));
    LMQ_CHECK(lmqGif_writeDataSubBlock(pCtx, pCtx->pOrg, lmqGif_textLength(pCtx->pOrg)));
    LMQ_CHECK(lmqGif_writeDataSubBlock(pCtx, pCtx->pTitle, lmqGif_textLength(pCtx->pTitle)));
    const unsigned char terminator = 0x00;
    return _lmqGif_putBytes(pCtx, &terminator, 1);
}

lmqRV lmqGif_writeGCE(lmqGifExporter* pCtx) {
    LMQ_GIF_OUTPUT_GUARD(pCtx);
    /* no disposal, no transparency; the delay; no transparent index */
    unsigned char gce[8] = {0x21, 0xf9, 0x04, 0x00, 0, 0, 0x00, 0x00};
    lmqGif_setWord(gce + 4, pCtx->animDelay);
    return _lmqGif_putBytes(pCtx, gce, sizeof(gce));
}

lmqRV lmqGif_writeFrame(lmqGifExporter* pCtx) {
    LMQ_GIF_OUTPUT_GUARD(pCtx);
    // The delay applies to the image that follows it, so it has to come directly before the
    // descriptor; a still image needs none.
    if (pCtx->frameCount > 1) LMQ_CHECK(lmqGif_writeGCE(pCtx));
    // Also resets the dictionary, which lmqGif_writeLZWData searches from its first index on, so
    // these two calls cannot be swapped.
    LMQ_CHECK(lmqGif_writeImageDescriptor(pCtx));
    return lmqGif_writeLZWData(pCtx);
}

lmqRV lmqGif_writeTrailer(lmqGifExporter* pCtx) {
    LMQ_GIF_OUTPUT_GUARD(pCtx);
    const unsigned char trailer = 0x3b;
    return _lmqGif_putBytes(pCtx, &trailer, 1);
}
