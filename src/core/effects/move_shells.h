#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
struct EffectDef;
struct TankState;
struct TriggerSite;

/// Shells that move tanks instead of hurting terrain: the shooter warps to the impact, an enemy is hurled aside,
/// shooter and enemy swap places, enemies are tethered toward the impact, or a tank rises on a new pillar. Whether
/// a moved tank then stands on anything is left to the support resolution.
namespace MoveShells {

/// The shooter warps to the nearest free landing around the impact, with fall damage for a drop of more than one
/// layer below the air cell. True when it moved.
bool Relocate(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId);
/// The first column of the disc around the impact (nearest first, then Q, then R) inside the map whose top at or
/// below the air layer is a free support for the seat in water shallower than the tank.
[[nodiscard]] std::optional<CellKey> WarpLanding(const EffectContext& ctx, int32_t seat, const CellKey& impact,
                                                 int32_t airLayer, int32_t radius);
/// The victim takes the damage and is pushed PushCells columns along the shell's direction, or off the island.
/// True when a victim was found and the direction is valid.
bool Hurl(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId);
/// Shooter and victim exchange their places, without any space check. True when swapped.
bool Swap(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId);
/// Enemies within the radius are pulled up to PushCells columns toward the impact. Returns the one-column pulls.
int32_t Pull(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId);
/// A tank rises on a pillar of max(1, LayerTo) new cells. True when a tank was lifted.
bool Lift(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId);
/// The directly hit tank when it may be hurt, else the nearest enemy within the radius of the air cell (the lower
/// seat on a tie); null for none.
[[nodiscard]] TankState* Victim(const EffectContext& ctx, const EffectDef& def, const TriggerSite& site);
/// The site's owner, else the context's actor.
[[nodiscard]] int32_t Owner(const EffectContext& ctx, const TriggerSite& site);
/// Some cell of the tank's height above the support is solid or in another alive tank's body.
[[nodiscard]] bool Blocked(const EffectContext& ctx, int32_t seat, const CellKey& target);
/// Puts the tank on the target and emits "TankRelocated" from its old support.
void Move(EffectContext& ctx, TankState& tank, const CellKey& target, std::string_view detail, int32_t tick,
          int32_t projectileId);
/// "TankRelocated" for the seat, from one cell to another.
void Emit(EffectContext& ctx, int32_t seat, const CellKey& from, const CellKey& to, std::string_view detail,
          int32_t tick, int32_t projectileId);

}  // namespace MoveShells
}  // namespace tarvik
