// The BMP decoder against fixtures written at run time: layout, padding and
// colour key, and every malformed shape giving a code or a zero-filled picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <Lumaq/lumaq.h>
#include <Lumaq/lmqBmp.h>
#include <Lumaq/core/lmqFile_bkend.h>

#include "lmqTest.h"
#include "videoTest.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The sizes start at -1 so a decode that never wrote them can't pass for a real picture. `rgba`
// holds width x height x 4 bytes in R G B A order and stays empty unless `rv` is LMQRV_OK.
struct Decoded {
    lmqRV isBmp = LMQRV_OK;
    lmqRV rv = LMQRV_OK;
    int width = -1;
    int height = -1;
    Bytes rgba;
};

// Runs the file through the framework's own asset opening, then the format check and the load on
// one handle, so both results describe the same bytes. Set-up steps use EXPECT because gtest's
// fatal ASSERT macros can't be used in a function that returns a value.
Decoded decode(lmqCtx* ctx, const Bytes& file, int key = 0xff00ff) {
    // Gives each call its own file name, so several decodes in one test don't overwrite each
    // other's fixture.
    static int serial = 0;
    std::string name = "bmp_" + std::to_string(serial++) + ".bmp";
    vtest::writeAsset(name, file);
    Decoded out;
    lmqLog* log = nullptr;
    lmqFile* f = nullptr;
    EXPECT_EQ(lmq_getLogger(&log, ctx), LMQRV_OK);
    EXPECT_EQ(lmqFile_getNew(&f), LMQRV_OK);
    std::string path = vtest::asset(name);
    EXPECT_EQ(lmqFile_openAsset(f, ctx, path.c_str(), (int)path.size(), 0), LMQRV_OK);
    out.isBmp = lmqVideo_isBmp(f, log);
    char* buf = nullptr;
    out.rv = lmqVideo_loadFileAsBmp(&buf, &out.width, &out.height, f, log, key);
    if (out.rv == LMQRV_OK) {
        // The cast to size_t comes first so the whole product is computed in that type. The buffer
        // belongs to the caller on success and is released with free().
        out.rgba.assign((unsigned char*)buf, (unsigned char*)buf + (size_t)out.width * out.height * 4);
        free(buf);
    } else {
        // A failed load must leave the output pointer null, since the caller then has nothing to
        // release.
        EXPECT_EQ(buf, nullptr);
    }
    lmqFile_free(&f);
    return out;
}

// Overwrites four bytes in little-endian order, as BMP headers store them: 5000 (0x1388) becomes
// 88 13 00 00. The vector must already reach `at + 4`; it is not grown.
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = (unsigned char)(v >> (8 * i));
}

// A 2 x 2 picture: top row magenta, (FE 00 FF as B G R); bottom row blue-ish, grey.
Bytes twoByTwo() {
    return vtest::makeBmp(2, 2, [](int x, int y) {
        // The second pixel differs from the default key by one in red, so a key comparison that is
        // only approximate would show up.
        if (y == 0) return x == 0 ? vtest::Rgb{0xff, 0x00, 0xff} : vtest::Rgb{0xfe, 0x00, 0xff};
        return x == 0 ? vtest::Rgb{0x01, 0x02, 0x03} : vtest::Rgb{0x80, 0x80, 0x80};
    });
}

}  // namespace

TEST(Bmp, DecodesTopRowFirstWithKeyAndPadding) {
    lmqCtx* ctx = vtest::newContext();
    Bytes file = twoByTwo();
    // The 54 bytes are the 14-byte file header and the 40-byte info header.
    ASSERT_EQ(file.size(), 54u + 2 * 8) << "rows of 6 pixel bytes and 2 padding bytes";
    Decoded d = decode(ctx, file);
    EXPECT_EQ(d.isBmp, LMQRV_TRUE);
    ASSERT_EQ(d.rv, LMQRV_OK);
    EXPECT_EQ(d.width, 2);
    EXPECT_EQ(d.height, 2);
    // A keyed pixel loses its colour as well as its alpha: all four bytes are zero. Every other
    // pixel gets alpha 0xff.
    const Bytes want = {0, 0, 0, 0, 0xfe, 0x00, 0xff, 0xff,  // top row: keyed, then FE 00 FF
                        0x01, 0x02, 0x03, 0xff, 0x80, 0x80, 0x80, 0xff};
    EXPECT_EQ(d.rgba, want);

    // The file's first pixel (bottom left) lands at (height - 1) x width x 4.
    EXPECT_EQ(d.rgba[(2 - 1) * 2 * 4], 0x01);

    // A key with high bits set never matches; trailing bytes are never read.
    Decoded unkeyed = decode(ctx, file, (int)0xffff00ffu);
    EXPECT_EQ(Bytes(unkeyed.rgba.begin(), unkeyed.rgba.begin() + 4), (Bytes{0xff, 0x00, 0xff, 0xff}));
    Bytes trailing = file;
    trailing.insert(trailing.end(), 100, 0x5a);
    EXPECT_EQ(decode(ctx, trailing).rgba, want);
    lmq_free(&ctx);
}

