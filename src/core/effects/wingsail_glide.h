#pragma once

#include <cstdint>
#include <optional>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
struct TankState;

/// The wingsail: a falling tank with nowhere to land below or beside glides to a ring around its column.
namespace WingsailGlide {

/// Uses up one wingsail (also when no landing is found), then glides and lands; false without a usable wingsail
/// or a landing.
bool TryGlide(EffectContext& ctx, TankState& tank, const CellKey& from, int32_t tick);
/// The first free, reachable landing on rings 1 to the ruleset's WingsailRing, in ring order.
[[nodiscard]] std::optional<CellKey> FindLanding(const EffectContext& ctx, int32_t seat, const CellKey& from);

}  // namespace WingsailGlide
}  // namespace tarvik
