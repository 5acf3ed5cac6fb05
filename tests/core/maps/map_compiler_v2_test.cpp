/*
 * Compiles schema 2 sources and checks what becomes of objects, environment and water. Solid
 * bodies end up in Terrain, leaves and bushes in Overlay, and numbered records in Objects.
 * Placement follows the sorted order of the specs rather than their order in the source, and the
 * ids in messages come from that order. Where a failing source must still be inspected, a test
 * runs ExpandPatches and then MapCompilerV2::Build on its own map, in that order, since Build
 * needs the ground to judge support and free cells.
 */
#include "core/maps/map_compiler_v2.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/maps/compiled_map.h"
#include "core/maps/map_compiler.h"
#include "core/maps/map_limits.h"
#include "core/terrain/material_catalog.h"
#include "map_test_sources.h"

namespace tarvik {
namespace {

using MapTestSources::Flat;
using MapTestSources::Issues;
using Strings = std::vector<std::string>;

// Height 0 means that none is stated, and the type's own height then applies.
MapObjectSpec Spec(std::string type, CellKey base, int height = 0) {
    MapObjectSpec spec;
    spec.Type = std::move(type);
    spec.Base = base;
    spec.Height = height;
    return spec;
}

// The flat island of schema 2: soil up to layer 2, so objects stand at layer 3.
MapSource Island() {
    return Flat(2);
}

TEST(MapCompilerV2Test, ObjectsAreNumberedInBaseAndTypeOrder) {
    MapSource src = Island();
    // Sorted by base and then type, the specs run bush, palm, boulder, rod, tree.m, boulder. Bush
    // and palm take no id, so the boulder at (0, 0, 3) is #1. The rod and the tree that collide
    // with it still use up #2 and #3, and each is reported once although several of its cells may
    // clash.
    src.Objects = {Spec("tree.m", {0, 0, 3}), Spec("rod", {0, 0, 3}),   Spec("boulder", {0, 0, 3}),
                   Spec("bush", {-3, 0, 3}),  Spec("palm", {-2, 0, 3}), Spec("boulder", {3, 0, 3})};
    src.Objects[0].Variant = "oak";
    MapCompileResult result = MapCompiler::Compile(src);
    EXPECT_EQ(Issues(result.Report),
              (Strings{"UNKNOWN_OBJECT Unknown object type 'palm'", "OBJECT_OVERLAP rod #2 overlaps another cell",
                       "OBJECT_OVERLAP tree.m #3 overlaps another cell"}));
    EXPECT_EQ(result.Map, nullptr);

    // Types on one base compare by UTF-16 units: U+10000, a surrogate pair, comes before U+E000 although its UTF-8
    // bytes come after.
    src.Objects = {Spec("\xEE\x80\x80", {0, 0, 3}), Spec("\xF0\x90\x80\x80", {0, 0, 3})};
    EXPECT_EQ(Issues(MapCompiler::Compile(src).Report),
              (Strings{"UNKNOWN_OBJECT Unknown object type '\xF0\x90\x80\x80'",
                       "UNKNOWN_OBJECT Unknown object type '\xEE\x80\x80'"}));

    // Without the clashing specs: the bush takes no id, the unknown type shifts nothing.
    src.Objects = {Spec("bush", {-3, 0, 3}), Spec("tree.s", {-2, 2, 3}), Spec("boulder", {3, 0, 3}),
                   Spec("rod", {0, -3, 3}, 2)};
    src.Objects[1].Variant = "birch";
    result = MapCompiler::Compile(src);
    ASSERT_NE(result.Map, nullptr) << Issues(result.Report).at(0);
    const CompiledMap& map = *result.Map;
    ASSERT_EQ(map.Objects.Count(), 3);
    const MapObject* tree = map.Objects.Get(1);
    EXPECT_EQ(tree->Type, "tree.s");
    EXPECT_EQ(tree->Base, CellKey(-2, 2, 3));
    EXPECT_EQ(tree->Variant, "birch");
    // No height was stated, so the small tree takes its own: trunk at layers 3 and 4, crown at 5.
    EXPECT_EQ(tree->Height, 2);
    EXPECT_EQ(map.Objects.Get(2)->Type, "rod");
    EXPECT_EQ(map.Objects.Get(2)->Height, 2);
    EXPECT_EQ(map.Objects.Get(3)->Type, "boulder");
    // Bodies: wood at the material's durability, boulder at its own, each carrying its id.
    EXPECT_EQ(map.Terrain.TryGet({-2, 2, 4}), TerrainCell("wood", 35, 1));
    EXPECT_FALSE(map.Terrain.IsSolid({-2, 2, 5}));
    EXPECT_EQ(map.Terrain.TryGet({0, -3, 4}), TerrainCell("metal", 120, 2));
    EXPECT_FALSE(map.Terrain.IsSolid({0, -3, 5}));
    EXPECT_EQ(map.Terrain.TryGet({3, 0, 3}), TerrainCell("rock", 50, 3));
    // Leaves and the bush are overlay cells.
    EXPECT_EQ(map.Overlay.TryGet({-3, 0, 3}), OverlayCell(OverlayKind::Bush, 8, 0));
    EXPECT_EQ(map.Overlay.TryGet({-2, 2, 5}), OverlayCell(OverlayKind::Foliage, 5, 1));
    // One bush cell plus the crown, a disc of radius 1 with seven cells.
    EXPECT_EQ(map.Overlay.Count(), 1 + 7);
}

TEST(MapCompilerV2Test, HeightsAndSupport) {
    MapSource src = Island();
    // Sorted, these are tree.m #1, rod #2, tree.s #3 and boulder #4. Soil ends at layer 2, so
    // bases at 6 and 7 hang in the air, and the error code depends on the type. The stated height
    // of 5 is a fault only on the rod.
    src.Objects = {Spec("tree.m", {-3, 0, 3}, 5), Spec("rod", {0, 0, 3}, 5), Spec("boulder", {3, 0, 6}),
                   Spec("tree.s", {0, 3, 7})};
    MapCompileResult result = MapCompiler::Compile(src);
    EXPECT_EQ(Issues(result.Report), (Strings{"BAD_FIELD rod height must be 2..3",
                                              "TREE_NO_SUPPORT tree.s #3 has no solid support below its base",
                                              "GRANULAR_UNSUPPORTED boulder #4 has no solid support below its base"}));
    EXPECT_EQ(result.Report.Errors[0].Cell, CellKey(0, 0, 3));

    // Built anyway: a stated tree height is ignored, the rod is five cells tall.
    CompiledMap map;
    MapValidationReport report;
    // Compile returns no map for this source, so the two stages are run by hand on a local one.
    // Without the expanded patches there would be no soil and each object would lack support.
    ASSERT_TRUE(MapCompiler::ExpandPatches(src, MaterialCatalog::CreateV2(), MapLimits{}, map.Terrain, report));
    MapCompilerV2::Build(src, map, MaterialCatalog::CreateV2(), MapLimits{}, report);
    EXPECT_EQ(map.Objects.Get(1)->Height, 3);
    EXPECT_EQ(map.Objects.Get(2)->Height, 5);
    // Base 3 and height 5 fill layers 3 to 7. The rejected height is used as stated and is not cut
    // to the allowed range.
    EXPECT_TRUE(map.Terrain.IsSolid({0, 0, 7}));
    EXPECT_FALSE(map.Terrain.IsSolid({0, 0, 8}));
}

TEST(MapCompilerV2Test, BodiesAndCanopiesAtTheBoundsEdge) {
    MapSource src = Island();
    src.Bounds.MaxLayer = 6;
    // A medium tree's trunk fills layers 3 to 5 and its crown at 6 fits; a large tree's trunk reaches 6 and its
    // crown is clipped; a rod on two boulders leaves the bounds.
    src.Objects = {Spec("tree.m", {-2, 0, 3}), Spec("tree.l", {2, 0, 3}), Spec("rod", {0, 3, 5}),
                   Spec("boulder", {0, 3, 3}), Spec("boulder", {0, 3, 4})};
    MapCompileResult result = MapCompiler::Compile(src);
    EXPECT_EQ(Issues(result.Report), (Strings{"OUT_OF_BOUNDS rod #4 leaves the bounds",
                                              "warn CANOPY_CLIPPED Canopy of tree.l #5 is clipped"}));
    EXPECT_EQ(result.Report.Errors[0].Cell, CellKey(0, 3, 7));
    src.Objects = {Spec("tree.m", {-2, 0, 3}), Spec("tree.m", {2, 0, 3})};
    // Column (6, -6) is a corner of the map, where just three of the six neighbours exist. The
    // crown keeps its centre and those three, and the ring keeps three, hence 4 + 3 leaves.
    src.Objects.push_back(Spec("tree.m", {6, -6, 3}));
    result = MapCompiler::Compile(src);
    ASSERT_NE(result.Map, nullptr);
    EXPECT_EQ(Issues(result.Report), (Strings{"warn CANOPY_CLIPPED Canopy of tree.m #3 is clipped"}));
    EXPECT_EQ(result.Report.Warnings[0].Cell, CellKey(6, -6, 3));
    EXPECT_EQ(result.Map->Overlay.Count(), 13 + 13 + 4 + 3);  // a corner tree keeps 4 of 7 crown and 3 of 6 ring
}

TEST(MapCompilerV2Test, ObjectLimits) {
    MapSource src = Island();
    src.Bounds.Radius = 10;
    // The soil must grow with the bounds, or the outer trees would stand on nothing.
    src.Patches[0].Radius = 10;
    // Small trees side by side: their crowns overlap (clipped warnings) but no trunk meets a leaf.
    for (int q = -5; q <= 7; ++q) {
        src.Objects.push_back(Spec("tree.s", {q, 0, 3}));
        src.Objects.push_back(Spec("tree.s", {q, 2, 3}));
    }
    ASSERT_EQ(src.Objects.size(), 26u);
    src.Objects.pop_back();
    EXPECT_NE(MapCompiler::Compile(src).Map, nullptr);
    src.Objects.push_back(Spec("tree.s", {-5, -3, 3}));
    EXPECT_EQ(MapCompiler::Compile(src).Report.Errors.at(0).Message, "More than 25 trees");

    MapSource rods = Island();
    MapLimits limits;
    // Two rods against a limit of one, and one bush cell against zero. The object limit of 2 is
    // not reported, which shows that a bush does not count as an object.
    limits.MaxRods = 1;
    limits.MaxObjects = 2;
    limits.MaxOverlayCells = 0;
    rods.Objects = {Spec("rod", {0, 0, 3}), Spec("rod", {2, 0, 3}), Spec("bush", {4, 0, 3})};
    EXPECT_EQ(Issues(MapCompiler::Compile(rods, MaterialCatalog::CreateV2(), limits).Report),
              (Strings{"OBJECT_LIMIT More than 1 rods", "OBJECT_LIMIT More than 0 overlay cells"}));
    rods.Objects.push_back(Spec("boulder", {-2, 0, 3}));
    // Raised so that the rod error no longer comes first. The boulder is the third counted object,
    // and only the first error is looked at because the overlay limit of 0 is still exceeded.
    limits.MaxRods = 6;
    EXPECT_EQ(MapCompiler::Compile(rods, MaterialCatalog::CreateV2(), limits).Report.Errors.at(0).Message,
              "More than 2 objects");
}

TEST(MapCompilerV2Test, EnvironmentIsCopiedAndTheFloodSpanChecked) {
    MapSource src = Island();
    src.Environment = MapEnvironment{};
    // The lowest layer is 0, so a FloodMax of 12 spans 12 layers and fails, while 6 equals the
    // limit and passes.
    src.Environment->SeaBase = 4;
    src.Environment->FloodMax = 12;
    src.Environment->Zones.emplace_back();
    src.Environment->Zones[0].Kind = "noFlood";
    src.Environment->Zones[0].Radius = 2;
    EXPECT_EQ(Issues(MapCompiler::Compile(src).Report), Strings{"FLOOD_RANGE floodMax - minLayer exceeds 6"});
    src.Environment->FloodMax = 6;
    MapCompileResult result = MapCompiler::Compile(src);
    ASSERT_NE(result.Map, nullptr);
    EXPECT_EQ(result.Map->Environment->Zones.at(0).Radius, 2);
    // Near the integer limit the span must not wrap below the limit.
    src.Environment->FloodMax = std::numeric_limits<int32_t>::max();
    // With a lowest layer of -1 the span is 2^31, one more than int32_t can hold. In 32 bits it
    // would turn negative and seem to be within the limit.
    src.Bounds.MinLayer = -1;
    src.Patches[0].Bottom = -1;
    EXPECT_TRUE(MapCompiler::Compile(src).Report.HasError("FLOOD_RANGE"));
    // Without a sea the span is not tested.
    src.Environment->SeaBase.reset();
    EXPECT_NE(MapCompiler::Compile(src).Map, nullptr);
}

TEST(MapCompilerV2Test, PoolsAndWaterSources) {
    MapSource src = Island();
    src.Objects = {Spec("bush", {1, 0, 3})};
    src.Water = MapWater{};
    // In turn: inside the soil, on the bush's cell, above the top layer 12, and beyond radius 6.
    // Each gets its own entry in the report, in this order.
    src.Water->Pools = {{0, 0, 2}, {1, 0, 3}, {0, 0, 13}, {9, 0, 3}};
    // The first lies in soil and the third above the map, and both give the same message. The
    // second and fourth are valid.
    src.Water->Sources = {MapWaterSource{{2, 0, 1}, 4, 120}, MapWaterSource{{0, 1, 4}, 2, 120},
                          MapWaterSource{{0, 0, 20}, 4, 120}, MapWaterSource{{0, 2, 4}, 4, 9}};
    MapCompileResult result = MapCompiler::Compile(src);
    EXPECT_EQ(Issues(result.Report), (Strings{
                                         "WATER_IN_SOLID Pool cell inside a solid",
                                         "OBJECT_OVERLAP Overlay cell used twice",
                                         "OUT_OF_BOUNDS Overlay outside bounds",
                                         "OUT_OF_BOUNDS Overlay outside bounds",
                                         "WATER_IN_SOLID Water source must be an empty in-bounds cell",
                                         "WATER_IN_SOLID Water source must be an empty in-bounds cell",
                                     }));
    CompiledMap map;
    MapValidationReport report;
    ASSERT_TRUE(MapCompiler::ExpandPatches(src, MaterialCatalog::CreateV2(), MapLimits{}, map.Terrain, report));
    MapCompilerV2::Build(src, map, MaterialCatalog::CreateV2(), MapLimits{}, report);
    // Faulty sources are skipped and the valid ones kept in order, so index 0 is the one with 2
    // per phase and index 1 the one with 9 cells at most.
    ASSERT_EQ(map.WaterSources.size(), 2u);
    EXPECT_EQ(map.WaterSources[0].PerPhase, 2);
    EXPECT_EQ(map.WaterSources[1].MaxCells, 9);

    MapSource many = Island();
    many.Water = MapWater{};
    // All of these lie above the map and none can be placed, yet the limit is still reported: it
    // counts the listed cells, not the placed ones.
    for (int i = 0; i < 601; ++i) {
        many.Water->Pools.push_back({0, 0, 100 + i});
    }
    EXPECT_TRUE(MapCompiler::Compile(many).Report.HasError("OBJECT_LIMIT"));
    EXPECT_EQ(MapCompiler::Compile(many).Report.Errors.back().Message, "More than 600 pool cells");
}

}  // namespace
}  // namespace tarvik
