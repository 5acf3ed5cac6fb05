#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
struct ForecastItem;

/// Quakes and aftershocks announced by the forecast: they damage thin bridges nearest first, trees and boulders,
/// the tanks in range, and may open a fissure.
namespace QuakeSystem {

/// The world phase's quake step over the pending items; returns the bridge cells hit.
int32_t Run(EffectContext& ctx, int32_t tick);

/// Strikes one quake item with the given bridge damage; returns the bridge cells hit.
int32_t Strike(EffectContext& ctx, const ForecastItem& p, int32_t cellDamage, int32_t tick);

/// Air directly above and below, not on the bottom layer, and fewer than 3 solid neighbours on its layer.
[[nodiscard]] bool IsBridge(const BattleState& s, const CellKey& k);

}  // namespace QuakeSystem
}  // namespace tarvik
