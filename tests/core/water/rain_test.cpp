/*
 * Follows rain from the sky to the ground: RainIntensity gives its strength per column and cell,
 * RainSystem turns it into wetness, doused fires and water pooled over low points, and
 * RunoffSystem sends the flow downhill, stores it as erosion and cuts gullies. The tests set up
 * Env and Terrain directly, call single steps and read back state and events. PendingRain and
 * Erosion carry over between calls, so within a test the order of calls decides the numbers.
 */
#include <map>
#include <vector>

#include "core/contracts/effect_kinds.h"
#include "core/env/water/runoff_system.h"
#include "core/env/weather/rain_intensity.h"
#include "core/env/weather/rain_system.h"
#include "core/env/weather/rain_v3.h"
#include "core/rules/weather_v3_rules.h"
#include "water_fixture.h"

namespace tarvik {
namespace {

using RainTest = WaterTest;

TEST_F(RainTest, ColumnLevelsAddCloudsToTheSkyByTheRuleset) {
    struct Case {
        tarvik::Sky Sky;
        int Clouds;
        bool Disasters;
        int32_t Level;
    };
    // The ruleset matters where clouds stack: two under a clear sky give 3 with rules-v13 and 2
    // with rules-v4. A storm with a cloud over it stays at 3.
    const std::vector<Case> cases{
        {Sky::Clear, 0, false, 0}, {Sky::Downpour, 0, true, 2}, {Sky::Rain, 1, false, 2},     {Sky::Rain, 1, true, 2},
        {Sky::Storm, 1, false, 3}, {Sky::Storm, 1, true, 3},    {Sky::Downpour, 1, false, 2}, {Sky::Clear, 2, true, 3},
        {Sky::Clear, 2, false, 2}, {Sky::Overcast, 1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Sky) * 100 + c.Clouds * 10 + (c.Disasters ? 1 : 0));
        state->RulesetId = c.Disasters ? "rules-v13" : "rules-v4";
        Env().Sky = c.Sky;
        Env().Local.clear();
        for (int i = 0; i < c.Clouds; ++i) {
            Cloud(i, 0, 1);
        }
        EXPECT_EQ(RainIntensity::Column(*state, 0, 0), c.Level);
        EXPECT_EQ(RainIntensity::Column(*state, -4, 0), RainIntensity::OfSky(c.Sky));
        EXPECT_EQ(RainIntensity::AnyRain(&Env()), c.Level > 0);
    }
    EXPECT_EQ(RainIntensity::Global(nullptr), 0);
    state->Env = nullptr;
    EXPECT_EQ(RainIntensity::Column(*state, 0, 0), 0);
}

TEST_F(RainTest, ACellUnderAnOverhangGetsNoRainEvenInAStorm) {
    Env().Sky = Sky::Storm;
    // The rock at layer 5 shelters only what lies below it in its own column; the cell on top of
    // it and the next column get the storm's full 3.
    Put({0, 0, 5}, "rock");
    EXPECT_EQ(RainIntensity::AtCell(*state, {0, 0, 1}), 0);
    EXPECT_EQ(RainIntensity::AtCell(*state, {0, 0, 6}), 3);
    EXPECT_EQ(RainIntensity::AtCell(*state, {1, 0, 1}), 3);
}

TEST_F(RainTest, WetnessRisesWithRainAndDriesByTheSky) {
    struct Case {
        tarvik::Sky Sky;
        int32_t Wet;
        int32_t DryPhases;
        int32_t WetAfter;
        int32_t DryAfter;
    };
    // Rain raises wetness by one up to 2 and a storm up to 3, but rain does not pull a 3 down.
    // Under an overcast sky the first dry phase only sets DryPhases to 1; the next takes 3 to 2
    // and resets the count. A dry storm takes one without that wait, and a heat wave goes from 3
    // to 0 at once.
    const std::vector<Case> cases{
        {Sky::Rain, 3, 1, 3, 0},     {Sky::Rain, 0, 0, 1, 0},     {Sky::Rain, 1, 0, 2, 0},
        {Sky::Rain, 2, 0, 2, 0},     {Sky::Storm, 2, 1, 3, 0},    {Sky::Downpour, 3, 0, 3, 0},
        {Sky::Overcast, 3, 0, 3, 1}, {Sky::Overcast, 3, 1, 2, 0}, {Sky::Fog, 0, 1, 0, 0},
        {Sky::HeatWave, 3, 1, 0, 0}, {Sky::Clear, 2, 1, 1, 0},    {Sky::Windstorm, 0, 0, 0, 0},
        {Sky::DryStorm, 3, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Sky) * 100 + c.Wet * 10 + c.DryPhases);
        Env().Sky = c.Sky;
        Env().WetLevel = c.Wet;
        Env().DryPhases = c.DryPhases;
        RainSystem::UpdateWet(Env());
        EXPECT_EQ(Env().WetLevel, c.WetAfter);
        EXPECT_EQ(Env().DryPhases, c.DryAfter);
    }
}

