/*
 * lmqTilemap_loader: reads a ".lmq" tilemap file from the assets. Entries
 * ("area", "type", "anim", "map") may come in any order and any number of
 * times; a later map replaces the size and tiles. Type names are looked up
 * in the caller's dictionary. Every failure is logged as an assert line of
 * this loader; a failed load keeps what the earlier entries changed, and a
 * failed map entry leaves the size and tiles as they were.
 * Depends on the tokenizer, lmqFile, the context's logger and the tilemap.
 */
#include <climits>
#include <cstdlib>
#include <cstring>

#include <Lumaq/lmqParser.h>
#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqParser_int.h>
#include <Lumaq_int/lmqTilemap_int.h>

/* What one load works with; the file and token buffer are released by
   lmqTilemap_loadf whatever the outcome. */
typedef struct stLMQTilemapLoad {
    lmqTilemap* pMap;
    lmqLog* pLog;
    lmqFile* pFile;
    char* pToken;
    int tokenLen;
    const char* const* pDictNames;
    const int* pDictTypes;
    int dictLen;
    int didReadMap;
} lmqTilemapLoad;

/* Every line of a load names the loader, whichever step writes it. */
#define LMQ_LOADF_NAME "lmqTilemap_loadf"

/* A log that cannot be written ends the load with its own code. */
static lmqRV lmqTilemap_failed(lmqRV logRv, lmqRV code) { return logRv != LMQRV_OK ? logRv : code; }

/* The assert line of a failure at the line of the check; `code` is read
   twice, so pass a value, not a call. */
#define LMQ_LOADF_FAIL(pLog, code) lmqTilemap_failed(LMQ_LOG_ERROR_AS((pLog), LMQ_LOADF_NAME, (code)), (code))

#define LMQ_LOADF_INFO(pLog, text, ...) \
    LMQ_LOG_PROGRESS_AS((pLog), LMQ_LOADF_NAME, lmqLog_info, text __VA_OPT__(,) __VA_ARGS__)

#define LMQ_LOAD_CHECK(pLog, expr)                                      \
    do {                                                                \
        lmqRV lmqLoadRv_ = (expr);                                      \
        if (lmqLoadRv_ != LMQRV_OK) return LMQ_LOADF_FAIL(pLog, lmqLoadRv_); \
    } while (0)

static lmqRV lmqTilemap_readInt(int* pVal, lmqTilemapLoad* pLoad) {
    LMQ_LOAD_CHECK(pLoad->pLog, lmqParser_parseInt(pVal, pLoad->pFile));
    return LMQRV_OK;
}

/* Reads one token and gives its length: a token may hold NUL bytes, so its
   length is not what strlen says. */
static lmqRV lmqTilemap_readToken(int* pLen, lmqTilemapLoad* pLoad) {
    LMQ_LOAD_CHECK(pLoad->pLog, lmqParser_getToken(&pLoad->pToken, &pLoad->tokenLen, pLen, pLoad->pFile));
    return LMQRV_OK;
}

/* Reads a type name and gives the user type the dictionary maps it to. The
   name must match an entry in length and every byte: a name with a NUL
   inside does not match the entry its first part spells. */
static lmqRV lmqTilemap_readTypeName(int* pType, lmqTilemapLoad* pLoad) {
    int len = 0;
    LMQ_CHECK(lmqTilemap_readToken(&len, pLoad));
    for (int i = 0; i < pLoad->dictLen; i++) {
        const char* pName = pLoad->pDictNames[i];
        if (pName && strlen(pName) == (size_t)len && memcmp(pName, pLoad->pToken, (size_t)len) == 0) {
            *pType = pLoad->pDictTypes[i];
            return LMQRV_OK;
        }
    }
    return LMQ_LOADF_FAIL(pLoad->pLog, LMQRV_PARSER_ERROR);
}

