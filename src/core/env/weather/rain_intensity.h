#pragma once

#include <cstdint>

#include "core/env/state/sky.h"
#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EnvState;

/// The rain level 0 to 3 of the sky, of a column (local rain clouds included) and of a cell open to the sky.
/// Pure queries, safe for views and texts at any time on the main thread.
namespace RainIntensity {

/// The level under a local rain cloud.
inline constexpr int32_t CloudLevel = 2;

/// Rain 1, Downpour 2, Storm 3, any other sky 0.
[[nodiscard]] int32_t OfSky(Sky sky);
/// The sky's level; 0 without an environment.
[[nodiscard]] int32_t Global(const EnvState* e);
/// The level over the column. With disaster interactions clouds and sky add up (two clouds make 3, one cloud
/// under heavy rain 3); otherwise a cloud gives 2 except under heavy rain, which wins. 0 without an environment.
[[nodiscard]] int32_t Column(const BattleState& s, int32_t q, int32_t r);
/// The column's level when the cell is open to the sky, else 0.
[[nodiscard]] int32_t AtCell(const BattleState& s, const CellKey& k);
/// A raining sky or any local rain cloud; false without an environment.
[[nodiscard]] bool AnyRain(const EnvState* e);

}  // namespace RainIntensity
}  // namespace tarvik
