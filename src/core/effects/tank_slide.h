#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

class EffectContext;
struct TankState;

/// A tank pushed one column sideways and down by quakes and currents; a slide never climbs.
namespace TankSlide {

/// Moves the tank to the landing in the direction, emits "TankSlid" with the cause and deals the fall damage;
/// false, changing nothing, when there is no landing.
bool Try(EffectContext& ctx, TankState& tank, int32_t dir, int32_t maxDrop, std::string_view cause, int32_t tick);
/// The free, reachable, not too deep landing in the neighbouring column, at most maxDrop layers down.
[[nodiscard]] std::optional<CellKey> Landing(const EffectContext& ctx, const TankState& tank, int32_t dir,
                                             int32_t maxDrop);
/// The direction whose neighbour is farthest from the centre and farther than the column; the first on a tie;
/// -1 when none is farther.
[[nodiscard]] int32_t Outward(HexCoord column, HexCoord center);
/// The direction whose neighbour is nearest to the centre and nearer than the column; -1 when none is.
[[nodiscard]] int32_t Inward(HexCoord column, HexCoord center);

}  // namespace TankSlide
}  // namespace tarvik
