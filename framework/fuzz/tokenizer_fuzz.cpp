/*
 * The tokenizer routines walked over the whole input, one token at a time:
 * every keyword of both text formats, a string token and a number are tried
 * at each position. A failing routine must leave the file exactly where it
 * was and every routine must leave the position stack as it found it; a
 * string token comes back NUL-terminated in a buffer grown 0, 1, 3, 7, ...
 */
#include "fuzzSupport.h"

#include <Lumaq/lmqParser.h>

#include <stdlib.h>
#include <string.h>

namespace {

const char* const kKeywords[] = {"map", "area", "type", "anim", "obj", "[", ",", "]"};

struct Walk {
    lmqFile* pFile;
    char* pBuf = nullptr;
    int bufLen = 0;

    int pos() {
        int p = -1;
        fuzz::check(lmqFile_getPos(&p, pFile) == LMQRV_OK, "position");
        return p;
    }
    void checkStack() {
        int left = -1;
        fuzz::check(lmqFile_getPosStackLeft(&left, pFile) == LMQRV_OK && left == LMQ_FILE_STACK_DEPTH,
                    "position stack left as found");
    }
    /* The routine's result, with the file back where it was on failure. */
    void after(lmqRV rv, bool matched, int before) {
        checkStack();
        if (!matched) fuzz::check(pos() == before, "failed routine restores the position");
        else fuzz::check(pos() > before, "matched routine advances");
        (void)rv;
    }
    bool keyword(const char* pWord) {
        const int before = pos();
        lmqRV rv = lmqParser_parseString(pFile, pWord, (int)strlen(pWord));
        after(rv, rv == LMQRV_TRUE, before);
        return rv == LMQRV_TRUE;
    }
    bool number() {
        const int before = pos();
        int val = 0;
        lmqRV rv = lmqParser_parseInt(&val, pFile);
        after(rv, rv == LMQRV_OK, before);
        return rv == LMQRV_OK;
    }
    bool string() {
        const int before = pos();
        lmqRV rv = lmqParser_getString(&pBuf, &bufLen, pFile);
        after(rv, rv == LMQRV_OK, before);
        fuzz::check(((bufLen + 1) & bufLen) == 0, "buffer grows to 2^k - 1");
        if (rv == LMQRV_OK) {
            fuzz::check(pBuf != nullptr && memchr(pBuf, 0, (size_t)bufLen) != nullptr, "token is terminated");
        }
        return rv == LMQRV_OK;
    }
    /* One byte forward when nothing matched here; false at the end. */
    bool skipByte() {
        fuzz::check(lmqParser_ignoreBlank(pFile) == LMQRV_OK, "ignoreBlank");
        char c = 0;
        return lmqFile_readChar(&c, pFile) == LMQRV_OK;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::nextInput();
    lmqFile* pFile = fuzz::openAsset(fuzz::writeAsset(data, size, ".lmq"), 0);
    Walk walk{pFile};
    for (size_t step = 0; step < 2 * size + 2; step++) {
        if (lmqFile_didFinish(pFile) == LMQRV_TRUE) break;
        bool matched = false;
        for (const char* pWord : kKeywords) matched = matched || walk.keyword(pWord);
        matched = matched || walk.number() || walk.string();
        if (!matched && !walk.skipByte()) break;
    }
    free(walk.pBuf);
    fuzz::closeFile(&pFile);
    return 0;
}
