/*
 * The tilemap file loader over real files on a live context: entries in any
 * order, dictionary lookups, the failures with their codes and log lines,
 * and the animations started once the file is read.
 */
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqTilemap.h>
#include <Lumaq_int/lmqTilemap_int.h>

#include <algorithm>
#include <vector>

#include "tilesTest.h"

namespace {

// Each test writes a small text file, loads it into a fixture-owned tilemap and compares the
// return code, the map's fields and the captured log with what is expected. The fixture builds one
// context and one 1 by 1 map per test, so several loads within a test run on the same map and show
// what a load clears or keeps. Log counts cover the whole test so far, which makes the order of
// loads and checks matter. Failures are written as tables of file text and expected code.
const char* const kNames[] = {"wall", "water", "bad"};
// Parallel to kNames: "wall" gives type 5, "water" 6 and "bad" 4. Type 4 is found by name but then
// refused with LMQRV_ARGUMENTS_BAD, which keeps that failure apart from an unknown name.
const int kTypes[] = {5, 6, 4};

struct Loader : tiles::LiveContext {
    // Only the tile size is filled in. The 8 by 8 pixels turn cell columns into the area positions
    // and widths that the tests expect.
    lmqSpriteset sset = {};
    lmqTilemap* map = nullptr;
    void SetUp() override {
        LiveContext::SetUp();
        sset.tileWidth = 8;
        sset.tileHeight = 8;
        ASSERT_EQ(LMQRV_OK, lmqTilemap_getNew(&map));
        ASSERT_EQ(LMQRV_OK, lmqTilemap_init(map, &sset, 1, 1, -1));
    }
    void TearDown() override {
        // The map is still null if SetUp stopped early. It is freed while the context is still up.
        if (map) lmqTilemap_free(&map);
        LiveContext::TearDown();
    }
    // Writes the text under one fixed name and loads it with the shared dictionary. The final 3 is
    // the entry count of kNames and kTypes and must follow any change to them.
    lmqRV load(const std::string& text) {
        std::string name = tiles::writeAsset("map.lmq", text);
        return lmqTilemap_loadf(map, ctx, name.c_str(), (int)name.size(), kNames, kTypes, 3);
    }
    // Copies the cells in use, width times height. dataLen is the reserved capacity and is not
    // used as the cell count. Calls such as tiles::logTexts() inside this struct still reach the
    // namespace, because a name before :: is looked up among namespaces and types, not functions.
    std::vector<int> tiles() { return std::vector<int>(map->pData, map->pData + map->widthInTiles * map->heightInTiles); }
    // Matches whole log texts, not parts of them, and includes lines from earlier loads in the
    // same test.
    int count(const std::string& text) {
        auto t = tiles::logTexts();
        return (int)std::count(t.begin(), t.end(), text);
    }
    static std::string assertLine(lmqRV code) {
        return "Assert failed with code " + std::to_string(code) + " (\"" + lmqError_dict[code] + "\")";
    }
};

TEST_F(Loader, PlainMapLoads) {
    ASSERT_EQ(LMQRV_OK, load("map 2 2 0 1 2 3\n"));
    EXPECT_EQ(2, map->widthInTiles);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), tiles());
    EXPECT_EQ(0u, map->pAreas.used);
    std::string name = tiles::assetName("map.lmq");
    EXPECT_EQ(1, count("Parsing tilemap \"" + name + "\""));
    EXPECT_EQ(1, count("Tilemap parsed!"));
}

