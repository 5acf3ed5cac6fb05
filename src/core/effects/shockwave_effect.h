#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

class EffectContext;
struct EffectDef;
struct TankState;
struct TriggerSite;

/// A blast of air: falloff damage to tanks, then the survivors are pushed outward column by column.
namespace ShockwaveEffect {

/// Centred on the site's impact; a tank in the impact's own column is pushed along the site's direction.
void Apply(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId);
/// centerDir pushes a tank standing in the centre's own column; -1 leaves it in place.
void Apply(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t centerDir, int32_t tick,
           int32_t projectileId);
void Apply(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t tick, int32_t projectileId);
/// The neighbour farthest from the centre column; the lowest direction on a tie.
[[nodiscard]] int32_t OutwardDirection(HexCoord column, HexCoord center);
/// A tank cannot be pushed onto the target when a cell of its body there is solid or inside another alive tank.
/// The target itself may be air.
[[nodiscard]] bool Blocked(const EffectContext& ctx, int32_t seat, const CellKey& target);
/// Pushes the tank up to cells columns in the direction at its support layer, stopping before the first blocked
/// target; one "TankPushed" per column, carrying the detail.
void Push(EffectContext& ctx, TankState& tank, int32_t dir, int32_t cells, std::optional<std::string_view> detail,
          int32_t tick, int32_t projectileId);

}  // namespace ShockwaveEffect
}  // namespace tarvik
