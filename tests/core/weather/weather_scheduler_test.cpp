/*
 * Checks how the sky is chosen, queued, advanced and expired, and what fog and wind make of it.
 * The scheduler takes the next sky from the front of the forecast, and the forecast system then
 * refills the back from a tail sky and its remaining phases. Several tests compare generator
 * counters or replay a stream with a twin generator, so the number and order of random draws are
 * part of what is pinned here, not just the results.
 */
#include <gtest/gtest.h>

#include "core/battle/state/deterministic_rng.h"
#include "core/env/forecast/forecast_system.h"
#include "core/env/weather/fog_rules.h"
#include "core/env/weather/weather_scheduler.h"
#include "core/env/weather/wind_roll.h"
#include "core/rules/disaster_balance.h"
#include "weather_fixture.h"

namespace tarvik {
namespace {

using testing::WeatherFixture;
using WeatherScheduler::SkyTable;

TEST(WeatherSchedulerTest, WeightsFollowModeAndSwitches) {
    WeatherFixture f;
    EnvState& env = f.Env();
    EXPECT_EQ(WeatherScheduler::Weights(env, Sky::Clear), WeatherScheduler::Transitions()[0]);
    // Random mode uses the transition rows unchanged, and each row adds up to 100, so a weight
    // there reads as a percentage.
    for (const SkyTable& row : WeatherScheduler::Transitions()) {
        int32_t sum = 0;
        for (const int32_t weight : row) {
            sum += weight;
        }
        EXPECT_EQ(sum, 100);
    }
    env.Mode = WeatherMode::Chaos;
    // Mode changes are not scaled back to 100: this row adds up to 45 + 25 + 24 + 20 + 8 = 122, so
    // a roll has to work from the row's real sum.
    EXPECT_EQ(WeatherScheduler::Weights(env, Sky::Clear), (SkyTable{45, 25, 0, 0, 0, 0, 24, 20, 8}));
    env.Mode = WeatherMode::Calm;
    EXPECT_EQ(WeatherScheduler::Weights(env, Sky::Overcast), (SkyTable{60, 0, 40, 0, 0, 0, 0, 0, 0}));

    env.Mode = WeatherMode::Random;
    // A switched-off sky is replaced step by step: a storm without rain becomes a dry storm, and
    // without lightning as well it falls back to clear.
    env.Toggles = EnvToggles::All & ~EnvToggles::Rain;
    EXPECT_EQ(WeatherScheduler::Substitute(env, Sky::Storm), Sky::DryStorm);
    env.Toggles = EnvToggles::All & ~(EnvToggles::Rain | EnvToggles::Lightning);
    EXPECT_EQ(WeatherScheduler::Substitute(env, Sky::Storm), Sky::Clear);
    env.Toggles = EnvToggles::None;
    DeterministicRng rng(1, 0);
    // With all switches off a roll still has to give a usable sky, and that is clear.
    EXPECT_EQ(WeatherScheduler::RollTransition(env, Sky::Overcast, rng), Sky::Clear);
}

// A sky of fixed length must leave the generator untouched, because an extra draw would shift the
// values that follow in the same stream. Clear has a range of 2 to 3 phases and costs exactly one
// draw.
TEST(WeatherSchedulerTest, FixedLengthSkiesDrawNothing) {
    DeterministicRng rng(5, 0);
    for (const Sky sky : {Sky::Overcast, Sky::Downpour, Sky::DryStorm, Sky::HeatWave, Sky::Windstorm}) {
        EXPECT_EQ(WeatherScheduler::RollDuration(sky, rng), WeatherScheduler::MinPhases()[static_cast<size_t>(sky)]);
    }
    EXPECT_EQ(rng.Counter(), 0U);
    const int32_t clear = WeatherScheduler::RollDuration(Sky::Clear, rng);
    EXPECT_TRUE(clear == 2 || clear == 3);
    EXPECT_EQ(rng.Counter(), 1U);
}

TEST(WeatherSchedulerTest, AdvanceMovesTheQueueAndSetsTheWind) {
    WeatherFixture f;
    EnvState& env = f.Env();
    env.Mode = WeatherMode::Chaos;
    // Two windstorms in a row let the second Advance bring in the same sky again, which must raise
    // no event.
    env.Forecast = {Sky::Windstorm, Sky::Windstorm, Sky::Fog};
    env.ForecastBias = {4, 4, -1};
    WeatherScheduler::Advance(f.Context(), 56);
    EXPECT_EQ(env.Sky, Sky::Windstorm);
    EXPECT_EQ(env.WindBiasDir, 4);
    // The queue shifts forward by one and its last entry stays doubled, as Advance does not roll a
    // new one; filling that slot is left to ForecastSystem::Run.
    EXPECT_EQ(env.Forecast, (std::array<Sky, 3>{Sky::Windstorm, Sky::Fog, Sky::Fog}));
    EXPECT_EQ(env.SkyPhasesLeft, 2);
    EXPECT_EQ(env.WindMaxNow, 18);
    ASSERT_EQ(f.Kinds(), std::vector<std::string>{"WeatherChanged"});
    EXPECT_EQ(f.ctx->Events[0].Detail, "windstorm");
    EXPECT_EQ(f.ctx->Events[0].Amount, 2);
    EXPECT_EQ(f.ctx->Events[0].Tick, 56);

    WeatherScheduler::Advance(f.Context(), 56);
    EXPECT_EQ(f.ctx->Events.size(), 1U) << "the sky did not change";
}

// Under a disaster balance a storm lasts until a turn number, not for a count of phases. Until
// then Advance only sets WeatherAdvanceHeld and leaves both sky and queue alone, so the rain
// waiting in front is not lost.
TEST(WeatherSchedulerTest, DisasterSkyIsHeldThenClearsAtItsTurn) {
    WeatherFixture f;
    EnvState& env = f.Env();
    env.DisasterBalance = DisasterBalance();
    env.Forecast = {Sky::Storm, Sky::Clear, Sky::Clear};
    WeatherScheduler::Advance(f.Context(), 0);
    EXPECT_EQ(env.Sky, Sky::Storm);
    ASSERT_GT(env.SkyExpiresTurn, f.state->TurnNo);
    env.Forecast = {Sky::Rain, Sky::Fog, Sky::Clear};
    WeatherScheduler::Advance(f.Context(), 0);
    EXPECT_TRUE(f.ctx->WeatherAdvanceHeld);
    EXPECT_EQ(env.Sky, Sky::Storm);
    EXPECT_EQ(env.Forecast[0], Sky::Rain);

    auto zone = std::make_shared<ForecastItem>();
    zone->Kind = "strikeZone";
    auto quake = std::make_shared<ForecastItem>();
    quake->Kind = "quake";
    // The strike zone goes away together with the storm, while the quake has nothing to do with
    // the sky and must stay pending.
    env.Pending = {zone, quake};
    WeatherScheduler::OnTurnStart(f.Context(), 7);
    EXPECT_EQ(env.Sky, Sky::Storm) << "not yet";
    // The expiry turn itself already counts as over: the sky clears when TurnNo equals
    // SkyExpiresTurn.
    f.state->TurnNo = env.SkyExpiresTurn;
    WeatherScheduler::OnTurnStart(f.Context(), 7);
    EXPECT_EQ(env.Sky, Sky::Clear);
    EXPECT_EQ(env.SkyExpiresTurn, 0);
    ASSERT_EQ(env.Pending.size(), 1U);
    EXPECT_EQ(env.Pending[0]->Kind, "quake");
    EXPECT_EQ(f.ctx->Events.back().Detail, "clear");
    EXPECT_EQ(f.ctx->Events.back().Amount, 1);
}

TEST(ForecastTest, InitRollsOnlyTheTail) {
    WeatherFixture f;
    EnvState& env = f.Env();
    env.Mode = WeatherMode::Off;
    ForecastSystem::Init(env, 77);
    // With weather off the forecast is plain clear and no draw is spent.
    EXPECT_EQ(env.WeatherCounter, 0U);
    EXPECT_EQ(env.Forecast, (std::array<Sky, 3>{Sky::Clear, Sky::Clear, Sky::Clear}));

    env.Mode = WeatherMode::Random;
    ForecastSystem::Init(env, 77);
    EXPECT_GE(env.WeatherCounter, 1U);
    EXPECT_EQ(env.Forecast[0], Sky::Clear);
    EXPECT_EQ(env.Forecast[2], env.TailSky);

    // Replays Init with a twin generator on the same derived seed. The order matters: first the
    // transition, then the duration, from one stream.
    DeterministicRng rng(77 ^ 0x5745415448455221ull, 0);
    const Sky tail = WeatherScheduler::RollTransition(env, Sky::Clear, rng);
    EXPECT_EQ(env.TailSky, tail);
    // The tail already fills the last forecast slot, so one phase of its length is used up: a
    // duration of 3 leaves TailLeft at 2.
    EXPECT_EQ(env.TailLeft + 1, WeatherScheduler::RollDuration(tail, rng));
}

TEST(ForecastTest, RunRefillsTheQueueAndReportsIt) {
    WeatherFixture f;
    EnvState& env = f.Env();
    env.Forecast = {Sky::Rain, Sky::Clear, Sky::Clear};
    env.TailSky = Sky::Clear;
    // The tail still has phases to give, so the refill copies it into the last slot, counts down
    // from 2 to 1 and draws nothing.
    env.TailLeft = 2;
    f.Context().Stage = "world";
    ForecastSystem::Run(f.Context(), 66);
    EXPECT_EQ(env.Forecast[2], Sky::Clear);
    EXPECT_EQ(env.TailLeft, 1);
    EXPECT_EQ(env.WeatherCounter, 0U) << "phase 0: nothing damaging to roll";
    ASSERT_EQ(f.Kinds(), std::vector<std::string>{"ForecastUpdated"});
    EXPECT_EQ(f.ctx->Events[0].Detail, "rain,clear,clear");
    EXPECT_EQ(f.ctx->Events[0].Amount, 0);

    f.ctx->WeatherAdvanceHeld = true;
    ForecastSystem::Run(f.Context(), 66);
    EXPECT_EQ(env.TailLeft, 1) << "a held sky skips the refill";
}

TEST(FogRulesTest, FogHidesPreviewAndRoundsTheWind) {
    WeatherFixture f;
    // INT32_MAX stands for an unlimited preview, which a null state gets too.
    EXPECT_EQ(FogRules::PreviewTicks(f.state.get(), *f.rules), INT32_MAX);
    EXPECT_EQ(FogRules::PreviewTicks(nullptr, *f.rules), INT32_MAX);
    f.Env().Sky = Sky::Fog;
    EXPECT_EQ(FogRules::PreviewTicks(f.state.get(), *f.rules), 12);
    EXPECT_DOUBLE_EQ(FogRules::AimErrorScale(f.state.get(), *f.rules), 1.5);
    // Fog shows the wind to the nearest 5, the same way on both sides of zero: 2 becomes 0, 3
    // becomes 5, and -3 becomes -5.
    const std::vector<std::pair<int32_t, int32_t>> shown{{2, 0}, {3, 5}, {7, 5}, {8, 10}, {-3, -5}, {0, 0}};
    for (const auto& [wind, expected] : shown) {
        EXPECT_EQ(FogRules::ShownWind(f.state.get(), *f.rules, wind), expected) << wind;
    }
    // A step of zero or less turns rounding off, which also avoids dividing by zero.
    f.rules->Environment->FogWindShown = 0;
    EXPECT_EQ(FogRules::ShownWind(f.state.get(), *f.rules, 7), 7);
    f.rules->Environment->FogWindShown = -1;
    EXPECT_EQ(FogRules::ShownWind(f.state.get(), *f.rules, 7), 7) << "no step to round to: shown as it is";
    f.Env().Toggles = EnvToggles::All & ~EnvToggles::Fog;
    EXPECT_FALSE(FogRules::IsFoggy(f.state.get()));
}

TEST(WindRollTest, BiasedWindLeansAndStaysInRange) {
    WeatherFixture f;
    f.Env().WindMaxNow = 16;
    f.Env().WindBiasDir = 1;
    DeterministicRng rng(3, 0);
    // The twin starts from the same seed, so it yields the two offsets that Biased draws, X before
    // Z.
    DeterministicRng copy(3, 0);
    WindRoll::Biased(*f.state, *f.rules->Environment, rng);
    const int32_t a = copy.NextInt(-3, 3);
    const int32_t b = copy.NextInt(-3, 3);
    // The lean is 16 × 0.5 = 8 along X and 16 × 0.866, cut to 13, against Z. With offsets of -3 to
    // 3, X lands in 5 to 11 and Z in -16 to -10.
    EXPECT_EQ(f.state->WindX, std::clamp(a + 8, -16, 16));
    EXPECT_EQ(f.state->WindZ, std::clamp(b - 13, -16, 16));
    EXPECT_EQ(rng.Counter(), 2U);
    f.Env().WindBiasDir = 0;
    WindRoll::Biased(*f.state, *f.rules->Environment, rng);
    // Direction 0 pushes the full 16 along X, so the offset can only lower it, to 13 at least;
    // anything above 16 is clamped.
    EXPECT_LE(f.state->WindX, 16);
    EXPECT_GE(f.state->WindX, 13);
}

}  // namespace
}  // namespace tarvik