TEST_F(RainTest, RainDousesOnlyExposedFiresByTheWetLevel) {
    Env().Sky = Sky::Rain;
    Env().WetLevel = 1;
    Put({1, 0, 4}, "rock");
    Env().Fire.Set({0, 0, 1}, FireCell(3, FireKind::Surface, 0));
    Env().Fire.Set({-1, 0, 1}, FireCell(1, FireKind::Surface, 0));
    Env().Fire.Set({1, 0, 1}, FireCell(1, FireKind::Surface, 0));
    // Wetness goes from 1 to 2 within this call and the exposed fires lose 2, matching the new
    // level: 3 becomes 1, and the fire at 1 goes out. Only the fire that goes out gives an event.
    RainSystem::Run(Context(), 1, 40);
    EXPECT_EQ(Env().WetLevel, 2);
    EXPECT_EQ(Env().Fire.TryGet({0, 0, 1})->BurnLeft, 1);
    EXPECT_FALSE(Env().Fire.Contains({-1, 0, 1}));
    EXPECT_TRUE(Env().Fire.Contains({1, 0, 1}));
    const auto out = OfKind(EffectKinds::FireExtinguished);
    ASSERT_EQ(out.size(), 1U);
    EXPECT_EQ(out[0]->Detail, "rain");
}

TEST_F(RainTest, LocalCloudsDouseUnderADrySkyWithLaterRules) {
    UseWeatherV3();
    Env().Mode = WeatherMode::Random;
    Env().Sky = Sky::Clear;
    Cloud(0, 0, 0);
    Env().Fire.Set({0, 0, 1}, FireCell(3, FireKind::Surface, 0));
    Env().Fire.Set({2, 0, 1}, FireCell(3, FireKind::Surface, 0));
    Env().DryStreak = 4;
    RainSystem::Run(Context(), 1, 40);
    EXPECT_EQ(Env().Fire.TryGet({0, 0, 1})->BurnLeft, 1);
    EXPECT_EQ(Env().Fire.TryGet({2, 0, 1})->BurnLeft, 3);
    // A local cloud does not end the dry streak: it grows here from 4 to 5, stays at 9 below, and
    // falls to 0 once the sky itself rains.
    EXPECT_EQ(Env().DryStreak, 5);

    Env().DryStreak = 9;
    RainV3::Run(Context(), 1, 40);
    EXPECT_EQ(Env().DryStreak, 9);
    Env().Sky = Sky::Rain;
    RainV3::Run(Context(), 1, 40);
    EXPECT_EQ(Env().DryStreak, 0);
}

TEST_F(RainTest, LowPointsAreInnerColumnsNoLowerThanTheirNeighboursAndNotUnderLeaves) {
    Raise(2);
    state->Terrain.Remove({0, 0, 2});
    state->Terrain.Remove({2, 0, 2});
    // Column (2, 0) now tops out at layer 0, below (0, 0), and would lead the list if the bush did
    // not rule it out.
    state->Terrain.Remove({2, 0, 1});
    Env().Overlay.Set({2, 0, 1}, OverlayCell(OverlayKind::Bush, 8, 0));
    for (int32_t layer = 0; layer <= 2; ++layer) {
        // With its whole column gone, (-2, 0) is a hole, and the columns next to it no longer
        // count as low points.
        state->Terrain.Remove({-2, 0, layer});
    }
    const std::vector<CellKey> minima = RainSystem::Minima(*state);
    ASSERT_FALSE(minima.empty());
    EXPECT_EQ(minima.front(), CellKey(0, 0, 1));
    for (const CellKey& k : minima) {
        EXPECT_LT(HexCoord::Distance(0, 0, k.Q, k.R), Radius);
        EXPECT_GT(HexCoord::Distance(-2, 0, k.Q, k.R), 1);  // beside the hole
        EXPECT_NE(k, CellKey(2, 0, 0));                     // under the bush
    }
    EXPECT_TRUE(std::is_sorted(minima.begin(), minima.end(), [](const CellKey& a, const CellKey& b) {
        return a.Layer != b.Layer ? a.Layer < b.Layer : a < b;
    }));
}

