#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

class EffectContext;
struct EffectDef;

/// Unsupported cells around the impact drop down their columns; a cell falling into a tank crushes it.
namespace CollapseEffect {

/// Never falls.
inline constexpr std::string_view Metal = "metal";

/// Returns the cells moved or crushed.
int32_t Apply(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t tick, int32_t projectileId);
/// The hex disc around the centre column by distance, then Q, then R.
[[nodiscard]] std::vector<HexCoord> Columns(const CellKey& center, int32_t radius);
/// The first layer below the cell, within maxDrop layers and not below minLayer, that rests on solid ground.
[[nodiscard]] std::optional<int32_t> Landing(const EffectContext& ctx, const CellKey& cell, int32_t maxDrop,
                                             int32_t minLayer);
/// When tanks stand in the fall path, the falling cell is destroyed and each tank not yet crushed takes damage.
bool CrushPath(EffectContext& ctx, const CellKey& cell, int32_t targetLayer, std::set<int32_t>& crushed, int32_t tick,
               int32_t projectileId, int32_t damage);

}  // namespace CollapseEffect
}  // namespace tarvik
