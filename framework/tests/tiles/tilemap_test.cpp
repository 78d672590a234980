/*
 * Tilemap grid, tile types and collision areas, on a spriteset record of
 * 8 x 8 tiles that only lends its tile size.
 */
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqTilemap.h>
#include <Lumaq_int/lmqObject_int.h>
#include <Lumaq_int/lmqTilemap_int.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A collision area reduced to comparable values. Where a test is about bounds only, both sides set
// type to 0.
struct Rect {
    int x, y, w, h, type;
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h && type == o.type;
    }
};

// GoogleTest finds this overload by its name and argument type and uses it in failure messages,
// which would otherwise show raw bytes.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << " type " << r.type << "}";
}

// Gives each test a new, uninitialized map. No context is needed, since the grid, type and area
// calls tested here do not take one.
struct Tilemap : ::testing::Test {
    lmqSpriteset sset = {};
    lmqTilemap* map = nullptr;
    void SetUp() override {
        sset.tileWidth = 8;
        sset.tileHeight = 8;
        ASSERT_EQ(LMQRV_OK, lmqTilemap_getNew(&map));
    }
    void TearDown() override {
        if (map) lmqTilemap_free(&map);
    }
    // The load replaces the 1 x 1 start size. Areas added by hand have to come after this call,
    // because init empties them; tile types survive it.
    void loadGrid(int w, int h, const std::vector<int>& tiles) {
        ASSERT_EQ(LMQRV_OK, lmqTilemap_init(map, &sset, 1, 1, -1));
        ASSERT_EQ(LMQRV_OK, lmqTilemap_load(map, tiles.data(), (int)tiles.size(), w, h));
    }
    // Reads the map's areas back in index order, so comparing the result with a list also fixes
    // the order in which areas are created. The objects are not freed here, only read.
    std::vector<Rect> areas() {
        std::vector<Rect> out;
        int n = 0;
        EXPECT_EQ(LMQRV_OK, lmqTilemap_getAreasLength(&n, map));
        for (int i = 0; i < n; i++) {
            lmqObject* obj = nullptr;
            EXPECT_EQ(LMQRV_OK, lmqTilemap_getArea(&obj, map, i));
            Rect r{};
            // Starts as a non-null value so that the null check below shows the call really wrote
            // it. An area has no child and uses only the type that comes with it.
            void* child = (void*)1;
            lmqObject_getPosition(&r.x, &r.y, obj);
            lmqObject_getDimensions(&r.w, &r.h, obj);
            lmqObject_getChild(&child, &r.type, obj);
            EXPECT_EQ(nullptr, child);
            out.push_back(r);
        }
        return out;
    }
};

// An area grows downwards only while the next row covers its full width. Here the rows are 3, 2
// and 1 tiles wide, so each becomes its own area: 24, 16 and 8 pixels wide, from top to bottom.
TEST_F(Tilemap, StaircaseGivesThreeAreasOneRowHighEach) {
    loadGrid(4, 3, {1, 1, 1, -1,
                    1, 1, -1, -1,
                    1, -1, -1, -1});
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileType(map, 1, 5));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_recalculateAreas(map));
    std::vector<Rect> want = {{0, 0, 24, 8, 5}, {0, 8, 16, 8, 5}, {0, 16, 8, 8, 5}};
    EXPECT_EQ(want, areas());
}

TEST_F(Tilemap, BlocksAndNeighbouringTypes) {
    loadGrid(5, 3, {1, 1, 1, 2, 2,
                    1, 1, 1, 2, 2,
                    1, 1, 1, -1, 0});
    ASSERT_EQ(LMQRV_OK, lmqTilemap_setPosition(map, 100, 50));
    // Pairs of tile and type; the length passed below counts values, not pairs. Tile 0 gets no
    // type and so forms no area, just like the empty cell.
    int pairs[] = {1, 5, 2, 7};
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileTypes(map, pairs, 4));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_recalculateAreas(map));
    std::vector<Rect> want = {{0, 0, 24, 24, 5}, {24, 0, 16, 16, 7}};
    EXPECT_EQ(want, areas()) << "areas are map-local, whatever the position";
    // The argument is a cell index, not a tile number. In five columns, 12 is row 2, column 2, the
    // last corner of the 3 x 3 block, and 8 is row 1, column 3, inside the 2 x 2 block.
    for (int cell : {0, 4, 12, 8}) EXPECT_EQ(LMQRV_TRUE, lmqTilemap_isTileInAnyArea(map, cell)) << cell;
    // Cell 13 is empty, and cell 14 holds tile 0, which has no type.
    EXPECT_EQ(LMQRV_FALSE, lmqTilemap_isTileInAnyArea(map, 13));
    EXPECT_EQ(LMQRV_FALSE, lmqTilemap_isTileInAnyArea(map, 14));
}

