#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;

/// Turns the cells around a support into another material; the anchor item uses it too.
namespace TransmuteEffect {

/// The support, the cell below and the six beside the support on its layer, nearest first, then in CellKey order.
[[nodiscard]] std::vector<CellKey> AnchorCells(const EffectContext& ctx, const CellKey& support);
/// Transmutes the cells in order to the material ("metal" when none), stopping after maxCells changes when
/// maxCells > 0; returns the cells changed.
int32_t Apply(EffectContext& ctx, std::span<const CellKey> cells, std::optional<std::string_view> material,
              int32_t maxCells, int32_t tick, int32_t projectileId);

}  // namespace TransmuteEffect
}  // namespace tarvik
