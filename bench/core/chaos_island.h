#pragma once

#include <cstdint>
#include <memory>

namespace tarvik {

class BattleState;
struct Ruleset;

/// The layer of the island's flat top, and the sea's level.
inline constexpr int32_t ChaosPlateau = 13;
inline constexpr int32_t ChaosSea = 3;

/// The ground the benchmarks play on, in chaos weather under a storm, with no seats yet: a hex island of `radius`
/// in a sea, rock and soil up to `ChaosPlateau` with a shore a quarter of the radius wide sloping into the water,
/// trees with their foliage, bushes and fires with their timings. Radius 5 gives about 1,000 cells, 17 about 10,000
/// and 38 about 50,000.
[[nodiscard]] std::shared_ptr<BattleState> ChaosLand(const Ruleset& rules, int32_t radius);

/// Well into a stormy match: lap 8, turn 40, six world phases past, a forecast of storm, heat wave and windstorm, a
/// cloud and a tornado over the plateau and a strong wind.
void AdvanceToStorm(BattleState& state, const Ruleset& rules);

/// An eight-seat battle on the chaos land of radius 17 (919 columns), with local weather, announced hazards,
/// statuses and remembered positions.
[[nodiscard]] std::shared_ptr<BattleState> ChaosIsland(const Ruleset& rules);

}  // namespace tarvik