TEST_F(RainTest, AStormPoolsItsUnitsOverTheLowPointsFromTheLapAndCarriesWhatTheBudgetStops) {
    Env().Sky = Sky::Storm;
    Walls(3);  // without them, water spreading to the rim runs off the island
    const std::vector<CellKey> minima = RainSystem::Minima(*state);
    ASSERT_EQ(minima.size(), 37U);
    RainSystem::Pool(Context(), 40, 9);
    std::vector<CellKey> expected;
    expected.reserve(6);
    for (int i = 0; i < 6; ++i) {
        // Lap 40 starts at 40 % 37 = 3, so the storm's six units land above entries 3 to 8 of the
        // list.
        expected.push_back(minima[(40 + i) % 37].Up(1));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(WaterCells(), expected);
    EXPECT_EQ(Env().PendingRain, 0);
    EXPECT_EQ(OfKind(EffectKinds::WaterPoured).size(), 6U);

    Env().Overlay = OverlayGrid();
    Env().Mode = WeatherMode::Chaos;
    RainSystem::Pool(Context(), 0, 9);
    EXPECT_EQ(Env().Overlay.WaterCount(), 9);

    Env().Overlay = OverlayGrid();
    Env().Mode = WeatherMode::Random;
    // A budget of 2 lets two of the six units fall and leaves 4 pending; the next call, with room
    // again, pours 4 + 6 = 10 more, making 12.
    rules->Environment->MaxOverlayChangesPerAction = 2;
    RainSystem::Pool(Context(), 0, 9);
    EXPECT_EQ(Env().Overlay.WaterCount(), 2);
    EXPECT_EQ(Env().PendingRain, 4);
    rules->Environment->MaxOverlayChangesPerAction = 128;
    RainSystem::Pool(Context(), 0, 9);
    EXPECT_EQ(Env().Overlay.WaterCount(), 12);
    EXPECT_EQ(Env().PendingRain, 0);
    // A large backlog does not fall at once: this call adds 12 water cells, twice a storm's own
    // six.
    Env().PendingRain = 100;
    RainSystem::Pool(Context(), 0, 9);
    EXPECT_EQ(Env().Overlay.WaterCount(), 24);
}

TEST_F(RainTest, PoolingCountsLapsAndPendingRainBelowZeroWithoutFailing) {
    Env().Sky = Sky::Storm;
    Walls(3);
    const std::vector<CellKey> minima = RainSystem::Minima(*state);
    ASSERT_EQ(minima.size(), 37U);
    // A lap below zero (a state read from elsewhere) starts from the end of the list instead of outside it.
    RainSystem::Pool(Context(), -1, 9);
    // Lap -1 wraps to index 36, then goes on from 0 to 4.
    std::vector<CellKey> expected{minima[36].Up(1)};
    for (int i = 0; i < 5; ++i) {
        expected.push_back(minima[i].Up(1));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(WaterCells(), expected);

    // A deficit is paid off by later phases rather than forgotten.
    Env().Overlay = OverlayGrid();
    // -10 + 6 = -4 pours nothing; in the next call -4 + 6 = 2 pours two units and clears the debt.
    Env().PendingRain = -10;
    RainSystem::Pool(Context(), 0, 9);
    EXPECT_EQ(Env().Overlay.WaterCount(), 0);
    EXPECT_EQ(Env().PendingRain, -4);
    RainSystem::Pool(Context(), 0, 9);
    EXPECT_EQ(Env().Overlay.WaterCount(), 2);
    EXPECT_EQ(Env().PendingRain, 0);
}

TEST_F(RainTest, AnIslandWithoutLowPointsForgetsItsPendingRain) {
    state->Terrain = TerrainGrid();
    Env().PendingRain = 5;
    RainSystem::Pool(Context(), 0, 9);
    EXPECT_EQ(Env().PendingRain, 0);
    EXPECT_TRUE(ctx->Events.empty());
}

TEST_F(RainTest, RunoffGathersDownhillAndStopsAtEdgesAndSinks) {
    Env().Sky = Sky::Storm;
    // A three-step channel A(0,0) -> B(1,0) -> C(2,0) inside a ring of high columns, open at (3,0).
    ColumnTopMap tops;
    const std::vector<HexCoord> channel{{0, 0}, {1, 0}, {2, 0}};
    for (const HexCoord& c : channel) {
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            const HexCoord n = c.Neighbor(d);
            // Channel columns are neighbours of each other and get 9 here as well, so their real
            // heights have to be written after this loop.
            tops.emplace(EnvState::ColumnKey(n.Q, n.R), 9);
        }
    }
    tops.erase(EnvState::ColumnKey(3, 0));
    tops[EnvState::ColumnKey(0, 0)] = 3;
    tops[EnvState::ColumnKey(1, 0)] = 2;
    tops[EnvState::ColumnKey(2, 0)] = 1;
    const std::vector<RunoffSystem::ColumnFlow> flows = RunoffSystem::Compute(*state, &tops);
    ASSERT_EQ(flows.size(), tops.size());
    // Flows run from the highest column to the lowest, which puts the channel in the last three
    // places and completes each column before it passes its water on.
    const auto& a = flows[flows.size() - 3];
    const auto& b = flows[flows.size() - 2];
    const auto& c = flows[flows.size() - 1];
    EXPECT_EQ(a.Top, CellKey(0, 0, 3));
    // Each column adds the storm's 3 to what reaches it: 3, then 3 + 3 = 6, then 6 + 3 = 9. A gets
    // nothing from the ring, whose columns drain over the edge even where the channel beside them
    // lies lower.
    EXPECT_EQ(a.Flow, 3);
    EXPECT_EQ(a.Down, 0);
    EXPECT_EQ(b.Flow, 6);
    EXPECT_EQ(b.Down, 0);
    EXPECT_EQ(c.Top, CellKey(2, 0, 1));
    EXPECT_EQ(c.Flow, 9);
    EXPECT_EQ(c.Down, RunoffSystem::OverEdge);
    EXPECT_EQ(flows.front().Top.Layer, 9);
    EXPECT_EQ(flows.front().Down, RunoffSystem::OverEdge);

    // A pit is a sink; ties go to the first direction.
    ColumnTopMap pit;
    pit.emplace(EnvState::ColumnKey(0, 0), 2);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const HexCoord n = HexCoord(0, 0).Neighbor(d);
        pit.emplace(EnvState::ColumnKey(n.Q, n.R), d == 2 || d == 4 ? 1 : 5);
    }
    int64_t key = 77;
    // The layer passed in is compared, not the map's 2: seen from layer 1, the neighbours at 1 are
    // not lower. A sink leaves key as it was.
    EXPECT_EQ(RunoffSystem::Downstream(pit, {0, 0, 1}, key), RunoffSystem::Sink);
    EXPECT_EQ(key, 77);
    // From layer 2, directions 2 and 4 both lead down to 1; direction 2 wins and key becomes its
    // column.
    EXPECT_EQ(RunoffSystem::Downstream(pit, {0, 0, 2}, key), 2);
    EXPECT_EQ(key, EnvState::ColumnKey(0, -1));
}