TEST_F(Loader, TypesAreasAndAnimations) {
    // Registered before the load and still in force after it, unlike tile types, which a load
    // drops.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileAnimation(map, 3, 100, 4));
    ASSERT_EQ(LMQRV_OK, load("type wall 1\r\ntype \"water\" 2\nanim\n"
                             "map 3 2\n 1 1 2\n 3 -1 2\n"
                             "area water 40 0 8 8\n"));
    std::vector<std::pair<int, int>> got;
    for (unsigned i = 0; i < map->pAreas.used; i++) {
        int x, y, t;
        void* child;
        lmqObject_getPosition(&x, &y, map->pAreas.arr[i]);
        lmqObject_getChild(&child, &t, map->pAreas.arr[i]);
        got.push_back({x, t});
    }
    // With 8 pixel tiles, the two 1s side by side become one area at x 0, and the 2s in column 2
    // of both rows become one at x 2 * 8 = 16. The explicit area keeps its own x of 40.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 5}, {16, 6}, {40, 6}}), got)
        << "areas from the types, then the area entry after the map";
    EXPECT_EQ(1, count("Got an 'anim' token but can't handle it, yet"));
    EXPECT_EQ(1, count("Got an 'area' token but can't handle it, yet"));
    ASSERT_EQ(1u, map->pTAnims.used) << "the cell holding 3 runs its animation";
    // Tile 3 sits in row 1, column 0 of a map 3 wide, so its cell index is 1 * 3 + 0 = 3, the same
    // number as the tile.
    EXPECT_EQ(3, map->pTAnims.arr[0]->index);
}

TEST_F(Loader, LaterMapReplacesTheFirstAndDropsEarlierAreas) {
    ASSERT_EQ(LMQRV_OK, load("type wall 1\narea wall 0 0 8 8\nmap 1 1 5\nmap 3 1 1 1 0\n"));
    EXPECT_EQ((std::vector<int>{1, 1, 0}), tiles());
    ASSERT_EQ(1u, map->pAreas.used);
    int w, h;
    lmqObject_getDimensions(&w, &h, map->pAreas.arr[0]);
    // Two adjacent wall tiles give 2 * 8 = 16. The explicit area was 8 wide, so the width shows
    // which of the two is left.
    EXPECT_EQ(16, w);
}

TEST_F(Loader, LoadStartsWithNoTileTypes) {
    // Tile 0 gets a type here and the loaded map holds a 0. If the type outlived the start of the
    // load, an area would appear.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileType(map, 0, 5));
    ASSERT_EQ(LMQRV_OK, load("map 1 1 0\n"));
    EXPECT_EQ(0u, map->pTTypes.used);
    EXPECT_EQ(0u, map->pAreas.used);
}

/* The whole literal, NUL bytes inside included. */
template <size_t N>
std::string withNul(const char (&text)[N]) {
    // N counts the terminating NUL of the literal, so one is taken off. Building the string from a
    // plain pointer would stop at the first NUL inside.
    return std::string(text, N - 1);
}

struct BadFile {
    const char* text;
    lmqRV rv;
};

TEST_F(Loader, MalformedFiles) {
    // The last number needs a character after it, so a missing final newline is an end-of-file
    // error. A keyword must start its line and match whole. 65536 * 65536 is 2^32, which wraps to
    // 0 in 32 bits, so the size has to be checked before it is multiplied in an int. Two blanks in
    // a row leave an empty token where the number should be.
    const BadFile cases[] = {
        {"map 2 2 0 1 2 3", LMQRV_FILE_EOF_REACHED},
        {"type wall 1\n", LMQRV_TILEMAP_NO_TILEMAP_PARSED},
        {" map 1 1 0\n", LMQRV_READ_ERROR},
        {"maps 1 1 0\n", LMQRV_READ_ERROR},
        {"map 0 5\n", LMQRV_ARGUMENTS_BAD},
        {"map 65536 65536 0\n", LMQRV_ARGUMENTS_BAD},
        {"type bad 1\nmap 1 1 0\n", LMQRV_ARGUMENTS_BAD},
        {"type wall  1\nmap 1 1 0\n", LMQRV_PARSER_ERROR},
        {"type lava 1\nmap 1 1 0\n", LMQRV_PARSER_ERROR},
        {"map 2 1 0 x\n", LMQRV_PARSER_ERROR},
        {"map 2 1 0 99999999999\n", LMQRV_PARSER_ERROR},
        {"area wall 0 0 0 8\nmap 1 1 0\n", LMQRV_ARGUMENTS_BAD},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.rv, load(c.text));
    }
}