TEST_F(Tilemap, AreaBoundsFromACell) {
    loadGrid(4, 3, {-1, -1, -1, -1,
                    -1, -1, 3, 3,
                    -1, -1, 3, -1});
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileType(map, 3, 9));
    int x, y, w, h;
    // Cell 6 is row 1, column 2, so the area starts at (16, 8) and runs two tiles to the right.
    // The row below has only one tile 3, which ends it at a height of 8.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_getAreaBounds(&x, &y, &w, &h, map, 6));
    EXPECT_EQ((Rect{16, 8, 16, 8, 0}), (Rect{x, y, w, h, 0}));
    // The search begins at the cell given and goes right and down only: the tile 3 directly above
    // cell 10 is not taken in.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_getAreaBounds(&x, &y, &w, &h, map, 10));
    EXPECT_EQ((Rect{16, 16, 8, 8, 0}), (Rect{x, y, w, h, 0}));
    EXPECT_EQ(LMQRV_TILEMAP_NO_TILETYPE, lmqTilemap_getAreaBounds(&x, &y, &w, &h, map, 0));
    // The grid has 4 * 3 = 12 cells, so 12 is the first index past the end.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_getAreaBounds(&x, &y, &w, &h, map, 12));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_getAreaBounds(&x, &y, &w, &h, map, -1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_getAreaBounds(nullptr, &y, &w, &h, map, 6));
}

TEST_F(Tilemap, RecalculateReplacesAddedAreasOnlyWhenTypesExist) {
    loadGrid(2, 2, {1, -1, -1, -1});
    // Areas added by hand are in pixels and need not fit the tile grid.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addArea(map, 3, 4, 10, 6, 8));
    // Without a tile type the call is refused before it touches the areas, so the one added by
    // hand has to be there still. With a type it succeeds and replaces the whole list.
    EXPECT_EQ(LMQRV_TILEMAP_NO_TILETYPE, lmqTilemap_recalculateAreas(map));
    EXPECT_EQ((std::vector<Rect>{{3, 4, 10, 6, 8}}), areas());
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileType(map, 1, 6));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_recalculateAreas(map));
    EXPECT_EQ((std::vector<Rect>{{0, 0, 8, 8, 6}}), areas());
}

TEST_F(Tilemap, TileTypes) {
    loadGrid(1, 1, {0});
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileType(map, 4, 6));
    // A second type for the same tile is accepted, but a lookup stops at the first match.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileType(map, 4, 9));
    int type = 77;
    ASSERT_EQ(LMQRV_OK, lmqTilemap_getTileType(&type, map, 4));
    EXPECT_EQ(6, type) << "the first pair wins";
    // Set to a value no pair uses, to show that a failed lookup leaves the output alone.
    type = 77;
    EXPECT_EQ(LMQRV_TILEMAP_NO_TILETYPE, lmqTilemap_getTileType(&type, map, -1));
    EXPECT_EQ(77, type);
    // The lowest type accepted is 5, and an empty cell (-1) cannot have a type.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addTileType(map, 1, 4));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addTileType(map, -1, 5));
    int odd[] = {1, 5, 2};
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addTileTypes(map, odd, 3));
    // The second pair fails because type 3 is below 5. Pairs are added one after the other and the
    // first bad one ends the call, with no rollback.
    int pairs[] = {1, 5, 2, 3, 7, 8};
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addTileTypes(map, pairs, 6));
    EXPECT_EQ(LMQRV_OK, lmqTilemap_getTileType(&type, map, 1)) << "pairs before the failure stay";
    EXPECT_EQ(LMQRV_TILEMAP_NO_TILETYPE, lmqTilemap_getTileType(&type, map, 7)) << "pairs after it are not added";
}

struct AreaArgs {
    int x, y, w, h, type;
};

TEST_F(Tilemap, AreaChecks) {
    // Each row breaks exactly one rule: negative x, negative y, no width, no height, a type below
    // 5.
    const AreaArgs bad[] = {{-1, 0, 1, 1, 5}, {0, -1, 1, 1, 5}, {0, 0, 0, 1, 5}, {0, 0, 1, 0, 5}, {0, 0, 1, 1, 4}};
    loadGrid(1, 1, {0});
    for (const AreaArgs& a : bad) EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_addArea(map, a.x, a.y, a.w, a.h, a.type));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addArea(map, 0, 0, 4, 4, 5));
    lmqObject* obj = nullptr;
    // With one area stored, index 1 is the first one past the end.
    EXPECT_EQ(LMQRV_INVALID_INDEX, lmqTilemap_getArea(&obj, map, 1));
    EXPECT_EQ(LMQRV_INVALID_INDEX, lmqTilemap_getArea(&obj, map, -1));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_getArea(&obj, map, 0));
    EXPECT_TRUE(obj->isFixed) << "areas never move in a collision";
    int x, y, w, h;
    lmqObject_getPosition(&x, &y, obj);
    lmqObject_getDimensions(&w, &h, obj);
    EXPECT_EQ((Rect{0, 0, 4, 4, 0}), (Rect{x, y, w, h, 0}));
}

