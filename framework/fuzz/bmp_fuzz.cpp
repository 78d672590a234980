/*
 * BMP decoder: the signature test, then a decode with the game's colour key.
 * Every pixel the file supplies must come out fully transparent black or
 * opaque.
 */
#include "fuzzSupport.h"

#include <Lumaq/lmqBmp.h>

#include <stdlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::nextInput();
    lmqFile* pFile = fuzz::openAsset(fuzz::writeAsset(data, size, ".bmp"), 0);
    if (lmqVideo_isBmp(pFile, fuzz::logger()) == LMQRV_TRUE) {
        char* pBuf = nullptr;
        int width = -1, height = -1;
        if (lmqVideo_loadFileAsBmp(&pBuf, &width, &height, pFile, fuzz::logger(), 0xff00ff) == LMQRV_OK) {
            fuzz::check(pBuf != nullptr && width > 0 && height > 0, "decoded picture has a size");
            /* a file of n bytes supplies fewer than n pixels; what the rest
               of a picture holds when the file ends early is not defined */
            const unsigned char* px = (const unsigned char*)pBuf;
            const long pixels = (long)width * height;
            for (long i = 0; i < pixels && i < (long)size; i++) {
                unsigned char a = px[4 * i + 3];
                fuzz::check(a == 255 || (a == 0 && !px[4 * i] && !px[4 * i + 1] && !px[4 * i + 2]),
                            "pixel is opaque or keyed out");
            }
            free(pBuf);
        } else {
            fuzz::check(pBuf == nullptr, "failed decode hands out no buffer");
        }
    }
    fuzz::closeFile(&pFile);
    return 0;
}
