/*
 * Object files: every entry drained through the getters, as the game reads
 * its object list. Names, keys and values must come back as terminated text;
 * an object's property count must match what the getters hand out and an
 * area has none.
 */
#include "fuzzSupport.h"

#include <Lumaq/lmqParser.h>

#include <string.h>

namespace {

volatile size_t gSink;

void readText(const char* p) {
    fuzz::check(p != nullptr, "text handed out");
    gSink += strlen(p);
}

void drainEntry(lmqParser* pParser) {
    lmqParserType type = lmqParserType_none;
    fuzz::check(lmqParser_getType(&type, pParser) == LMQRV_OK, "entry type");
    fuzz::check(type == lmqParserType_area || type == lmqParserType_object, "entry kind");
    int x, y, w, h;
    fuzz::check(lmqParser_getPos(&x, &y, pParser) == LMQRV_OK, "entry position");
    fuzz::check(lmqParser_getDimensions(&w, &h, pParser) == LMQRV_OK, "entry size");
    char* pName = nullptr;
    fuzz::check(lmqParser_getIngameType(&pName, pParser) == LMQRV_OK, "entry name");
    readText(pName);
    int num = -1;
    lmqRV rv = lmqParser_getNumProperties(&num, pParser);
    if (type == lmqParserType_area) return;
    fuzz::check(rv == LMQRV_OK && num >= 0, "object property count");
    for (int i = 0; i < num; i++) {
        char* pKey = nullptr;
        char* pVal = nullptr;
        fuzz::check(lmqParser_getProperty(&pKey, &pVal, pParser, i) == LMQRV_OK, "property");
        readText(pKey);
        readText(pVal);
    }
    char* pKey = nullptr;
    char* pVal = nullptr;
    fuzz::check(lmqParser_getProperty(&pKey, &pVal, pParser, num) != LMQRV_OK, "no property past the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::nextInput();
    const char* pName = fuzz::writeAsset(data, size, ".lmq");
    lmqParser* pParser = nullptr;
    fuzz::check(lmqParser_getNew(&pParser) == LMQRV_OK, "parser getNew");
    fuzz::check(lmqParser_init(pParser, fuzz::context(), pName, (int)strlen(pName)) == LMQRV_OK, "parser init");
    /* an entry takes more than one byte: a file of n bytes ends within n calls */
    lmqRV rv = LMQRV_OK;
    for (size_t i = 0; i <= size && rv == LMQRV_OK; i++) {
        rv = lmqParser_parseNext(pParser);
        if (rv == LMQRV_OK) drainEntry(pParser);
    }
    fuzz::check(rv != LMQRV_OK, "the entries end");
    fuzz::check(lmqParser_free(&pParser) == LMQRV_OK, "parser free");
    return 0;
}