// Rows are padded to a multiple of 4 bytes, so widths 1 to 5 need 1, 2, 3, 0 and 1 padding bytes.
// Each pixel carries its own coordinates, so a wrong row stride shows as a wrong x or y.
TEST(Bmp, RowPaddingForEveryWidthRemainder) {
    lmqCtx* ctx = vtest::newContext();
    for (int width : {1, 2, 3, 4, 5}) {
        Bytes file = vtest::makeBmp(width, 3, [](int x, int y) { return vtest::Rgb{(uint8_t)x, (uint8_t)y, 7}; });
        Decoded d = decode(ctx, file);
        ASSERT_EQ(d.rv, LMQRV_OK) << width;
        for (int y = 0; y < 3; y++) {
            for (int x = 0; x < width; x++) {
                const unsigned char* p = &d.rgba[((size_t)y * width + x) * 4];
                EXPECT_EQ((int)p[0], x) << width;
                EXPECT_EQ((int)p[1], y) << width;
                EXPECT_EQ((int)p[2], 7) << width;
                EXPECT_EQ((int)p[3], 255) << width;
            }
        }
    }
    lmq_free(&ctx);
}

// ImageMagick decodes the same well-formed file independently.
TEST(Bmp, MatchesAnIndependentDecoder) {
    if (access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "no ImageMagick";
    lmqCtx* ctx = vtest::newContext();
    Bytes file = vtest::makeBmp(5, 3, [](int x, int y) {
        return vtest::Rgb{(uint8_t)(x * 40), (uint8_t)(y * 70), (uint8_t)(x * y * 9 + 1)};
    });
    // Key 0 would match only black, and blue is at least 1 here (x * y * 9 + 1), so no pixel is
    // keyed and the alpha can be compared with a decoder that knows no key.
    Decoded d = decode(ctx, file, 0);
    ASSERT_EQ(d.rv, LMQRV_OK);
    // decode() keeps its generated file name to itself, so the same bytes are written again under
    // a known path.
    std::string path = lmqtest::assetsDir() + vtest::asset("oracle.bmp");
    lmqtest::writeFile(path, file);
    std::string cmd = "/usr/bin/convert " + path + " -depth 8 rgba:-";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    Bytes oracle(5 * 3 * 4);
    size_t got = fread(oracle.data(), 1, oracle.size(), p);
    pclose(p);
    ASSERT_EQ(got, oracle.size());
    EXPECT_EQ(d.rgba, oracle);
    lmq_free(&ctx);
}

TEST(Bmp, MalformedFilesGiveTheirCodes) {
    lmqCtx* ctx = vtest::newContext();
    Bytes good = twoByTwo();
    // Each variant starts from a fresh copy of the good file, so only the named field is wrong.
    // The offsets used are 14 header size, 18 width, 22 height, 28 bits per pixel and 30
    // compression.
    auto with = [&](size_t at, uint32_t v) {
        Bytes b = good;
        put32(b, at, v);
        return b;
    };
    // The bit count is a 16-bit field; a 32-bit write at 28 would also overwrite the compression
    // field at 30.
    auto with16 = [&](size_t at, uint16_t v) {
        Bytes b = good;
        b[at] = (unsigned char)v;
        b[at + 1] = (unsigned char)(v >> 8);
        return b;
    };
    // The two codes are separate because the check accepts files the load refuses: ten bytes with
    // the right signature are enough for LMQRV_TRUE. The "huge" row would need 40000 x 40000 x 4 =
    // 6,400,000,000 bytes, more than a 32-bit count can hold.
    struct Case {
        const char* what;
        Bytes file;
        lmqRV isBmp;
        lmqRV rv;
    } cases[] = {
        {"empty", {}, LMQRV_FILE_EOF_REACHED, LMQRV_FILE_EOF_REACHED},
        {"one byte", {'B'}, LMQRV_FALSE, LMQRV_FILE_EOF_REACHED},
        {"cut at 10", Bytes(good.begin(), good.begin() + 10), LMQRV_TRUE, LMQRV_FILE_EOF_REACHED},
        {"cut at 20", Bytes(good.begin(), good.begin() + 20), LMQRV_TRUE, LMQRV_FILE_EOF_REACHED},
        {"cut at 24", Bytes(good.begin(), good.begin() + 24), LMQRV_TRUE, LMQRV_READ_ERROR},
        {"width 0", with(18, 0), LMQRV_TRUE, LMQRV_TEXTURE_INVALID_WIDTH},
        {"width -2", with(18, (uint32_t)-2), LMQRV_TRUE, LMQRV_TEXTURE_INVALID_WIDTH},
        {"height 0", with(22, 0), LMQRV_TRUE, LMQRV_TEXTURE_INVALID_HEIGHT},
        {"top-down", with(22, (uint32_t)-2), LMQRV_TRUE, LMQRV_TEXTURE_INVALID_HEIGHT},
        {"huge", [&] { Bytes b = with(18, 40000); put32(b, 22, 40000); return b; }(), LMQRV_TRUE,
         LMQRV_ALLOC_FAILED},
        // Sides near 2^31: the byte count overflows 64 signed bits. The
        // size is refused before the format is looked at or memory asked for.
        {"largest sides", [&] { Bytes b = with(18, 0x7fffffff); put32(b, 22, 0x7fffffff); return b; }(),
         LMQRV_TRUE, LMQRV_ALLOC_FAILED},
        {"largest sides, 32 bits", [&] { Bytes b = with(18, 0x7fffffff); put32(b, 22, 0x7fffffff); b[28] = 32; return b; }(),
         LMQRV_TRUE, LMQRV_ALLOC_FAILED},
        {"32 bits", with16(28, 32), LMQRV_TRUE, LMQRV_TEXTURE_NOT_BITMAP},
        {"8 bits", with16(28, 8), LMQRV_TRUE, LMQRV_TEXTURE_NOT_BITMAP},
        {"RLE", with(30, 1), LMQRV_TRUE, LMQRV_TEXTURE_NOT_BITMAP},
        {"core header", with(14, 12), LMQRV_TRUE, LMQRV_TEXTURE_NOT_BITMAP},
        {"PNG", {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a}, LMQRV_FALSE, LMQRV_FILE_EOF_REACHED},
    };
    for (const Case& c : cases) {
        Decoded d = decode(ctx, c.file);
        EXPECT_EQ(d.isBmp, c.isBmp) << c.what;
        EXPECT_EQ(d.rv, c.rv) << c.what;
    }
    std::vector<std::string> log = vtest::logTexts();
    // Lower bounds, so extra lines don't fail the test. Two rows of the table expect LMQRV_FALSE
    // from the check: the single byte and the PNG signature.
    EXPECT_GE(vtest::countLines(log, "File isn't bitmap"), 2);
    EXPECT_GE(vtest::countLines(log, "Assert failed with code 38 (\"" + std::string(lmqError_dict[38]) + "\")"), 4);
    lmq_free(&ctx);
}

TEST(Bmp, ShortPixelDataDecodesZeroFilled) {
    lmqCtx* ctx = vtest::newContext();
    Bytes good = twoByTwo();
    // Only the bottom row and two bytes of the next pixel: the top row is missing.
    Bytes cut(good.begin(), good.begin() + 54 + 8 + 2);
    Decoded d = decode(ctx, cut);
    ASSERT_EQ(d.rv, LMQRV_OK);
    // Missing pixels are zero in alpha too, so they come out transparent rather than black. The
    // bottom row is stored first in the file, which is why it survives the cut and fills output
    // bytes 8 to 15.
    EXPECT_EQ(Bytes(d.rgba.begin(), d.rgba.begin() + 8), Bytes(8, 0));
    EXPECT_EQ(Bytes(d.rgba.begin() + 8, d.rgba.end()), (Bytes{0x01, 0x02, 0x03, 0xff, 0x80, 0x80, 0x80, 0xff}));

    // Last pixel cut after one byte: missing, not half read.
    Bytes oneByte(good.begin(), good.begin() + 54 + 8 + 3 + 1);
    d = decode(ctx, oneByte);
    ASSERT_EQ(d.rv, LMQRV_OK);
    // Only the second pixel of the top row is compared: the first is magenta and would be zero
    // through the key anyway.
    EXPECT_EQ(Bytes(d.rgba.begin() + 4, d.rgba.begin() + 8), Bytes(4, 0));

    // An offset past the end hands out an all-zero picture, a negative one fails.
    Bytes past = good;
    // The whole file is 70 bytes, so no pixel can be read at 5000, yet the header is valid and the
    // load still succeeds with 2 x 2 x 4 = 16 zero bytes.
    put32(past, 10, 5000);
    d = decode(ctx, past);
    ASSERT_EQ(d.rv, LMQRV_OK);
    EXPECT_EQ(d.rgba, Bytes(16, 0));
    Bytes negative = good;
    put32(negative, 10, (uint32_t)-100);
    // Only failure is required here, not a particular code; decode() also checks that no buffer
    // was handed out.
    EXPECT_NE(decode(ctx, negative).rv, LMQRV_OK);
    lmq_free(&ctx);
}

TEST(Bmp, NullArgumentsAreRefused) {
    lmqCtx* ctx = vtest::newContext();
    lmqLog* log = nullptr;
    lmq_getLogger(&log, ctx);
    char* buf = nullptr;
    int w = 0, h = 0;
    EXPECT_EQ(lmqVideo_isBmp(nullptr, log), LMQRV_ARGUMENTS_BAD);
    // This call lacks both the output pointer and the file, the next one the file and the log;
    // both must end in a return code.
    EXPECT_EQ(lmqVideo_loadFileAsBmp(nullptr, &w, &h, nullptr, log, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqVideo_loadFileAsBmp(&buf, &w, &h, nullptr, nullptr, 0), LMQRV_ARGUMENTS_BAD);
    lmq_free(&ctx);
}
