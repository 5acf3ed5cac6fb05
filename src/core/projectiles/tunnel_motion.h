#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
struct ProjectileBody;
struct ProjectileHit;
struct TriggerSite;

/// A tunnelling shell bores sideways through the ground along its heading, one column per step, until it is
/// stopped or finds an enemy tank above it. A tunnel announces no "ProjectileEnded", and one that finds an enemy runs
/// only its on-target effects.
namespace TunnelMotion {

/// The whole tunnel, from a terrain contact to its trigger.
void Dig(EffectContext& ctx, ProjectileBody& body, const ProjectileHit& hit, int32_t tick);

/// The cell of the neighbouring column in direction dir at the same layer.
[[nodiscard]] CellKey Step(const CellKey& cur, int32_t dir);

/// Seat of the first alive enemy tank standing 1 to 3 layers above the cell in its column; -1 for none.
[[nodiscard]] int32_t EnemyAbove(const EffectContext& ctx, const CellKey& cur, int32_t ownerSeat);

/// Ends the tunnelling body "Tunneled" at the impact cell, without an event.
void Finish(EffectContext& ctx, ProjectileBody& body, const CellKey& impact, int32_t tick);

/// The site a tunnel triggers with: face Any, the hex direction of the yaw, the body's owner.
[[nodiscard]] TriggerSite Site(const ProjectileBody& body, const CellKey& impact, const CellKey& air);

}  // namespace TunnelMotion
}  // namespace tarvik
