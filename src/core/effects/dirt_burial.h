#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

class BattleState;
class EffectContext;
struct Ruleset;
struct TankState;

/// Dirt that closes the cell above a tank's body buries it until that cell opens or the tank leaves its support.
/// Only under rules with a positive BuriedFireDamage.
namespace DirtBurial {

/// The cell that closes the tank in: the first above its body.
[[nodiscard]] CellKey CoverCell(const TankState& tank, int32_t tankHeight);
/// Alive, buried on its current support, and the cover cell (tank height + 1 above the support) is solid.
[[nodiscard]] bool IsTrapped(const BattleState& state, const Ruleset& rules, const TankState& tank);
/// Marks an alive tank that is not yet trapped as buried, with a status or a "StatusApplied" event.
void Mark(EffectContext& ctx, int32_t seat, int32_t tick);
/// A dirt shell's direct hit fills the cover cell with soil (inside the map, free of tanks) and buries the tank.
void CoverDirectHit(EffectContext& ctx, int32_t seat, int32_t tick, int32_t projectileId);
/// Frees every marked tank, in seat order, that is no longer trapped.
void Reconcile(EffectContext& ctx, int32_t tick);

}  // namespace DirtBurial

/// A buried tank digging itself out under the third-generation weather rules.
namespace BuriedRules {

/// Removes up to DigOutCells cells upward from the cover cell, stopping at the first it cannot; ends the burial
/// when the cover is open. Returns the cells removed.
int32_t DigOut(EffectContext& ctx, TankState& tank, int32_t tick);

}  // namespace BuriedRules
}  // namespace tarvik
