/*
 * Runs the whole world phase and checks its fixed timetable, its damage rules and the state it
 * leaves in the context. Damage from fire that was already burning is worked out in a snapshot
 * before the steps, then paid near the end under the phase cap. Other tests call the burn and
 * water rules directly, to pin which cells and depths hurt a tank.
 */
#include <gtest/gtest.h>

#include "core/contracts/world_info.h"
#include "core/env/world_phase/world_phase.h"
#include "core/rules/environment_damage_rules.h"
#include "core/weather/weather_fixture.h"

namespace tarvik {
namespace {

using testing::WeatherFixture;

/// A world phase at the end of lap 3, from tick 40, in a calm clear sky.
class WorldPhaseTest : public ::testing::Test {
protected:
    // LapNo has already moved on to 4, so the phase reports lap 3. Seat 0 is set as source to show
    // later that it is put back. Calling Context() here lets the tests use f.ctx directly.
    WorldPhaseTest() {
        f.Env().Mode = WeatherMode::Calm;
        f.state->LapNo = 4;
        EffectContext& ctx = f.Context();
        ctx.CommandSeat = 0;
        ctx.SourceSeat = 0;
    }

    // Returns the first event of that kind or null, so callers assert on the pointer before
    // reading it.
    const EffectEvent* Find(std::string_view kind) const {
        for (const EffectEvent& event : f.ctx->Events) {
            if (event.Kind == kind) {
                return &event;
            }
        }
        return nullptr;
    }

