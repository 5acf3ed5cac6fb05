#pragma once

#include <cstdint>
#include <vector>

#include "core/hex/hex_coord.h"

namespace tarvik {

class EffectContext;
struct ProjectileBody;
struct TankState;

/// Homing shells lock on the nearest enemy in range at the top of their arc and turn their horizontal velocity
/// towards it by a fixed angle per tick, for a limited number of ticks.
namespace HomingSteer {

/// Below this share of |to| |v| the target counts as straight ahead or behind.
inline constexpr double CrossEpsilon = 1e-9;

/// A one-time lock attempt from the column of the body's position.
void Lock(EffectContext& ctx, ProjectileBody& body, int32_t tick);

/// The alive tanks within range hexes of at that are not the owner's nor its allies, nearest first, ties by seat.
/// The pointers point into the state's tank list.
[[nodiscard]] std::vector<const TankState*> RankTargets(const EffectContext& ctx, HexCoord at, int32_t ownerSeat,
                                                        int32_t range);

/// Locks the body on the target, or marks the attempt made when target is null.
void Assign(EffectContext& ctx, ProjectileBody& body, const TankState* target, int32_t tick);

/// One tick of steering.
void Steer(EffectContext& ctx, ProjectileBody& body);

/// Cosine and sine of a turn in tenths of a degree, from a fixed series rather than the C library.
void TurnConstants(int32_t deg10, double& cosine, double& sine);

}  // namespace HomingSteer
}  // namespace tarvik
