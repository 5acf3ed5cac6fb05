#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

class BattleState;
class EffectContext;

/// Soil dropped over an area from a burst in the air, burying the tanks it falls on.
namespace DirtRain {

/// One cell per column of the disc around the burst (nearest first, then Q, then R), max(1, centreCells) in the
/// burst column; each lands on the column's top below the burst. A tank the dirt lands on is buried once per
/// shower. A column stops at the first cell the context refuses. Returns the cells added.
int32_t Shower(EffectContext& ctx, const CellKey& burst, int32_t radius, int32_t centreCells, std::string_view material,
               int32_t tick, int32_t projectileId);
/// The free cell a clod falling in the column from fromLayer (capped at the map's top) comes to rest in: above the
/// first solid cell or alive tank's body below; seat is that tank's, else -1. A start inside a body rests above
/// the whole body too. None when the start is solid, nothing lies below, or the cell over the body is solid.
[[nodiscard]] std::optional<CellKey> Landing(const BattleState& state, HexCoord column, int32_t fromLayer,
                                             int32_t& seat);

}  // namespace DirtRain
}  // namespace tarvik
