#pragma once

#include <array>
#include <cstdint>

#include "core/env/state/sky.h"

namespace tarvik {

class DeterministicRng;
class EffectContext;
class EnvState;
struct EnvironmentRules;

/// The island's sky: the weighted transitions between the nine skies, their lengths, the skies the mode and the
/// hazard switches turn into others, the world-phase advance and the wind cap each sky sets.
namespace WeatherScheduler {

using SkyTable = std::array<int32_t, SkyCount>;

/// Fewest and most world phases a sky lasts once drawn, by Sky.
[[nodiscard]] const SkyTable& MinPhases();
[[nodiscard]] const SkyTable& MaxPhases();
/// Wind cap of each sky in tenths of the base wind maximum (the windstorm's comes from the rules).
[[nodiscard]] const SkyTable& WindCap();
/// Weight of moving from the row's sky to the column's; every row sums to 100.
[[nodiscard]] const std::array<SkyTable, SkyCount>& Transitions();

/// Every sky but Clear and Overcast.
[[nodiscard]] bool IsDisasterSky(Sky sky);
/// The sky that happens when s is drawn under the mode and the hazard switches.
[[nodiscard]] Sky Substitute(const EnvState& e, Sky s);
/// The transition weights from a sky after substitution (doubled for the violent skies in chaos).
[[nodiscard]] SkyTable Weights(const EnvState& e, Sky from);
/// Clear, drawing nothing, when every weight is 0.
[[nodiscard]] Sky RollTransition(const EnvState& e, Sky from, DeterministicRng& rng);
/// Draws nothing for skies of one fixed length.
[[nodiscard]] int32_t RollDuration(Sky s, DeterministicRng& rng);
/// The wind cap a sky sets, scaled by the base wind maximum.
[[nodiscard]] int32_t WindCapFor(const EnvState& e, const EnvironmentRules& er, Sky s);
/// SkyPhasesLeft: 1 plus the leading forecast slots that repeat the sky.
void UpdatePhasesLeft(EnvState& e);
/// World phase: the next forecast sky takes over, unless a disaster sky is held.
void Advance(EffectContext& ctx, int32_t tick);
/// Turn start under a disaster balance: a disaster sky whose end turn came clears.
void OnTurnStart(EffectContext& ctx, int32_t tick);

}  // namespace WeatherScheduler
}  // namespace tarvik
