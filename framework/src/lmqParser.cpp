/*
 * lmqParser: reads an object file one entry at a time. An "area" entry is a
 * type name and a rectangle; an "obj" entry adds "[ key , value ]"
 * properties. A failing entry puts the file back at its keyword. Every level
 * that passes a failure on logs it, so one bad token can leave up to three
 * lines. The parse nests exactly the file's four saved positions: the entry
 * in parseNext, its fields, the type name and the token read.
 * Depends on the tokenizer, lmqFile and the context's logger.
 */
#include <climits>
#include <cstdlib>
#include <cstring>

#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqLogLine.h>
#include <Lumaq_int/lmqParser_int.h>

/* Logs a failure at the calling level and hands its code on. */
#define LMQ_PARSER_FAIL(pLog, code)            \
    do {                                       \
        lmqRV lmqFail_ = (code);               \
        (void)LMQ_LOG_ERROR(pLog, lmqFail_);   \
        return lmqFail_;                       \
    } while (0)

/* The property steps are part of lmqParser_parseObject: their lines name it. */
#define LMQ_PARSE_OBJECT_NAME "lmqParser_parseObject"

#define LMQ_PARSER_FAIL_AS(pLog, func, code)           \
    do {                                               \
        lmqRV lmqFail_ = (code);                       \
        (void)LMQ_LOG_ERROR_AS(pLog, func, lmqFail_);  \
        return lmqFail_;                               \
    } while (0)

#define LMQ_PARSER_CHECK_AS(pLog, func, expr)                          \
    do {                                                               \
        lmqRV lmqRv_ = (expr);                                         \
        if (lmqRv_ != LMQRV_OK) LMQ_PARSER_FAIL_AS(pLog, func, lmqRv_); \
    } while (0)

/* A failure after the entry's position was saved: back to it, then log. */
#define LMQ_PARSER_RESTORE_FAIL(pParser, code)    \
    do {                                          \
        lmqRV lmqFail_ = (code);                  \
        (void)lmqFile_popPos((pParser)->pFile);   \
        (void)LMQ_LOG_ERROR((pParser)->pLog, lmqFail_); \
        return lmqFail_;                          \
    } while (0)

/* The same without a line: the failure was logged where it happened, at
   this same level of the entry. */
#define LMQ_PARSER_RESTORE_QUIET(pParser, expr)      \
    do {                                             \
        lmqRV lmqTry_ = (expr);                      \
        if (lmqTry_ != LMQRV_OK) {                   \
            (void)lmqFile_popPos((pParser)->pFile);  \
            return lmqTry_;                          \
        }                                            \
    } while (0)

#define LMQ_PARSER_TRY(pParser, expr)                                  \
    do {                                                               \
        lmqRV lmqTry_ = (expr);                                        \
        if (lmqTry_ != LMQRV_OK) LMQ_PARSER_RESTORE_FAIL(pParser, lmqTry_); \
    } while (0)

lmqRV lmqParser_getNew(lmqParser** ppCtx) {
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqParser* pParser = (lmqParser*)calloc(1, sizeof(lmqParser));
    if (!pParser) return LMQRV_ALLOC_FAILED;
    *ppCtx = pParser;
    return LMQRV_OK;
}

lmqRV lmqParser_free(lmqParser** ppCtx) {
    if (!ppCtx || !*ppCtx) return LMQRV_ARGUMENTS_BAD;
    lmqParser_clean(*ppCtx);
    free(*ppCtx);
    *ppCtx = NULL;
    return LMQRV_OK;
}

static void lmqParser_clearObject(lmqParser* pParser) {
    memset(&pParser->object, 0, sizeof(pParser->object));
    pParser->hasEntry = 0;
}

lmqRV lmqParser_init(lmqParser* pParser, lmqCtx* pCtx, const char* pFilename, int filenameLen) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    lmqLog* pLog = NULL;
    lmqRV rv = lmq_getLogger(&pLog, pCtx);
    if (rv != LMQRV_OK) return rv;
    LMQ_ASSERT_LOG(pLog, pParser, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pFilename, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, filenameLen >= 1, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, !pParser->pFile || lmqFile_isOpen(pParser->pFile) != LMQRV_TRUE,
                   LMQRV_PARSER_ALREADY_INITIALIZED);
    lmqParser_clearObject(pParser);
    /* Stored first: a parser whose file failed to open still logs what its
       later calls refuse. */
    pParser->pLog = pLog;
    if (!pParser->pFile) LMQ_CHECK_LOG(pLog, lmqFile_getNew(&pParser->pFile));
    /* Binary mode: a carriage return is just another blank. */
    LMQ_CHECK_LOG(pLog, lmqFile_openAsset(pParser->pFile, pCtx, pFilename, filenameLen, 0));
    return LMQRV_OK;
}