static lmqRV lmqTilemap_loadArea(lmqTilemapLoad* pLoad) {
    LMQ_CHECK(LMQ_LOADF_INFO(pLoad->pLog, "Got an 'area' token but can't handle it, yet\n"));
    int type = 0, x = 0, y = 0, w = 0, h = 0;
    LMQ_CHECK(lmqTilemap_readTypeName(&type, pLoad));
    LMQ_CHECK(lmqTilemap_readInt(&x, pLoad));
    LMQ_CHECK(lmqTilemap_readInt(&y, pLoad));
    LMQ_CHECK(lmqTilemap_readInt(&w, pLoad));
    LMQ_CHECK(lmqTilemap_readInt(&h, pLoad));
    return lmqTilemap_addArea(pLoad->pMap, x, y, w, h, type);
}

static lmqRV lmqTilemap_loadType(lmqTilemapLoad* pLoad) {
    int type = 0, tile = 0;
    LMQ_CHECK(lmqTilemap_readTypeName(&type, pLoad));
    LMQ_CHECK(lmqTilemap_readInt(&tile, pLoad));
    LMQ_LOAD_CHECK(pLoad->pLog, lmqTilemap_addTileType(pLoad->pMap, tile, type));
    return LMQRV_OK;
}

static lmqRV lmqTilemap_loadAnim(lmqTilemapLoad* pLoad) {
    return LMQ_LOADF_INFO(pLoad->pLog, "Got an 'anim' token but can't handle it, yet\n");
}

/* Every cell needs at least one digit and a blank after it, so a size the
   rest of the file cannot hold is refused before anything is reserved for
   it. The last blank is not counted: a file cut right after the last digit
   ends at the end of the file, as any number without its blank does. */
static lmqRV lmqTilemap_checkMapFits(lmqTilemapLoad* pLoad, long long cells) {
    int size = 0, pos = 0;
    LMQ_LOAD_CHECK(pLoad->pLog, lmqFile_getSize(&size, pLoad->pFile));
    LMQ_LOAD_CHECK(pLoad->pLog, lmqFile_getPos(&pos, pLoad->pFile));
    if (2 * cells - 1 > (long long)size - pos) return LMQ_LOADF_FAIL(pLoad->pLog, LMQRV_PARSER_ERROR);
    return LMQRV_OK;
}

static lmqRV lmqTilemap_readCells(int* pCells, int count, lmqTilemapLoad* pLoad) {
    for (int i = 0; i < count; i++) LMQ_CHECK(lmqTilemap_readInt(&pCells[i], pLoad));
    return LMQRV_OK;
}

/* The tiles are read aside first: a map entry that fails leaves the map's
   size and tiles as they were and releases what it reserved. */
