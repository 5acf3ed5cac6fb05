#pragma once

#include "core/hex/vec3.h"
#include "core/projectiles/projectile_hit.h"

namespace tarvik {

class EffectContext;
struct ProjectileBody;

/// What a flight segment meets first: a solid cell, a tank or, with the environment on, a leafy cell that catches
/// the shell. Pure geometry on doubles; no randomness.
namespace HitScanner {

/// The first thing the body's segment a to b meets. Cells win ties by CellKey order, and a cell beats a tank met at
/// the same fraction. The shooter's own tank is passed until the body has cleared it, and tanks in the body's
/// ignore mask always. May record leafy cells in the body's LeafVisited.
[[nodiscard]] ProjectileHit FindFirst(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b);

}  // namespace HitScanner
}  // namespace tarvik
