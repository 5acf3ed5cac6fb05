#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/battle/deterministic_rng.h"
#include "core/hex/hex_coord.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/maps/canonical/canonical_map_reader.h"
#include "core/maps/compiled_map.h"
#include "core/maps/islands/curated_island_maps.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/map_source_json.h"
#include "core/maps/validation/map_validator.h"
#include "core/terrain/surface_query.h"

namespace tarvik {
namespace {

std::string Describe(const MapValidationReport& report) {
    std::string text;
    for (const MapIssue& issue : report.Errors) {
        text += issue.ToString() + "\n";
    }
    return text;
}

TEST(RandomIslandMapTest, AThousandSeedsAllValidate) {
    // The small seeds that callers use, then seeds spread over the whole 64-bit range.
    for (uint64_t i = 0; i < 1000; ++i) {
        const uint64_t seed = i < 500 ? i : DeterministicRng::Mix(i);
        MapCompileResult result = RandomIslandMap::Generate(seed);
        ASSERT_NE(result.Map, nullptr) << "seed " << seed << "\n" << Describe(result.Report);
        ASSERT_TRUE(result.Report.IsValid()) << "seed " << seed << "\n" << Describe(result.Report);
    }
}

TEST(RandomIslandMapTest, TheSeedAloneDecidesTheMapAndItsHash) {
    EXPECT_EQ(MapSourceJson::Write(RandomIslandMap::CreateSource(42)),
              MapSourceJson::Write(RandomIslandMap::CreateSource(42)));
    std::set<std::string> hashes;
    for (uint64_t seed : {0ULL, 1ULL, 2ULL, 3ULL, 0xFFFFFFFFFFFFFFFFULL}) {
        MapCompileResult first = RandomIslandMap::Generate(seed);
        MapCompileResult second = RandomIslandMap::Generate(seed);
        std::string hash = CanonicalMap::Hash(*first.Map);
        EXPECT_EQ(hash, CanonicalMap::Hash(*second.Map));
        hashes.insert(hash);
    }
    EXPECT_EQ(hashes.size(), 5u);
}

TEST(RandomIslandMapTest, CompiledIslandSurvivesItsCanonicalBytes) {
    for (uint64_t seed : {0ULL, 7ULL, 123456789ULL}) {
        MapCompileResult result = RandomIslandMap::Generate(seed);
        std::vector<uint8_t> bytes = CanonicalMap::ToBytes(*result.Map);
        auto read = CanonicalMapReader::FromBytes(bytes);
        EXPECT_EQ(CanonicalMap::Hash(*read), CanonicalMap::Hash(*result.Map));
        EXPECT_EQ(CanonicalMap::ToBytes(*read), bytes);
        EXPECT_TRUE(read->Terrain.ContentEquals(&result.Map->Terrain));
    }
}

TEST(RandomIslandMapTest, SourceHasTheFixedFrame) {
    MapSource source = RandomIslandMap::CreateSource(5);
    EXPECT_EQ(source.SchemaVersion, 2);
    EXPECT_EQ(source.Slug, "random-sky-islands");
    EXPECT_EQ(source.Bounds.Radius, 10);
    EXPECT_EQ(source.Bounds.MaxLayer, 24);
    EXPECT_EQ(source.Geometry.LayerHeightUnits, 64);
    EXPECT_EQ(source.Players->Max, 8);
    EXPECT_EQ(source.Camera.Focus, CellKey(0, 0, 11));
    ASSERT_TRUE(source.Environment.has_value());
    EXPECT_EQ(source.Environment->DefaultMode, "calm");
    EXPECT_EQ(source.Environment->Allowed.size(), 6u);
    for (const MapPatch& patch : source.Patches) {
        EXPECT_EQ(patch.Radius, 0);
        EXPECT_EQ(patch.Material, "rock");
        EXPECT_LT(patch.Bottom, patch.Top);
    }
}

TEST(RandomIslandMapTest, SpawnsStandTwoToAnIslandAndFaceTheNext) {
    MapSource source = RandomIslandMap::CreateSource(9);
    MapCompileResult result = RandomIslandMap::Generate(9);
    ASSERT_EQ(source.Spawns.size(), 8u);
    for (int seat = 0; seat < 4; ++seat) {
        const CellKey& a = source.Spawns[seat].Support;
        const CellKey& b = source.Spawns[seat + 4].Support;
        EXPECT_EQ(source.Spawns[seat].Seat, seat);
        EXPECT_EQ(a.Layer, b.Layer) << "both spawns of an island stand on its top";
        EXPECT_EQ(HexCoord::Distance(a.Q, a.R, b.Q, b.R), 4);
        // The island centre lies between the two spawns, one step off their line towards the board's middle.
        EXPECT_GE(HexCoord(a.Q, a.R).Length(), 4);
        EXPECT_EQ(SurfaceQuery::FirstSolidAtOrBelow(result.Map->Terrain, a.Q, a.R, 24, 0), a.Layer);
        EXPECT_GE(source.Spawns[seat].YawDeg, 0);
        EXPECT_LT(source.Spawns[seat].YawDeg, 360);
    }
    std::set<int> tops;
    for (const MapSpawn& spawn : source.Spawns) {
        tops.insert(spawn.Support.Layer);
    }
    EXPECT_EQ(*tops.begin(), 13);
    EXPECT_EQ(*tops.rbegin(), 15);
}

TEST(RandomIslandMapTest, TreeScattersKeepTheLow32BitsOfTheMixedSeed) {
    const uint64_t seed = 77;
    MapSource source = RandomIslandMap::CreateSource(seed);
    ASSERT_EQ(source.Scatter.size(), 4u);
    for (const MapScatter& scatter : source.Scatter) {
        const uint64_t pair = (static_cast<uint64_t>(static_cast<uint32_t>(scatter.CenterQ)) << 32) |
                              static_cast<uint32_t>(scatter.CenterR);
        const uint64_t mixed = DeterministicRng::Mix(seed ^ pair ^ 0x5452454553ULL);
        EXPECT_EQ(scatter.Seed, static_cast<int32_t>(static_cast<uint32_t>(mixed)));
        EXPECT_EQ(HexCoord(scatter.CenterQ, scatter.CenterR).Length(), RandomIslandMap::CenterDistance);
        EXPECT_EQ(scatter.Count, 1);
        EXPECT_EQ(scatter.Sizes, std::vector<std::string>{"tree.s"});
        EXPECT_EQ(scatter.OnMaterials, std::vector<std::string>{"turf"});
    }
}

TEST(CuratedIslandMapsTest, AreTheirSeedsWithTheirOwnTops) {
    EXPECT_TRUE(CuratedIslandMaps::Contains("frost-shards"));
    EXPECT_FALSE(CuratedIslandMaps::Contains("random-sky-islands"));
    EXPECT_FALSE(CuratedIslandMaps::Contains("Frost-shards"));
    EXPECT_FALSE(CuratedIslandMaps::TryCreate("random-sky-islands").has_value());

    MapSource sky = *CuratedIslandMaps::TryCreate("skybridge-isles");
    MapSource random = RandomIslandMap::CreateSource(0);
    EXPECT_EQ(sky.Slug, "skybridge-isles");
    random.Slug = sky.Slug;
    EXPECT_EQ(MapSourceJson::Write(sky), MapSourceJson::Write(random));

    MapSource golden = *CuratedIslandMaps::TryCreate("golden-archipelago");
    MapSource base3 = RandomIslandMap::CreateSource(3);
    ASSERT_EQ(golden.Patches.size(), base3.Patches.size());
    for (size_t i = 0; i < golden.Patches.size(); ++i) {
        EXPECT_EQ(golden.Patches[i].TopMaterial, base3.Patches[i].TopMaterial == "turf" ? "sand" : "soil");
    }
    EXPECT_EQ(golden.Scatter.front().OnMaterials, std::vector<std::string>{"sand"});

    MapSource frost = *CuratedIslandMaps::TryCreate("frost-shards");
    int kept = 0;
    for (const MapPatch& patch : frost.Patches) {
        bool nearSpawn = false;
        for (const MapSpawn& spawn : frost.Spawns) {
            nearSpawn |= HexCoord::Distance(spawn.Support.Q, spawn.Support.R, patch.CenterQ, patch.CenterR) <= 2;
        }
        if (patch.TopMaterial == "soil") {
            continue;
        }
        EXPECT_EQ(patch.TopMaterial, nearSpawn ? "turf" : "ice");
        kept += nearSpawn ? 1 : 0;
    }
    EXPECT_GT(kept, 0);
    for (std::string_view slug : CuratedIslandMaps::Slugs) {
        MapSource source = *CuratedIslandMaps::TryCreate(slug);
        MapCompileResult result = MapValidator::Validate(source);
        EXPECT_TRUE(result.Report.IsValid()) << slug << "\n" << Describe(result.Report);
    }
}

}  // namespace
}  // namespace tarvik
