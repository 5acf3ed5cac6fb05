/*
 * Moves a landed shell across the terrain column by column and sets off its weapon where the roll
 * stops. The classic roll seeks the lowest lower neighbour at each step, loses steps to mud and
 * checks each column it enters for a tank. The steered roll first finds a footing from the
 * contact, then follows its heading with limited turns. Either roll runs to its end within one
 * call, stamping samples and events with later ticks up to the flight limit. A steered shell
 * without footing is thrown back and stays in flight.
 */
#include "core/projectiles/roller_motion.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_runner.h"
#include "core/effects/effect_shapes.h"
#include "core/env/queries/env_query.h"
#include "core/hex/hex_layout.h"
#include "core/maps/map_bounds.h"
#include "core/projectiles/projectile_body.h"
#include "core/projectiles/projectile_hit.h"
#include "core/projectiles/projectile_simulator.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::RollerMotion {

namespace {

/// The steered roller takes this long to settle after landing, and this long per rolled column.
constexpr int32_t LandingTicks = 5;
constexpr int32_t TicksPerColumn = 8;
/// A resting shell's centre sits this many hex radii above the face.
constexpr double RestHeightRadii = 0.17;
constexpr double ReboundShare = 0.4;
constexpr double ReboundBackOff = 0.1;
constexpr double StillSpeed = 1e-6;
constexpr double DegenerateLength = 1e-9;

// Zero or less means no rolling: the weapon then goes off without leaving the starting column.
int32_t RollSteps(const EffectContext& ctx, const ProjectileBody& body) {
    return std::min(body.Weapon->TriggerCount, ctx.Rules.MaxRollSteps);
}

bool IsMud(const EffectContext& ctx, const CellKey& cell) {
    return ctx.HasEnv() && EnvQuery::IsMud(ctx.State, ctx.Rules, cell);
}

void Rolled(EffectContext& ctx, const ProjectileBody& body, const CellKey& from, const CellKey& to, int32_t tick) {
    EffectEvent& rolled = ctx.Emit(EffectKinds::Rolled, tick, body.Id, -1);
    rolled.Cell = from;
    rolled.ToCell = to;
}

// The sum is taken in 64 bits so it cannot overflow, then cut to the flight limit: with a limit of
// 600, tick 598 plus 8 gives 600.
int32_t NextTick(const EffectContext& ctx, int32_t tick, int32_t ticks) {
    return static_cast<int32_t>(std::min<int64_t>(ctx.Rules.MaxFlightTicks, static_cast<int64_t>(tick) + ticks));
}

}  // namespace

void Roll(EffectContext& ctx, ProjectileBody& body, const CellKey& contact, int32_t tick) {
    const HexLayout& layout = ctx.Layout();
    int32_t maxTicks = ctx.Rules.MaxFlightTicks;
    CellKey cur = contact;
    int32_t steps = RollSteps(ctx, body);
    bool muddy = false;
    // Mud under the contact halves the whole roll, rounded down: 5 steps become 2, and 1 becomes
    // none.
    if (IsMud(ctx, cur)) {
        steps = steps / 2;
        muddy = true;
    }
    int32_t endTick = tick;
    if (steps > 0) {
        for (int32_t i = 0;;) {
            int64_t stepTick = static_cast<int64_t>(tick) + i + 1;
            // This step would fall after the flight limit, so the roll ends at the tick of the
            // last step made.
            if (stepTick > maxTicks) {
                endTick = tick + i;
                break;
            }
            std::optional<CellKey> next = LowestNeighbor(ctx, cur);
            if (!next.has_value()) {
                endTick = tick + i;
                break;
            }
            auto at = static_cast<int32_t>(stepTick);
            Rolled(ctx, body, cur, *next, at);
            cur = *next;
            body.Trace.Samples.emplace_back(at, layout.TopFaceCenter(cur));
            // Mud halves a roll only once. With 6 steps and mud entered on the second (i = 1), 4
            // are still to go, so the total becomes 2 + 2 = 4.
            if (!muddy && IsMud(ctx, cur)) {
                // The steps still to go are halved on entering mud.
                steps = i + 1 + (steps - i - 1) / 2;
                muddy = true;
            }
            // A tank is looked for in the cell above the ground cell, and when found, that cell is
            // both impact and air.
            int32_t seat = ctx.State.TankOccupying(cur.Up(1), -1);
            if (seat >= 0) {
                Finish(ctx, body, cur.Up(1), cur.Up(1), seat, at);
                return;
            }
            i += 1;
            if (i >= steps) {
                endTick = tick + i;
                break;
            }
        }
    }
    Finish(ctx, body, cur, cur.Up(1), -1, endTick);
}