lmqRV lmqParser_reset(lmqParser* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFile || lmqFile_isOpen(pCtx->pFile) != LMQRV_TRUE) return LMQRV_OK;
    LMQ_CHECK_LOG(pCtx->pLog, lmqFile_close(pCtx->pFile));
    return LMQRV_OK;
}

lmqRV lmqParser_clean(lmqParser* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (pCtx->pFile) lmqFile_free(&pCtx->pFile);
    free(pCtx->pReadBuf);
    free(pCtx->pTypeBuf);
    free(pCtx->pPropsBuf);
    free(pCtx->ppProps);
    pCtx->pReadBuf = pCtx->pTypeBuf = pCtx->pPropsBuf = NULL;
    pCtx->ppProps = NULL;
    pCtx->readBufLen = pCtx->typeBufLen = pCtx->propsBufLen = pCtx->propsLen = 0;
    /* The entry pointed into the buffers just freed. */
    pCtx->object.pType = NULL;
    pCtx->object.ppProperties = NULL;
    pCtx->object.propertiesLen = 0;
    pCtx->hasEntry = 0;
    return LMQRV_OK;
}

/* The checks every parse step starts with, logged under that step's name. */
static lmqRV lmqParser_checkReady(lmqParser* pCtx, const char* pFunc) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFile) return LMQRV_PARSER_NOT_INITIALIZED;
    if (lmqFile_isOpen(pCtx->pFile) != LMQRV_TRUE) {
        (void)LMQ_LOG_ERROR_AS(pCtx->pLog, pFunc, LMQRV_PARSER_NOT_INITIALIZED);
        return LMQRV_PARSER_NOT_INITIALIZED;
    }
    return LMQRV_OK;
}

static lmqRV lmqParser_ensureCapacity(char** ppBuf, int* pCap, long long needed) {
    if (needed <= *pCap) return LMQRV_OK;
    if (needed > INT_MAX) return LMQRV_ALLOC_FAILED;
    char* pNew = (char*)realloc(*ppBuf, (size_t)needed);
    if (!pNew) return LMQRV_ALLOC_FAILED;
    *ppBuf = pNew;
    *pCap = (int)needed;
    return LMQRV_OK;
}

/* One token into the read buffer. Names are handed out NUL-terminated and
   compared by their bytes: a NUL inside one would make it read as another,
   shorter name, so such a token is refused. */
static lmqRV lmqParser_readName(lmqParser* pCtx, int* pLen) {
    int len = 0;
    LMQ_CHECK(lmqParser_getToken(&pCtx->pReadBuf, &pCtx->readBufLen, &len, pCtx->pFile));
    if (memchr(pCtx->pReadBuf, '\0', (size_t)len)) return LMQRV_PARSER_BAD_TOKEN;
    *pLen = len;
    return LMQRV_OK;
}

static lmqRV lmqParser_parseStrType(lmqParser* pCtx) {
    LMQ_CHECK(lmqParser_checkReady(pCtx, __func__));
    LMQ_CHECK_LOG(pCtx->pLog, lmqFile_pushPos(pCtx->pFile));
    int tokenLen = 0;
    LMQ_PARSER_TRY(pCtx, lmqParser_readName(pCtx, &tokenLen));
    long long len = tokenLen;
    LMQ_PARSER_TRY(pCtx, lmqParser_ensureCapacity(&pCtx->pTypeBuf, &pCtx->typeBufLen, len + 1));
    memcpy(pCtx->pTypeBuf, pCtx->pReadBuf, (size_t)len + 1);
    pCtx->object.pType = pCtx->pTypeBuf;
    LMQ_PARSER_TRY(pCtx, lmqFile_clearLastPosStack(pCtx->pFile));
    return LMQRV_OK;
}

