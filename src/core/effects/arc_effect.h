#pragma once

#include <cstdint>
#include <set>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
struct EffectDef;
struct TankState;
struct TriggerSite;

/// Lightning that hops from tank to enemy tank, each hop with its own damage.
namespace ArcEffect {

inline constexpr int32_t TicksPerHop = 3;
/// Extra hop range between two points of one body of water.
inline constexpr int32_t ArcWaterBonus = 2;

/// Returns the hops made.
int32_t Apply(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId);
/// The nearest alive enemy of the owner not yet hit within range of the node; the lower seat on a tie.
[[nodiscard]] TankState* Nearest(EffectContext& ctx, const CellKey& node, int32_t range, int32_t ownerSeat,
                                 const std::set<int32_t>& hit);
/// tick + 3 per hop after the first, capped at the flight limit unless tick is already past it.
[[nodiscard]] int32_t HopTick(const EffectContext& ctx, int32_t tick, int32_t hop);

}  // namespace ArcEffect
}  // namespace tarvik