std::optional<CellKey> LowestNeighbor(const EffectContext& ctx, const CellKey& cur) {
    const MapBounds& bounds = ctx.State.Bounds();
    const TerrainGrid& terrain = ctx.Terrain();
    std::optional<CellKey> lowest;
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        HexCoord n = HexCoord(cur.Q, cur.R).Neighbor(d);
        if (!BoundsMath::ContainsColumn(bounds, n.Q, n.R)) {
            continue;
        }
        // A column that is solid at this layer or the one above blocks the way, which leaves only
        // real drops.
        if (terrain.IsSolid(n.Q, n.R, cur.Layer) || terrain.IsSolid(CellKey(n.Q, n.R, cur.Layer).Up(1))) {
            continue;
        }
        // Keeps the subtraction below from overflowing.
        if (cur.Layer == INT32_MIN) {
            continue;
        }
        std::optional<int32_t> landing =
            SurfaceQuery::FirstSolidAtOrBelow(terrain, n.Q, n.R, cur.Layer - 1, bounds.MinLayer);
        // The comparison is strict: landings 3, 2 and 2 in directions 0, 1 and 2 pick direction 1.
        if (landing.has_value() && (!lowest.has_value() || *landing < lowest->Layer)) {
            lowest = CellKey(n.Q, n.R, *landing);
        }
    }
    return lowest;
}

void ContactV10(EffectContext& ctx, ProjectileBody& body, const ProjectileHit& hit, const CellKey& air, int32_t tick) {
    std::optional<CellKey> start;
    if (hit.IsTank || IsTopContact(ctx, hit)) {
        start = hit.Cell;
    } else {
        // Away from an open top face the shell has no footing yet, so ground is sought below the
        // free cell before the hit. The search starts no higher than the map's top layer, since
        // the shell may come from above it.
        const MapBounds& bounds = ctx.State.Bounds();
        if (BoundsMath::ContainsColumn(bounds, air.Q, air.R)) {
            std::optional<int32_t> layer = SurfaceQuery::FirstSolidAtOrBelow(
                ctx.Terrain(), air.Q, air.R, std::min(air.Layer, bounds.MaxLayer), bounds.MinLayer);
            if (layer.has_value()) {
                start = CellKey(air.Q, air.R, *layer);
            }
        }
    }
    // Recorded before the roll or rebound, so the trace keeps the touch point itself.
    body.Trace.Samples.emplace_back(tick, hit.Point);
    if (start.has_value()) {
        RollV10(ctx, body, *start, tick);
    } else {
        Rebound(body, hit);
    }
}

void RollV10(EffectContext& ctx, ProjectileBody& body, const CellKey& start, int32_t tick) {
    int32_t maxTicks = ctx.Rules.MaxFlightTicks;
    CellKey cur = start;
    int32_t at = NextTick(ctx, tick, LandingTicks);
    int32_t heading = Heading(ctx, body);
    // The start column counts as visited, so the roll cannot circle back onto it.
    std::unordered_set<HexCoord> visited{HexCoord(cur.Q, cur.R)};
    body.Trace.Samples.emplace_back(at, SurfacePoint(ctx, cur));
    int32_t left = RollSteps(ctx, body);
    if (left > 0) {
        // A step begun just before the flight limit is still made, with its tick cut to the limit,
        // and is then the last.
        while (at < maxTicks) {
            int32_t dir = heading;
            std::optional<CellKey> next = ForwardNeighbor(ctx, cur, heading, visited, dir);
            if (!next.has_value()) {
                break;
            }
            at = NextTick(ctx, at, TicksPerColumn);
            Rolled(ctx, body, cur, *next, at);
            heading = dir;
            cur = *next;
            visited.insert(HexCoord(cur.Q, cur.R));
            body.Trace.Samples.emplace_back(at, SurfacePoint(ctx, cur));
            left -= 1;
            if (left == 0) {
                break;
            }
        }
    }
    // Only the final cell is tested for a tank.
    int32_t seat = ctx.State.TankOccupying(cur.Up(1), -1);
    Finish(ctx, body, seat < 0 ? cur : cur.Up(1), cur.Up(1), seat, at);
}

