/*
 * lmqParser_int: the object-file parser's record. The parsed entry points
 * into the parser's own buffers, which are reused from entry to entry.
 */
#ifndef LMQ_PARSER_INT_H
#define LMQ_PARSER_INT_H

#include <Lumaq/lmqParser.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQParsedObject {
    lmqParserType type;
    char* pType;           /* points at the parser's type buffer */
    int x;
    int y;
    int width;
    int height;
    char** ppProperties;   /* key, value, key, value, ...; NULL without properties */
    int propertiesLen;     /* number of properties */
} lmqParsedObject;

struct stLMQParser {
    lmqFile* pFile;
    lmqLog* pLog;          /* borrowed from the context */
    lmqParsedObject object;
    char* pReadBuf;
    int readBufLen;
    char* pTypeBuf;
    int typeBufLen;
    char* pPropsBuf;       /* keys and values, each NUL-terminated, back to back */
    int propsBufLen;
    char** ppProps;        /* two pointers into pPropsBuf per property */
    int propsLen;
    int hasEntry;          /* an entry was parsed completely since init */
};

/* lmqParser_getString that also hands out the token's length: a token may
   hold NUL bytes, so its length is not what strlen says. */
lmqRV lmqParser_getToken(char** ppStr, int* pStrLen, int* pTokenLen, lmqFile* pFp);

LMQ_EXTERN_C_END

#endif