/* Type name and rectangle, shared by both kinds of entry. */
static lmqRV lmqParser_parseFields(lmqParser* pCtx, lmqParserType type) {
    lmqParsedObject* pObj = &pCtx->object;
    pObj->type = type;
    LMQ_CHECK(lmqParser_parseStrType(pCtx));
    LMQ_CHECK(lmqParser_parseInt(&pObj->x, pCtx->pFile));
    LMQ_CHECK(lmqParser_parseInt(&pObj->y, pCtx->pFile));
    LMQ_CHECK(lmqParser_parseInt(&pObj->width, pCtx->pFile));
    LMQ_CHECK(lmqParser_parseInt(&pObj->height, pCtx->pFile));
    return LMQRV_OK;
}

static lmqRV lmqParser_parseArea(lmqParser* pCtx) {
    LMQ_CHECK(lmqParser_checkReady(pCtx, __func__));
    LMQ_CHECK_LOG(pCtx->pLog, lmqFile_pushPos(pCtx->pFile));
    LMQ_PARSER_TRY(pCtx, lmqParser_parseFields(pCtx, lmqParserType_area));
    LMQ_PARSER_TRY(pCtx, lmqFile_clearLastPosStack(pCtx->pFile));
    return LMQRV_OK;
}

/* A separator that must stand here: anything but a match, a read that
   ran out of file included, is a bad token. */
static lmqRV lmqParser_expectKeyword(lmqParser* pCtx, const char* pWord) {
    lmqRV rv = lmqParser_parseString(pCtx->pFile, pWord, 1);
    if (rv == LMQRV_TRUE) return LMQRV_OK;
    return LMQRV_PARSER_BAD_TOKEN;
}

/* When the property buffer moved, the earlier pointers follow it at their
   old offsets (the buffer grows to exact sizes, so it moves often). The
   texts lie back to back, so walking them gives every offset again without
   touching the freed block. */
static void lmqParser_rebaseProperties(lmqParser* pCtx) {
    int count = pCtx->object.propertiesLen;
    char* p = pCtx->pPropsBuf;
    for (int i = 0; i < 2 * count; i++) {
        pCtx->ppProps[i] = p;
        p += strlen(p) + 1;
    }
}

static lmqRV lmqParser_ensurePointers(lmqParser* pCtx, long long needed) {
    if (needed <= pCtx->propsLen) return LMQRV_OK;
    if (needed > INT_MAX / (long long)sizeof(char*)) return LMQRV_ALLOC_FAILED;
    char** pNew = (char**)realloc(pCtx->ppProps, (size_t)needed * sizeof(char*));
    if (!pNew) return LMQRV_ALLOC_FAILED;
    pCtx->ppProps = pNew;
    pCtx->propsLen = (int)needed;
    return LMQRV_OK;
}

/* One "[ key , value ]" after its opening bracket; *pUsed is the used size
   of the property buffer. */
static lmqRV lmqParser_parseProperty(lmqParser* pCtx, long long* pUsed) {
    lmqLog* pLog = pCtx->pLog;
    int oldCap = pCtx->propsBufLen;
    int hadProperties = pCtx->object.propertiesLen > 0;
    long long u = *pUsed;

    int tokenLen = 0;
    LMQ_PARSER_CHECK_AS(pLog, LMQ_PARSE_OBJECT_NAME, lmqParser_readName(pCtx, &tokenLen));
    LMQ_PARSER_CHECK_AS(pLog, LMQ_PARSE_OBJECT_NAME, lmqParser_expectKeyword(pCtx, ","));
    long long k = tokenLen;
    LMQ_PARSER_CHECK_AS(pLog, LMQ_PARSE_OBJECT_NAME, lmqParser_ensureCapacity(&pCtx->pPropsBuf, &pCtx->propsBufLen, u + k + 1));
    memcpy(pCtx->pPropsBuf + u, pCtx->pReadBuf, (size_t)k + 1);
    /* The earlier pointers must follow at once: a later failure returns
       before the round ends and would leave them in the freed block. */
    if (hadProperties && pCtx->propsBufLen != oldCap) lmqParser_rebaseProperties(pCtx);
    oldCap = pCtx->propsBufLen;

    LMQ_PARSER_CHECK_AS(pLog, LMQ_PARSE_OBJECT_NAME, lmqParser_readName(pCtx, &tokenLen));
    LMQ_PARSER_CHECK_AS(pLog, LMQ_PARSE_OBJECT_NAME, lmqParser_expectKeyword(pCtx, "]"));
    long long v = tokenLen;
    LMQ_PARSER_CHECK_AS(pLog, LMQ_PARSE_OBJECT_NAME, lmqParser_ensureCapacity(&pCtx->pPropsBuf, &pCtx->propsBufLen, u + k + 1 + v + 1));
    memcpy(pCtx->pPropsBuf + u + k + 1, pCtx->pReadBuf, (size_t)v + 1);
    if (hadProperties && pCtx->propsBufLen != oldCap) lmqParser_rebaseProperties(pCtx);

    int count = pCtx->object.propertiesLen;
    LMQ_PARSER_CHECK_AS(pLog, LMQ_PARSE_OBJECT_NAME, lmqParser_ensurePointers(pCtx, 2LL * (count + 1)));
    pCtx->ppProps[2 * count] = pCtx->pPropsBuf + u;
    pCtx->ppProps[2 * count + 1] = pCtx->pPropsBuf + u + k + 1;
    pCtx->object.propertiesLen = count + 1;
    /* Count and array go together even when a later property fails: the
       getters may read a half-parsed object. */
    pCtx->object.ppProperties = pCtx->ppProps;
    *pUsed = u + k + v + 2;
    return LMQRV_OK;
}