int32_t Heading(const EffectContext& ctx, const ProjectileBody& body) {
    if (body.Vel.HorizontalLength() < StillSpeed) {
        return EffectShapesExtra::HexDirOfYaw(body.Yaw10);
    }
    const HexLayout& layout = ctx.Layout();
    int32_t best = 0;
    double bestDot = 0.0;
    for (int i = 0; i < HexCoord::DirectionCount; ++i) {
        // The direction's axial offset, read as a column centre, serves as its world vector; the
        // largest dot product marks the closest direction.
        double dot = layout.CenterX(HexCoord::DirQ[i], HexCoord::DirR[i]) * body.Vel.X +
                     layout.CenterZ(HexCoord::DirR[i]) * body.Vel.Z;
        // The first direction is taken unconditionally, because its dot product may be negative.
        if (i == 0 || dot > bestDot) {
            best = i;
            bestDot = dot;
        }
    }
    return best;
}

std::optional<CellKey> ForwardNeighbor(const EffectContext& ctx, const CellKey& cur, int32_t heading,
                                       const std::unordered_set<HexCoord>& visited, int32_t& nextDir) {
    const MapBounds& bounds = ctx.State.Bounds();
    const TerrainGrid& terrain = ctx.Terrain();
    for (int32_t turn : ForwardTurns) {
        // Wraps into 0 to 5: heading 0 with turn -1 gives 5.
        int32_t d = ((heading + turn + 6) % 6 + 6) % 6;
        HexCoord n = HexCoord(cur.Q, cur.R).Neighbor(d);
        if (visited.contains(n)) {
            continue;
        }
        // Solid ground at the present layer is allowed as a level step; solid ground one layer
        // higher is a wall.
        if (!BoundsMath::ContainsColumn(bounds, n.Q, n.R) || terrain.IsSolid(CellKey(n.Q, n.R, cur.Layer).Up(1))) {
            continue;
        }
        std::optional<int32_t> landing =
            SurfaceQuery::FirstSolidAtOrBelow(terrain, n.Q, n.R, cur.Layer, bounds.MinLayer);
        if (landing.has_value()) {
            nextDir = d;
            return CellKey(n.Q, n.R, *landing);
        }
    }
    nextDir = heading;
    return std::nullopt;
}

Vec3 SurfacePoint(const EffectContext& ctx, const CellKey& cell) {
    const HexLayout& layout = ctx.Layout();
    return layout.TopFaceCenter(cell) + Vec3(0.0, RestHeightRadii * layout.Radius(), 0.0);
}

void Rebound(ProjectileBody& body, const ProjectileHit& hit) {
    double speed = body.Vel.Length();
    Vec3 unit = speed <= DegenerateLength ? Vec3(0.0, 1.0, 0.0)
                                          : Vec3(body.Vel.X / speed, body.Vel.Y / speed, body.Vel.Z / speed);
    // Backs off a little against the motion, so the flight does not resume on the very point it
    // hit.
    body.Pos = hit.Point - unit * ReboundBackOff;
    // Vertical speed turns downward whichever way it was: (10, 5, 0) and (10, -5, 0) both become
    // (-4, -2, 0).
    body.Vel = Vec3(-ReboundShare * body.Vel.X, -ReboundShare * std::abs(body.Vel.Y), -ReboundShare * body.Vel.Z);
}

void Finish(EffectContext& ctx, ProjectileBody& body, const CellKey& impact, const CellKey& air, int32_t seat,
            int32_t tick) {
    // Ending comes first, so the trace is closed and the body inactive before the weapon's effects
    // run.
    ProjectileSimulator::End(ctx, body, tick, ProjectileEndReasons::Rolled, impact);
    EffectRunner::Trigger(ctx, *body.Weapon, impact, air, seat, tick, body.Id);
}

}  // namespace tarvik::RollerMotion
