/*
 * lmqParser: the object-file reader and the tokenizer it shares with the
 * tilemap loader. An object file lists "area" and "obj" entries; the caller
 * parses one entry at a time and reads it back through the getters. The
 * four token routines read from an open lmqFile and leave it where they
 * found it whenever they fail.
 */
#ifndef LMQ_PARSER_H
#define LMQ_PARSER_H

#include <Lumaq/lmqTypes.h>
#include <Lumaq/lmqError.h>
#include <Lumaq/core/lmqFile_bkend.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQParser lmqParser;

typedef enum enLMQParserType {
    lmqParserType_none = 0,
    lmqParserType_area = 1,
    lmqParserType_object = 2,
    lmqParserType_max = 3
} lmqParserType;

/* tokens: blanks are space, line feed, carriage return and tab */
LMQ_API lmqRV lmqParser_ignoreBlank(lmqFile* pFp);
/* One token into the caller's growable buffer (*ppStr, capacity *pStrLen). */
LMQ_API lmqRV lmqParser_getString(char** ppStr, int* pStrLen, lmqFile* pFp);
/* LMQRV_TRUE when the keyword stands here followed by a blank (blanks skipped). */
LMQ_API lmqRV lmqParser_parseString(lmqFile* pFp, const char* pStr, int strLen);
LMQ_API lmqRV lmqParser_parseInt(int* pVal, lmqFile* pFp);

/* lifecycle */
LMQ_API lmqRV lmqParser_getNew(lmqParser** ppCtx);
LMQ_API lmqRV lmqParser_free(lmqParser** ppCtx);
LMQ_API lmqRV lmqParser_init(lmqParser* pParser, lmqCtx* pCtx, const char* pFilename, int filenameLen);
LMQ_API lmqRV lmqParser_reset(lmqParser* pCtx);
LMQ_API lmqRV lmqParser_clean(lmqParser* pCtx);

/* entries: LMQRV_PARSER_FINISHED once the file is read */
LMQ_API lmqRV lmqParser_parseNext(lmqParser* pCtx);

/* the last parsed entry; texts stay the parser's until its next parse */
LMQ_API lmqRV lmqParser_getType(lmqParserType* pType, lmqParser* pCtx);
LMQ_API lmqRV lmqParser_getPos(int* pX, int* pY, lmqParser* pCtx);
LMQ_API lmqRV lmqParser_getDimensions(int* pWidth, int* pHeight, lmqParser* pCtx);
LMQ_API lmqRV lmqParser_getIngameType(char** ppType, lmqParser* pCtx);
LMQ_API lmqRV lmqParser_getNumProperties(int* pNum, lmqParser* pCtx);
LMQ_API lmqRV lmqParser_getProperty(char** ppKey, char** pVal, lmqParser* pCtx, int index);

LMQ_EXTERN_C_END

#endif