TEST_F(RainTest, ErosionGrowsWithStrongFlowUpToItsCapAndHalvesWhenDry) {
    UseWeatherV3();
    const WeatherV3Rules& v3 = *rules->Environment->V3;
    Env().Erosion[EnvState::ColumnKey(0, 0)] = 250;
    // Flow 4 erodes and flow 3 does not. Flow adds to the stored value: 250 + 9 = 259 is held at
    // 255.
    const std::vector<RunoffSystem::ColumnFlow> flows{
        {{0, 0, 1}, 9, 0}, {{1, 0, 1}, 4, 0}, {{2, 0, 1}, 3, 0}, {{-1, -2, 1}, 5, -2}};
    RunoffSystem::UpdateErosion(Env(), v3, flows, true);
    const std::map<int64_t, int32_t> raining{
        {EnvState::ColumnKey(-1, -2), 5}, {EnvState::ColumnKey(0, 0), 255}, {EnvState::ColumnKey(1, 0), 4}};
    EXPECT_EQ(Env().Erosion, raining);

    Env().Erosion = {{EnvState::ColumnKey(0, 0), 40}};
    std::vector<int32_t> seen;
    // Halving rounds down, and an entry that reaches 0 is removed; were it kept as zero, this loop
    // would not end.
    while (!Env().Erosion.empty()) {
        RunoffSystem::UpdateErosion(Env(), v3, flows, false);
        seen.push_back(Env().ErosionAt(0, 0));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{20, 10, 5, 2, 1, 0}));
}

