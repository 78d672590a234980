/*
 * GIF test support: a small reader of GIF89a files written from the file
 * format alone (blocks, sub-blocks and a plain LZW decoder), so bit-level
 * results can be checked independently of the encoder's own code, and the
 * pixels of a file as ImageMagick decodes them.
 */
#ifndef LMQ_GIF_TEST_H
#define LMQ_GIF_TEST_H

#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

struct Frame {
    bool hasGce = false;
    int gcePacked = -1;
    int delay = -1;
    int left = -1, top = -1, width = 0, height = 0, packed = 0;
    std::vector<uint32_t> table; /* 0x00RRGGBB */
    int minSize = 0;
    std::vector<int> blockSizes;   /* sub-block lengths of the image data */
    std::vector<uint8_t> packedData; /* the sub-blocks' bytes joined */
    std::vector<uint8_t> indices;  /* decoded, first row first */
    std::vector<int> codeWidths;   /* width of each code read, in order */
    std::vector<int> codes;
    bool decodedOk = false;
};

struct File {
    std::string error; /* empty when the whole file parsed */
    int width = 0, height = 0, lsdPacked = -1, background = -1, aspect = -1;
    bool hasLoop = false;
    std::vector<uint8_t> loopBlock; /* the 19 bytes of the looping extension */
    std::vector<std::vector<uint8_t>> commentBlocks;
    std::vector<Frame> frames;
};

File parse(const std::vector<uint8_t>& bytes);
/* LZW-decodes joined sub-block bytes; false on a malformed stream. */
bool decodeLzw(int minSize, const std::vector<uint8_t>& data, std::vector<uint8_t>* pOut,
               std::vector<int>* pCodes, std::vector<int>* pWidths);

/* A busy RGB24 scene of width x height: 8x8 tiles scrolling with `frame`,
   moving outlined squares and a band of noise (long enough to fill a 12-bit
   dictionary), using at most `colors` distinct colours (1 to 255). */
std::vector<unsigned char> busyScene(int width, int height, int frame, int colors);
/* Names of the "gifFrame_" files in a directory, whatever their numbers. */
std::vector<std::string> frameFiles(const std::string& dir);
/* 64-bit FNV-1a of the bytes: a short stand-in for a golden file. */
uint64_t fnv1a(const std::vector<uint8_t>& bytes);

/* Pixels of frame `frame` as 0x00RRGGBB, by `convert`; empty on failure. */
std::vector<uint32_t> magickPixels(const std::string& path, int frame = 0);
/* `identify -format "%w %h %T\n"`, one line per frame. */
std::vector<std::string> magickFrames(const std::string& path);

}  // namespace giftest

#endif
