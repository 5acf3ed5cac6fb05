#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;

/// What water, foliage, fire and boulders do when a solid cell is removed, added or moved. The effect context
/// calls these after its own changes, only with an environment.
namespace EnvHooks {

/// Fire in the cell, and a surface fire on it, go out ("lost").
void OnSolidRemoved(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId);
/// A new solid pushes out water (queued for resettling), crushes other overlays and smothers fire.
void Displace(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId);
/// The same as Displace.
void OnSolidAdded(EffectContext& ctx, const CellKey& cell, int32_t tick, int32_t projectileId);
/// Displaces at the destination; the cell's fire and a surface fire on it travel along; a boulder's base follows
/// its base cell.
void OnSolidMoved(EffectContext& ctx, const CellKey& from, const CellKey& to, int32_t tick, int32_t projectileId);

}  // namespace EnvHooks
}  // namespace tarvik
