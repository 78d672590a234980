/*
 * Tiles test support: a live context (assets and the logger), text fixtures
 * written into assets/ under names of the running test alone, and a file
 * object opened over such a fixture.
 */
#ifndef TILES_TEST_H
#define TILES_TEST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <Lumaq/core/lmqFile_bkend.h>
#include <Lumaq/lumaq.h>

namespace tiles {

/* An asset name of the running test: test processes share assets/. */
std::string assetName(const std::string& name);
/* Writes the text as that asset and returns its name. */
std::string writeAsset(const std::string& name, const std::string& text);

struct LiveContext : ::testing::Test {
    lmqCtx* ctx = nullptr;
    void SetUp() override;
    void TearDown() override;
};

/* A file object over a fixture holding `text`, opened in binary mode. */
struct TextFile : LiveContext {
    lmqFile* file = nullptr;
    void open(const std::string& text);
    void TearDown() override;
    /* The next byte, or -1 at the end of the file. */
    int peek();
    int stackLeft();
};

/* Log lines of this process with date and location cut. */
std::vector<std::string> logTexts();
/* The functions named by the log lines written in one source file (its
   path relative to framework/), in order. */
std::vector<std::string> logFunctionsOf(const std::string& sourcePath);

}  // namespace tiles

#endif
