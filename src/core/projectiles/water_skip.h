#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"
#include "core/hex/vec3.h"

namespace tarvik {

class EffectContext;
struct ProjectileBody;
struct ProjectileHit;

/// A bouncing shell crossing open water downwards skips off it like a flat stone, under the bounce limits and
/// without effects.
namespace WaterSkip {

/// Skips when the segment crosses water before anything the hit scan found and a skip is allowed.
bool TrySkip(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b, const ProjectileHit& hit,
             int32_t tick);

/// Whether and where (fraction t, water cell) a skip would happen.
[[nodiscard]] bool FindSkip(const EffectContext& ctx, const ProjectileBody& body, const Vec3& a, const Vec3& b,
                            const ProjectileHit& hit, double& t, CellKey& cell);

/// The first open water surface (water with neither water nor solid above) that the segment crosses downwards.
[[nodiscard]] bool FindSurface(const EffectContext& ctx, const Vec3& a, const Vec3& b, double& bestT,
                               CellKey& bestCell);

}  // namespace WaterSkip
}  // namespace tarvik
