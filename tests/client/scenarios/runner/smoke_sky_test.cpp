/*
 * Checks two static helpers of SmokeRunner on hand-built values: which skies count as wet, and
 * when two wind floats count as equal.
 */
#include <memory>

#include <gtest/gtest.h>

#include "client/scenarios/smoke_runner.h"
#include "core/battle/state/battle_state.h"
#include "core/env/state/env_state.h"
#include "core/env/state/sky.h"

namespace tarvik::test {
namespace {

TEST(SmokeWetSky, RainDownpourAndStormOnly) {
    BattleState state;
    EXPECT_FALSE(SmokeRunner::WetSky(state));  // no environment at all
    state.Env = std::make_shared<EnvState>();
    struct Case {
        Sky Kind;
        bool Wet;
    };
    const Case cases[] = {{Sky::Clear, false},    {Sky::Overcast, false},  {Sky::Rain, true},
                          {Sky::Downpour, true},  {Sky::Storm, true},      {Sky::DryStorm, false},
                          {Sky::HeatWave, false}, {Sky::Windstorm, false}, {Sky::Fog, false}};
    for (const Case& c : cases) {
        state.Env->Sky = c.Kind;
        EXPECT_EQ(SmokeRunner::WetSky(state), c.Wet) << static_cast<int>(c.Kind);
    }
}

TEST(SmokeSkyWind, EqualWithinAMillionth) {
    // The tolerance grows with the values. 4.000002f lies about 0.0000019 above 4, which is more
    // than a millionth but less than a millionth of 4.
    EXPECT_TRUE(SmokeRunner::SkyFloatEquals(4.000002f, 4.0f));
    EXPECT_FALSE(SmokeRunner::SkyFloatEquals(4.01f, 4.0f));
    EXPECT_TRUE(SmokeRunner::SkyFloatEquals(-2.0f, -2.0f));
    EXPECT_FALSE(SmokeRunner::SkyFloatEquals(2.0f, -2.0f));
    EXPECT_TRUE(SmokeRunner::SkyFloatEquals(0.0f, 0.0f));
    // Near zero the tolerance shrinks as well, so even 1e-30 differs from 0. A fixed tolerance of
    // a millionth would call them equal.
    EXPECT_FALSE(SmokeRunner::SkyFloatEquals(0.0f, 1e-30f));
}

}  // namespace
}  // namespace tarvik::test
