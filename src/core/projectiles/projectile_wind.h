#pragma once

#include "core/hex/vec3.h"

namespace tarvik {

class EffectContext;

/// Weather acting on shells in flight when the ruleset has projectile wind zones: a windstorm adds the wind
/// acceleration once more, scaled by the storm strength, and each tornado column a segment passes through pushes
/// the shell sideways (drift, swirl and a pull towards the axis). Pure functions.
namespace ProjectileWind {

inline constexpr double SwirlFactor = 2.0;
inline constexpr double AxisPull = 0.35;
/// Height of a tornado column in hex radii.
inline constexpr double ColumnHeightRadii = 4.8;
/// Layers searched upwards for the foot of a tornado column.
inline constexpr int ColumnSearchLayers = 32;
/// Most impulse per second of flight, in hex radii.
inline constexpr double ImpulseCapRadii = 12.0;
/// Tornadoes counted when the environment has no disaster balance.
inline constexpr int DefaultStackLimit = 8;

/// 1 without an environment or its disaster balance; otherwise the stack multiplier percent / 200.
[[nodiscard]] double Strength(const EffectContext& ctx);

/// The extra acceleration of a windstorm; zero unless the rules and the sky call for it.
[[nodiscard]] Vec3 StormAcceleration(const EffectContext& ctx);

/// The horizontal velocity change that tornado columns give a segment flown in the given seconds.
[[nodiscard]] Vec3 Impulse(const EffectContext& ctx, const Vec3& from, const Vec3& to, double seconds);

/// The part of a segment inside a vertical cylinder, as fractions 0 to 1; false when it misses or only grazes.
[[nodiscard]] bool SegmentInterval(const Vec3& from, const Vec3& to, double cx, double cz, double radius, double bottom,
                                   double top, double& enter, double& exit);

}  // namespace ProjectileWind
}  // namespace tarvik
