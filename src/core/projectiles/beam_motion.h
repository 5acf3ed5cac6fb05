#pragma once

#include <cstdint>

#include "core/hex/vec3.h"

namespace tarvik {

class EffectContext;
struct EffectDef;
struct ProjectileBody;

/// A beam weapon fires a straight ray instead of a shell, traced whole in the body's first tick in steps of a third
/// of a hex spacing: it damages the tanks and cells it passes, piercing up to its limits, and sets leaves on fire
/// when hot. Its damage is its effect: the weapon's triggered effects do not run.
namespace BeamMotion {

/// The whole beam at the tick, ending the body "BeamEnd".
void Run(EffectContext& ctx, ProjectileBody& body, int32_t tick);

/// Walks the ray from a along dir and returns its end point; used = steps begun.
[[nodiscard]] Vec3 Trace(EffectContext& ctx, ProjectileBody& body, const EffectDef& ray, const Vec3& a, const Vec3& dir,
                         double stepLen, double range, int32_t steps, int32_t tick, int32_t& used);

/// Ignites the leafy cells of the stretch a to b entered before maxT, when the environment is on and the ray hot.
void BurnLeaves(EffectContext& ctx, ProjectileBody& body, const EffectDef& ray, const Vec3& a, const Vec3& b,
                double maxT, int32_t tick);

}  // namespace BeamMotion
}  // namespace tarvik
