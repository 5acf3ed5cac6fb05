#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
struct TankState;

/// A windstorm sky with strong wind blows exposed tanks one column downwind.
namespace WindstormSystem {

/// World phase, after the water: the number of tanks blown.
int32_t Run(EffectContext& ctx, int32_t tick);
/// The tank may be blown one column in direction dir; to is then the new support.
[[nodiscard]] bool CanPush(const BattleState& s, const TankState& t, int32_t dir, CellKey& to);
/// The column centre's offset along the wind, scaled; tanks furthest downwind move first.
[[nodiscard]] int64_t Projection(const CellKey& c, int32_t windX, int32_t windZ);

}  // namespace WindstormSystem
}  // namespace tarvik
