// Frame reading, colour tables, LZW codes, bit packing and sub-blocks of the
// GIF encoder, driven on the exporter record without a context. Results are
// checked against golden bytes and against the independent decoder of
// gifTest.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <Lumaq_int/lmqGifExporter_int.h>

#include "gifTest.h"
#include "lmqTest.h"

namespace {

// An exporter as a capture of width x height leaves it, with its frame
// files in a folder of this process.
struct Encoder {
    // Set up by hand rather than through lmqGif_init, so no context is needed. Each test gets a
    // fresh record that already counts as an active capture.
    lmqGifExporter* gif = nullptr;
    std::string dir;

    Encoder(int width, int height) {
        EXPECT_EQ(lmqGif_getNew(&gif), LMQRV_OK);
        dir = lmqtest::dataHome() + "/frames/";
        std::filesystem::create_directories(dir);
        std::string base = dir + "gifFrame_";
        EXPECT_EQ(lmqString_getNew(&gif->pBasePath), LMQRV_OK);
        EXPECT_EQ(lmqString_init(gif->pBasePath, base.c_str(), (int)base.size(), 1), LMQRV_OK);
        // The two lengths are the cut points in the one stored path: up to basePathLen it is the
        // folder, up to framenameLen it also holds "gifFrame_", and the frame number comes behind
        // that.
        gif->basePathLen = (int)dir.size();
        gif->framenameLen = (int)base.size();
        gif->width = width;
        gif->height = height;
        gif->isActive = 1;
    }
    // A test that stops on a failed assertion can leave pOut open, so the file is closed and
    // cleared here before the exporter goes.
    ~Encoder() {
        if (gif->pOut) fclose(gif->pOut);
        gif->pOut = nullptr;
        lmqGif_free(&gif);
    }
    std::string frameFile(int n) const { return dir + "gifFrame_" + std::to_string(n); }
    // Stores each 0xRRGGBB value as three bytes, red first, with no header and no row padding:
    // 0x102030 becomes 10 20 30. Bits above the low 24 are dropped.
    void writeFrame(int n, const std::vector<uint32_t>& pixels) const {
        std::vector<unsigned char> bytes;
        for (uint32_t c : pixels) {
            bytes.push_back((unsigned char)(c >> 16));
            bytes.push_back((unsigned char)(c >> 8));
            bytes.push_back((unsigned char)c);
        }
        lmqtest::writeFile(frameFile(n), bytes);
    }
    // Reads frame 0 and writes its descriptor, table and image data; the
    // bytes written are returned.
    std::vector<uint8_t> encode(const std::vector<uint32_t>& pixels) {
        writeFrame(0, pixels);
        gif->curFrame = 0;
        EXPECT_EQ(lmqGif_readFrame(gif), LMQRV_OK);
        return writeImage();
    }
    // Needs a frame already read by lmqGif_readFrame. The descriptor with its colour table must
    // come before the LZW data, since that is their order in a GIF. Each call writes to its own
    // temporary file, so the result holds one image only.
    std::vector<uint8_t> writeImage() {
        gif->pOut = tmpfile();
        EXPECT_EQ(lmqGif_writeImageDescriptor(gif), LMQRV_OK);
        EXPECT_EQ(lmqGif_writeLZWData(gif), LMQRV_OK);
        return takeOutput();
    }
    // Needs pOut open. The flush and rewind are required between writing and reading the same
    // stream. Clearing pOut after the close keeps the destructor from closing it a second time.
    std::vector<uint8_t> takeOutput() {
        std::vector<uint8_t> out;
        fflush(gif->pOut);
        rewind(gif->pOut);
        // c is an int so that a data byte of 0xff is not taken for EOF.
        for (int c; (c = fgetc(gif->pOut)) != EOF;) out.push_back((uint8_t)c);
        fclose(gif->pOut);
        gif->pOut = nullptr;
        return out;
    }
};

// Cycles through count colours, so pixels must be at least count for all of them to appear. For
// 254 and 255 the product passes 24 bits and writeFrame cuts it, 254 giving 0x00fef6, but the
// values still differ from all the others.
std::vector<uint32_t> distinctColors(int count, int pixels) {
    std::vector<uint32_t> px;
    for (int i = 0; i < pixels; i++) px.push_back((uint32_t)((i % count) * 0x010305));
    return px;
}

// The image as a GIF file around the encoder's bytes, for the reader.
giftest::File wrap(const Encoder& e, const std::vector<uint8_t>& image) {
    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
    // Width and height go low byte first. 0x70 has its top bit clear, so there is no global table
    // and the image must bring its own.
    file.insert(file.end(), {(uint8_t)e.gif->width, (uint8_t)(e.gif->width >> 8), (uint8_t)e.gif->height,
                             (uint8_t)(e.gif->height >> 8), 0x70, 0, 0});
    file.insert(file.end(), image.begin(), image.end());
    file.push_back(0x3b);
    return giftest::parse(file);
}

/* Pixels of up to `colors` colours (each a multiple of `step`) in a
   pseudo-random order without long repeats, the same for the same seed. */
std::vector<uint32_t> noiseColors(int pixels, uint32_t seed, uint32_t colors, uint32_t step) {
    std::vector<uint32_t> px;
    uint32_t state = seed;
    for (int i = 0; i < pixels; i++) {
        state = state * 1103515245u + 12345u;
        px.push_back(((state >> 16) % colors) * step);
    }
    return px;
}

}  // namespace

