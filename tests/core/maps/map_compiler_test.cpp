/*
 * Feeds small in-memory map sources through MapCompiler::Compile and pins down both halves of the
 * result, the report and the map. Each test starts from Flat(), edits the bounds, patches,
 * overrides or other records, and compiles. Issues() turns the report into strings, and mostly the
 * whole list is compared in order, so an extra error fails a test as surely as a missing one.
 * Errors go with a null Map, while warnings leave it filled. To see the cells a failed run leaves
 * behind, a test calls ExpandPatches with a grid of its own.
 */
#include "core/maps/map_compiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "core/maps/compiled_map.h"
#include "core/maps/map_limits.h"
#include "core/terrain/material_catalog.h"
#include "map_test_sources.h"

namespace tarvik {
namespace {

using MapTestSources::Disc;
using MapTestSources::Flat;
using MapTestSources::Issues;
using Strings = std::vector<std::string>;

constexpr int32_t IntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();

// Tests the optional before reading the name, because dereferencing an empty one is undefined.
// Checks that read Durability call TryGet directly and so rely on the cell being solid.
std::string MaterialAt(const CompiledMap& map, CellKey key) {
    std::optional<TerrainCell> cell = map.Terrain.TryGet(key);
    return cell.has_value() ? cell->MaterialId.Name() : "";
}

// Flat()'s own patch lies outside some of these bounds, as with radius -1, yet the expected lists
// hold no patch errors. A header fault must therefore end the compile before patches are expanded.
TEST(MapCompilerTest, HeaderChecksEachReportOnTheirOwn) {
    struct Case {
        const char* Name;
        void (*Edit)(MapSource&);
        Strings Expected;
    };
    const Case cases[] = {
        {"schema 3", [](MapSource& s) { s.SchemaVersion = 3; }, {"SCHEMA_VERSION Unsupported schemaVersion 3"}},
        {"radius and layers",
         [](MapSource& s) {
             // Both values are one step too far: radius 33 against 32, and layers 0..32, which are
             // 33 layers. Two entries are expected, so the radius fault must not cut the layer
             // check short.
             s.Bounds.Radius = 33;
             s.Bounds.MaxLayer = 32;
         },
         {"BOUNDS_LIMIT Bounds radius must be 0..32", "BOUNDS_LIMIT Layer range must contain 1..32 layers"}},
        {"negative radius", [](MapSource& s) { s.Bounds.Radius = -1; }, {"BOUNDS_LIMIT Bounds radius must be 0..32"}},
        {"inverted layers",
         [](MapSource& s) {
             // The count is max - min + 1, here 4 - 5 + 1 = 0, which falls below the lower end of
             // 1..32.
             s.Bounds.MinLayer = 5;
             s.Bounds.MaxLayer = 4;
         },
         {"BOUNDS_LIMIT Layer range must contain 1..32 layers"}},
        // The widest range counts 2^32 layers; in 32 bits it would wrap to 0 and pass.
        {"widest layers",
         [](MapSource& s) {
             s.Bounds.MinLayer = IntMin;
             s.Bounds.MaxLayer = IntMax;
         },
         {"BOUNDS_LIMIT Layer range must contain 1..32 layers"}},
        {"tank 0",
         [](MapSource& s) { s.Geometry.TankHeightLayers = 0; },
         {"GEOMETRY_INVALID Geometry values out of range"}},
        {"tank 9",
         [](MapSource& s) { s.Geometry.TankHeightLayers = 9; },
         {"GEOMETRY_INVALID Geometry values out of range"}},
        {"units 0",
         [](MapSource& s) { s.Geometry.LayerHeightUnits = 0; },
         {"GEOMETRY_INVALID Geometry values out of range"}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one edit cannot leak into the next.
        MapSource src = Flat();
        c.Edit(src);
        MapCompileResult result = MapCompiler::Compile(src);
        EXPECT_EQ(Issues(result.Report), c.Expected) << c.Name;
        EXPECT_EQ(result.Map, nullptr) << c.Name;
    }
}

TEST(MapCompilerTest, PatchesFillDiscsInOrder) {
    MapSource src = Flat();
    // Later patches overwrite earlier ones. The first fills layers 0..4 at (0, 0) with rock, and
    // the third then covers 3..5, so layers 3 and 4 change material and only layer 5 is a new
    // cell.
    src.Patches = {Disc(0, 0, 0, 0, 4, "rock"), Disc(3, 0, 1, 0, 1), Disc(0, 0, 0, 3, 5)};
    src.Patches[2].TopMaterial = "metal";
    src.Patches[1].TopMaterial = "sand";
    MapCompileResult result = MapCompiler::Compile(src);
    ASSERT_NE(result.Map, nullptr) << (result.Report.Errors.empty() ? "" : result.Report.Errors[0].ToString());
    const CompiledMap& map = *result.Map;
    EXPECT_EQ(map.Terrain.Count(), 5 + 14 + 1);  // 5 + 7 columns x 2 + layer 5 added over the rock
    EXPECT_EQ(MaterialAt(map, {0, 0, 2}), "rock");
    EXPECT_EQ(MaterialAt(map, {0, 0, 3}), "soil");
    EXPECT_EQ(MaterialAt(map, {0, 0, 5}), "metal");
    // TopMaterial colours only the patch's top layer: this disc spans layers 0..1, so layer 0
    // keeps the base material and layer 1 becomes sand.
    EXPECT_EQ(MaterialAt(map, {3, 0, 0}), "soil");
    EXPECT_EQ(MaterialAt(map, {4, -1, 1}), "sand");
    EXPECT_EQ(map.Terrain.TryGet({3, 0, 0})->Durability, 30);
}

TEST(MapCompilerTest, TopMaterialOnlyWhereTheTopLayerIsInside) {
    MapSource src = Flat();
    // The map ends at layer 12, so layers 10, 11 and 12 fit while 13 and 14 do not. That gives two
    // cells outside, with 13 the first of them.
    src.Patches = {Disc(0, 0, 0, 10, 14)};
    src.Patches[0].TopMaterial = "rock";
    MapCompileResult result = MapCompiler::Compile(src);
    EXPECT_EQ(Issues(result.Report), Strings{"OUT_OF_BOUNDS Patch #0: 2 cell(s) outside bounds"});
    EXPECT_EQ(result.Report.Errors[0].Cell, CellKey(0, 0, 13));
    EXPECT_EQ(result.Map, nullptr);
    // The in-bounds cells stay in the grid.
    TerrainGrid grid;
    // Compile drops its map on an error, so the expansion is run directly to look at the grid. It
    // returns false and still leaves the three fitting cells in place.
    MapValidationReport report;
    EXPECT_FALSE(MapCompiler::ExpandPatches(src, MaterialCatalog::CreateDefault(), MapLimits{}, grid, report));
    EXPECT_EQ(grid.Count(), 3);
    // The top layer is the patch's own layer 14, which is outside. Rock must not move down to 12,
    // the highest cell that survived.
    EXPECT_EQ(grid.TryGet({0, 0, 12})->MaterialId.Name(), "soil");
}

TEST(MapCompilerTest, PatchProblems) {
    struct Case {
        const char* Name;
        MapPatch Patch;
        Strings Expected;
    };
    MapPatch lower = Disc(0, 0, 0, 0, 0);
    lower.Shape = "hexdisk";
    MapPatch noShape = Disc(0, 0, 0, 0, 0);
    noShape.Shape.reset();
    MapPatch badTop = Disc(0, 0, 0, 0, 0);
    badTop.TopMaterial = "lava";
    // Both names are unknown, but the base material is looked up first and only that one is
    // reported, giving one error for the patch.
    MapPatch badBoth = Disc(0, 0, 0, 0, 0, "mud");
    badBoth.TopMaterial = "lava";
    MapPatch noMaterial = Disc(0, 0, 0, 0, 0);
    noMaterial.Material.reset();
    const Case cases[] = {
        {"shape case", lower, {"UNKNOWN_SHAPE Patch #1: unknown shape 'hexdisk'"}},
        {"no shape", noShape, {"UNKNOWN_SHAPE Patch #1: unknown shape ''"}},
        {"top material", badTop, {"UNKNOWN_MATERIAL Patch #1: unknown material 'lava'"}},
        {"both materials", badBoth, {"UNKNOWN_MATERIAL Patch #1: unknown material 'mud'"}},
        {"no material", noMaterial, {"UNKNOWN_MATERIAL Patch #1: unknown material ''"}},
        {"radius 65", Disc(0, 0, 65, 0, 0), {"BOUNDS_LIMIT Patch #1: shape too large or inverted"}},
        {"inverted", Disc(0, 0, 0, 3, 2), {"BOUNDS_LIMIT Patch #1: shape too large or inverted"}},
        {"33 layers", Disc(0, 0, 0, 0, 32), {"BOUNDS_LIMIT Patch #1: shape too large or inverted"}},
        // 2^32 layers: wraps to 0 in 32 bits and would loop for hours.
        {"widest layers", Disc(0, 0, 0, IntMin, IntMax), {"BOUNDS_LIMIT Patch #1: shape too large or inverted"}},
        {"negative radius", Disc(0, 0, -1, 0, 0), {"BOUNDS_LIMIT Patch #1: shape too large or inverted"}},
    };
    for (const Case& c : cases) {
        MapSource src = Flat();
        // Added behind Flat()'s own patch, which is why the messages say #1.
        src.Patches.push_back(c.Patch);
        MapCompileResult result = MapCompiler::Compile(src);
        EXPECT_EQ(Issues(result.Report), c.Expected) << c.Name;
        EXPECT_EQ(result.Map, nullptr);
    }
    MapSource src = Flat();
    // A rejected shape has no expanded cells to point at, so the error carries the patch centre
    // and its bottom layer, (7, -2, 3), even though the layers are inverted.
    src.Patches.push_back(Disc(7, -2, 64, 3, 2));
    MapCompileResult result = MapCompiler::Compile(src);
    EXPECT_EQ(result.Report.Errors.at(0).Cell, CellKey(7, -2, 3));
    // A radius of 64 is allowed: a patch may reach far beyond the bounds.
    src.Patches.back() = Disc(0, 0, 64, 0, 0);
    // A disc of radius n has 3n(n + 1) + 1 columns. Radius 64 gives 12481, and the 127 columns of
    // the radius 6 map lie inside, which leaves 12354.
    EXPECT_EQ(Issues(MapCompiler::Compile(src).Report),
              Strings{"OUT_OF_BOUNDS Patch #1: 12354 cell(s) outside bounds"});
}

// Column and layer sums here pass the ends of int32_t. If they wrapped, cells could land back near
// the map or a layer loop that ends at IntMax might never finish, which the time limit would show.
TEST(MapCompilerTest, PatchCentresAtTheEdgeOfTheIntegerRangeDoNotWrap) {
    MapSource src = Flat();
    src.Patches.push_back(Disc(IntMax, IntMin, 64, IntMax - 31, IntMax));
    src.Patches.push_back(Disc(IntMin, 0, 1, IntMin, IntMin + 1));
    const auto start = std::chrono::steady_clock::now();
    MapCompileResult result = MapCompiler::Compile(src);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(result.Report.Errors.size(), 2u);
    EXPECT_EQ(result.Report.Errors[0].Message, "Patch #1: 399392 cell(s) outside bounds");  // 12481 x 32
    // The first cell in scan order: at column offset -64 the row offsets run from 0 to 64, so the
    // row is the centre's own IntMin, at the patch's lowest layer.
    EXPECT_EQ(result.Report.Errors[0].Cell, CellKey(IntMax - 64, IntMin, IntMax - 31));
    // Radius 1 gives 7 columns, and with 2 layers that makes 14 cells. Columns left of IntMin have
    // no int32_t key but still count.
    EXPECT_EQ(result.Report.Errors[1].Message, "Patch #2: 14 cell(s) outside bounds");
}

TEST(MapCompilerTest, CellLimitStopsAtTheFirstCellOver) {
    MapSource src = Flat();
    // The first patch alone needs 7 x 2 = 14 cells, more than the 10 allowed. Expansion stops
    // there, so the unknown material in the second patch must not show up in the report.
    src.Patches = {Disc(0, 0, 1, 0, 1), Disc(0, 0, 0, 5, 5, "lava")};
    MapLimits limits;
    limits.MaxCells = 10;
    MapCompileResult result = MapCompiler::Compile(src, MaterialCatalog::CreateDefault(), limits);
    EXPECT_EQ(Issues(result.Report), Strings{"CELL_LIMIT Expanded cell count exceeds 10"});
    // The count limit still names a cell, so the place where expansion stopped can be found.
    ASSERT_TRUE(result.Report.Errors[0].Cell.has_value());
    EXPECT_EQ(result.Map, nullptr);
}

TEST(MapCompilerTest, Overrides) {
    MapSource src = Flat();
    auto edit = [](CellKey cell, std::optional<std::string> op, std::optional<std::string> material) {
        MapOverride o;
        o.Cell = cell;
        o.Op = std::move(op);
        o.Material = std::move(material);
        return o;
    };
    // Soil fills layers 0..2, so layer 2 is an occupied target and layers 3 to 5 are empty ones.
    // Add and replace differ on the wrong kind of cell: add overwrites with a warning, while
    // replace does nothing. Set writes either way without a warning, even at layer 4 with a gap
    // beneath it.
    src.Overrides = {
        edit({0, 0, 2}, "remove", std::nullopt), edit({0, 0, 5}, "remove", std::nullopt),
        edit({1, 0, 5}, "replace", "rock"),      edit({1, 0, 2}, "replace", "rock"),
        edit({2, 0, 2}, "add", "metal"),         edit({2, 0, 3}, "add", "sand"),
        edit({3, 0, 4}, "set", "rock"),
    };
    MapCompileResult result = MapCompiler::Compile(src);
    ASSERT_NE(result.Map, nullptr);
    EXPECT_EQ(Issues(result.Report), (Strings{"warn OVERRIDE_NOOP Remove on an empty cell",
                                              "warn OVERRIDE_NOOP Replace on an empty cell is ignored",
                                              "warn OVERRIDE_NOOP Add on an existing cell replaces it"}));
    const CompiledMap& map = *result.Map;
    EXPECT_FALSE(map.Terrain.IsSolid({0, 0, 2}));
    EXPECT_FALSE(map.Terrain.IsSolid({1, 0, 5}));
    EXPECT_EQ(MaterialAt(map, {1, 0, 2}), "rock");
    EXPECT_EQ(MaterialAt(map, {2, 0, 2}), "metal");
    EXPECT_EQ(MaterialAt(map, {2, 0, 3}), "sand");
    EXPECT_EQ(MaterialAt(map, {3, 0, 4}), "rock");
    EXPECT_EQ(map.Terrain.TryGet({3, 0, 4})->Durability, 60);

    // One fault per entry: the second entry repeats the first one's cell, layer 13 is above the
    // map and column 7 is beyond radius 6. The op is checked before the material, so "melt" with
    // "lava" reports only the op. A missing op or material goes the same way as an unknown one.
    src.Overrides = {
        edit({0, 0, 2}, "set", "rock"), edit({0, 0, 2}, "remove", std::nullopt), edit({0, 0, 13}, "set", "rock"),
        edit({7, 0, 0}, "set", "rock"), edit({1, 0, 0}, "melt", "lava"),         edit({2, 0, 0}, std::nullopt, "rock"),
        edit({3, 0, 0}, "add", "lava"), edit({4, 0, 0}, "set", std::nullopt),
    };
    result = MapCompiler::Compile(src);
    EXPECT_EQ(Issues(result.Report), (Strings{
                                         "DUPLICATE_OVERRIDE Override for this cell appears more than once",
                                         "OUT_OF_BOUNDS Override cell outside bounds",
                                         "OUT_OF_BOUNDS Override cell outside bounds",
                                         "UNKNOWN_OP Unknown override op 'melt'",
                                         "UNKNOWN_OP Unknown override op ''",
                                         "UNKNOWN_MATERIAL Unknown material 'lava'",
                                         "UNKNOWN_MATERIAL Unknown material ''",
                                     }));
    EXPECT_EQ(result.Report.Errors[0].Cell, CellKey(0, 0, 2));
    EXPECT_EQ(result.Map, nullptr);
}

TEST(MapCompilerTest, SchemaTwoCompilesWithTheFourteenMaterials) {
    const MaterialCatalog four = MaterialCatalog::CreateDefault();
    const MaterialCatalog fourteen = MaterialCatalog::CreateV2();
    MapSource src = Flat(2);
    src.Patches[0].TopMaterial = "turf";
    // The schema decides the catalog: the one passed in is replaced for a schema 2 source,
    // otherwise "turf" would be unknown.
    MapCompileResult result = MapCompiler::Compile(src, four, MapLimits{});
    ASSERT_NE(result.Map, nullptr);
    EXPECT_EQ(MaterialAt(*result.Map, {0, 0, 2}), "turf");
    EXPECT_TRUE(result.Map->IsFormat2());
    EXPECT_TRUE(MapCompiler::MaterialsFor(src, four).Contains("bedrock"));
    // Addresses are compared because MaterialsFor returns a reference. A catalog that already has
    // the schema 2 materials is handed back itself, not a copy, so the caller must keep it alive
    // while using the result.
    EXPECT_EQ(&MapCompiler::MaterialsFor(src, fourteen), &fourteen);
    src.SchemaVersion = 1;
    EXPECT_EQ(&MapCompiler::MaterialsFor(src, four), &four);
    // Only the version number changed, and the same patch now fails: schema 1 does not get the
    // larger catalog.
    EXPECT_EQ(Issues(MapCompiler::Compile(src).Report), Strings{"UNKNOWN_MATERIAL Patch #0: unknown material 'turf'"});
}

TEST(MapCompilerTest, CompiledMapTakesTheSourceRecords) {
    MapSource src = Flat();
    src.Slug = "isle";
    src.Geometry.TankHeightLayers = 3;
    src.Camera.Preset = "close";
    src.Players = MapPlayers(2, 3);
    // Listed as seats 2, 0, 1 on purpose. The compiled map must hold them by seat, so index 0 is
    // seat 0 and the spawn at (2, 0, 2) moves to the end.
    src.Spawns = {MapSpawn{2, {2, 0, 2}, 0}, MapSpawn{0, {-2, 0, 2}, 0}, MapSpawn{1, {0, 2, 2}, 90}};
    MapCompileResult result = MapCompiler::Compile(src);
    ASSERT_NE(result.Map, nullptr);
    const CompiledMap& map = *result.Map;
    EXPECT_EQ(map.Slug, "isle");
    EXPECT_EQ(map.TankHeight(), 3);
    EXPECT_EQ(map.Camera.Preset, "close");
    EXPECT_EQ(map.MaxPlayers(), 3);
    ASSERT_EQ(map.Spawns.size(), 3u);
    EXPECT_EQ(map.Spawns[0].Seat, 0);
    EXPECT_EQ(map.Spawns[1].YawDeg, 90);
    EXPECT_EQ(map.Spawns[2].Support, CellKey(2, 0, 2));
    EXPECT_FALSE(map.Environment.has_value());
    EXPECT_EQ(map.Overlay.Count(), 0);
    // Radius 6 gives 3 x 6 x 7 + 1 = 127 columns of three soil layers. Spawns add no terrain.
    EXPECT_EQ(map.Terrain.Count(), 127 * 3);
}

}  // namespace
}  // namespace tarvik
