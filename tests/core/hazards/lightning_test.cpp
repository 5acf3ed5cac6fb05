/*
 * Checks where lightning zones are announced, which cell or tank a strike picks, what it does
 * there, how current runs through conductors and how the ignition chance is rolled. Most strike
 * tests lay a few cells, call StrikeZone with a zone from the local helper and compare events and
 * hit points; one goes through Strike, which works on the pending forecast items. Conduction,
 * target choice and the ignition roll are also called directly so that their numbers can be
 * checked alone. A projectile id of -1 stands for a strike by the weather, and 0 or more for one
 * caused by a shell.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/battle/state/deterministic_rng.h"
#include "core/env/disasters/lightning_conduction.h"
#include "core/env/disasters/lightning_ignite.h"
#include "core/env/disasters/lightning_system.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/maps/map_environment.h"
#include "core/rules/disaster_balance.h"
#include "hazard_fixture.h"

namespace tarvik {
namespace {

using LightningTest = HazardTest;

ForecastItem Zone(const CellKey& center) {
    ForecastItem zone;
    zone.Kind = "strikeZone";
    zone.Center = center;
    zone.Radius = 1;
    return zone;
}

TEST_F(LightningTest, ZonesAreSpacedAndOneMoreInChaos) {
    auto mapEnv = std::make_shared<MapEnvironment>();
    MapZone inner;
    inner.Kind = "lightningExclude";
    // Centred on the map, this shuts out everything up to distance 3, so zones can fall only on
    // the outer ring at distance 4.
    inner.Radius = 3;
    mapEnv->Zones.push_back(inner);
    for (const bool chaos : {false, true}) {
        SetUp();
        state->Env->MapEnv = mapEnv;
        state->Env->Mode = chaos ? WeatherMode::Chaos : WeatherMode::Random;
        DeterministicRng rng(7, 0);
        LightningSystem::AnnounceZones(Context(), rng);
        ASSERT_EQ(state->Env->Pending.size(), chaos ? 2u : 1u);
        for (const auto& zone : state->Env->Pending) {
            EXPECT_EQ(zone->Kind, "strikeZone");
            EXPECT_EQ(zone->Radius, 1);
            EXPECT_EQ(HexCoord::Distance(0, 0, zone->Center.Q, zone->Center.R), 4);
        }
        if (chaos) {
            const CellKey a = state->Env->Pending[0]->Center;
            const CellKey b = state->Env->Pending[1]->Center;
            // Two zones must be more than 4 hexes apart, which the outer ring has room for.
            EXPECT_GT(HexCoord::Distance(a.Q, a.R, b.Q, b.R), 4);
        }
    }
    // Everything within 4 hexes of the first zone: one zone even in chaos.
    SetUp();
    // Together the two exclusions leave (-4, 1) to (-4, 4). East removes all cells up to 7 from
    // (4, 0), leaving the western edge, and north removes all within 4 of (0, -4). The four that
    // remain are at most 3 apart, so no second zone can keep its distance.
    MapZone east;
    east.Kind = "lightningExclude";
    east.CenterQ = 4;
    east.Radius = 7;
    MapZone north = east;
    north.CenterQ = 0;
    north.CenterR = -4;
    north.Radius = 4;
    auto mostly = std::make_shared<MapEnvironment>();
    mostly->Zones = {east, north};
    state->Env->MapEnv = mostly;
    state->Env->Mode = WeatherMode::Chaos;
    DeterministicRng rng(7, 0);
    LightningSystem::AnnounceZones(Context(), rng);
    EXPECT_EQ(state->Env->Pending.size(), 1u);
}

TEST_F(LightningTest, MetalIsDamagedWithoutFireOrSplashAndStillConducts) {
    Put({0, 0, 1}, "metal");
    Put({1, 0, 1}, "metal");
    state->Tanks[1].Support = {1, 0, 1};
    // The zone covers q -2 to 0, so the metal at q 0 is struck and the tank on the metal at q 1
    // lies outside it. That tank stands right beside the strike, where a splash would also reach
    // it; losing exactly 16 shows that conduction alone did the harm.
    EXPECT_TRUE(LightningSystem::StrikeZone(Context(), Zone({-1, 0, 0}), 4, -1));
    const auto struck = OfKind("LightningStruck");
    ASSERT_EQ(struck.size(), 1u);
    EXPECT_EQ(struck[0]->Detail, "metal");
    EXPECT_EQ(*struck[0]->Cell, (CellKey{0, 0, 1}));
    EXPECT_TRUE(OfKind("FireIgnited").empty());
    // Counts both kinds together, so the check holds whether or not the struck cell breaks.
    EXPECT_EQ(OfKind("CellDamaged").size() + OfKind("CellRemoved").size(), 1u);
    ASSERT_FALSE(OfKind("LightningChained").empty());
    EXPECT_EQ(*OfKind("LightningChained")[0]->ToCell, (CellKey{1, 0, 1}));
    EXPECT_EQ(state->Tanks[1].Hp, 100 - 16);  // shocked at depth 1, not splashed
}

TEST_F(LightningTest, EqualScoresGoToTheSmallerCell) {
    LightningSystem::Target best;
    // All three score 8. (0, 1, 1) replaces the larger (1, 0, 1), and (0, 2, 1) then fails to
    // replace it. The 9 that follows wins although its cell is larger still, because cells decide
    // ties only.
    LightningSystem::Consider(best, 8, {1, 0, 1}, -1, false);
    LightningSystem::Consider(best, 8, {0, 1, 1}, 2, false);
    LightningSystem::Consider(best, 8, {0, 2, 1}, -1, true);
    EXPECT_EQ(best.Cell, (CellKey{0, 1, 1}));
    EXPECT_EQ(best.Seat, 2);
    LightningSystem::Consider(best, 9, {4, 0, 0}, -1, true);
    EXPECT_TRUE(best.Leaf);
}

TEST_F(LightningTest, OnlyAShellStrikeInRainGetsTheWaterBoost) {
    rules->DisasterInteractions = true;
    struct Case {
        int32_t projectileId;
        Sky sky;
        int32_t hp;
    };
    // The plain strike takes 25. The boost adds half, 37.5, which comes out as 38, and needs both
    // a shell and rain: the weather's own strike in rain and a shell under a clear sky stay at 25.
    for (const Case c : {Case{0, Sky::Rain, 100 - 38}, Case{-1, Sky::Rain, 100 - 25}, Case{0, Sky::Clear, 100 - 25}}) {
        SetUp();
        // SetUp has just replaced the rules, so the flag must be set again before the strike.
        rules->DisasterInteractions = true;
        state->Env->Sky = c.sky;
        state->Tanks[1].Support = {0, 0, 0};
        EXPECT_TRUE(LightningSystem::StrikeZone(Context(), Zone({0, 0, 0}), 0, c.projectileId));
        EXPECT_EQ(OfKind("LightningStruck").at(0)->Detail, "tank");
        EXPECT_EQ(OfKind("LightningStruck").at(0)->Seat, 1);
        EXPECT_EQ(state->Tanks[1].Hp, c.hp);
    }
}

TEST_F(LightningTest, AWorldStrikeUnderADisasterBalanceLeavesANaturalLightningItemAtTheZone) {
    for (const bool balanced : {false, true}) {
        SetUp();
        UseWeatherV3();
        Put({1, 0, 1}, "rock");
        if (balanced) {
            state->Env->DisasterBalance = DisasterBalance();
        }
        auto zone = std::make_shared<ForecastItem>(Zone({1, 0, 1}));
        state->Env->Pending.push_back(zone);
        EXPECT_EQ(LightningSystem::Strike(Context(), 17), 1);
        if (!balanced) {
            EXPECT_TRUE(state->Env->Local.empty());
            continue;
        }
        ASSERT_EQ(state->Env->Local.size(), 1u);
        const LocalWeather& item = *state->Env->Local[0];
        EXPECT_EQ(item.Kind, "lightning");
        // One layer above the struck rock at (1, 0, 1), so the item sits on the ground, not in it.
        EXPECT_EQ(item.Center, (CellKey{1, 0, 2}));
        EXPECT_EQ(item.Radius, 1);
        EXPECT_EQ(item.Owner, -1);
        EXPECT_EQ(OfKind("LocalWeatherAdded").size(), 1u);
    }
}

TEST_F(LightningTest, ASolidStrikeSplashesTanksBesideIt) {
    Put({0, 0, 1}, "rock");
    Put({0, 0, 2}, "rock");  // scores as the tank's top beside it, and is the smaller cell
    state->Tanks[0].Support = {1, 0, 0};
    state->Tanks[1].Support = {3, 0, 0};
    EXPECT_TRUE(LightningSystem::StrikeZone(Context(), Zone({0, 0, 0}), 0, -1));
    EXPECT_EQ(OfKind("LightningStruck").at(0)->Detail, "solid");
    // The tank next to the struck column loses 10, and the one three hexes away nothing.
    EXPECT_EQ(state->Tanks[0].Hp, 90);
    EXPECT_EQ(state->Tanks[1].Hp, 100);
}

TEST_F(LightningTest, ConductionStopsItsEventsAt12AndItsFloodAt48) {
    for (int32_t q = -4; q <= 4; ++q) {
        for (int32_t r = -4; r <= 4; ++r) {
            if (HexCoord::Distance(0, 0, q, r) <= 4) {
                Put({q, r, 1}, "metal");
            }
        }
    }
    state->Tanks[0].Support = {-3, 0, 1};  // depth 3
    state->Tanks[1].Support = {2, 0, 1};   // depth 2, but it is the struck seat
    // The whole layer is metal. Depth 3 takes 1 + 6 + 12 + 18 = 37 cells, inside a flood of 48, so
    // the first tank is shocked for 12 although the events already stopped at 12, partway through
    // depth 2. The return value counts the tanks hurt; the struck seat, passed as 1, is left out.
    EXPECT_EQ(LightningConduction::Run(Context(), {0, 0, 1}, 1, 0), 1);
    EXPECT_EQ(OfKind("LightningChained").size(), 12u);
    EXPECT_EQ(state->Tanks[0].Hp, 100 - 12);
    EXPECT_EQ(state->Tanks[1].Hp, 100);

    rules->Environment->MaxConductiveChain = 7;  // the start and its six neighbours
    state->Tanks[0].Support = {1, 0, 1};
    state->Tanks[1].Support = {2, 0, 1};
    // No seat is excluded now, but the flood ends after depth 1, so the tank at depth 2 is spared.
    // The other takes 16 on top of the earlier 12. The start cell emits no chain event, hence 6
    // and not 7.
    EXPECT_EQ(LightningConduction::Run(Context(), {0, 0, 1}, -1, 0), 1);
    EXPECT_EQ(OfKind("LightningChained").size(), 6u);
    EXPECT_EQ(state->Tanks[0].Hp, 100 - 12 - 16);
    EXPECT_EQ(state->Tanks[1].Hp, 100);

    SetUp();
    Put({0, 0, 1}, "metal");
    Put({1, 0, 1}, "ore");
    Put({2, 0, 1}, "metal");
    state->Tanks[1].Support = {2, 0, 1};
    EXPECT_EQ(LightningConduction::Run(Context(), {0, 0, 1}, -1, 0), 1);
    // Depth 2 lies between the 16 of depth 1 and the 12 of depth 3, so 14, and half of that is 7.
    EXPECT_EQ(state->Tanks[1].Hp, 100 - 7);  // through a weak conductor: halved

    SetUp();
    Put({0, 0, 1}, "metal");
    // A conductor with no conducting neighbour carries nothing, and leaves no event either.
    EXPECT_EQ(LightningConduction::Run(Context(), {0, 0, 1}, -1, 0), 0);
    EXPECT_TRUE(ctx->Events.empty());
}

TEST_F(LightningTest, IgnitionChanceFollowsRainWetnessAndDryness) {
    UseWeatherV3();
    Put({0, 0, 1}, "wood");
    Put({1, 0, 1}, "rock");
    struct Case {
        Sky sky;
        int32_t dryStreak;
        bool shell;
        int32_t pct;
    };
    // Wood starts at 50. Two dry rounds or a heat wave add 20, rain halves the chance for a shell
    // but not for the weather's own strike, and a downpour brings it to 0. The state is kept
    // between cases, so each sets both the sky and the streak.
    for (const Case c :
         {Case{Sky::Clear, 0, false, 50}, Case{Sky::Clear, 2, false, 70}, Case{Sky::HeatWave, 0, true, 70},
          Case{Sky::Rain, 0, false, 50}, Case{Sky::Rain, 0, true, 25}, Case{Sky::Downpour, 0, false, 0}}) {
        state->Env->Sky = c.sky;
        state->Env->DryStreak = c.dryStreak;
        EXPECT_EQ(LightningIgnite::Chance(*state, *rules, {0, 0, 1}, c.shell), c.pct) << static_cast<int>(c.sky);
    }
    state->Env->Sky = Sky::Clear;
    state->Env->WetLevel = 2;
    // The last case left the streak at 0, so only the wet level counts: 50 falls to a quarter,
    // 12.5, cut to 12. Rock can't ignite and gets 0.
    EXPECT_EQ(LightningIgnite::Chance(*state, *rules, {0, 0, 1}, false), 12);
    EXPECT_EQ(LightningIgnite::Chance(*state, *rules, {1, 0, 1}, false), 0);
    // The ends are exact: a chance of 0 fails and 100 succeeds, whatever the roll.
    EXPECT_FALSE(LightningIgnite::Roll(*state, {0, 0, 1}, 0, false));
    EXPECT_TRUE(LightningIgnite::Roll(*state, {0, 0, 1}, 100, true));
}

TEST_F(LightningTest, TheRollIsKeyedOnCellPhaseAndForShellsTheVersion) {
    int32_t hits = 0;
    int32_t differ = 0;
    for (int32_t q = -4; q <= 4; ++q) {
        // Nine cells at 50 percent: some must light and some must not, which shows that the cell
        // is part of the key. The shell roll must part from the weather's on at least one of them.
        const CellKey cell{q, 0, 1};
        const bool world = LightningIgnite::Roll(*state, cell, 50, false);
        hits += world ? 1 : 0;
        state->Version = 9;
        differ += world != LightningIgnite::Roll(*state, cell, 50, true) ? 1 : 0;
        state->Version = 1;
        EXPECT_EQ(world, LightningIgnite::Roll(*state, cell, 50, false));
    }
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, 9);
    EXPECT_GT(differ, 0);
}

TEST_F(LightningTest, TheRollValueIsPinned) {
    state->Env->PhaseNo = 3;
    state->Version = 6;
    const CellKey cell{-3, 2, -1};
    // The coordinates enter as two's complement: -3 gives fffd, 2 gives 0002 and -1 gives ffff.
    const uint64_t key = 0xe7a1fffd0002ffffull;  // the cell's 16-bit fields under the roll salt
    const uint64_t phase = uint64_t{3} << 40;
    for (const bool shell : {false, true}) {
        // A shell mixes in the version plus one, so version 6 appears as 7; the weather's roll
        // uses the bare seed.
        const uint64_t base = shell ? state->Seed ^ (uint64_t{7} * 25214903917ull) : state->Seed;
        const auto value = static_cast<int32_t>(DeterministicRng::Mix(key ^ base ^ phase) % 100);
        // The roll succeeds when its value is below the chance, so testing value and value + 1
        // fixes it exactly.
        EXPECT_FALSE(LightningIgnite::Roll(*state, cell, value, shell)) << shell;
        EXPECT_TRUE(LightningIgnite::Roll(*state, cell, value + 1, shell)) << shell;
    }
}

TEST_F(LightningTest, LeavesOverAColumnWithoutGroundEndTheStrike) {
    state->Terrain.Remove({0, 0, 0});
    // The leaves hang at layer 3, above the bare floor of the neighbouring columns, so they are
    // the highest target in the zone. The strike destroys them and still counts as a hit.
    state->Env->Overlay.Set({0, 0, 3}, OverlayCell(OverlayKind::Foliage, 20, 0));
    EXPECT_TRUE(LightningSystem::StrikeZone(Context(), Zone({0, 0, 0}), 2, -1));
    const auto struck = OfKind("LightningStruck");
    ASSERT_EQ(struck.size(), 1u);
    EXPECT_EQ(*struck[0]->Cell, (CellKey{0, 0, 3}));
    EXPECT_FALSE(struck[0]->Detail.has_value());  // the strike stops before the ground would be named
    EXPECT_FALSE(state->Env->Overlay.TryGet({0, 0, 3}).has_value());
    EXPECT_TRUE(OfKind("CellDamaged").empty());
    EXPECT_TRUE(OfKind("LightningChained").empty());
}

}  // namespace
}  // namespace tarvik