TEST(GifReadFrame, TableSizeFollowsTheColourCount) {
    struct Case {
        int colors;
        lmqRV rv;
        int colorBits;
    };
    // The size is the smallest power of two strictly above the colour count: 3 colours fit 2 bits,
    // but 4 already need 3, as 1 << 2 is not more than 4. By the same rule 256 would need 9 bits,
    // and a GIF table ends at 8, so 255 is the most a frame may hold.
    const Case cases[] = {{1, LMQRV_OK, 1},   {2, LMQRV_OK, 2},   {3, LMQRV_OK, 2},
                          {4, LMQRV_OK, 3},   {127, LMQRV_OK, 7}, {128, LMQRV_OK, 8},
                          {255, LMQRV_OK, 8}, {256, LMQRV_GIF_TOO_MANY_COLORS, 0}};
    Encoder e(16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        // The file has to be written anew for each case because the read before it deleted it. The
        // 256 pixels match the 16 x 16 frame and leave room for 256 different colours.
        e.writeFrame(0, distinctColors(c.colors, 256));
        e.gif->curFrame = 0;
        EXPECT_EQ(lmqGif_readFrame(e.gif), c.rv);
        EXPECT_FALSE(std::filesystem::exists(e.frameFile(0))) << "the frame file is deleted in every case";
        if (c.rv != LMQRV_OK) continue;
        EXPECT_EQ(e.gif->colorBits, c.colorBits);
        EXPECT_EQ(e.gif->totalColorCount, 1 << c.colorBits);
        EXPECT_EQ(e.gif->colorCount, c.colors);
        EXPECT_EQ(e.gif->dataUsed, 256);
    }
}

TEST(GifReadFrame, FirstFileRowBecomesTheLastImageRow) {
    Encoder e(2, 3);
    // rows of the file: (A B) (C D) (E A)
    e.writeFrame(0, {0xaa0000, 0x00bb00, 0x0000cc, 0xdddddd, 0x123456, 0xaa0000});
    e.gif->curFrame = 0;
    ASSERT_EQ(lmqGif_readFrame(e.gif), LMQRV_OK);
    // Colours enter the palette in the order the file first shows them, and the second 0xaa0000
    // reuses entry 0, so six pixels give five entries.
    const std::vector<int> palette = {0xaa0000, 0x00bb00, 0x0000cc, 0xdddddd, 0x123456};
    EXPECT_EQ(std::vector<int>(e.gif->pPalette, e.gif->pPalette + e.gif->colorCount), palette);
    // In file order the indices are 0 1, 2 3, 4 0. Turning the rows over, but not the pixels
    // within a row, gives 4 0, 2 3, 0 1.
    const std::vector<uint8_t> indices = {4, 0, 2, 3, 0, 1};
    EXPECT_EQ(std::vector<uint8_t>(e.gif->pData, e.gif->pData + 6), indices);
}

TEST(GifReadFrame, MissingOrShortFrameFileFails) {
    Encoder e(4, 4);
    e.gif->curFrame = 3;
    EXPECT_EQ(lmqGif_readFrame(e.gif), LMQRV_INTERNAL_ERROR);
    // A 4 x 4 frame takes 48 bytes; this file has 47, so even one missing byte must fail the read.
    std::vector<unsigned char> shortFrame(4 * 4 * 3 - 1, 7);
    lmqtest::writeFile(e.frameFile(3), shortFrame);
    EXPECT_EQ(lmqGif_readFrame(e.gif), LMQRV_INTERNAL_ERROR);
    // The short file is removed although the read failed, so a second attempt would find no file
    // at all.
    EXPECT_FALSE(std::filesystem::exists(e.frameFile(3)));
    EXPECT_EQ(lmqGif_readFrame(nullptr), LMQRV_ARGUMENTS_BAD);
}