// A size the rest of the file cannot hold (each cell needs a digit and a
// blank) is refused before anything is reserved; a map entry that fails for
// any reason leaves the size, the tiles and the reserved capacity as they
// were. One assert line names the code.
TEST_F(Loader, FailedMapEntriesLeaveTheMapAsItWas) {
    ASSERT_EQ(LMQRV_OK, load("map 3 1 7 8 9\n"));
    const int capacity = map->dataLen;
    // 46340 * 46340 = 2147395600 just fits a 32-bit int, and so does 4342 * 434212 = 1885348504,
    // so these sizes pass an overflow check and must fail on the file's length. "0 1 2 33" has the
    // 8 bytes that four cells need, so that case gets as far as the last number and ends at the
    // end of the file.
    struct Case {
        std::string text;
        lmqRV rv;
    } cases[] = {
        {"map 16000 16000 0\n", LMQRV_PARSER_ERROR},
        {"map 4342 434212 10\n", LMQRV_PARSER_ERROR},
        {"map 46340 46340\n", LMQRV_PARSER_ERROR},
        {"map 2 2 0 1 2\n", LMQRV_PARSER_ERROR},
        {"map 2 2 0 1 x 3\n", LMQRV_PARSER_ERROR},
        {"map 2 2 0 1 2 99999999999\n", LMQRV_PARSER_ERROR},
        {"map 2 2 0 1 2 33", LMQRV_FILE_EOF_REACHED},
        {withNul("map 2 2 0 1 \0 3\n"), LMQRV_PARSER_ERROR},
        {"map -4 2 0 1 2 3 4 5 6 7\n", LMQRV_ARGUMENTS_BAD},
        {"map 65536 65536 0\n", LMQRV_ARGUMENTS_BAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The log keeps the lines of earlier cases, several with the same code, so the difference
        // is checked and not the total.
        const int linesBefore = count(assertLine(c.rv));
        EXPECT_EQ(c.rv, load(c.text));
        EXPECT_EQ(linesBefore + 1, count(assertLine(c.rv)));
        EXPECT_EQ(3, map->widthInTiles);
        EXPECT_EQ(1, map->heightInTiles);
        EXPECT_EQ(capacity, map->dataLen) << "nothing reserved for the refused map";
        EXPECT_EQ((std::vector<int>{7, 8, 9}), tiles());
    }
    // The smallest file that holds the cells still loads.
    ASSERT_EQ(LMQRV_OK, load("map 2 2 0 1 2 3\n"));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), tiles());
}

// Type names match a dictionary entry in length and every byte.
TEST_F(Loader, TypeNamesMatchWholly) {
    const char* const names[] = {"a type name long enough to make the token buffer grow", "wall"};
    const int types[] = {7, 5};
    auto loadNamed = [&](const std::string& text) {
        std::string name = tiles::writeAsset("map.lmq", text);
        return lmqTilemap_loadf(map, ctx, name.c_str(), (int)name.size(), names, types, 2);
    };
    // The cases cover a name cut short, one with extra letters, and a NUL after "wall" that a C
    // string compare would take for the end. In the last one the backslash is dropped and the
    // letter after it kept, so it reads as "wall". A short name following the long one must not
    // match on bytes left in the token buffer.
    struct Case {
        std::string text;
        lmqRV rv;
        int type; /* of tile 1 after the load */
    } cases[] = {
        {"type wall 1\nmap 1 1 1\n", LMQRV_OK, 5},
        {withNul("type wall\0zz 1\nmap 1 1 1\n"), LMQRV_PARSER_ERROR, 0},
        {withNul("type \"wall\0\" 1\nmap 1 1 1\n"), LMQRV_PARSER_ERROR, 0},
        {"type walls 1\nmap 1 1 1\n", LMQRV_PARSER_ERROR, 0},
        {"type wal 1\nmap 1 1 1\n", LMQRV_PARSER_ERROR, 0},
        {"type \"a type name long enough to make the token buffer grow\" 1\ntype wall 2\nmap 1 1 1\n", LMQRV_OK, 7},
        {"type \"a type name long enough\" 1\nmap 1 1 1\n", LMQRV_PARSER_ERROR, 0},
        {"type w\\all 1\nmap 1 1 1\n", LMQRV_OK, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.rv, loadNamed(c.text));
        int type = 0;
        lmqRV rv = lmqTilemap_getTileType(&type, map, 1);
        // A tile without a type makes the getter fail, which is counted as 0. The failing cases
        // expect 0 although the first case gave tile 1 type 5, so a failed load has dropped the
        // old types too.
        EXPECT_EQ(c.type, rv == LMQRV_OK ? type : 0);
    }
}