static lmqRV lmqTilemap_loadMap(lmqTilemapLoad* pLoad) {
    lmqTilemap* pMap = pLoad->pMap;
    int width = 0, height = 0;
    LMQ_CHECK(lmqTilemap_readInt(&width, pLoad));
    LMQ_CHECK(lmqTilemap_readInt(&height, pLoad));
    const long long cells = (long long)width * height;
    /* The size checks of lmqTilemap_setDimensions, before anything is reserved. */
    if (width < 1 || height < 1 || cells > INT_MAX) return LMQ_LOADF_FAIL(pLoad->pLog, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(lmqTilemap_checkMapFits(pLoad, cells));
    int* pCells = (int*)malloc((size_t)cells * sizeof(int));
    if (!pCells) return LMQ_LOADF_FAIL(pLoad->pLog, LMQRV_ALLOC_FAILED);
    lmqRV rv = lmqTilemap_readCells(pCells, (int)cells, pLoad);
    /* The areas need the spriteset's tile size: without one the grid stays. */
    if (rv == LMQRV_OK && !pMap->pSset) rv = LMQ_LOADF_FAIL(pLoad->pLog, LMQRV_TILEMAP_NOT_INITIALIZED);
    if (rv == LMQRV_OK) {
        rv = lmqTilemap_setDimensions(pMap, width, height);
        if (rv == LMQRV_OK) memcpy(pMap->pData, pCells, (size_t)cells * sizeof(int));
        else rv = LMQ_LOADF_FAIL(pLoad->pLog, rv);
    }
    free(pCells);
    if (rv != LMQRV_OK) return rv;
    rv = lmqTilemap_recalculateAreas(pMap);
    if (rv != LMQRV_OK && rv != LMQRV_TILEMAP_NO_TILETYPE) return LMQ_LOADF_FAIL(pLoad->pLog, rv);
    pLoad->didReadMap = 1;
    return LMQRV_OK;
}

typedef struct stLMQTilemapEntry {
    const char* pKeyword;
    int keywordLen;
    lmqRV (*load)(lmqTilemapLoad* pLoad);
} lmqTilemapEntry;

static const lmqTilemapEntry lmqTilemap_entries[] = {
    {"area", 4, lmqTilemap_loadArea},
    {"type", 4, lmqTilemap_loadType},
    {"anim", 4, lmqTilemap_loadAnim},
    {"map", 3, lmqTilemap_loadMap},
};

/* One entry at the current position, chosen by its keyword. */
static lmqRV lmqTilemap_loadEntry(lmqTilemapLoad* pLoad) {
    for (const lmqTilemapEntry& entry : lmqTilemap_entries) {
        lmqRV rv = lmqParser_parseString(pLoad->pFile, entry.pKeyword, entry.keywordLen);
        if (rv == LMQRV_TRUE) return entry.load(pLoad);
        if (rv != LMQRV_FALSE) return LMQ_LOADF_FAIL(pLoad->pLog, rv);
    }
    return LMQ_LOADF_FAIL(pLoad->pLog, LMQRV_READ_ERROR);
}

static lmqRV lmqTilemap_finishLoad(lmqTilemapLoad* pLoad) {
    if (!pLoad->didReadMap) return LMQ_LOADF_FAIL(pLoad->pLog, LMQRV_TILEMAP_NO_TILEMAP_PARSED);
    LMQ_CHECK(LMQ_LOADF_INFO(pLoad->pLog, "Tilemap parsed!\n"));
    lmqRV rv = lmqTilemap_recacheAnimations(pLoad->pMap);
    if (rv != LMQRV_OK && rv != LMQRV_TILEMAP_NO_TILEANIM) return LMQ_LOADF_FAIL(pLoad->pLog, rv);
    return LMQRV_OK;
}

static lmqRV lmqTilemap_readEntries(lmqTilemapLoad* pLoad, lmqCtx* pCtx, const char* pFilename, int filenameLen) {
    LMQ_LOAD_CHECK(pLoad->pLog, lmqFile_getNew(&pLoad->pFile));
    LMQ_LOAD_CHECK(pLoad->pLog, lmqFile_openAsset(pLoad->pFile, pCtx, pFilename, filenameLen, 1));
    pLoad->pMap->pTTypes.used = 0;
    for (;;) {
        lmqRV rv = lmqFile_didFinish(pLoad->pFile);
        if (rv == LMQRV_TRUE) return lmqTilemap_finishLoad(pLoad);
        if (rv != LMQRV_FALSE) return LMQ_LOADF_FAIL(pLoad->pLog, rv);
        LMQ_CHECK(lmqTilemap_loadEntry(pLoad));
    }
}

lmqRV lmqTilemap_loadf(lmqTilemap* pTMap, lmqCtx* pCtx, const char* pFilename, int filenameLen,
                       const char* const* pDictNames, const int* pDictTypes, int dictLen) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqLog* pLog = NULL;
    lmqRV rv = lmq_getLogger(&pLog, pCtx);
    if (rv != LMQRV_OK) return rv;
    if (!pTMap || !pFilename || filenameLen < 1 || !pDictNames || !pDictTypes || dictLen < 1)
        return LMQ_LOADF_FAIL(pLog, LMQRV_ARGUMENTS_BAD);
    LMQ_CHECK(LMQ_LOADF_INFO(pLog, "Parsing tilemap \"%*s\"\n", filenameLen, pFilename));

    lmqTilemapLoad load = {};
    load.pMap = pTMap;
    load.pLog = pLog;
    load.pDictNames = pDictNames;
    load.pDictTypes = pDictTypes;
    load.dictLen = dictLen;
    rv = lmqTilemap_readEntries(&load, pCtx, pFilename, filenameLen);
    if (load.pFile) lmqFile_free(&load.pFile);
    free(load.pToken);
    return rv;
}