TEST(GifEncode, OneColourTwoByOneGoldenBytes) {
    Encoder e(2, 1);
    std::vector<uint8_t> out = e.encode({0x102030, 0x102030});
    // descriptor, a table of 2 equal entries, m = 2, codes 4 0 0 5 at 3 bits
    const std::vector<uint8_t> golden = {0x2c, 0, 0, 0, 0, 2, 0, 1, 0, 0x80, 0x10, 0x20, 0x30,
                                         0x10, 0x20, 0x30, 0x02, 0x02, 0x04, 0x0a, 0x00};
    EXPECT_EQ(out, golden);
}

TEST(GifEncode, CodesEndingOnAByteBoundaryKeepATrailingZeroByte) {
    Encoder e(15, 1);
    // codes 4 0 6 7 at 3 bits, then 8 9 5 at 4 bits: 24 bits
    std::vector<uint8_t> out = e.encode(std::vector<uint32_t>(15, 0xffffff));
    // Skips the 10 descriptor bytes and the 2 table entries of 3 bytes.
    const std::vector<uint8_t> data(out.begin() + 16, out.end());
    // Codes 0 6 7 8 9 stand for runs of 1, 2, 3, 4 and 5 pixels, 15 together. Packed they give
    // 0x598f84, so 84 8f 59. The fourth byte is the empty one begun when the third was filled, and
    // the sub-block length 4 counts it.
    const std::vector<uint8_t> golden = {0x02, 0x04, 0x84, 0x8f, 0x59, 0x00, 0x00};
    EXPECT_EQ(data, golden);
}

TEST(GifEncode, TwoColourTableRepeatsTheLastColour) {
    Encoder e(2, 2);
    std::vector<uint8_t> out = e.encode({0x010203, 0x040506, 0x040506, 0x010203});
    ASSERT_GE(out.size(), 22u);
    // The low three bits hold the table bits less one: 2 bits are stored as 1, and 0x80 marks the
    // table as present.
    EXPECT_EQ(out[9], 0x81);  // local table of 2^2 entries
    const std::vector<uint8_t> table(out.begin() + 10, out.begin() + 22);
    // Entries 2 and 3 are padding, as two colours take a table of four.
    const std::vector<uint8_t> golden = {1, 2, 3, 4, 5, 6, 4, 5, 6, 4, 5, 6};
    EXPECT_EQ(table, golden);
    // The first byte behind the table is the LZW minimum code size.
    EXPECT_EQ(out[22], 2);
}

TEST(GifEncode, FullDictionaryRestartsBehindAClearCode) {
    // 255 colours in a pattern without long repeats fill the 12-bit
    // dictionary several times
    const int w = 200, h = 100;
    std::vector<uint32_t> px = noiseColors(w * h, 12345, 255, 0x010101u);
    Encoder e(w, h);
    giftest::File f = wrap(e, e.encode(px));
    ASSERT_EQ(f.error, "");
    ASSERT_EQ(f.frames.size(), 1u);
    const giftest::Frame& fr = f.frames[0];
    ASSERT_TRUE(fr.decodedOk);
    EXPECT_EQ(fr.minSize, 8);
    // the decoded indices, read bottom row first, give the pixels back
    ASSERT_EQ(fr.indices.size(), px.size());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            ASSERT_EQ(fr.table[fr.indices[(size_t)(h - 1 - y) * w + x]], px[(size_t)y * w + x]) << x << "," << y;
    int clears = 0;
    for (size_t i = 1; i < fr.codes.size(); i++) {
        if (fr.codes[i] != 256) continue;
        clears++;
        EXPECT_EQ(fr.codeWidths[i], 12);
        ASSERT_LT(i + 1, fr.codes.size());
        EXPECT_EQ(fr.codeWidths[i + 1], 9) << "the code after a clear is written with m + 1 bits";
    }
    EXPECT_GE(clears, 2);
    // the clear comes right after the code whose step gave out 4094:
    // 4094 - 258 + 1 codes after the first clear
    EXPECT_EQ(fr.codes[0], 256);
    EXPECT_EQ(fr.codes[1 + 4094 - 258 + 1], 256);
}

