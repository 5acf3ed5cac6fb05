/*
 * Checks how a battle's environment is put together from map, rules and setup, and how big events
 * are rolled and announced on it. Create runs repeatedly on one map that gains settings between
 * calls, so the expected values show which source wins. A big quake passes through Roll, which
 * queues it without an epicentre, and then AnnounceEpicentre, which fills that in or withdraws it.
 * The generator's draw counter is checked along the way, since an extra draw would shift later
 * results.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/env/forecast/big_events.h"
#include "core/env/state/env_setup.h"
#include "core/maps/map_environment.h"
#include "core/maps/map_water.h"
#include "core/rules/disaster_balance.h"
#include "core/terrain/map_object.h"
#include "weather_fixture.h"

namespace tarvik {
namespace {

using testing::WeatherFixture;

TEST(EnvSetupTest, MapAndConfigurationDecideTheEnvironment) {
    auto rules = Ruleset::CreateDefault();
    rules->Environment = EnvironmentRules::CreateDefault();
    CompiledMap map;
    map.SchemaVersion = 2;
    BattleSetup setup = BattleSetup::FreeForAll(2, 9, 0);

    EnvState plain = EnvSetup::Create(map, *rules, setup);
    EXPECT_EQ(plain.MapEnv, nullptr);
    EXPECT_EQ(plain.Mode, WeatherMode::Random);
    EXPECT_EQ(plain.Toggles, EnvToggles::All);
    EXPECT_FALSE(plain.HasSea());
    EXPECT_EQ(plain.NextObjectId, 1);
    EXPECT_FALSE(plain.DisasterBalance.has_value());

    map.SchemaVersion = 1;
    EnvState old = EnvSetup::Create(map, *rules, setup);
    // A schema 1 map without an environment gets one made for it, with floods off.
    ASSERT_NE(old.MapEnv, nullptr);
    EXPECT_FALSE(old.On(EnvToggles::Flood));

    MapEnvironment environment;
    environment.Allowed = {"rain", "flood", "nonsense"};
    environment.SeaBase = 4;
    // Lies below SeaBase 4 and is not taken: the result is 10, while the 7 set further down is
    // used as given.
    environment.FloodMax = 3;
    environment.DefaultMode = "chaos";
    map.Environment = environment;
    // The highest id sits in the middle, so the expected 9 is the largest plus one, not the last
    // plus one.
    for (const int32_t id : {3, 8, 5}) {
        MapObject object;
        object.Id = id;
        object.Type = "tree.s";
        map.Objects.Add(object);
    }
    EnvironmentConfig config;
    config.Toggles = EnvToggles::Rain | EnvToggles::Quake;
    setup.Environment = config;
    rules->DisasterBalance = std::make_shared<DisasterBalance>();
    DisasterBalance own;
    own.MinTurns = 4;
    // The setup's balance wins over the one in the rules.
    setup.DisasterBalance = own;
    EnvState full = EnvSetup::Create(map, *rules, setup);
    EXPECT_EQ(full.Mode, WeatherMode::Chaos);
    // Rain is the only kind both allowed by the map and switched on in the setup; the unknown name
    // is ignored.
    EXPECT_EQ(full.Toggles, EnvToggles::Rain);
    EXPECT_EQ(full.SeaLevel, 4);
    EXPECT_EQ(full.FloodMax, 10);
    EXPECT_EQ(full.SeaTarget, EnvState::NoSea);
    EXPECT_EQ(full.NextObjectId, 9);
    ASSERT_TRUE(full.DisasterBalance.has_value());
    EXPECT_EQ(full.DisasterBalance->MinTurns, 4);

    environment.FloodMax = 7;
    // An empty list allows nothing rather than everything. The map holds its own copy, so it must
    // be assigned again.
    environment.Allowed.clear();
    map.Environment = environment;
    EnvState dry = EnvSetup::Create(map, *rules, setup);
    EXPECT_EQ(dry.FloodMax, 7);
    EXPECT_EQ(dry.Toggles, EnvToggles::None);
}

/// Big events in mode Random at the first damaging phase.
class BigEventsTest : public ::testing::Test {
protected:
    BigEventsTest() {
        f.Env().SeaBase = 2;
        f.Env().SeaLevel = 2;
        f.Env().FloodMax = 8;
    }

    WeatherFixture f;
};

TEST_F(BigEventsTest, CooldownCapAndConcurrencyStopTheRoll) {
    EnvState& env = f.Env();
    // A running cooldown drops by one and ends the roll before anything is drawn.
    env.Cooldown = 2;
    DeterministicRng rng(1, 0);
    BigEvents::Roll(f.Context(), rng, true);
    EXPECT_EQ(env.Cooldown, 1);
    EXPECT_EQ(rng.Counter(), 0U);
    env.Cooldown = 0;
    env.BigEventsUsed = 2;
    BigEvents::Roll(f.Context(), rng, true);
    EXPECT_EQ(rng.Counter(), 0U) << "cap of Random reached";
    env.BigEventsUsed = 0;
    env.FloodStage = 1;
    BigEvents::Roll(f.Context(), rng, true);
    EXPECT_EQ(rng.Counter(), 0U) << "one flood at a time in Random";
    env.FloodStage = 0;
    // The gates above are open again, so the false flag alone stops this roll.
    BigEvents::Roll(f.Context(), rng, false);
    EXPECT_EQ(rng.Counter(), 0U);
    f.rules->Environment->BigEventCap.clear();
    EXPECT_THROW(BigEvents::Roll(f.Context(), rng, true), std::out_of_range) << "a table without the mode's entry";
    // The table is filled again so that the next throw comes from the mode: 7 is past its four
    // entries.
    f.rules->Environment->BigEventCap = {0, 0, 2, 4};
    env.Mode = static_cast<WeatherMode>(7);
    EXPECT_THROW(BigEvents::Roll(f.Context(), rng, true), std::out_of_range) << "no such mode";
    EXPECT_EQ(rng.Counter(), 0U);
}

TEST_F(BigEventsTest, AnEventDrawsItsChanceAndPicksACandidate) {
    EnvState& env = f.Env();
    // A chance of 100 still costs its draw, which the counts below include.
    f.rules->Environment->BigEventChancePct = {0, 0, 100, 100};
    env.Toggles = EnvToggles::Quake;
    DeterministicRng rng(1, 0);
    BigEvents::Roll(f.Context(), rng, true);
    EXPECT_EQ(rng.Counter(), 1U) << "one candidate: no pick";
    ASSERT_EQ(env.Pending.size(), 1U);
    EXPECT_EQ(env.Pending[0]->Kind, "quake");
    // A radius of -1 marks an epicentre still to be announced.
    EXPECT_EQ(env.Pending[0]->Radius, -1);
    EXPECT_EQ(env.BigEventsUsed, 1);
    EXPECT_EQ(env.Cooldown, 3);

    BigEvents::AnnounceEpicentre(f.Context(), rng, nullptr);
    EXPECT_EQ(rng.Counter(), 2U);
    EXPECT_EQ(env.Pending[0]->Radius, 3);
    EXPECT_EQ(env.Pending[0]->Center.Layer, 0);

    // Otherwise the roll would only count down the cooldown of 3. One event used so far stays
    // under Random's cap of 2.
    env.Cooldown = 0;
    env.Pending.clear();
    env.Toggles = EnvToggles::All;
    BigEvents::Roll(f.Context(), rng, true);
    EXPECT_EQ(rng.Counter(), 4U) << "two candidates: chance, then pick";
    ASSERT_EQ(env.Pending.size(), 1U);
    // Which candidate comes up depends on the generator; a flood lifts the target from sea level 2
    // to 4.
    if (env.Pending[0]->Kind == "floodWarning") {
        EXPECT_EQ(env.FloodStage, 1);
        EXPECT_EQ(env.SeaTarget, 4);
        EXPECT_EQ(env.Pending[0]->Value, 4);
    }
}

TEST_F(BigEventsTest, EpicentreOnAnEmptyMapIsWithdrawnAndChaosMayAftershock) {
    EnvState& env = f.Env();
    auto quake = std::make_shared<ForecastItem>();
    quake->Kind = "quake";
    quake->Radius = -1;
    env.Pending = {quake};
    // The keys are gathered first because the loop removes cells from the terrain.
    std::vector<CellKey> all = f.state->Terrain.SortedKeys();
    for (const CellKey& key : all) {
        f.state->Terrain.Remove(key);
    }
    DeterministicRng rng(1, 0);
    // With no ground there is nowhere to put the epicentre, so the item leaves Pending.
    BigEvents::AnnounceEpicentre(f.Context(), rng, nullptr);
    EXPECT_TRUE(env.Pending.empty());

    env.Mode = WeatherMode::Chaos;
    auto struck = std::make_shared<ForecastItem>();
    struck->Kind = "quake";
    struck->Center = {1, 1, 0};
    struck->Radius = 3;
    int32_t aftershocks = 0;
    for (uint64_t seed = 0; seed < 40; ++seed) {
        // Cleared for each seed, so a non-empty list means an aftershock from this seed.
        env.Pending.clear();
        DeterministicRng roll(seed, 0);
        // The aftershock takes over the struck centre, so it needs no ground even though the
        // terrain is still empty.
        BigEvents::AnnounceEpicentre(f.Context(), roll, struck);
        EXPECT_EQ(roll.Counter(), 1U);
        if (!env.Pending.empty()) {
            ++aftershocks;
            EXPECT_EQ(env.Pending[0]->Kind, "aftershock");
            EXPECT_EQ(env.Pending[0]->Radius, 1);
            EXPECT_EQ(env.Pending[0]->Center, struck->Center);
        }
    }
    // Accepts 6 to 34 of the 40 seeds, which rules out an aftershock that comes nearly always or
    // hardly ever.
    EXPECT_GT(aftershocks, 5);
    EXPECT_LT(aftershocks, 35);
    // A struck quake of radius 2 is followed by nothing, unlike radius 3 above.
    struck->Radius = 2;
    env.Pending.clear();
    for (uint64_t seed = 0; seed < 10; ++seed) {
        DeterministicRng roll(seed, 0);
        BigEvents::AnnounceEpicentre(f.Context(), roll, struck);
    }
    EXPECT_TRUE(env.Pending.empty());
}

}  // namespace
}  // namespace tarvik
