#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/hex/cell_key.h"
#include "core/terrain/fire_cell.h"

namespace tarvik {

class EffectContext;
struct MapObject;

/// Map objects whose cells are gone are destroyed; trees whose trunk was cut or undermined fall and leave logs.
namespace ObjectIntegrity {

/// Looks at every intact object in id order, felling at most maxFells trees; returns the trees felled.
int32_t Check(EffectContext& ctx, int32_t tick, int32_t maxFells);
/// Some cell of the object's height still carries its id (bushes always count as present).
[[nodiscard]] bool AnyCell(const EffectContext& ctx, const MapObject& object);
/// A terrain cell at k carrying the object id.
[[nodiscard]] bool IsTrunk(const EffectContext& ctx, const CellKey& k, int32_t id);
/// Away from the latest blast when it was in another column; otherwise the object id mod 6.
[[nodiscard]] int32_t FallDirection(const EffectContext& ctx, const MapObject& object);
/// Fells the tree when its trunk is broken or undermined; false while it stands.
bool TryFell(EffectContext& ctx, MapObject& object, int32_t tick);
/// Lays up to three wood logs along dir from the tree's column at the cut layer, keeping the trunk's fires; a
/// tank in the way is hurt instead.
void PlaceLogs(EffectContext& ctx, const MapObject& object, int32_t cutLayer, int32_t dir, int32_t count,
               std::span<const std::optional<FireCell>> fires, int32_t tick);

}  // namespace ObjectIntegrity
}  // namespace tarvik