TEST(GifEncode, LaterFramesReuseThePools) {
    Encoder e(64, 64);
    std::vector<uint32_t> noisy;
    // 7919 and 200 share no factor, so every 200 pixels in a row show all 200 colours.
    for (int i = 0; i < 64 * 64; i++) noisy.push_back((uint32_t)((i * 7919) % 200) * 0x000101u);
    giftest::File first = wrap(e, e.encode(noisy));
    // The pool sizes reached by the first image are the mark for the second: an equal image must
    // fit into them without growth.
    int nodes = e.gif->pTries.len;
    int bufLen = e.gif->lzwBufLen;
    giftest::File again = wrap(e, e.encode(noisy));
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(again.error, "");
    EXPECT_EQ(first.frames[0].packedData, again.frames[0].packedData);
    EXPECT_EQ(e.gif->pTries.len, nodes);
    EXPECT_EQ(e.gif->lzwBufLen, bufLen);
    // a small frame after a large one still codes from a fresh dictionary
    e.gif->width = 2;
    e.gif->height = 1;
    std::vector<uint8_t> small = e.encode({0x102030, 0x102030});
    // These are the last five bytes of the two-pixel golden image. A string kept from the noisy
    // frame could change the codes.
    EXPECT_EQ(std::vector<uint8_t>(small.end() - 5, small.end()),
              (std::vector<uint8_t>{0x02, 0x02, 0x04, 0x0a, 0x00}));
}

TEST(GifSubBlocks, SplitIntoPiecesOf255) {
    Encoder e(1, 1);
    std::vector<unsigned char> data(600);
    for (size_t i = 0; i < data.size(); i++) data[i] = (unsigned char)i;
    // The three refusals come before any write, so the output checked below starts with the first
    // good call.
    EXPECT_EQ(lmqGif_writeDataSubBlock(e.gif, data.data(), 600), LMQRV_GIF_NOT_INITIALIZED);
    e.gif->pOut = tmpfile();
    EXPECT_EQ(lmqGif_writeDataSubBlock(e.gif, nullptr, 4), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGif_writeDataSubBlock(e.gif, data.data(), 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqGif_writeDataSubBlock(e.gif, data.data(), 600), LMQRV_OK);
    std::vector<uint8_t> out = e.takeOutput();
    // 600 splits into 255 + 255 + 90, each with a length byte in front, which makes 603. No zero
    // terminator is added here; that is left to the caller.
    ASSERT_EQ(out.size(), 603u);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[256], 255);
    EXPECT_EQ(out[512], 90);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[257], 255);  // byte 255 of the data
    EXPECT_EQ(out[602], (uint8_t)599);
}

TEST(GifBitPacking, LeastSignificantBitFirstAcrossBytes) {
    Encoder e(1, 1);
    // The number of bits written comes from lzwCurSize, not from the value, so it has to be set
    // before each change of width.
    e.gif->lzwCurSize = 12;
    EXPECT_EQ(lmqGif_writeBitwiseWord(e.gif, 0xabc), LMQRV_OK);
    EXPECT_EQ(e.gif->lzwBufLen, 255);
    // The low 8 bits fill byte 0 with bc, and the remaining a sits in the lower half of byte 1.
    EXPECT_EQ(e.gif->lzwBufUsed, 2);
    e.gif->lzwCurSize = 4;
    EXPECT_EQ(lmqGif_writeBitwiseWord(e.gif, 0x5), LMQRV_OK);
    // The 4 bits of 0x5 go above the a and make 5a. That fills byte 1, so the count already
    // includes the empty byte 2 where the next code will start.
    EXPECT_EQ(e.gif->lzwBufUsed, 3);
    EXPECT_EQ(e.gif->pLzwBuf[0], 0xbc);
    EXPECT_EQ(e.gif->pLzwBuf[1], 0x5a);
    EXPECT_EQ(e.gif->pLzwBuf[2], 0x00);
    // the buffer doubles when the next byte would not fit
    e.gif->lzwCurSize = 8;
    for (int i = 0; i < 300; i++) ASSERT_EQ(lmqGif_writeBitwiseWord(e.gif, i & 0xff), LMQRV_OK);
    EXPECT_EQ(e.gif->lzwBufLen, 510);
    // The first of the 300 bytes goes into the empty byte 2, and each one opens the byte behind
    // it, so the count goes from 3 to 303. That passes 255 once and needs a single doubling.
    EXPECT_EQ(e.gif->lzwBufUsed, 303);
    EXPECT_EQ(e.gif->pLzwBuf[2 + 299], 299 & 0xff);
}