TEST_F(RainTest, GulliesCutSoftTopsByTheirThresholdAndStreamsSinkIntoThem) {
    UseWeatherV3();
    const WeatherV3Rules& v3 = *rules->Environment->V3;
    for (int32_t layer = 1; layer <= 2; ++layer) {
        Put({0, 0, layer}, "sand");
        Put({2, 0, layer}, "soil");
        Put({-2, 0, layer}, "rock");
        Put({0, 2, layer}, "bedrock");
    }
    state->Terrain.Set({0, -2, 1}, TerrainCell("soil", 30, 4));
    // The threshold is the erosion that one cut costs; 0 means the cell is not cut, however much
    // its column has gathered.
    EXPECT_EQ(RunoffSystem::Threshold(*state, v3, {0, 0, 2}), 16);
    EXPECT_EQ(RunoffSystem::Threshold(*state, v3, {2, 0, 2}), 32);
    EXPECT_EQ(RunoffSystem::Threshold(*state, v3, {-2, 0, 2}), 0);
    EXPECT_EQ(RunoffSystem::Threshold(*state, v3, {0, -2, 1}), 0);
    EXPECT_EQ(RunoffSystem::Threshold(*state, v3, {0, 2, 2}), 0);
    EXPECT_EQ(RunoffSystem::Threshold(*state, v3, {0, 3, 2}), 0);
    state->Terrain.Set({0, 2, 2}, TerrainCell("sand", -1));
    EXPECT_EQ(RunoffSystem::Threshold(*state, v3, {0, 2, 2}), 0);

    for (const HexCoord c : {HexCoord(0, 0), HexCoord(2, 0), HexCoord(-2, 0), HexCoord(0, 2), HexCoord(0, -2)}) {
        Env().Erosion[EnvState::ColumnKey(c.Q, c.R)] = 40;
    }
    Env().Overlay.Set({0, 0, 3}, OverlayCell(OverlayKind::Stream, 162, 0));
    // Sand pays 16 and keeps 40 - 16 = 24, soil pays 32 and keeps 8. The stream at layer 3 drops
    // to layer 2, the cell the cut left empty.
    EXPECT_EQ(RunoffSystem::Gullies(Context(), 30), 2);
    EXPECT_FALSE(state->Terrain.IsSolid({0, 0, 2}));
    EXPECT_FALSE(state->Terrain.IsSolid({2, 0, 2}));
    EXPECT_EQ(Env().ErosionAt(0, 0), 24);
    EXPECT_EQ(Env().ErosionAt(2, 0), 8);
    EXPECT_EQ(Env().ErosionAt(0, -2), 40);
    EXPECT_EQ(Env().Overlay.TryGet({0, 0, 2}), OverlayCell(OverlayKind::Stream, 162, 0));
    EXPECT_FALSE(Env().Overlay.TryGet({0, 0, 3}).has_value());
    const auto removed = OfKind(EffectKinds::CellRemoved);
    ASSERT_EQ(removed.size(), 2U);
    EXPECT_EQ(removed[0]->Detail, "gully");

    // The next phase cuts the sand once more (24 -> 8); the soil at 8 waits; with nothing solid below, none.
    EXPECT_EQ(RunoffSystem::Gullies(Context(), 30), 1);
    EXPECT_EQ(Env().ErosionAt(0, 0), 8);
    Env().Erosion[EnvState::ColumnKey(0, 0)] = 40;
    EXPECT_EQ(RunoffSystem::Gullies(Context(), 30), 0);
}

TEST_F(RainTest, GulliesStopAtTheTierCap) {
    UseWeatherV3();
    rules->Environment->V3->MaxGullyCellsPerPhase = {2};
    for (int32_t q = -2; q <= 2; ++q) {
        Put({q, 1, 1}, "sand");
        // Erosion runs from 18 to 22, each enough for sand's 16. With room for two cuts the most
        // eroded columns go first, q = 2 and q = 1, so q = 0 stays solid.
        Env().Erosion[EnvState::ColumnKey(q, 1)] = 20 + q;
    }
    EXPECT_EQ(RunoffSystem::Gullies(Context(), 30), 2);
    EXPECT_FALSE(state->Terrain.IsSolid({2, 1, 1}));
    EXPECT_FALSE(state->Terrain.IsSolid({1, 1, 1}));
    EXPECT_TRUE(state->Terrain.IsSolid({0, 1, 1}));
}

}  // namespace
}  // namespace tarvik
