#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/hex/vec3.h"
#include "core/projectiles/projectile_body.h"
#include "core/projectiles/projectile_hit.h"
#include "core/projectiles/projectile_trace.h"

namespace tarvik {

class EffectContext;
struct TankState;
struct WeaponDef;

/// Flies the shell of one fire command through the battle, tick by tick, against the hex-prism terrain and the
/// tanks, and turns every ending contact into an effect trigger. Every world change goes through the context; the
/// simulator's own output is one trace per body. Deterministic, and it draws no random numbers.
///
/// One run flies the launched shell plus its split children and fire drops. The body list grows while a body is
/// stepped, so it is a deque: bodies never move, and a body may hold a pointer to another.
namespace ProjectileSimulator {

using BodyList = std::deque<ProjectileBody>;

/// The whole flight of one shot, fired by the shooter's tank; the traces in the order the bodies were begun.
std::vector<ProjectileTrace> Fire(EffectContext& ctx, const TankState& shooter, const WeaponDef& weapon, int32_t yaw10,
                                  int32_t pitch10, int32_t power);

/// Begins the given bodies (ids = their indices, tick 0) and flies every body to its end; bodies still flying after
/// the ruleset's flight ticks end "Timeout". Returns the traces, trace i belonging to body i.
std::vector<ProjectileTrace> Run(EffectContext& ctx, BodyList& bodies);

/// Gives a body its id and a new trace with its start sample at the tick.
void Begin(ProjectileBody& body, int32_t id, int32_t tick);

/// One tick of one body.
void Step(EffectContext& ctx, BodyList& bodies, ProjectileBody& body, int32_t tick);

/// Ends a body's flight: inactive, the trace's end reason, tick and impact cell, and the "ProjectileEnded" event
/// where the rules announce it.
void End(EffectContext& ctx, ProjectileBody& body, int32_t tick, std::string_view reason,
         std::optional<CellKey> impact);

/// Ends a body at a contact and triggers its weapon there.
void Contact(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b, const ProjectileHit& hit,
             int32_t tick, std::string_view reason);

/// What a body that is not a child does at the top of its arc; true when its flight ended there.
bool OnApex(EffectContext& ctx, BodyList& bodies, ProjectileBody& body, int32_t tick);

/// Ends a splitting shell and begins its children, fanned about its heading.
void Split(EffectContext& ctx, BodyList& bodies, ProjectileBody& parent, int32_t tick);

/// After a free-flight step of a fire-trail shell, sheds a fire drop when one is due.
void SpawnFireDrop(EffectContext& ctx, BodyList& bodies, ProjectileBody& parent, int32_t tick);

/// Any hit of a fire drop: a burning leaf or a one-cell spill.
void FireDropContact(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b, const ProjectileHit& hit,
                     int32_t tick);

/// The shell goes off inside the foliage that caught it.
void SnagContact(EffectContext& ctx, ProjectileBody& body, const ProjectileHit& hit, int32_t tick);

/// Terrain contacts of the tunnel and bounce flights; false when the hit is an ordinary contact after all.
bool SpecialContact(EffectContext& ctx, ProjectileBody& body, FlightKind flight, const ProjectileHit& hit,
                    int32_t tick);

/// Drill cost of a cell: its material's, at least 1; 1 for an empty cell, an unknown material or legacy materials.
[[nodiscard]] int32_t DrillCost(const EffectContext& ctx, const CellKey& cell);

/// The free cell the shell came from: one world unit (or less, down to a) before the hit along the segment, when
/// that cell is empty; otherwise the cell of a.
[[nodiscard]] CellKey AirCellBefore(const EffectContext& ctx, const Vec3& a, const Vec3& b, const ProjectileHit& hit);

/// The point lies outside the owner's own tank volume (or the owner's tank is missing or dead).
[[nodiscard]] bool HasLeftOwnerBody(const EffectContext& ctx, const ProjectileBody& body, const Vec3& p);

/// Below the map's lowest layer by the margin, or beyond its radius by the margin; there is no upper limit.
[[nodiscard]] bool IsOutOfWorld(const EffectContext& ctx, const Vec3& p);

}  // namespace ProjectileSimulator
}  // namespace tarvik