    WeatherFixture f;
};

TEST_F(WorldPhaseTest, StepsRunAtFixedTicksAndTheContextIsRestored) {
    f.Env().Forecast = {Sky::Rain, Sky::Clear, Sky::Clear};
    // The phase opens 15 ticks after the given one, at 55, changes the sky at 56 and ends at 66
    // with the forecast.
    EXPECT_EQ(WorldPhase::Run(*f.ctx, 40), 66);
    ASSERT_FALSE(f.ctx->Events.empty());
    const EffectEvent& started = f.ctx->Events.front();
    EXPECT_EQ(started.Kind, "WorldPhaseStarted");
    EXPECT_EQ(started.Tick, 55);
    EXPECT_EQ(started.Amount, 3);
    EXPECT_EQ(started.Detail, "rain");
    EXPECT_EQ(started.Stage, "world");
    EXPECT_EQ(started.SourceSeat, -1);
    ASSERT_NE(Find("WeatherChanged"), nullptr);
    EXPECT_EQ(Find("WeatherChanged")->Tick, 56);
    ASSERT_NE(Find("ForecastUpdated"), nullptr);
    EXPECT_EQ(Find("ForecastUpdated")->Tick, 66);
    EXPECT_EQ(f.Env().PhaseNo, 1);
    ASSERT_TRUE(f.ctx->WorldRan.has_value());
    EXPECT_EQ(f.ctx->WorldRan->Lap, 3);
    EXPECT_EQ(f.ctx->WorldRan->Sky, "rain");
    EXPECT_EQ(f.ctx->WorldEndTick, 66);
    EXPECT_FALSE(f.ctx->Stage.has_value());
    EXPECT_EQ(f.ctx->SourceSeat, 0);
    EXPECT_EQ(f.ctx->Ledger, nullptr);
}

TEST_F(WorldPhaseTest, SkippedWhenEndedOrTold) {
    f.ctx->SkipWorldPhase = true;
    // A skipped phase hands back the tick it was given, so what follows starts without a gap.
    EXPECT_EQ(WorldPhase::Run(*f.ctx, 40), 40);
    f.ctx->SkipWorldPhase = false;
    f.state->Phase = "Ended";
    EXPECT_EQ(WorldPhase::Run(*f.ctx, 40), 40);
    EXPECT_TRUE(f.ctx->Events.empty());
    EXPECT_EQ(f.Env().PhaseNo, 0);
}

TEST_F(WorldPhaseTest, OldFireBurnsInTheDamagePassNewFireDoesNot) {
    f.Env().Fire.Set({0, 0, 1}, FireCell(3, FireKind::Surface, -1));
    f.state->Tanks[1].Support = {-2, 2, 0};
    // Lit through the context, this fire counts as new, whereas the one written straight into the
    // environment counts as old.
    ASSERT_TRUE(f.ctx->SetFire({-2, 2, 1}, FireCell(3, FireKind::Surface, -1)));
    const WorldPhase::StartSnapshot snapshot = WorldPhase::Snapshot(*f.ctx);
    ASSERT_EQ(snapshot.count(0), 1U);
    EXPECT_EQ(snapshot.at(0).first, 8);
    EXPECT_EQ(snapshot.count(1), 0U) << "seat 1's fire was lit in this resolution";

    const EnvironmentRules& er = *f.rules->Environment;
    f.Env().Fire.Remove({0, 0, 1});
    f.Env().Fire.Remove({-2, 2, 1});
    f.Env().Fire.Set({-1, 0, 2}, FireCell(3, FireKind::Surface, -1));
    // A flame beside the tank costs 4, half of the 8 for standing in one. The neighbouring cell
    // two layers above the support still touches the tank; the one level with the support does
    // not.
    EXPECT_EQ(WorldPhase::BurnDamage(*f.state, er, f.state->Tanks[0]), 4);
    f.Env().Fire.Remove({-1, 0, 2});
    f.Env().Fire.Set({-1, 0, 0}, FireCell(3, FireKind::Material, -1));
    EXPECT_EQ(WorldPhase::BurnDamage(*f.state, er, f.state->Tanks[0]), 0) << "beside the support only";
    f.Env().Fire.Set({0, 0, 3}, FireCell(3, FireKind::Surface, -1));
    EXPECT_EQ(WorldPhase::BurnDamage(*f.state, er, f.state->Tanks[0]), 4) << "just above the tank";
}

TEST_F(WorldPhaseTest, DrowningAndWadingInARisenSea) {
    f.rules->EnvironmentDamage = std::make_shared<EnvironmentDamageRules>();
    const TankState& tank = f.state->Tanks[0];
    // Depth 2 drowns at any sea level. Depth 1 costs 6 only when the sea stands there and a flood
    // is running, so an ordinary shoreline does no harm.
    EXPECT_EQ(WorldPhase::WaterDamage(*f.state, *f.rules, tank, 2), 12);
    EXPECT_EQ(WorldPhase::WaterDamage(*f.state, *f.rules, tank, 1), 0) << "no sea";
    f.Env().SeaLevel = 1;
    f.Env().SeaBase = 1;
    EXPECT_EQ(WorldPhase::WaterDamage(*f.state, *f.rules, tank, 1), 0) << "no flood under way";
    f.Env().FloodStage = 2;
    EXPECT_EQ(WorldPhase::WaterDamage(*f.state, *f.rules, tank, 1), 6);
    EXPECT_EQ(WorldPhase::WaterDamage(f.state.get(), f.rules.get(), &tank), 6);
    EXPECT_EQ(WorldPhase::WaterDamage(nullptr, f.rules.get(), &tank), 0);
}

TEST_F(WorldPhaseTest, TheDamagePassCapsTheSnapshotAfterTheSteps) {
    f.Env().Fire.Set({0, 0, 1}, FireCell(3, FireKind::Surface, -1));
    // Lowers the cap below the snapshot's 8 points of burning, so exactly 5 are taken, at tick 64
    // after the other steps.
    f.rules->Environment->EnvDamageCapPerPhase = 5;
    WorldPhase::Run(*f.ctx, 40);
    EXPECT_EQ(f.state->Tanks[0].Hp, 95);
    const EffectEvent* damaged = Find("TankDamaged");
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->Tick, 64);
    EXPECT_EQ(damaged->Detail, "burn");
}

}  // namespace
}  // namespace tarvik
