#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;

/// Column key (EnvState::ColumnKey) to the layer of the column's highest solid cell.
using ColumnTopMap = std::map<int64_t, int32_t>;

/// The highest solid cell of every column, built in one pass over the terrain.
namespace ColumnTops {

/// Every column inside the bounds that has a solid cell between MinLayer and MaxLayer.
[[nodiscard]] ColumnTopMap Build(const BattleState& s);
/// None for a column the map lacks; its top when layer is at or above it; else the first solid layer at or below
/// layer, searched in the terrain.
[[nodiscard]] std::optional<int32_t> AtOrBelow(const BattleState& s, const ColumnTopMap& tops, int32_t q, int32_t r,
                                               int32_t layer);
/// One cell per column at its top, highest first, equal layers in CellKey order.
[[nodiscard]] std::vector<CellKey> Ordered(const ColumnTopMap& tops);

}  // namespace ColumnTops
}  // namespace tarvik
