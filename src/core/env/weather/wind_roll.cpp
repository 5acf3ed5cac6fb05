/*
 * Draws a windstorm's wind as a random offset per axis plus a push along the bias direction. The
 * state must have an environment.
 */
#include "core/env/weather/wind_roll.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/rules/environment_rules.h"

namespace tarvik::WindRoll {

void Biased(BattleState& s, const EnvironmentRules& er, DeterministicRng& rng) {
    const int64_t m = s.Env->WindMaxNow;
    // Folds any value into 0 to 5, so -1 becomes 5.
    const int32_t direction = ((s.Env->WindBiasDir % 6) + 6) % 6;
    const int32_t a = rng.NextInt(-er.WindBiasSpread, er.WindBiasSpread);
    const int32_t b = rng.NextInt(-er.WindBiasSpread, er.WindBiasSpread);
    // Keeps the clamp bounds in order even if WindMaxNow is negative.
    const int64_t low = std::min(-m, m);
    const int64_t high = std::max(-m, m);
    s.WindX = static_cast<int32_t>(std::clamp(a + m * DirX[static_cast<size_t>(direction)] / 1000, low, high));
    // With a cap of 20 and direction 1 the push is -17; an offset of -5 makes -22, clamped to -20.
    s.WindZ = static_cast<int32_t>(std::clamp(b + m * DirZ[static_cast<size_t>(direction)] / 1000, low, high));
}

}  // namespace tarvik::WindRoll
