/*
 * Video test support (see videoTest.h).
 */
#include "videoTest.h"

#include <gtest/gtest.h>

#include <Lumaq_int/lmqCtx.h>

#include "lmqTest.h"

namespace vtest {

namespace {

// Builds 24-bit bitmap fixtures in memory, opens contexts and windows, and turns a rendered
// backbuffer back into values a test can compare. makeTileAtlas paints tiles with tileColor, which
// carries the tile index in red. readCell gets that index back from the pixels that readBackbuffer
// copied, so both sides must keep the same fixed green and blue. The log helpers cut each line
// down to its message so that countLines can match whole texts.
void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + i] = (unsigned char)(v >> (8 * i));
}

}  // namespace

std::vector<unsigned char> makeBmp(int width, int height, const std::function<Rgb(int, int)>& pixel) {
    // BMP rows are padded to a multiple of 4 bytes: a width of 3 needs 9 bytes and takes 12.
    size_t stride = ((size_t)width * 3 + 3) / 4 * 4;
    std::vector<unsigned char> b(54 + stride * height, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, (uint32_t)b.size());
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, (uint32_t)width);
    put32(b, 22, (uint32_t)height);
    b[26] = 1;
    b[28] = 24;
    put32(b, 34, (uint32_t)(stride * height));
    for (int row = 0; row < height; row++) {
        // A positive height in the header means the last picture row is stored first, so with
        // height 64, row 0 holds y = 63.
        int y = height - 1 - row;
        for (int x = 0; x < width; x++) {
            Rgb c = pixel(x, y);
            size_t at = 54 + row * stride + (size_t)x * 3;
            b[at] = c.b;
            b[at + 1] = c.g;
            b[at + 2] = c.r;
        }
    }
    return b;
}

std::string asset(const std::string& name) {
    // gtest gives a null test info outside a running test, so call this from within one.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name() + "." + name;
}

void writeAsset(const std::string& name, const std::vector<unsigned char>& bytes) {
    lmqtest::writeFile(lmqtest::assetsDir() + asset(name), bytes);
}

lmqCtx* newContext() {
    lmqCtx* ctx = nullptr;
    EXPECT_EQ(lmq_getNew(&ctx), LMQRV_OK);
    // 12 and 4 are the lengths of the two strings and must change with them.
    EXPECT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
    return ctx;
}

lmqCtx* newWindowContext(int wndWidth, int wndHeight) {
    lmqCtx* ctx = newContext();
    EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, wndWidth, wndHeight, 0, 0), LMQRV_OK);
    return ctx;
}

Rgb tileColor(int tile) {
    return Rgb{(uint8_t)tile, 0x40, 0x80};
}

std::vector<unsigned char> makeTileAtlas() {
    return makeBmp(128, 64, [](int x, int y) {
        if (x % 8 == 0 && y % 8 == 0) return Rgb{255, 255, 255};
        // Sixteen tiles make a row, so pixel (9, 17) belongs to tile 2 * 16 + 1 = 33.
        return tileColor((y / 8) * 16 + x / 8);
    });
}

Picture readBackbuffer(lmqCtx* ctx) {
    Picture pic;
    int len = 0;
    EXPECT_EQ(ctx->videoFuncs.lmqVideo_getBackbufferDimensions(&pic.width, &pic.height, ctx->pVideo), LMQRV_OK);
    // With no buffer the call only reports the byte count, which sizes the vector for the second
    // call.
    EXPECT_EQ(ctx->videoFuncs.lmqVideo_getBackbufferData(nullptr, &len, ctx->pVideo), LMQRV_OK);
    pic.rgb.assign((size_t)len, 0);
    EXPECT_EQ(ctx->videoFuncs.lmqVideo_getBackbufferData(pic.rgb.data(), &len, ctx->pVideo), LMQRV_OK);
    return pic;
}

Cell readCell(const Picture& pic, int x, int y) {
    Cell cell;
    const Rgb white{255, 255, 255};
    // The sample point lies clear of the top corners, where a white mark may replace the tile
    // colour.
    Rgb body = pic.at(x + 3, y + 3);
    if (body.g != 0x40 || body.b != 0x80) return cell;
    for (int dy = 0; dy < 8; dy++) {
        for (int dx = 0; dx < 8; dx++) {
            Rgb c = pic.at(x + dx, y + dy);
            bool corner = dy == 0 && (dx == 0 || dx == 7);
            if (corner && c == white) {
                (dx == 0 ? cell.markLeft : cell.markRight) = true;
            } else if (!(c == body)) {
                // The tile stays -1 here, but a mark flag may already be set, so check the tile
                // first.
                return cell;
            }
        }
    }
    cell.tile = body.r;
    return cell;
}

std::vector<std::string> logTexts() {
    std::vector<std::string> texts;
    for (const std::string& line : lmqtest::readLines(lmqtest::userDir() + "game.log", true)) {
        // The separator is 5 characters long; a line without it is kept whole.
        size_t end = line.find(")] - ");
        texts.push_back(end == std::string::npos ? line : line.substr(end + 5));
    }
    return texts;
}

int countLines(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l == text;
    return n;
}

}  // namespace vtest
