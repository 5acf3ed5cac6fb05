#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"
#include "core/hex/vec3.h"

namespace tarvik {

class EffectContext;
struct ProjectileBody;
struct ProjectileHit;

/// Roller shells: they roll over the hex columns one column per step and go off where they stop or meet a tank.
/// The classic roll runs downhill to the lowest lower neighbour; the steered roll (three-cell shells, the weapon
/// "roller") keeps its heading, moves level or downhill, never revisits a column, and rebounds without footing.
/// Both end the body "Rolled" and trigger the weapon at a site with face Any, hex direction 0 and no owner.
namespace RollerMotion {

/// Turns tried in order, in hex directions relative to the heading: straight on, gentle, sharp; never back.
inline constexpr std::array<int32_t, 5> ForwardTurns{0, 1, -1, 2, -2};
/// How far from a top face plane a contact may lie and still be on it.
inline constexpr double TopFaceEpsilon = 1e-6;

/// The hit landed on the open top face of a cell (never for a tank).
[[nodiscard]] bool IsTopContact(const EffectContext& ctx, const ProjectileHit& hit);

/// The classic roll from the cell whose top face was hit.
void Roll(EffectContext& ctx, ProjectileBody& body, const CellKey& contact, int32_t tick);

/// The landing cell of the lowest strictly lower neighbour column; a tie keeps the earlier direction.
[[nodiscard]] std::optional<CellKey> LowestNeighbor(const EffectContext& ctx, const CellKey& cur);

/// The steered roller's contact; air is the simulator's free cell before the hit.
void ContactV10(EffectContext& ctx, ProjectileBody& body, const ProjectileHit& hit, const CellKey& air, int32_t tick);

/// The steered roll from a start cell.
void RollV10(EffectContext& ctx, ProjectileBody& body, const CellKey& start, int32_t tick);

/// Hex direction 0 to 5 of the body's horizontal motion (of its yaw when it hardly moves).
[[nodiscard]] int32_t Heading(const EffectContext& ctx, const ProjectileBody& body);

/// The next cell of a steered roll, and its direction in nextDir (the heading when there is none).
[[nodiscard]] std::optional<CellKey> ForwardNeighbor(const EffectContext& ctx, const CellKey& cur, int32_t heading,
                                                     const std::unordered_set<HexCoord>& visited, int32_t& nextDir);

/// Where a rolling shell rests on a cell: the top-face centre raised by 0.17 hex radii.
[[nodiscard]] Vec3 SurfacePoint(const EffectContext& ctx, const CellKey& cell);

/// Throws the shell back the way it came at 40 % speed, always heading down.
void Rebound(ProjectileBody& body, const ProjectileHit& hit);

/// Ends the roll "Rolled" and triggers the weapon.
void Finish(EffectContext& ctx, ProjectileBody& body, const CellKey& impact, const CellKey& air, int32_t seat,
            int32_t tick);

}  // namespace RollerMotion
}  // namespace tarvik
