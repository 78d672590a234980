/*
 * lmqGifExporter_int: the exporter record and the worker's internal steps.
 * While a worker runs it owns every field but threadRV, which both threads
 * reach only through atomic loads and stores; joining the worker publishes
 * the rest to the game thread.
 * Depends on: lmqGifExporter_bkend, lmqTrie.
 */
#ifndef LMQ_GIF_EXPORTER_INT_H
#define LMQ_GIF_EXPORTER_INT_H

#include <stdio.h>

#include <Lumaq/core/lmqGifExporter_bkend.h>
#include <Lumaq_int/lmqTrie.h>

LMQ_EXTERN_C_BEGIN

struct stLMQGifExporter {
    int isActive; /* from a successful init until the capture is collected */
    int width;
    int height;
    int frameCount;
    lmqString* pBasePath; /* per-user directory + "gifFrame_" + frame number */
    int basePathLen;      /* length of the per-user directory part */
    int framenameLen;     /* where frame numbers are written */
    lmqTrie_genericArray pTries;
    lmqTrie* pDict;       /* first node of the dictionary's root level */
    unsigned char* pOrg;  /* borrowed from the context */
    unsigned char* pTitle;
    int hasThread;        /* a worker was started and not yet joined */
    void* pThread;        /* SDL_Thread of the worker */
    FILE* pOut;
    lmqRV threadRV;       /* atomic: LMQRV_GIF_THREAD_IS_RUNNING while a worker runs */
    lmqString* pImagePath; /* borrowed until the capture is collected */
    int animDelay;        /* hundredths of a second between frames */
    int curFrame;
    int colorBits;
    int colorCount;
    int totalColorCount;
    int paletteLen;
    int* pPalette;        /* 0x00RRGGBB in first-seen order */
    int dataUsed;
    int dataLen;
    unsigned char* pData; /* one palette index per pixel, top row first */
    int lzwMinSize;
    int lzwCurSize;
    int lzwNextCode;
    int lzwBufBitPos;
    int lzwBufBytePos;
    int lzwBufUsed;
    int lzwBufLen;
    unsigned char* pLzwBuf;
    /* the encoder's own direct-index tables, pooled like the rest */
    unsigned char* pFrameBuf;     /* one frame file, read whole */
    size_t frameBufLen;
    unsigned short* pColorSlots;  /* per 0xRRGGBB: palette index + 1, 0 when not in the frame */
    lmqTrie** pCodeNodes;         /* per code: its trie node */
    lmqTrie** pLastChildren;      /* per code: last node of its children chain */
    unsigned short* pChildCodes;  /* per code x index: code of the longer string, 0 when none */
    int* pAddedSlots;             /* pChildCodes slots set since the last reset */
    int addedCount;
    int dictRootCount;            /* keys of the root level built by the last reset */
};

/* Body of the "Lumaq_gif_thread" worker; returns its result. */
int _lmqGif_threadHandler(void* pArg);
/* Writes len bytes to the open output: LMQRV_FILE_WRITE_ERROR unless all of
   them were taken. */
lmqRV _lmqGif_putBytes(lmqGifExporter* pCtx, const void* pBytes, size_t len);
/* Empties the node pool and builds the root level of 2^colorBits keys. */
lmqRV _lmqGif_resetDict(lmqGifExporter* pCtx);

LMQ_EXTERN_C_END

#endif