static lmqRV lmqParser_parseProperties(lmqParser* pCtx) {
    pCtx->object.propertiesLen = 0;
    pCtx->object.ppProperties = NULL;
    long long used = 0;
    for (;;) {
        lmqRV rv = lmqParser_parseString(pCtx->pFile, "[", 1);
        if (rv == LMQRV_FALSE) break;
        if (rv != LMQRV_TRUE) LMQ_PARSER_FAIL_AS(pCtx->pLog, LMQ_PARSE_OBJECT_NAME, rv);
        LMQ_CHECK(lmqParser_parseProperty(pCtx, &used));
    }
    if (pCtx->object.propertiesLen > 0) pCtx->object.ppProperties = pCtx->ppProps;
    return LMQRV_OK;
}

static lmqRV lmqParser_parseObject(lmqParser* pCtx) {
    LMQ_CHECK(lmqParser_checkReady(pCtx, __func__));
    LMQ_CHECK_LOG(pCtx->pLog, lmqFile_pushPos(pCtx->pFile));
    LMQ_PARSER_TRY(pCtx, lmqParser_parseFields(pCtx, lmqParserType_object));
    LMQ_PARSER_RESTORE_QUIET(pCtx, lmqParser_parseProperties(pCtx));
    LMQ_PARSER_TRY(pCtx, lmqFile_clearLastPosStack(pCtx->pFile));
    return LMQRV_OK;
}

/* LMQRV_TRUE when the keyword matched and its entry parsed, LMQRV_FALSE
   when another keyword stands here, else the failure. */
static lmqRV lmqParser_tryEntry(lmqParser* pCtx, const char* pWord, int wordLen, lmqRV (*parse)(lmqParser*)) {
    lmqRV rv = lmqParser_parseString(pCtx->pFile, pWord, wordLen);
    if (rv != LMQRV_TRUE) return rv;
    rv = parse(pCtx);
    return rv == LMQRV_OK ? LMQRV_TRUE : rv;
}

lmqRV lmqParser_parseNext(lmqParser* pCtx) {
    LMQ_CHECK(lmqParser_checkReady(pCtx, __func__));
    lmqFile* pFile = pCtx->pFile;
    LMQ_CHECK_LOG(pCtx->pLog, lmqParser_ignoreBlank(pFile));
    lmqRV rv = lmqFile_didFinish(pFile);
    if (rv == LMQRV_TRUE) return LMQRV_PARSER_FINISHED;
    if (rv != LMQRV_FALSE) LMQ_PARSER_FAIL(pCtx->pLog, rv);
    LMQ_CHECK_LOG(pCtx->pLog, lmqFile_pushPos(pFile));
    rv = lmqParser_tryEntry(pCtx, "area", 4, lmqParser_parseArea);
    if (rv == LMQRV_FALSE) rv = lmqParser_tryEntry(pCtx, "obj", 3, lmqParser_parseObject);
    if (rv == LMQRV_FALSE) rv = LMQRV_PARSER_BAD_TOKEN;
    if (rv != LMQRV_TRUE) LMQ_PARSER_RESTORE_FAIL(pCtx, rv);
    LMQ_PARSER_TRY(pCtx, lmqFile_clearLastPosStack(pFile));
    pCtx->hasEntry = 1;
    return LMQRV_OK;
}

