/*
 * Checks the island maps that are generated from a 64-bit seed, and the curated maps derived from
 * fixed seeds. CreateSource gives the editable description of a map, while Generate gives the
 * compiled map with its validation report, so layout rules are tested on the source and terrain on
 * the result. Several tests repeat the generator's random draws or hash an outline of its output.
 * They fail when a draw is added, removed or moved, because every later value of that stream then
 * changes.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/battle/state/deterministic_rng.h"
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

// Used only in failure messages: one line for each error of the report, and nothing when there are
// none.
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
        // The map pointer can be null when generation fails, so it is checked first, with the
        // report printed as the reason. ASSERT ends the test at the first bad seed.
        ASSERT_NE(result.Map, nullptr) << "seed " << seed << "\n" << Describe(result.Report);
        ASSERT_TRUE(result.Report.IsValid()) << "seed " << seed << "\n" << Describe(result.Report);
    }
}

TEST(RandomIslandMapTest, TheSeedAloneDecidesTheMapAndItsHash) {
    // Sources are compared through their written text, which covers every field the writer puts
    // out.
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
    // A set drops duplicates, so five entries mean that no two of the seeds gave the same map.
    EXPECT_EQ(hashes.size(), 5u);
}

TEST(RandomIslandMapTest, CompiledIslandSurvivesItsCanonicalBytes) {
    for (uint64_t seed : {0ULL, 7ULL, 123456789ULL}) {
        MapCompileResult result = RandomIslandMap::Generate(seed);
        std::vector<uint8_t> bytes = CanonicalMap::ToBytes(*result.Map);
        auto read = CanonicalMapReader::FromBytes(bytes);
        EXPECT_EQ(CanonicalMap::Hash(*read), CanonicalMap::Hash(*result.Map));
        EXPECT_EQ(CanonicalMap::ToBytes(*read), bytes);
        // Equal bytes could hide something the writer leaves out, so the terrain is also compared
        // directly.
        EXPECT_TRUE(read->Terrain.ContentEquals(&result.Map->Terrain));
    }
}

TEST(RandomIslandMapTest, RotationAndTopsComeFromTheirOwnStreams) {
    for (uint64_t seed : {0ULL, 11ULL, 0xFFFFFFFFFFFFFFFFULL}) {
        // Repeats the generator's own start: the seed is combined with a constant per stream and
        // mixed. The rotation is the first draw of the main stream. The altitudes use a second
        // stream, so draws made for one do not shift the other.
        DeterministicRng main(DeterministicRng::Mix(seed ^ 0x534B5949534C414EULL), 0);
        const int rotation = main.NextInt(0, 5);
        DeterministicRng altitude(DeterministicRng::Mix(seed ^ 0x414C544954554445ULL), 0);
        // Shuffles from the last place down, with one draw each for i = 3, 2 and 1. Number, order
        // and ranges of the draws must match the generator. Every seed therefore has one island at
        // 13, two at 14 and one at 15.
        std::array<int32_t, 4> tops{13, 14, 14, 15};
        for (int i = 3; i >= 1; --i) {
            int j = altitude.NextInt(0, i);
            std::swap(tops[static_cast<size_t>(i)], tops[static_cast<size_t>(j)]);
        }
        const MapSource source = RandomIslandMap::CreateSource(seed);
        // The sectors are offsets from the rotation. With rotation 4 the four islands lie in
        // directions 4, 1, 0 and 3, each six steps from the origin. Scatter and the first four
        // spawns list the islands in this same order.
        const std::array<int, 4> sectors{0, 3, 2, 5};
        for (size_t s = 0; s < 4; ++s) {
            const HexCoord direction = HexCoord::Direction((rotation + sectors[s]) % 6);
            const HexCoord centre(direction.Q * 6, direction.R * 6);
            EXPECT_EQ(HexCoord(source.Scatter[s].CenterQ, source.Scatter[s].CenterR), centre) << seed;
            EXPECT_EQ(source.Spawns[s].Support.Layer, tops[s]) << seed;
        }
    }
}

/// Every patch, spawn and tree seed of the source, one line each.
std::string Outline(const MapSource& source) {
    // The result is hashed, so the field order, the blanks and the closing line breaks are all
    // part of the known digests. A patch without a top material leaves a blank at the end of its
    // line.
    std::string text;
    for (const MapPatch& patch : source.Patches) {
        text += fmt::format("P {} {} {} {} {}\n", patch.CenterQ, patch.CenterR, patch.Bottom, patch.Top,
                            patch.TopMaterial.value_or(""));
    }
    for (const MapSpawn& spawn : source.Spawns) {
        text += fmt::format("S {} {} {} {} {}\n", spawn.Seat, spawn.Support.Q, spawn.Support.R, spawn.Support.Layer,
                            spawn.YawDeg);
    }
    for (const MapScatter& scatter : source.Scatter) {
        text += fmt::format("T {} {} {}\n", scatter.CenterQ, scatter.CenterR, scatter.Seed);
    }
    return text;
}

TEST(RandomIslandMapTest, KnownSeedsKeepTheirLayouts) {
    // Worked out independently from the generator's rules. Seed 0 has descending bridges and fragments, 11 has
    // neither, the third starts the main stream at Mix(0), the last is the largest seed.
    const std::vector<std::pair<uint64_t, std::string_view>> known{
        {0ULL, "50cf50df4b7326aa5f47498a81f745d3f400ecf3f78f9143f09aa18651056573"},
        {11ULL, "d9b0e80e920a536a52a30e6c5d5331fb0bb548012007a212b61540b42a01a10a"},
        {6001989099866308942ULL, "4d3e27b4d45759cf9ce2116d89c0dc03c21c958441acea69fba3bcfffb6da0ac"},
        {0xFFFFFFFFFFFFFFFFULL, "afe830160062f6ac2a75234b74befc0273d43eb6256709f55d766382290f6532"},
    };
    for (const auto& [seed, digest] : known) {
        const std::string outline = Outline(RandomIslandMap::CreateSource(seed));
        // The span looks straight into the string without copying, which is why outline is a named
        // variable that outlives the call. On a mismatch the first 200 characters are printed,
        // since a digest alone says nothing about what moved.
        EXPECT_EQ(CanonicalMap::Sha256Hex(std::span(reinterpret_cast<const uint8_t*>(outline.data()), outline.size())),
                  digest)
            << "seed " << seed << "\n"
            << outline.substr(0, 200);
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
    // Radius 0 limits a patch to its centre column, so the islands are put together column by
    // column. The body is rock throughout and only the top material varies.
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
    // Seats n and n + 4 share an island, so the first four seats stand on four different islands.
    for (int seat = 0; seat < 4; ++seat) {
        const CellKey& a = source.Spawns[seat].Support;
        const CellKey& b = source.Spawns[seat + 4].Support;
        EXPECT_EQ(source.Spawns[seat].Seat, seat);
        EXPECT_EQ(a.Layer, b.Layer) << "both spawns of an island stand on its top";
        EXPECT_EQ(HexCoord::Distance(a.Q, a.R, b.Q, b.R), 4);
        // The island centre lies between the two spawns, one step off their line towards the board's middle.
        EXPECT_GE(HexCoord(a.Q, a.R).Length(), 4);
        // Searches the compiled terrain from the highest layer, 24, down to 0. The first solid
        // cell must be the spawn's support, so nothing may lie above the spot where a tank starts.
        EXPECT_EQ(SurfaceQuery::FirstSolidAtOrBelow(result.Map->Terrain, a.Q, a.R, 24, 0), a.Layer);
        EXPECT_GE(source.Spawns[seat].YawDeg, 0);
        EXPECT_LT(source.Spawns[seat].YawDeg, 360);
    }
    std::set<int> tops;
    for (const MapSpawn& spawn : source.Spawns) {
        tops.insert(spawn.Support.Layer);
    }
    // The set is ordered, so its two ends are the lowest and the highest island top.
    EXPECT_EQ(*tops.begin(), 13);
    EXPECT_EQ(*tops.rbegin(), 15);
}

TEST(RandomIslandMapTest, TreeScattersKeepTheLow32BitsOfTheMixedSeed) {
    const uint64_t seed = 77;
    MapSource source = RandomIslandMap::CreateSource(seed);
    ASSERT_EQ(source.Scatter.size(), 4u);
    for (const MapScatter& scatter : source.Scatter) {
        // Each coordinate passes through uint32_t before it is widened. For Q = 6 and R = -6 the
        // pair is 0x00000006FFFFFFFA; widening -6 directly would fill the upper half with ones and
        // wipe out Q.
        const uint64_t pair = (static_cast<uint64_t>(static_cast<uint32_t>(scatter.CenterQ)) << 32) |
                              static_cast<uint32_t>(scatter.CenterR);
        const uint64_t mixed = DeterministicRng::Mix(seed ^ pair ^ 0x5452454553ULL);
        // Only the low 32 bits are kept and read as signed, so a scatter seed may be negative.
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
    // Slugs are matched with their case.
    EXPECT_FALSE(CuratedIslandMaps::Contains("Frost-shards"));
    EXPECT_FALSE(CuratedIslandMaps::TryCreate("random-sky-islands").has_value());

    MapSource sky = *CuratedIslandMaps::TryCreate("skybridge-isles");
    MapSource random = RandomIslandMap::CreateSource(0);
    EXPECT_EQ(sky.Slug, "skybridge-isles");
    // With the slug made equal, the whole text must agree, so this map is seed 0 under another
    // name.
    random.Slug = sky.Slug;
    EXPECT_EQ(MapSourceJson::Write(sky), MapSourceJson::Write(random));

    MapSource golden = *CuratedIslandMaps::TryCreate("golden-archipelago");
    MapSource base3 = RandomIslandMap::CreateSource(3);
    ASSERT_EQ(golden.Patches.size(), base3.Patches.size());
    for (size_t i = 0; i < golden.Patches.size(); ++i) {
        // Turf becomes sand and whatever else was on top becomes soil. The trees' ground has to
        // change along with it, as checked below, because no turf is left on this map.
        EXPECT_EQ(golden.Patches[i].TopMaterial, base3.Patches[i].TopMaterial == "turf" ? "sand" : "soil");
    }
    EXPECT_EQ(golden.Scatter.front().OnMaterials, std::vector<std::string>{"sand"});

    MapSource frost = *CuratedIslandMaps::TryCreate("frost-shards");
    int kept = 0;
    for (const MapPatch& patch : frost.Patches) {
        bool nearSpawn = false;
        for (const MapSpawn& spawn : frost.Spawns) {
            // Collects over all spawns: a patch within two steps of at least one of them counts as
            // near.
            nearSpawn |= HexCoord::Distance(spawn.Support.Q, spawn.Support.R, patch.CenterQ, patch.CenterR) <= 2;
        }
        if (patch.TopMaterial == "soil") {
            continue;
        }
        // Turf stays around the spawns and turns to ice elsewhere; soil patches were skipped above
        // because they are the same in both areas.
        EXPECT_EQ(patch.TopMaterial, nearSpawn ? "turf" : "ice");
        kept += nearSpawn ? 1 : 0;
    }
    // Makes sure the loop really met turf near a spawn; without such a patch the check above would
    // pass on ice alone.
    EXPECT_GT(kept, 0);
    // The changed top materials are not covered by the run over a thousand seeds, so each curated
    // source is validated here in its final form.
    for (std::string_view slug : CuratedIslandMaps::Slugs) {
        MapSource source = *CuratedIslandMaps::TryCreate(slug);
        MapCompileResult result = MapValidator::Validate(source);
        EXPECT_TRUE(result.Report.IsValid()) << slug << "\n" << Describe(result.Report);
    }
}

}  // namespace
}  // namespace tarvik
