#pragma once

#include <array>
#include <cstdint>

namespace tarvik {

class BattleState;
class DeterministicRng;
struct EnvironmentRules;

/// The wind of a windstorm, leaning to its direction.
namespace WindRoll {

/// Per-mille unit vectors of the six hex directions.
inline constexpr std::array<int32_t, 6> DirX{1000, 500, -500, -1000, -500, 500};
inline constexpr std::array<int32_t, 6> DirZ{0, -866, -866, 0, 866, 866};

/// Sets WindX and WindZ: a draw in +-WindBiasSpread (X first) plus WindMaxNow along the bias direction, each
/// clamped to +-WindMaxNow.
void Biased(BattleState& s, const EnvironmentRules& er, DeterministicRng& rng);

}  // namespace WindRoll
}  // namespace tarvik