/* ---- getters ---- */

static lmqRV lmqParser_checkGetter(lmqParser* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    if (!pCtx->pFile) return LMQRV_PARSER_NOT_INITIALIZED;
    return LMQRV_OK;
}

/* A first entry that failed part-way has set its kind but not every
   field: nothing is readable until one entry parsed completely. */
static bool lmqParser_hasEntry(const lmqParser* pCtx) { return pCtx->hasEntry != 0; }

static bool lmqParser_isRectangle(const lmqParser* pCtx) {
    return pCtx->object.type == lmqParserType_area || pCtx->object.type == lmqParserType_object;
}

lmqRV lmqParser_getType(lmqParserType* pType, lmqParser* pCtx) {
    LMQ_CHECK(lmqParser_checkGetter(pCtx));
    LMQ_ASSERT_LOG(pCtx->pLog, pType, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, lmqParser_hasEntry(pCtx), LMQRV_PARSER_NO_OBJECT);
    *pType = pCtx->object.type;
    return LMQRV_OK;
}

lmqRV lmqParser_getPos(int* pX, int* pY, lmqParser* pCtx) {
    LMQ_CHECK(lmqParser_checkGetter(pCtx));
    LMQ_ASSERT_LOG(pCtx->pLog, pX, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pY, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, lmqParser_hasEntry(pCtx), LMQRV_PARSER_NO_OBJECT);
    LMQ_ASSERT_LOG(pCtx->pLog, lmqParser_isRectangle(pCtx), LMQRV_PARSER_INVALID_OBJECT);
    *pX = pCtx->object.x;
    *pY = pCtx->object.y;
    return LMQRV_OK;
}

lmqRV lmqParser_getDimensions(int* pWidth, int* pHeight, lmqParser* pCtx) {
    LMQ_CHECK(lmqParser_checkGetter(pCtx));
    LMQ_ASSERT_LOG(pCtx->pLog, pWidth, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pHeight, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, lmqParser_hasEntry(pCtx), LMQRV_PARSER_NO_OBJECT);
    LMQ_ASSERT_LOG(pCtx->pLog, lmqParser_isRectangle(pCtx), LMQRV_PARSER_INVALID_OBJECT);
    *pWidth = pCtx->object.width;
    *pHeight = pCtx->object.height;
    return LMQRV_OK;
}

lmqRV lmqParser_getIngameType(char** ppType, lmqParser* pCtx) {
    LMQ_CHECK(lmqParser_checkGetter(pCtx));
    LMQ_ASSERT_LOG(pCtx->pLog, ppType, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, lmqParser_hasEntry(pCtx), LMQRV_PARSER_NO_OBJECT);
    *ppType = pCtx->object.pType;
    return LMQRV_OK;
}

lmqRV lmqParser_getNumProperties(int* pNum, lmqParser* pCtx) {
    LMQ_CHECK(lmqParser_checkGetter(pCtx));
    LMQ_ASSERT_LOG(pCtx->pLog, pNum, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, lmqParser_hasEntry(pCtx), LMQRV_PARSER_NO_OBJECT);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->object.type == lmqParserType_object, LMQRV_PARSER_INVALID_OBJECT);
    *pNum = pCtx->object.propertiesLen;
    return LMQRV_OK;
}

lmqRV lmqParser_getProperty(char** ppKey, char** pVal, lmqParser* pCtx, int index) {
    LMQ_CHECK(lmqParser_checkGetter(pCtx));
    LMQ_ASSERT_LOG(pCtx->pLog, ppKey, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, pVal, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pCtx->pLog, lmqParser_hasEntry(pCtx), LMQRV_PARSER_NO_OBJECT);
    LMQ_ASSERT_LOG(pCtx->pLog, pCtx->object.type == lmqParserType_object, LMQRV_PARSER_INVALID_OBJECT);
    LMQ_ASSERT_LOG(pCtx->pLog, index >= 0 && index < pCtx->object.propertiesLen, LMQRV_ARGUMENTS_BAD);
    *ppKey = pCtx->object.ppProperties[2 * index];
    *pVal = pCtx->object.ppProperties[2 * index + 1];
    return LMQRV_OK;
}
