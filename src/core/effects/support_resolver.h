#pragma once

#include <cstdint>
#include <optional>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

class EffectContext;
struct TankState;

/// Where a tank that lost its support comes to rest, and what the fall costs it.
namespace SupportResolver {

/// Drops every alive tank whose support is no longer solid, lowest support first, then by seat. The list is taken
/// once, before the first drop. Returns the number of tanks dropped.
int32_t Resolve(EffectContext& ctx, int32_t tick);
/// Drop, credited to whoever removed the tank's support cell when the context remembers one.
void DropWithSource(EffectContext& ctx, TankState& tank, int32_t tick);
/// Lands the tank straight below, else beside, else by wingsail; otherwise it falls out ("fell_out" with nothing
/// below, "no_landing" when all is blocked).
void Drop(EffectContext& ctx, TankState& tank, int32_t tick);
/// The first neighbouring column (directions 0 to 5) with a free, reachable landing no higher than
/// min(blocked + tank height, from).
[[nodiscard]] std::optional<CellKey> FindNeighborLanding(EffectContext& ctx, int32_t seat, const CellKey& from,
                                                         const CellKey& blocked);
/// Puts the tank on the landing, emits "TankFell" and deals the softened fall damage.
void Land(EffectContext& ctx, TankState& tank, const CellKey& from, const CellKey& landing, int32_t tick);
/// Fall damage of a sideways move the caller already made and announced.
void SideFall(EffectContext& ctx, TankState& tank, const CellKey& from, const CellKey& landing, int32_t tick);
/// Fall damage for the layers, cushioned by the landing and caught by an airbrake.
void FallHit(EffectContext& ctx, TankState& tank, const CellKey& landing, int32_t layers, int32_t tick);
/// Uses up an airbrake for a fall of at least the ruleset's minimum; false when there is none to use.
bool UsesAirbrake(EffectContext& ctx, TankState& tank, int32_t layers, int32_t tick);
/// Emits "TankFell" from the cell, to the landing when there is one.
void Fell(EffectContext& ctx, const TankState& tank, const CellKey& from, const std::optional<CellKey>& to,
          int32_t tick);
/// The support is solid and the tank-height cells above it are empty and outside every other alive tank.
[[nodiscard]] bool IsFree(const EffectContext& ctx, int32_t seat, const CellKey& support);
/// The column is empty and outside every other alive tank from landing + 1 up to max(landing, start) + tank
/// height.
[[nodiscard]] bool IsPassable(const EffectContext& ctx, int32_t seat, HexCoord column, int32_t landing, int32_t start);

}  // namespace SupportResolver
}  // namespace tarvik
