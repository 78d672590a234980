/*
 * Tiles test support: live context, fixtures and fixture files.
 */
#include "tilesTest.h"

#include <lmqTest.h>

namespace tiles {

// Prefixes suite and test name, so two tests using "txt" get separate files, such as
// Tilemap.TileTypes.txt. Works only inside a running test, as current_test_info() is null
// elsewhere.
std::string assetName(const std::string& name) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name() + "." + name;
}

// Returns the name without the directory, the form lmqFile_openAsset is given.
std::string writeAsset(const std::string& name, const std::string& text) {
    std::string full = assetName(name);
    lmqtest::writeText(lmqtest::assetsDir() + full, text);
    return full;
}

void LiveContext::SetUp() {
    ASSERT_EQ(LMQRV_OK, lmq_getNew(&ctx));
    ASSERT_EQ(LMQRV_OK, lmq_init(ctx, "organization", 12, "base", 4));
}

void LiveContext::TearDown() {
    if (ctx) lmq_free(&ctx);
}

void TextFile::open(const std::string& text) {
    std::string name = writeAsset("txt", text);
    ASSERT_EQ(LMQRV_OK, lmqFile_getNew(&file));
    ASSERT_EQ(LMQRV_OK, lmqFile_openAsset(file, ctx, name.c_str(), (int)name.size(), 0));
}

// The file is released while its context still exists.
void TextFile::TearDown() {
    if (file) lmqFile_free(&file);
    LiveContext::TearDown();
}

// Reads a character and puts it back. The unsigned cast keeps byte 0xff at 255, apart from the -1
// of a failed read.
int TextFile::peek() {
    char c = 0;
    if (lmqFile_readChar(&c, file) != LMQRV_OK) return -1;
    EXPECT_EQ(LMQRV_OK, lmqFile_unreadChar(file));
    return (unsigned char)c;
}

int TextFile::stackLeft() {
    int n = -1;
    EXPECT_EQ(LMQRV_OK, lmqFile_getPosStackLeft(&n, file));
    return n;
}

std::vector<std::string> logTexts() {
    std::vector<std::string> texts;
    for (const std::string& line : lmqtest::readLines(lmqtest::userDir() + "game.log", true)) {
        // For "[a.c - foo (12)] - bad" this keeps "bad"; the marker is 5 characters long. Lines
        // without it stay whole.
        size_t end = line.find(")] - ");
        texts.push_back(end == std::string::npos ? line : line.substr(end + 5));
    }
    return texts;
}

std::vector<std::string> logFunctionsOf(const std::string& sourcePath) {
    const std::string head = "[" + sourcePath + " - ";
    std::vector<std::string> names;
    for (const std::string& line : lmqtest::readLines(lmqtest::userDir() + "game.log", true)) {
        // Searching backwards from position 0 tests for a prefix.
        if (line.rfind(head, 0) != 0) continue;
        size_t end = line.find(" (", head.size());
        names.push_back(line.substr(head.size(), end == std::string::npos ? std::string::npos : end - head.size()));
    }
    return names;
}

}  // namespace tiles
