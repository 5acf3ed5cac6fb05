#pragma once

#include <utility>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/hex/vec3.h"

namespace tarvik {

class EffectContext;
struct ProjectileBody;
struct ProjectileHit;

/// Shells caught in foliage: a shell is stopped in the n-th distinct leafy cell it passes over its whole flight.
namespace FoliageSnag {

/// The leafy overlay cells (foliage or bush) the segment enters before maxT, as (entry fraction, cell), by fraction,
/// ties in CellKey order. Empty without overlay cells.
[[nodiscard]] std::vector<std::pair<double, CellKey>> LeafCells(EffectContext& ctx, const Vec3& a, const Vec3& b,
                                                                double maxT);

/// Turns best into a snag when the body reaches the snag count of distinct leafy cells on this segment before
/// best's contact. Drills, beams, tunnels and (with three-cell shells) the steered roller are never caught.
void Check(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b, ProjectileHit& best);

}  // namespace FoliageSnag
}  // namespace tarvik
