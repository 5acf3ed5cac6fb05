/*
 * Asks the environment queries about water, wetness, sea, column tops and hazard order on small
 * hand-built states. IsWater draws on overlay cells, local floods and the sea, whose mask SeaMask
 * keeps between calls and brings up to date when terrain or level change. The sea tests therefore
 * edit the state, ask again and compare with FloodMask::Compute run on the current terrain. The
 * ordering tests pin exact keys and tie-breaks, so that one seed and lap give one order.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/battle/state/deterministic_rng.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/queries/column_tops.h"
#include "core/env/queries/env_query.h"
#include "core/env/queries/hazard_order.h"
#include "core/env/sea/flood_mask.h"
#include "core/env/sea/sea_mask.h"
#include "core/maps/map_environment.h"
#include "weather_fixture.h"

namespace tarvik {
namespace {

using testing::WeatherFixture;

// Returns a copy of the cells, so masks are compared by content with a fresh flood.
std::unordered_set<CellKey> AsSet(const SeaMaskCells& mask) {
    return mask.Cells();
}

TEST(EnvQueryTest, WithoutEnvironmentOnlyTheTerrainAnswers) {
    WeatherFixture f;
    // The queries must cope with a null environment: water, wetness and mud read as none, while
    // ground and exposure still come from the terrain.
    f.state->Env = nullptr;
    f.state->Terrain.Set({0, 0, 3}, TerrainCell("soil", 30));
    EXPECT_FALSE(EnvQuery::IsWater(*f.state, {0, 0, 1}));
    EXPECT_EQ(EnvQuery::Wet(*f.state, {0, 0, 0}), 0);
    EXPECT_FALSE(EnvQuery::IsMud(*f.state, *f.rules, {0, 0, 0}));
    EXPECT_EQ(EnvQuery::WaterDepth(*f.state, {0, 0, 0}), 0);
    // Soil at layer 3 covers the floor cell, though air lies between them.
    EXPECT_FALSE(EnvQuery::IsExposed(*f.state, {0, 0, 0}));
    EXPECT_TRUE(EnvQuery::IsExposed(*f.state, {0, 0, 3}));
    EXPECT_EQ(EnvQuery::TopSolid(*f.state, 0, 0), 3);
    EXPECT_EQ(EnvQuery::TopSolid(*f.state, 9, 9), std::nullopt);
    ASSERT_NE(EnvQuery::Material(*f.state, *f.rules, {0, 0, 0}), nullptr);
    EXPECT_EQ(EnvQuery::Material(*f.state, *f.rules, {0, 0, 1}), nullptr);
}

TEST(EnvQueryTest, WaterOverlayWetsItsNeighboursButNotThroughAGap) {
    WeatherFixture f;
    f.state->Terrain.Set({1, 0, 3}, TerrainCell("soil", 30));
    f.state->Terrain.Set({0, 0, 1}, TerrainCell("soil", 30));
    f.Env().Overlay.Set({0, 0, 3}, OverlayCell(OverlayKind::Water, 0, 0));
    EXPECT_TRUE(EnvQuery::IsWater(*f.state, {0, 0, 3}));
    // Touching water gives 3. The soil at layer 1 has the empty layer 2 between it and the water,
    // so it stays at 0.
    EXPECT_EQ(EnvQuery::Wet(*f.state, {1, 0, 3}), 3);
    f.state->Terrain.Set({1, 0, 5}, TerrainCell("soil", 30));  // covered: touching still counts
    EXPECT_EQ(EnvQuery::Wet(*f.state, {1, 0, 3}), 3);
    EXPECT_EQ(EnvQuery::Wet(*f.state, {0, 0, 1}), 0);
    // The general wet level reaches only cells open to the sky, unlike the contact tested above.
    f.Env().WetLevel = 2;
    EXPECT_EQ(EnvQuery::Wet(*f.state, {0, 0, 1}), 2) << "water is not solid: the cell is still open to the sky";
    EXPECT_EQ(EnvQuery::Wet(*f.state, {-1, 0, 0}), 2);
    f.state->Terrain.Set({-1, 0, 2}, TerrainCell("soil", 30));
    EXPECT_EQ(EnvQuery::Wet(*f.state, {-1, 0, 0}), 0) << "under an overhang";
}

TEST(EnvQueryTest, WaterDepthCountsTheBodyCellsUnderWater) {
    WeatherFixture f;
    f.Env().Overlay.Set({0, 0, 2}, OverlayCell(OverlayKind::Water, 0, 0));
    // The argument is the support cell; water at layer 2 counts even while layer 1 is dry.
    EXPECT_EQ(EnvQuery::WaterDepth(*f.state, {0, 0, 0}), 1);
    f.Env().Overlay.Set({0, 0, 1}, OverlayCell(OverlayKind::Water, 0, 0));
    EXPECT_EQ(EnvQuery::WaterDepth(*f.state, {0, 0, 0}), 2);
}

TEST(EnvQueryTest, LocalFloodIsOneLayerOfWaterOnTheGroundWithDisasterInteractions) {
    WeatherFixture f;
    auto flood = std::make_shared<LocalWeather>();
    flood->Kind = "flood";
    flood->Center = {0, 0, 1};
    flood->Radius = 1;
    f.Env().Local.push_back(flood);
    EXPECT_FALSE(EnvQuery::IsWater(*f.state, {0, 0, 1})) << "rules-v1 has no disaster interactions";
    // Changing the ruleset id in the state is enough to switch the interactions on.
    f.state->RulesetId = "rules-v13";
    EXPECT_TRUE(EnvQuery::IsWater(*f.state, {0, 0, 1}));
    EXPECT_FALSE(EnvQuery::IsWater(*f.state, {0, 0, 2}));
    EXPECT_FALSE(EnvQuery::IsWater(*f.state, {3, 0, 1}));
    EXPECT_EQ(EnvQuery::Wet(*f.state, {0, 0, 0}), 3);
    // FloodedAt spans layers 0 to 3 here, wider than the single water layer that IsWater reports.
    for (int32_t layer = 0; layer <= 3; ++layer) {
        EXPECT_TRUE(LocalWeatherSystem::FloodedAt(*f.state, {0, 0, layer})) << layer;
    }
    EXPECT_FALSE(LocalWeatherSystem::FloodedAt(*f.state, {0, 0, 4}));
}

/// The sea at layer 2 around an island whose middle is a raised block with a sealed pit.
class SeaMaskTest : public ::testing::Test {
protected:
    SeaMaskTest() : f(4) {
        f.Env().SeaLevel = 2;
        f.Env().SeaBase = 2;
        for (int32_t q = -1; q <= 1; ++q) {
            for (int32_t r = -1; r <= 1; ++r) {
                for (int32_t layer = 1; layer <= 3; ++layer) {
                    // Leaves (0, 0) hollow at layers 1 and 2 under a lid at layer 3. Its six hex
                    // neighbours all lie in the 3 by 3 block, so the sea cannot get in from the
                    // side.
                    if (!(q == 0 && r == 0 && layer < 3)) {
                        f.state->Terrain.Set({q, r, layer}, TerrainCell("soil", 30));
                    }
                }
            }
        }
    }

    // Computed anew on each call from the current terrain, level and map settings, as the
    // yardstick for the kept mask.
    std::unordered_set<CellKey> Expected() const {
        return FloodMask::Compute(f.state->Terrain, f.state->Bounds(), f.Env().SeaLevel, f.Env().MapEnv.get());
    }

    WeatherFixture f;
};

TEST_F(SeaMaskTest, CachedMaskFollowsTerrainAndLevel) {
    const SeaMaskCells& first = EnvQuery::SeaMask(*f.state);
    EXPECT_EQ(AsSet(first), Expected());
    EXPECT_FALSE(first.Contains({0, 0, 1})) << "sealed pit";
    EXPECT_TRUE(first.Contains({3, 0, 2}));
    EXPECT_TRUE(EnvQuery::IsWater(*f.state, {3, 0, 1}));
    // An equal address shows that the kept entry was handed out again.
    EXPECT_EQ(&EnvQuery::SeaMask(*f.state), &first);

    // Durability only: same cells, same mask.
    f.state->Terrain.Set({1, 0, 1}, TerrainCell("soil", 5));
    EXPECT_EQ(&EnvQuery::SeaMask(*f.state), &first);

    // Opening the pit to the side lets the sea in.
    f.state->Terrain.Remove({1, 0, 1});
    EXPECT_TRUE(EnvQuery::SeaMask(*f.state).Contains({0, 0, 1}));
    EXPECT_EQ(AsSet(EnvQuery::SeaMask(*f.state)), Expected());

    // Adding a wall takes cells away again.
    f.state->Terrain.Set({3, 0, 1}, TerrainCell("soil", 30));
    EXPECT_FALSE(EnvQuery::SeaMask(*f.state).Contains({3, 0, 1}));
    EXPECT_EQ(AsSet(EnvQuery::SeaMask(*f.state)), Expected());

    // Lowering the level empties layer 2 without any change of terrain, so a kept mask must be
    // checked against the level too.
    f.Env().SeaLevel = 1;
    EXPECT_FALSE(EnvQuery::SeaMask(*f.state).Contains({3, 0, 2}));
    EXPECT_EQ(AsSet(EnvQuery::SeaMask(*f.state)), Expected());

    f.Env().SeaLevel = EnvState::NoSea;
    EXPECT_TRUE(EnvQuery::SeaMask(*f.state).Empty());
}

TEST_F(SeaMaskTest, ACloneKeysItsOwnEntryAndAgreesWithTheFlood) {
    const SeaMaskCells& original = EnvQuery::SeaMask(*f.state);
    std::shared_ptr<BattleState> copy = f.state->Clone();
    // Only the copy's pit is opened. The original must keep both its cells and its entry's
    // address, so the two states cannot share one entry.
    copy->Terrain.Remove({1, 0, 1});
    EXPECT_TRUE(EnvQuery::SeaMask(*copy).Contains({0, 0, 1}));
    EXPECT_FALSE(EnvQuery::SeaMask(*f.state).Contains({0, 0, 1}));
    EXPECT_EQ(&EnvQuery::SeaMask(*f.state), &original);
}

TEST_F(SeaMaskTest, RandomDiggingAndBuildingMatchesAFreshFlood) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> coordinate(-4, 4);
    std::uniform_int_distribution<int32_t> layer(0, 3);
    for (int step = 0; step < 300; ++step) {
        // The order in which the three arguments are drawn is unspecified and the distribution
        // depends on the library, so the steps may differ by platform. The comparison with
        // Expected does not rely on a particular sequence.
        const CellKey key(coordinate(random), coordinate(random), layer(random));
        if (random() % 3 == 0) {
            f.state->Terrain.Set(key, TerrainCell("soil", 30));
        } else {
            f.state->Terrain.Remove(key);
        }
        ASSERT_EQ(AsSet(EnvQuery::SeaMask(*f.state)), Expected()) << "step " << step;
    }
}

TEST_F(SeaMaskTest, SeaQueriesAgreeWithAFreshFloodWhileTheTerrainChangesOutOfSight) {
    // A walled-off corner of the map the sea may not enter, and changes above the water between the questions.
    auto mapEnv = std::make_shared<MapEnvironment>();
    MapZone dry;
    dry.Kind = std::string(MapZone::NoFlood);
    dry.CenterQ = -3;
    dry.CenterR = 3;
    dry.Radius = 1;
    // Expected passes MapEnv on as well, so both sides of the comparison know the zone.
    mapEnv->Zones.push_back(dry);
    f.Env().MapEnv = mapEnv;
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> coordinate(-6, 6);
    std::uniform_int_distribution<int32_t> layer(-1, 6);
    for (int step = 0; step < 400; ++step) {
        const CellKey key(coordinate(random), coordinate(random), layer(random));
        if (random() % 3 == 0) {
            f.state->Terrain.Set(key, TerrainCell("soil", 30));
        } else {
            f.state->Terrain.Remove(key);
        }
        if (step % 50 == 49) {
            // Gives -1 to 3; the cast comes before the subtraction, which keeps the arithmetic
            // signed.
            f.Env().SeaLevel = static_cast<int32_t>(random() % 5) - 1;
        }
        // One flood serves all eight probes because nothing changes between them.
        const std::unordered_set<CellKey> expected = Expected();
        for (int ask = 0; ask < 8; ++ask) {
            const CellKey probe(coordinate(random), coordinate(random), layer(random));
            ASSERT_EQ(EnvQuery::IsSea(*f.state, probe), expected.contains(probe)) << "step " << step;
            // IsWater also says yes to overlay water, so only cells without it can be compared
            // with the sea.
            if (!f.Env().Overlay.IsWater(probe)) {
                ASSERT_EQ(EnvQuery::IsWater(*f.state, probe), expected.contains(probe)) << "step " << step;
            }
        }
    }
}

TEST(ColumnTopsTest, OrderedAndAtOrBelow) {
    // Highest first; the two tops of 4 fall back to cell order, q = -1 before q = 0.
    ColumnTopMap tops{{EnvState::ColumnKey(0, 0), 4}, {EnvState::ColumnKey(1, 0), 6}, {EnvState::ColumnKey(-1, 2), 4}};
    EXPECT_EQ(ColumnTops::Ordered(tops), (std::vector<CellKey>{{1, 0, 6}, {-1, 2, 4}, {0, 0, 4}}));

    WeatherFixture f;
    f.state->Terrain.Set({0, 0, 2}, TerrainCell("soil", 30));
    f.state->Terrain.Set({0, 0, 5}, TerrainCell("soil", 30));
    f.state->Terrain.Set({9, 0, 5}, TerrainCell("soil", 30));  // outside the map
    const ColumnTopMap built = ColumnTops::Build(*f.state);
    EXPECT_EQ(built.at(EnvState::ColumnKey(0, 0)), 5);
    EXPECT_EQ(built.count(EnvState::ColumnKey(9, 0)), 0U);
    EXPECT_EQ(ColumnTops::AtOrBelow(*f.state, built, 0, 0, 9), 5);
    // The stored top of 5 is above the limit of 4, so the answer has to come from further down the
    // column: the soil at 2.
    EXPECT_EQ(ColumnTops::AtOrBelow(*f.state, built, 0, 0, 4), 2);
    EXPECT_EQ(ColumnTops::AtOrBelow(*f.state, built, 9, 0, 9), std::nullopt);
}

TEST(HazardOrderTest, SeededPerLapWithCellOrderOnTies) {
    std::vector<CellKey> cells;
    for (int32_t q = 0; q < 6; ++q) {
        for (int32_t r = 0; r < 6; ++r) {
            cells.emplace_back(q, r, 1);
        }
    }
    std::vector<CellKey> lap1 = cells;
    std::vector<CellKey> again = cells;
    std::vector<CellKey> lap2 = cells;
    HazardOrder::Sort(lap1, 99, 1);
    HazardOrder::Sort(again, 99, 1);
    HazardOrder::Sort(lap2, 99, 2);
    EXPECT_EQ(lap1, again);
    EXPECT_NE(lap1, lap2);
    // Only the low 16 bits of q and the low 24 bits of the lap enter the key, so 0x10001 matches
    // 1, and lap 1 + 2^24 matches lap 1.
    EXPECT_EQ(HazardOrder::Key(99, 1, {0x10001, 2, 3}), HazardOrder::Key(99, 1, {1, 2, 3}));
    EXPECT_EQ(HazardOrder::Key(99, 1, {1, 2, 3}), HazardOrder::Key(99, 1 + (1 << 24), {1, 2, 3}));
    // Equal keys with the larger q given first, so the order below can only come from the
    // tie-break by cell.
    std::vector<CellKey> tie{{0x10001, 2, 3}, {1, 2, 3}};
    HazardOrder::Sort(tie, 99, 1);
    EXPECT_EQ(tie.front(), CellKey(1, 2, 3));
    // Spells the key out: lap at bit 40, q at 32, r at 16 and layer at 0, XORed with the seed and
    // then mixed. Changing a shift would reorder hazards for a given seed.
    const uint64_t expected =
        DeterministicRng::Mix(99ull ^ (1ull << 40) ^ 0xE7A1000000000000ull ^ (1ull << 32) ^ (2ull << 16) ^ 3ull);
    EXPECT_EQ(HazardOrder::Key(99, 1, {1, 2, 3}), expected);
    // Negative values wrap within their fields: lap -1 becomes 0xFFFFFF and q -1 becomes 0xFFFF.
    EXPECT_EQ(HazardOrder::Key(0, -1, {-1, 0, 0}),
              DeterministicRng::Mix((0xFFFFFFull << 40) ^ 0xE7A1000000000000ull ^ (0xFFFFull << 32)));
}

TEST(EnvQueryTest, LegacyHazardsOnlyForOldQuietMaps) {
    WeatherFixture f;
    f.Env().Mode = WeatherMode::Off;
    EXPECT_FALSE(EnvQuery::LegacyHazards(*f.state)) << "schema 2";
    // The state holds the map as const, so the cast is needed to alter it in place.
    std::const_pointer_cast<CompiledMap>(f.state->Map)->SchemaVersion = 1;
    EXPECT_TRUE(EnvQuery::LegacyHazards(*f.state));
    EXPECT_TRUE(EnvQuery::LegacyMaterials(*f.state));
    // This flag alone ends the legacy hazards, though schema 1 and mode Off still hold.
    f.Env().SuddenDeathFlood = true;
    EXPECT_FALSE(EnvQuery::LegacyHazards(*f.state));
}

}  // namespace
}  // namespace tarvik
