/*
 * lmqParser: the object-file reader and the tokenizer it shares with the
 * tilemap loader. An object file lists "area" and "obj" entries; the caller
 * parses one entry at a time and reads it back through the getters. The
 * four token routines read from an open lmqFile and leave it where they
 * found it whenever they fail.
 *
 * An object file (read from "assets/" beside the executable) holds entries
 * like these, every token followed by at least one blank (the file's last
 * one too: end the file with a newline):
 *   area <type> <x> <y> <w> <h>
 *   obj <type> <x> <y> <w> <h> [ <key> , <value> ] [ <key> , <value> ] ...
 * A name, key or value is one token, or a double-quoted text with blanks.
 * Loop:
 *   lmqParser_init(p, ctx, "map_obj.lmq", 11);
 *   while ((rv = lmqParser_parseNext(p)) == LMQRV_OK) { ...getters... }
 *   rv == LMQRV_PARSER_FINISHED at the end; other codes are errors, logged.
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

/* lifecycle: getNew needs *ppCtx NULL, free releases and NULLs it */
LMQ_API lmqRV lmqParser_getNew(lmqParser** ppCtx);
LMQ_API lmqRV lmqParser_free(lmqParser** ppCtx);
/* Opens the object file from the assets (LMQRV_FILE_NOT_FOUND when missing)
   and clears the parsed entry; failures are logged in game.log. */
LMQ_API lmqRV lmqParser_init(lmqParser* pParser, lmqCtx* pCtx, const char* pFilename, int filenameLen);
/* Back to the file's start and no entry parsed. */
LMQ_API lmqRV lmqParser_reset(lmqParser* pCtx);
/* Closes the file and frees the buffers. */
LMQ_API lmqRV lmqParser_clean(lmqParser* pCtx);

/* Parses the next entry: LMQRV_OK, LMQRV_PARSER_FINISHED once the file is
   read, LMQRV_PARSER_BAD_TOKEN / LMQRV_PARSER_ERROR for a malformed entry
   (the file stays where the entry began). */
LMQ_API lmqRV lmqParser_parseNext(lmqParser* pCtx);

/* The last parsed entry (LMQRV_PARSER_NO_OBJECT before one): its kind,
   rectangle, type name and properties. The texts are NUL-terminated and
   stay the parser's, valid until its next parse, reset, clean or free;
   copy what you keep. Properties are numbered from 0 in file order. */
LMQ_API lmqRV lmqParser_getType(lmqParserType* pType, lmqParser* pCtx);
LMQ_API lmqRV lmqParser_getPos(int* pX, int* pY, lmqParser* pCtx);
LMQ_API lmqRV lmqParser_getDimensions(int* pWidth, int* pHeight, lmqParser* pCtx);
LMQ_API lmqRV lmqParser_getIngameType(char** ppType, lmqParser* pCtx);
LMQ_API lmqRV lmqParser_getNumProperties(int* pNum, lmqParser* pCtx);
LMQ_API lmqRV lmqParser_getProperty(char** ppKey, char** pVal, lmqParser* pCtx, int index);

LMQ_EXTERN_C_END

#endif