TEST(GifEncode, WritersRefuseWithoutOutputOrFrame) {
    Encoder e(1, 1);
    EXPECT_EQ(lmqGif_writeImageDescriptor(e.gif), LMQRV_GIF_NOT_INITIALIZED);
    EXPECT_EQ(lmqGif_writeLZWData(e.gif), LMQRV_GIF_NOT_INITIALIZED);
    // With a file open, the descriptor still refuses because the record holds no palette or pixels
    // yet.
    e.gif->pOut = tmpfile();
    EXPECT_EQ(lmqGif_writeImageDescriptor(e.gif), LMQRV_GIF_NOT_INITIALIZED) << "no frame was read";
    EXPECT_EQ(lmqGif_writeLZWData(nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(_lmqGif_resetDict(nullptr), LMQRV_ARGUMENTS_BAD);
}

TEST(GifEncode, DictionaryIsBuiltInTheTrie) {
    // indices 0 1 0 0: codes 0 (adds 0,1 as 6), 1 (adds 1,0 as 7), 0 (a miss
    // among the children of 0 adds 0,0 as 8 behind 6), 0 at the end
    Encoder e(4, 1);
    giftest::File f = wrap(e, e.encode({0x112233, 0x445566, 0x112233, 0x112233}));
    ASSERT_EQ(f.error, "");
    EXPECT_EQ(f.frames[0].codes, (std::vector<int>{4, 0, 1, 0, 0, 5}));
    auto chain = [](lmqTrie* pFirst) {
        std::vector<std::pair<int, int>> out;
        for (lmqTrie* p = pFirst; p; p = p->pSibling) out.push_back({p->key, p->value});
        return out;
    };
    lmqTrie* root = e.gif->pDict;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(chain(root), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    lmqTrie* children = nullptr;
    ASSERT_EQ(lmqTrie_getChild(&children, root), LMQRV_OK);
    EXPECT_EQ(chain(children), (std::vector<std::pair<int, int>>{{1, 6}, {0, 8}}));
    lmqTrie* one = nullptr;
    ASSERT_EQ(lmqTrie_searchSiblings(&one, root, 1), LMQRV_OK);
    ASSERT_EQ(lmqTrie_getChild(&children, one), LMQRV_OK);
    EXPECT_EQ(chain(children), (std::vector<std::pair<int, int>>{{0, 7}}));
    EXPECT_EQ(lmqTrie_getChild(&children, children), LMQRV_TRIE_IS_LEAF);
    EXPECT_EQ(e.gif->pTries.used, 4 + 3) << "the root level and the three new strings";
}

TEST(GifEncode, CodingAgainWithoutAResetIsRefused) {
    // the dictionary of the first pass is still there: the second pass
    // would give out more strings than the tables hold before a restart
    const int w = 200, h = 100;
    std::vector<uint32_t> px = noiseColors(w * h, 99, 200, 0x010203u);
    Encoder e(w, h);
    ASSERT_FALSE(e.encode(px).empty());
    e.gif->pOut = tmpfile();
    EXPECT_EQ(lmqGif_writeLZWData(e.gif), LMQRV_GIF_FAILED_TO_COMPRESS);
    // a new descriptor resets the dictionary and the frame codes again
    EXPECT_EQ(lmqGif_writeImageDescriptor(e.gif), LMQRV_OK);
    EXPECT_EQ(lmqGif_writeLZWData(e.gif), LMQRV_OK);
}

TEST(GifEncode, FailedWritesAreReported) {
    Encoder e(4, 4);
    e.writeFrame(0, distinctColors(5, 16));
    e.gif->curFrame = 0;
    ASSERT_EQ(lmqGif_readFrame(e.gif), LMQRV_OK);
    std::vector<unsigned char> data(300, 1);
    using Step = std::function<lmqRV()>;
    const std::pair<const char*, Step> steps[] = {
        {"descriptor and table", [&] { return lmqGif_writeImageDescriptor(e.gif); }},
        {"image data", [&] { return lmqGif_writeLZWData(e.gif); }},
        {"sub-blocks", [&] { return lmqGif_writeDataSubBlock(e.gif, data.data(), (int)data.size()); }}};
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        e.gif->pOut = fopen("/dev/full", "wb");
        ASSERT_NE(e.gif->pOut, nullptr);
        setvbuf(e.gif->pOut, nullptr, _IONBF, 0);
        EXPECT_EQ(step(), LMQRV_FILE_WRITE_ERROR);
        fclose(e.gif->pOut);
        e.gif->pOut = nullptr;
    }
}
