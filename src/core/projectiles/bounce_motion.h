#pragma once

#include <cstdint>

namespace tarvik {

class EffectContext;
struct ProjectileBody;
struct ProjectileHit;

/// A bouncing shell landing on an open top face bounces a limited number of times, running the weapon's bounce
/// effects each time, until it goes off like an ordinary shell.
namespace BounceMotion {

/// Height above a face at which a bounced shell is put back.
inline constexpr double Lift = 0.01;

/// Bounces off the top contact when the allowance and the rebound speed permit; false for an ordinary impact.
bool TryBounce(EffectContext& ctx, ProjectileBody& body, const ProjectileHit& hit, int32_t tick);

}  // namespace BounceMotion
}  // namespace tarvik