TEST_F(Tilemap, InitLoadAndCleanKeepWhatTheyShould) {
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_init(map, nullptr, 1, 1, 0));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_init(map, &sset, 0, 1, 0));
    int one = 0;
    // The refused inits above must leave the map uninitialized, so loading still fails.
    EXPECT_EQ(LMQRV_TILEMAP_NOT_INITIALIZED, lmqTilemap_load(map, &one, 1, 1, 1));
    int* data = nullptr;
    EXPECT_EQ(LMQRV_TILEMAP_NOT_INITIALIZED, lmqTilemap_getData(&data, map));

    ASSERT_EQ(LMQRV_OK, lmqTilemap_init(map, &sset, 3, 2, 7));
    int w = 0, h = 0;
    ASSERT_EQ(LMQRV_OK, lmqTilemap_getDimension(&w, &h, map));
    // Dimensions come back in pixels, 3 * 8 by 2 * 8, although init takes them in tiles.
    EXPECT_EQ(24, w);
    EXPECT_EQ(16, h);
    ASSERT_EQ(LMQRV_OK, lmqTilemap_getData(&data, map));
    for (int i = 0; i < 6; i++) EXPECT_EQ(7, data[i]);

    std::vector<int> tiles = {1, 2, 3, 4};
    // The number of values has to match the size: 2 x 2 needs 4, and 3 are given.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_load(map, tiles.data(), 3, 2, 2));
    // Moves the map off the origin so that the load below has a position to reset.
    ASSERT_EQ(LMQRV_OK, lmqTilemap_setPosition(map, 9, 9));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_addTileType(map, 1, 5));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_load(map, tiles.data(), 4, 2, 2));
    ASSERT_EQ(LMQRV_OK, lmqTilemap_getData(&data, map));
    EXPECT_EQ(std::vector<int>(data, data + 4), tiles);
    EXPECT_EQ(0, map->x) << "a load puts the map back at the origin";
    ASSERT_EQ(LMQRV_OK, lmqTilemap_recalculateAreas(map));
    // Only tile 1 has a type and it fills one cell, hence a single area.
    EXPECT_EQ(1u, map->pAreas.used);

    ASSERT_EQ(LMQRV_OK, lmqTilemap_init(map, &sset, 1, 1, -1));
    EXPECT_EQ(0u, map->pAreas.used) << "init empties the areas";
    EXPECT_EQ(1u, map->pTTypes.used) << "and keeps the tile types";
    // The 6 comes from the 3 x 2 init; neither the 2 x 2 load nor this 1 x 1 init makes it
    // smaller. So dataLen is the capacity, not the number of cells in use.
    EXPECT_EQ(6, map->dataLen) << "the tile array never shrinks";

    ASSERT_EQ(LMQRV_OK, lmqTilemap_clean(map));
    EXPECT_EQ(nullptr, map->pData);
    EXPECT_EQ(nullptr, map->pSset);
    // Clean also gives up the lists' capacity (len), whereas init only resets the areas' used
    // count. The map object itself stays and is freed in TearDown.
    EXPECT_EQ(0u, map->pTTypes.len);
    EXPECT_EQ(0u, map->pAreas.len);
    EXPECT_EQ(LMQRV_TILEMAP_NOT_INITIALIZED, lmqTilemap_getDimension(&w, &h, map));
    int n;
    EXPECT_EQ(LMQRV_TILEMAP_NOT_INITIALIZED, lmqTilemap_getAreasLength(&n, map));
    EXPECT_EQ(LMQRV_TILEMAP_NOT_INITIALIZED, lmqTilemap_recalculateAreas(map));
    // The error comes back through the same value as the yes or no answer, so callers have to
    // compare with LMQRV_TRUE rather than test for non-zero.
    EXPECT_EQ(LMQRV_TILEMAP_NOT_INITIALIZED, lmqTilemap_isTileInAnyArea(map, 0));
}

TEST_F(Tilemap, SizesThatDoNotFitAnIntAreRefused) {
    ASSERT_EQ(LMQRV_OK, lmqTilemap_init(map, &sset, 2, 2, 0));
    // 65536 * 65536 is 2^32, which becomes 0 in 32 bits and would pass for an empty map. The
    // refused call must leave the old 2 x 2 grid as it was.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_setDimensions(map, 65536, 65536));
    EXPECT_EQ(2, map->widthInTiles);
    EXPECT_EQ(4, map->dataLen);
    // 70000 * 70000 is 4900000000, which cut to 32 bits is the positive number 605032704, so
    // looking for a negative product would not notice the overflow.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_init(map, &sset, 70000, 70000, 0));
}

TEST_F(Tilemap, LifecycleArguments) {
    lmqTilemap* other = nullptr;
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_getNew(nullptr));
    // The target has to be a null pointer; overwriting one that holds a map would lose that map.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_getNew(&map));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_free(&other));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTilemap_clean(nullptr));
    EXPECT_EQ((int)sizeof(lmqTilemap), sizeofLMQTilemap);
    lmqTileType* t = nullptr;
    ASSERT_EQ(LMQRV_OK, lmqTileType_getNew(&t));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTileType_getNew(&t));
    EXPECT_EQ(0, t->tile);
    ASSERT_EQ(LMQRV_OK, lmqTileType_free(&t));
    // Freeing resets the caller's pointer, which is why the second free is refused instead of
    // releasing the memory twice.
    EXPECT_EQ(nullptr, t);
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTileType_free(&t));
}

}  // namespace
