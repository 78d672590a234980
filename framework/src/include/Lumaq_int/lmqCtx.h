/*
 * lmqCtx: the framework context record. It owns every object the framework
 * creates; the fields stay in this order (their offsets are part of the
 * record's exported size). Components that are built on the context include
 * this header; games only ever see the opaque lmqCtx.
 */
#ifndef LMQ_CTX_H
#define LMQ_CTX_H

#include <Lumaq/lumaq.h>
#include <Lumaq_int/core/lmqVideo_bkend.h>

LMQ_EXTERN_C_BEGIN

/* Spritesets never move: the game keeps borrowed pointers to them. */
typedef struct stLMQSpriteset_genericArray {
    lmqSpriteset** arr;
    int len;  /* spritesets created */
    int used; /* spritesets handed out */
} lmqSpriteset_genericArray;

struct stLMQCtx {
    lmqString* pGameOrg;
    lmqString* pGameTitle;
    lmqString* pBinPath;        /* executable directory, doubles as asset-path scratch */
    int binPathLen;
    lmqString* pSaveFilename;   /* per-user directory */
    int saveFilenameLen;
    int isBackendInit;
    int isAudioEnabled;
    unsigned int lastDrawnTime;
    unsigned int lastDrawElapsed;
    lmqAudioCtx* pAudio;
    lmqVideoFuncs videoFuncs;
    lmqVideo* pVideo;
    lmqCamera* pCamera;
    lmqSpriteset_genericArray pSpritesets;
    int defaultTexture;
    lmqAccumulator* pUpdateAcc;
    lmqAccumulator* pDrawAcc;
    lmqEvent* pEvent;
    lmqInput* pInput;
    lmqLog* pLog;               /* set exactly while the context is initialised */
    lmqRV doQuit;
    lmqTimer* pTimer;
    lmqGifExporter* pGif;
    int takeSnapshot;
    int isAnimation;
    int animationTime;
    lmqString* pSsPath;
    unsigned char* pSsData;
    int ssDataLen;
    int updateFrames;
    int drawFrames;
    int showFPS;
    lmqFPSCounter* pCounter;
};

LMQ_EXTERN_C_END

#endif