TEST_F(Loader, FailuresAreLoggedAtTheLoader) {
    EXPECT_EQ(LMQRV_READ_ERROR, load("what 1\n"));
    EXPECT_EQ(1, count(assertLine(LMQRV_READ_ERROR)));
    EXPECT_EQ(LMQRV_TILEMAP_NO_TILEMAP_PARSED, load("anim\n"));
    EXPECT_EQ(1, count(assertLine(LMQRV_TILEMAP_NO_TILEMAP_PARSED)));
    /* A bad area size comes back from the area call without a line. */
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, load("area wall 0 0 0 8\n"));
    // Has to come before the "bad" type is loaded, since that load writes the first line with this
    // code.
    EXPECT_EQ(0, count(assertLine(LMQRV_ARGUMENTS_BAD)));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, load("type bad 1\n"));
    EXPECT_EQ(1, count(assertLine(LMQRV_ARGUMENTS_BAD)));
}

TEST_F(Loader, EveryLineNamesTheLoader) {
    ASSERT_EQ(LMQRV_OK, load("type wall 1\narea wall 0 0 8 8\nanim\nmap 1 1 1\n"));
    EXPECT_EQ(LMQRV_PARSER_ERROR, load("type lava 1\nmap 1 1 0\n"));
    EXPECT_EQ(LMQRV_READ_ERROR, load("what 1\n"));
    // The null map is refused before the parsing line is written, so this call adds one line.
    // Together that is 4 + 2 + 2 + 1 = 9.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_loadf(nullptr, ctx, "x", 1, kNames, kTypes, 3));
    /* Parsing, area, anim, parsed; parsing, 127; parsing, 12; 5. */
    EXPECT_EQ(std::vector<std::string>(9, "lmqTilemap_loadf"), tiles::logFunctionsOf("src/lmqTilemap_loader.cpp"));
}

TEST_F(Loader, MapWithoutSpritesetFailsAtTheAreaStep) {
    // Created but never given a spriteset. The fixture does not know this map, so the test frees
    // it itself, and the check before that is an EXPECT so that the free is still reached.
    lmqTilemap* bare = nullptr;
    ASSERT_EQ(LMQRV_OK, lmqTilemap_getNew(&bare));
    std::string name = tiles::writeAsset("map.lmq", "map 1 1 0\n");
    EXPECT_EQ(LMQRV_TILEMAP_NOT_INITIALIZED, lmqTilemap_loadf(bare, ctx, name.c_str(), (int)name.size(), kNames, kTypes, 3));
    lmqTilemap_free(&bare);
}

TEST_F(Loader, ArgumentChecks) {
    std::string name = tiles::writeAsset("map.lmq", "map 1 1 0\n");
    // Points into name, which must stay alive and unchanged for the calls below. Each call spoils
    // a single argument, so the code can be traced to it.
    const char* n = name.c_str();
    int len = (int)name.size();
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_loadf(map, nullptr, n, len, kNames, kTypes, 3));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_loadf(nullptr, ctx, n, len, kNames, kTypes, 3));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_loadf(map, ctx, nullptr, len, kNames, kTypes, 3));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_loadf(map, ctx, n, 0, kNames, kTypes, 3));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_loadf(map, ctx, n, len, nullptr, kTypes, 3));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_loadf(map, ctx, n, len, kNames, nullptr, 3));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_loadf(map, ctx, n, len, kNames, kTypes, 0));
    EXPECT_EQ(LMQRV_FILE_NOT_FOUND, lmqTilemap_loadf(map, ctx, "none.lmq", 8, kNames, kTypes, 3));
    // A context that was created but not initialized, which gets a different code from a null one.
    lmqCtx* fresh = nullptr;
    ASSERT_EQ(LMQRV_OK, lmq_getNew(&fresh));
    EXPECT_EQ(LMQRV_NOT_INITIALIZED, lmqTilemap_loadf(map, fresh, n, len, kNames, kTypes, 3));
    lmq_free(&fresh);
}

}  // namespace
