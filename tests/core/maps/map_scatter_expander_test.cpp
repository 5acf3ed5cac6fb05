#include "core/maps/map_scatter_expander.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

#include "core/battle/state/deterministic_rng.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_compiler.h"
#include "core/terrain/material_catalog.h"
#include "map_test_sources.h"

namespace tarvik {
namespace {

using MapTestSources::Flat;

std::shared_ptr<CompiledMap> Compile(const MapSource& src) {
    MapCompileResult result = MapCompiler::Compile(src);
    EXPECT_NE(result.Map, nullptr);
    return result.Map;
}

MapScatter Scatter(int radius, int count, int seed, std::vector<std::string> sizes) {
    MapScatter scatter;
    scatter.Radius = radius;
    scatter.Count = count;
    scatter.Seed = seed;
    scatter.Sizes = std::move(sizes);
    return scatter;
}

std::vector<MapObjectSpec> Expand(const MapScatter& scatter, const CompiledMap& map) {
    return MapScatterExpander::Expand(scatter, map, {}, MaterialCatalog::CreateV2());
}

// On the flat island (top at layer 2, radius 6) a tree whose crown spreads one column fits on every column of
// length 5 or less: 91 bases at layer 3, here in CellKey order.
std::vector<CellKey> FlatTreeBases() {
    std::vector<CellKey> bases;
    for (int q = -5; q <= 5; ++q) {
        for (int r = -5; r <= 5; ++r) {
            if (HexCoord(q, r).Length() <= 5) {
                bases.emplace_back(q, r, 3);
            }
        }
    }
    return bases;
}

TEST(MapScatterExpanderTest, DrawsPositionThenSizeFromTheUnsignedSeed) {
    auto map = Compile(Flat(2));
    const std::vector<std::string> sizes{"tree.s", "tree.m"};
    for (int seed : {-1, 0, 77}) {
        std::vector<MapObjectSpec> specs = Expand(Scatter(6, 12, seed, sizes), *map);

        // The reference draw: 32 bits zero-extended, one position draw and then one size draw per object.
        DeterministicRng rng(static_cast<uint32_t>(seed), 0);
        std::vector<CellKey> candidates = FlatTreeBases();
        std::vector<MapObjectSpec> expected;
        while (!candidates.empty() && expected.size() < 12) {
            const CellKey pick = candidates[rng.NextInt(0, static_cast<int>(candidates.size()) - 1)];
            const std::string& size = sizes[rng.NextInt(0, 1)];
            MapObjectSpec spec;
            spec.Type = size;
            spec.Base = pick;
            expected.push_back(spec);
            std::erase_if(candidates,
                          [&](const CellKey& c) { return HexCoord::Distance64(c.Q, c.R, pick.Q, pick.R) <= 2; });
        }
        ASSERT_EQ(specs.size(), expected.size()) << seed;
        for (size_t i = 0; i < specs.size(); ++i) {
            EXPECT_EQ(specs[i].Type, expected[i].Type) << seed << " #" << i;
            EXPECT_EQ(specs[i].Base, expected[i].Base) << seed << " #" << i;
            EXPECT_EQ(specs[i].Height, 0);
        }
        for (size_t i = 0; i < specs.size(); ++i) {
            for (size_t j = i + 1; j < specs.size(); ++j) {
                EXPECT_GT(HexCoord::Distance(specs[i].Base.Q, specs[i].Base.R, specs[j].Base.Q, specs[j].Base.R), 2);
            }
        }
    }
    // -1 is 4294967295, not the all-ones 64-bit seed.
    DeterministicRng wide(std::numeric_limits<uint64_t>::max(), 0);
    DeterministicRng narrow(4294967295u, 0);
    const CellKey first = Expand(Scatter(6, 1, -1, {"tree.s"}), *map).at(0).Base;
    EXPECT_EQ(first, FlatTreeBases()[narrow.NextInt(0, 90)]);
    EXPECT_NE(first, FlatTreeBases()[wide.NextInt(0, 90)]);
}

TEST(MapScatterExpanderTest, CountsSizesAndGround) {
    auto map = Compile(Flat(2));
    EXPECT_TRUE(Expand(Scatter(6, 0, 1, {}), *map).empty());
    EXPECT_TRUE(Expand(Scatter(6, -3, 1, {}), *map).empty());

    // No sizes means medium trees; a variant is copied.
    MapScatter plain = Scatter(6, 2, 1, {});
    plain.Variant = "pine";
    std::vector<MapObjectSpec> specs = Expand(plain, *map);
    ASSERT_EQ(specs.size(), 2u);
    EXPECT_EQ(specs[0].Type, "tree.m");
    EXPECT_EQ(specs[1].Variant, "pine");

    // Unknown sizes still place their count, with a body of one cell and no crown to fit.
    specs = Expand(Scatter(6, 3, 5, {"palm"}), *map);
    ASSERT_EQ(specs.size(), 3u);
    EXPECT_EQ(specs[2].Type, "palm");
    // Without headroom the ground may end on the last layer there is: the base above it wraps, as every layer
    // step does, instead of overflowing.
    constexpr int32_t TopLayer = std::numeric_limits<int32_t>::max();
    MapSource summit = Flat(2);
    summit.Bounds = {.Radius = 1, .MinLayer = TopLayer - 12, .MaxLayer = TopLayer};
    summit.Patches = {MapTestSources::Disc(0, 0, 1, TopLayer - 2, TopLayer)};
    specs = Expand(Scatter(1, 1, 5, {"palm"}), *Compile(summit));
    ASSERT_EQ(specs.size(), 1u);
    EXPECT_EQ(specs[0].Base.Layer, std::numeric_limits<int32_t>::min());

    // The tallest size decides where anything fits: no large tree fits under layer 7.
    MapSource low = Flat(2);
    low.Bounds.MaxLayer = 7;
    auto lowMap = Compile(low);
    EXPECT_FALSE(Expand(Scatter(6, 3, 5, {"tree.s"}), *lowMap).empty());
    EXPECT_TRUE(Expand(Scatter(6, 3, 5, {"tree.s", "tree.l"}), *lowMap).empty());

    MapScatter onTurf = Scatter(6, 3, 5, {"tree.s"});
    onTurf.OnMaterials = {"turf"};
    EXPECT_TRUE(Expand(onTurf, *map).empty());
    MapSource turf = Flat(2);
    turf.Patches[0].TopMaterial = "turf";
    EXPECT_EQ(Expand(onTurf, *Compile(turf)).size(), 3u);
}

TEST(MapScatterExpanderTest, KeepsClearOfSpawnsPlacedObjectsAndTakenCells) {
    MapSource src = Flat(2);
    src.Spawns = {MapSpawn{0, {0, 0, 2}, 0}};
    auto map = Compile(src);
    MapObjectSpec placed;
    placed.Type = "boulder";
    placed.Base = {3, -3, 3};
    const std::unordered_set<CellKey> blocked{{-3, 0, 3}};
    std::vector<MapObjectSpec> specs = MapScatterExpander::Expand(Scatter(6, 100, 9, {"tree.s"}), *map, {placed},
                                                                  MaterialCatalog::CreateV2(), &blocked);
    EXPECT_GT(specs.size(), 5u);
    for (const MapObjectSpec& spec : specs) {
        EXPECT_GT(HexCoord::Distance(spec.Base.Q, spec.Base.R, 0, 0), 2);
        EXPECT_GT(HexCoord::Distance(spec.Base.Q, spec.Base.R, 3, -3), 2);
        EXPECT_NE(spec.Base, CellKey(-3, 0, 3));
    }
    EXPECT_TRUE(MapScatterExpander::Taken(*map, {0, 0, 2}, nullptr));
    EXPECT_FALSE(MapScatterExpander::Taken(*map, {0, 0, 3}, nullptr));
    EXPECT_TRUE(MapScatterExpander::Taken(*map, {-3, 0, 3}, &blocked));
    EXPECT_TRUE(MapScatterExpander::Near(*map, {}, {placed}, {5, -3, 9}));
    EXPECT_FALSE(MapScatterExpander::Near(*map, {}, {placed}, {6, -3, 9}));
    EXPECT_FALSE(MapScatterExpander::Fits(*map, "tree.m", {6, -3, 3}, 3, nullptr));  // crown leaves the bounds
    EXPECT_TRUE(MapScatterExpander::Fits(*map, "tree.m", {5, -3, 3}, 3, nullptr));
}

TEST(MapScatterExpanderTest, HugeRadiiAndFarCentresScanOnlyTheMap) {
    auto map = Compile(Flat(2));
    const auto start = std::chrono::steady_clock::now();
    std::vector<MapObjectSpec> whole = Expand(Scatter(std::numeric_limits<int32_t>::max(), 20, 3, {"tree.s"}), *map);
    MapScatter far = Scatter(std::numeric_limits<int32_t>::max(), 20, 3, {"tree.s"});
    far.CenterQ = std::numeric_limits<int32_t>::min();
    far.CenterR = std::numeric_limits<int32_t>::min();
    std::vector<MapObjectSpec> none = Expand(far, *map);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Every map column lies within the huge radius of (0, 0), as with a radius that just covers the map.
    std::vector<MapObjectSpec> covering = Expand(Scatter(6, 20, 3, {"tree.s"}), *map);
    ASSERT_EQ(whole.size(), covering.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(whole[i].Base, covering[i].Base);
    }
    // From the far corner of the integer plane the map lies just beyond the radius.
    EXPECT_TRUE(none.empty());
}

TEST(MapScatterExpanderTest, CompilingTwiceGivesTheSameTrees) {
    MapSource src = Flat(2);
    src.Scatter = {Scatter(6, 6, 41, {"tree.s", "tree.m"})};
    MapObjectSpec bush;
    bush.Type = "bush";
    bush.Base = {0, 0, 3};
    src.Objects = {bush};
    auto first = Compile(src);
    auto second = Compile(src);
    ASSERT_EQ(first->Objects.Count(), second->Objects.Count());
    EXPECT_GT(first->Objects.Count(), 0);
    for (int id = 1; id <= first->Objects.Count(); ++id) {
        EXPECT_EQ(first->Objects.Get(id)->ToString(), second->Objects.Get(id)->ToString());
        EXPECT_NE(first->Objects.Get(id)->Base, CellKey(0, 0, 3));
    }
    EXPECT_TRUE(first->Terrain.ContentEquals(&second->Terrain));
    src.Scatter[0].Seed = 42;
    auto other = Compile(src);
    bool differs = other->Objects.Count() != first->Objects.Count();
    for (int id = 1; !differs && id <= first->Objects.Count(); ++id) {
        differs = other->Objects.Get(id)->ToString() != first->Objects.Get(id)->ToString();
    }
    EXPECT_TRUE(differs);

    // Unknown sizes come through the scatter and are reported by the compiler.
    src.Scatter = {Scatter(6, 2, 1, {"palm"})};
    EXPECT_EQ(MapCompiler::Compile(src).Report.Errors.size(), 2u);
    EXPECT_TRUE(MapCompiler::Compile(src).Report.HasError("UNKNOWN_OBJECT"));
}

}  // namespace
}  // namespace tarvik
