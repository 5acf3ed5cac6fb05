/*
 * Flies a shot tick by tick and returns one trace per body. Fire builds the first body from the
 * aim and hands it to Run, which steps the active bodies in list order; Step moves a body along
 * one segment, scans it, and either lets it fly on or routes the contact to a handler. Splits and
 * fire drops are appended to the same list while it is being stepped, so references to bodies must
 * survive its growth. Contact, SnagContact and FireDropContact close the body through End before
 * they start any effect.
 */
#include "core/projectiles/projectile_simulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/dirt_burial.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_runner.h"
#include "core/effects/effect_shapes.h"
#include "core/effects/hazard_effects.h"
#include "core/effects/rain_damp.h"
#include "core/effects/trigger_site.h"
#include "core/env/fire/fire_system.h"
#include "core/env/queries/env_query.h"
#include "core/hex/hex_layout.h"
#include "core/maps/map_bounds.h"
#include "core/projectiles/beam_motion.h"
#include "core/projectiles/bounce_motion.h"
#include "core/projectiles/contact_faces.h"
#include "core/projectiles/hit_scanner.h"
#include "core/projectiles/homing_steer.h"
#include "core/projectiles/launch_math.h"
#include "core/projectiles/projectile_wind.h"
#include "core/projectiles/roller_motion.h"
#include "core/projectiles/tunnel_motion.h"
#include "core/projectiles/water_skip.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/material_def.h"
#include "core/terrain/surface_query.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::ProjectileSimulator {

namespace {

// Lengths this small count as zero, so no direction or fraction is divided out of them.
constexpr double DegenerateLength = 1e-9;
/// Ticks to the top of the arc, times this, before a fire-trail shell sheds its first drop.
constexpr double FireTrailApexFactor = 1.4;
/// A straight-line drill keeps this far past the face it just opened.
constexpr double DrillNudge = 0.001;
// Share of the shell's horizontal velocity that a fire drop keeps.
constexpr double FireDropCarry = 0.15;
// Least downward speed of a fire drop, in world units per second.
constexpr double FireDropMinFall = 120.0;
// Share of the shell's vertical speed, rising or falling, that a drop falls with when this exceeds
// the minimum.
constexpr double FireDropFallShare = 0.3;
// Cap on the tank damage and on the cell damage of one drop's spill.
constexpr int32_t FireDropMaxDamage = 5;

bool IsWeapon(const WeaponDef& weapon, std::string_view id) {
    return weapon.WeaponId == id;
}

/// The flight a body really flies: with drill-only penetration, only the drill drills and only the burrowing mole
/// tunnels; every other drilling or tunnelling shell flies ballistic.
FlightKind EffectiveFlight(const EffectContext& ctx, const ProjectileBody& body) {
    // For a child this is already the weapon's ChildFlightKind, while the weapon id tested below
    // is still that of the fired weapon.
    FlightKind flight = body.Flight();
    if (!ctx.Rules.DrillOnlyPenetrates || (flight != FlightKind::Drill && flight != FlightKind::Tunnel)) {
        return flight;
    }
    if (IsWeapon(*body.Weapon, "drill")) {
        return flight;
    }
    if (flight == FlightKind::Tunnel && ctx.Rules.MoleBurrows && IsWeapon(*body.Weapon, "mole")) {
        return flight;
    }
    return FlightKind::Ballistic;
}

/// A flight takes a sample a tick and most end within this many ticks: reserved at once rather than grown through
/// every power of two.
constexpr size_t TypicalFlightSamples = 128;

void AppendSample(ProjectileBody& body, int32_t tick, const Vec3& point) {
    body.Trace.Samples.emplace_back(tick, point);
}

ProjectileBody& Append(BodyList& bodies, ProjectileBody child, int32_t tick) {
    // The size before the append is the new body's index, which keeps Id and list position equal.
    // Begin runs on the stored body and reads its Weapon, ParentId and Pos, so the caller must
    // have set them.
    auto id = static_cast<int32_t>(bodies.size());
    ProjectileBody& added = bodies.emplace_back(std::move(child));
    Begin(added, id, tick);
    return added;
}

// The strongest Explode effect counts, not the sum: 30 and 45 give 45, and a weapon without one
// gives 0. Step uses it for tanks that a drill pierces.
int32_t DirectHitDamage(const WeaponDef& weapon) {
    int32_t damage = 0;
    for (const EffectDef& effect : weapon.Effects) {
        if (effect.Kind == EffectKind::Explode) {
            damage = std::max(damage, effect.TankDamage);
        }
    }
    return damage;
}

// The owner is passed separately because a fire drop without an owner seat is credited to the
// acting seat instead. The hex direction comes from the firing yaw, not from the current velocity.
TriggerSite SiteOf(const ProjectileBody& body, const CellKey& impact, const CellKey& air, int32_t directSeat,
                   ContactFace face, int32_t owner) {
    TriggerSite site;
    site.Impact = impact;
    site.Air = air;
    site.DirectSeat = directSeat;
    site.Face = face;
    site.HexDir = EffectShapesExtra::HexDirOfYaw(body.Yaw10);
    site.OwnerSeat = owner;
    return site;
}

/// Turns a body into a straight-line drill at the face it just opened.
void StartStraightDrill(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b,
                        const ProjectileHit& hit, double dt, int32_t tick) {
    Vec3 along = b - a;
    double length = along.Length();
    // A segment too short to give a direction falls back on the angles the shell was fired with.
    Vec3 direction = length < DegenerateLength ? LaunchMath::Direction(body.Yaw10, body.Pitch10)
                                               : Vec3(along.X / length, along.Y / length, along.Z / length);
    const HexLayout& layout = ctx.Layout();
    // Advance multiplies by dt again, so a tick covers a quarter of a layer height or an eighth of
    // a hex radius, whichever is larger. With layer height 8 and radius 12 that is max(2, 1.5) = 2
    // units.
    double speed = std::max(layout.LayerHeight() / (dt * 4), layout.Radius() / (dt * 8));
    body.Drilling = true;
    body.Vel = direction * speed;
    body.Pos = hit.Point + direction * DrillNudge;
    AppendSample(body, tick, hit.Point);
}

/// The wind-zone push on this tick's segment, applied only up to the first contact the segment would make.
void ApplyWindZones(EffectContext& ctx, ProjectileBody& body, FlightKind flight, const Vec3& a, Vec3& b, double dt) {
    Vec3 impulse = ProjectileWind::Impulse(ctx, a, b, dt);
    // Written as a negated comparison so that a NaN length also leaves the segment alone.
    if (!(impulse.HorizontalLength() > DegenerateLength)) {
        return;
    }
    // The probe must not count leaves: the real scan below does.
    std::unique_ptr<std::unordered_set<CellKey>> saved;
    if (body.LeafVisited) {
        saved = std::make_unique<std::unordered_set<CellKey>>(*body.LeafVisited);
    }
    ProjectileHit probe = HitScanner::FindFirst(ctx, body, a, b);
    // Puts back the set as it was before the probe, or null if there was none.
    body.LeafVisited = std::move(saved);
    double fraction = probe.Found ? std::min(1.0, probe.T) : 1.0;
    // A bouncing shell may meet water before anything solid; the push stops at whichever comes
    // first.
    if (flight == FlightKind::Bounce) {
        double skipT = 0.0;
        CellKey skipCell;
        if (WaterSkip::FindSkip(ctx, body, a, b, probe, skipT, skipCell)) {
            fraction = std::min(fraction, skipT);
        }
    }
    if (fraction < 1.0) {
        double reach = std::max(0.0, fraction);
        // The impulse is taken again for the shortened path and time: with contact at 0.25, it
        // covers the first quarter of the segment and a quarter of dt.
        impulse = ProjectileWind::Impulse(ctx, a, Vec3::Lerp(a, b, reach), dt * reach);
    }
    body.Vel = body.Vel + impulse;
    // The end is rebuilt from the new velocity over the full dt, so the scan in Step runs on a
    // different segment from the probe's and may find another contact.
    b = a + body.Vel * dt;
}

/// Speeds the body up by gravity and the storm (not while drilling) and gives the end of its tick from `a`, moved
/// by the wind zones.
Vec3 Advance(EffectContext& ctx, ProjectileBody& body, FlightKind flight, const Vec3& a, double dt) {
    const Ruleset& rules = ctx.Rules;
    if (!body.Drilling) {
        Vec3 acceleration = LaunchMath::Acceleration(ctx.State, rules);
        if (rules.ProjectileWindZones) {
            acceleration = acceleration + ProjectileWind::StormAcceleration(ctx);
        }
        // Velocity changes before the position does. With an upward speed of 10, gravity 20 and dt
        // 0.05, the speed drops to 9 first and the body rises 0.45, not 0.5. Changing this order
        // would alter every trajectory.
        body.Vel = body.Vel + acceleration * dt;
    }
    Vec3 b = a + body.Vel * dt;
    if (!body.Drilling && rules.ProjectileWindZones) {
        ApplyWindZones(ctx, body, flight, a, b, dt);
    }
    return b;
}

// Position and sample are stored first because the steps below read them: a split starts its
// children at body.Pos, and End may take its cell from the last sample. OwnerClear is settled
// before SpawnFireDrop, which requires it.
void FreeFlight(EffectContext& ctx, BodyList& bodies, ProjectileBody& body, const Vec3& b, double vy0, int32_t tick) {
    body.Pos = b;
    AppendSample(body, tick, b);
    if (!body.OwnerClear && HasLeftOwnerBody(ctx, body, b)) {
        body.OwnerClear = true;
    }
    // The apex is the tick in which vertical speed goes from positive to zero or below, such as 5
    // to -1. A shell fired level or downwards has no such tick unless something later sends it up.
    // Children are excluded, so a split child does not split again.
    if (!body.IsChild && vy0 > 0 && body.Vel.Y <= 0 && OnApex(ctx, bodies, body, tick)) {
        return;
    }
    // Checked after the apex, so a shell that tops out past the border still gets its apex
    // handling.
    if (IsOutOfWorld(ctx, b)) {
        End(ctx, body, tick, ProjectileEndReasons::OutOfWorld, std::nullopt);
        return;
    }
    SpawnFireDrop(ctx, bodies, body, tick);
}

}  // namespace

std::vector<ProjectileTrace> Fire(EffectContext& ctx, const TankState& shooter, const WeaponDef& weapon, int32_t yaw10,
                                  int32_t pitch10, int32_t power) {
    const Ruleset& rules = ctx.Rules;
    ProjectileBody body;
    body.Id = 0;
    body.Weapon = &weapon;
    body.OwnerSeat = shooter.Seat;
    body.Pos = LaunchMath::Muzzle(ctx.State, rules, shooter);
    body.Vel = LaunchMath::Velocity(rules, yaw10, pitch10, power);
    body.Yaw10 = yaw10;
    body.Pitch10 = pitch10;
    body.Power = power;

    // Emitted ahead of any buried-fire damage, so the shot comes first among its own events.
    EffectEvent& fired = ctx.Emit(EffectKinds::Fired, 0, 0, shooter.Seat);
    fired.Amount = power;
    fired.Cell = shooter.Support;
    fired.Detail = weapon.WeaponId;
    if (rules.DrillOnlyPenetrates) {
        fired.AimYaw10 = yaw10;
        fired.AimPitch10 = pitch10;
    }

    // Positive gravity and an upward launch are needed for an arc with a top, and they keep the
    // division below from a zero gravity. Otherwise the start tick stays 0 and only the drop
    // interval delays the first drop.
    if (rules.DisasterBalance != nullptr && IsWeapon(weapon, "firespill") && rules.Gravity > 0 && body.Vel.Y > 0) {
        // Example: upward speed 100, gravity 50 and ticks of 0.05 s put the top at tick 40 and the
        // first possible drop at tick 56.
        body.FireTrailStartTick =
            static_cast<int32_t>(body.Vel.Y * FireTrailApexFactor / (rules.Gravity * rules.TickSeconds));
    }

    // The damage is dealt at tick 0, before the flight, and does not stop the shot.
    if (rules.DrillOnlyPenetrates && IsWeapon(weapon, "drill") && DirtBurial::IsTrapped(ctx.State, rules, shooter)) {
        ctx.DamageTank(shooter.Seat, rules.BuriedFireDamage, 0, 0, "buried_fire");
    }

    BodyList bodies;
    bodies.push_back(std::move(body));
    return Run(ctx, bodies);
}

std::vector<ProjectileTrace> Run(EffectContext& ctx, BodyList& bodies) {
    // Ids are overwritten with list positions here, whatever the caller put in them. Each body
    // needs its Weapon set, since Begin reads through it.
    for (size_t i = 0; i < bodies.size(); ++i) {
        Begin(bodies[i], static_cast<int32_t>(i), 0);
    }
    int32_t maxTicks = ctx.Rules.MaxFlightTicks;
    for (int32_t tick = 1; tick <= maxTicks; ++tick) {
        // Bodies begun during this tick take their first step in the next.
        size_t count = bodies.size();
        bool anyActive = false;
        for (size_t i = 0; i < count; ++i) {
            ProjectileBody& body = bodies[i];
            if (!body.Active) {
                continue;
            }
            // Set before the step, so a tick in which the last body splits still counts as active
            // and the children get their first step in the next one.
            anyActive = true;
            Step(ctx, bodies, body, tick);
        }
        if (!anyActive) {
            break;
        }
    }
    std::vector<ProjectileTrace> traces;
    traces.reserve(bodies.size());
    // Bodies still flying at the tick limit time out here; after the early break none is left.
    // Traces are moved out only once this loop is done, because End writes to them and may read
    // their last sample.
    for (ProjectileBody& body : bodies) {
        if (body.Active) {
            End(ctx, body, maxTicks, ProjectileEndReasons::Timeout, std::nullopt);
        }
    }
    for (ProjectileBody& body : bodies) {
        traces.push_back(std::move(body.Trace));
    }
    return traces;
}

// Replaces any earlier trace and records the launch point as its first sample, so a body that has
// begun has at least one sample for End to fall back on.
void Begin(ProjectileBody& body, int32_t id, int32_t tick) {
    body.Id = id;
    body.Trace = ProjectileTrace();
    body.Trace.ProjectileId = id;
    body.Trace.ParentId = body.ParentId;
    body.Trace.WeaponId = body.Weapon->WeaponId;
    body.Trace.StartTick = tick;
    body.Trace.Samples.reserve(TypicalFlightSamples);
    AppendSample(body, tick, body.Pos);
}

void Step(EffectContext& ctx, BodyList& bodies, ProjectileBody& body, int32_t tick) {
    const Ruleset& rules = ctx.Rules;
    FlightKind flight = EffectiveFlight(ctx, body);
    // A beam is handed over whole: no steering, gravity or segment scan from this method applies
    // to it.
    if (flight == FlightKind::Beam) {
        BeamMotion::Run(ctx, body, tick);
        return;
    }
    double dt = rules.TickSeconds;
    if (body.HomingTicksLeft > 0) {
        HomingSteer::Steer(ctx, body);
    }
    Vec3 a = body.Pos;
    // Taken after homing has steered and before Advance, so the apex test in FreeFlight sees only
    // the change that Advance makes.
    double vy0 = body.Vel.Y;
    Vec3 b = Advance(ctx, body, flight, a, dt);

    bool straightDrill = rules.ThreeCellShells && IsWeapon(*body.Weapon, "drill");
    ProjectileHit hit;
    // Each pass scans the same segment again. Only a drill comes back for another pass, after
    // removing the cell it hit or masking the tank it pierced, so that the next scan can get
    // further. A return means the tick is fully handled; the break leads to the Triggered contact
    // below the loop.
    while (true) {
        hit = HitScanner::FindFirst(ctx, body, a, b);
        // Tried before the Found test, so a segment that meets nothing solid can still skip off
        // water.
        if (flight == FlightKind::Bounce && WaterSkip::TrySkip(ctx, body, a, b, hit, tick)) {
            return;
        }
        if (!hit.Found) {
            FreeFlight(ctx, bodies, body, b, vy0, tick);
            return;
        }
        // Comes ahead of the flight kinds, so a drop spills on contact instead of drilling,
        // rolling or bouncing, whatever ChildFlightKind its weapon has.
        if (body.IsFireDrop) {
            FireDropContact(ctx, body, a, b, hit, tick);
            return;
        }
        if (hit.IsSnag) {
            SnagContact(ctx, body, hit, tick);
            return;
        }
        if (flight == FlightKind::Drill && !hit.IsTank) {
            int32_t cost = straightDrill ? 1 : DrillCost(ctx, hit.Cell);
            bool removed = ctx.RemoveCell(hit.Cell, tick, body.Id, "drilled");
            body.SolidsPassed += cost;
            // With TriggerCount 3, cells costing 1 and 2 bring the total to 3, and the shell goes
            // off at the second. A cell that could not be removed also ends the drilling, since
            // scanning again would meet it again.
            if (!removed || body.SolidsPassed >= body.Weapon->TriggerCount) {
                break;
            }
            // An ordinary drill carries on along what is left of this tick's segment, with its
            // velocity unchanged.
            if (!straightDrill) {
                continue;
            }
            // The rest of this tick's movement is dropped. From the next tick Drilling keeps
            // gravity and wind out of Advance, and each further cell resets speed and position in
            // the same way.
            StartStraightDrill(ctx, body, a, b, hit, dt, tick);
            return;
        }
        // A seat without a mask bit could never be passed, so only seats 0 to 30 are pierced.
        if (flight == FlightKind::Drill && hit.IsTank && rules.DisasterBalance != nullptr &&
            IsWeapon(*body.Weapon, "drill") && ProjectileBody::SeatBit(hit.Seat) != 0) {
            // Damage is dealt here rather than through Contact, which would end the shell. The
            // mask then hides this tank from later scans, so it is hit once.
            ctx.DamageTank(hit.Seat, DirectHitDamage(*body.Weapon), tick, body.Id, "direct");
            body.IgnoreSeatMask |= ProjectileBody::SeatBit(hit.Seat);
            AppendSample(body, tick, hit.Point);
            continue;
        }
        // Takes tanks and terrain, tops and sides alike, so this roller does not reach the Roll
        // branch further down.
        if (flight == FlightKind::Roller && rules.ThreeCellShells && IsWeapon(*body.Weapon, "roller")) {
            RollerMotion::ContactV10(ctx, body, hit, AirCellBefore(ctx, a, b, hit), tick);
            return;
        }
        if (flight == FlightKind::Tunnel && hit.IsTank && rules.MoleBurrows && IsWeapon(*body.Weapon, "mole")) {
            AppendSample(body, tick, hit.Point);
            // The tank hit is turned into a ground hit at the centre of its support cell's top
            // face, so the mole digs in under the tank instead of bursting on it. The trace still
            // shows the point where the tank was met.
            ProjectileHit top = hit;
            top.IsTank = false;
            top.Point = ctx.Layout().TopFaceCenter(hit.Cell);
            TunnelMotion::Dig(ctx, body, top, tick);
            return;
        }
        if (!hit.IsTank) {
            // False means that the flight has no special contact here or that a bounce was not
            // made; the shell then goes on to the roller test and, failing that, to Contact.
            if (SpecialContact(ctx, body, flight, hit, tick)) {
                return;
            }
            if (flight == FlightKind::Roller && RollerMotion::IsTopContact(ctx, hit)) {
                AppendSample(body, tick, hit.Point);
                RollerMotion::Roll(ctx, body, hit.Cell, tick);
                return;
            }
        }
        Contact(ctx, body, a, b, hit, tick, ProjectileEndReasons::Impact);
        return;
    }
    // Reached only through the break: the drill has used up its count or met a cell that it could
    // not remove.
    Contact(ctx, body, a, b, hit, tick, ProjectileEndReasons::Triggered);
}

void End(EffectContext& ctx, ProjectileBody& body, int32_t tick, std::string_view reason,
         std::optional<CellKey> impact) {
    body.Active = false;
    body.Trace.EndReason = std::string(reason);
    body.Trace.EndTick = tick;
    body.Trace.ImpactCell = impact;
    bool drillOnly = ctx.Rules.DrillOnlyPenetrates;
    // Without DrillOnlyPenetrates, only ends that leave the world, time out or are duds are
    // announced. With it, every end that comes through here is.
    if (!drillOnly && reason != ProjectileEndReasons::OutOfWorld && reason != ProjectileEndReasons::Timeout &&
        reason != ProjectileEndReasons::Dud) {
        return;
    }
    EffectEvent& ended = ctx.Emit(EffectKinds::ProjectileEnded, tick, body.Id, body.OwnerSeat);
    ended.Detail = std::string(reason);
    if (drillOnly) {
        if (impact.has_value()) {
            // The impact cell wins; without one, the cell of the last sample stands in. A caller
            // that passes no impact must therefore have sampled the final position first.
            ended.Cell = impact;
        } else if (!body.Trace.Samples.empty()) {
            ended.Cell = ctx.Layout().WorldToCell(body.Trace.Last().Position());
        }
    }
}

void Contact(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b, const ProjectileHit& hit,
             int32_t tick, std::string_view reason) {
    const Ruleset& rules = ctx.Rules;
    CellKey impact = hit.Cell;
    if (hit.IsTank) {
        int64_t support = hit.Cell.Layer;
        // Keeps the impact inside the tank's body. With support layer 4 and tank height 3 the body
        // fills layers 5 to 7, so a point on its top face that reads as layer 8 becomes 7, and one
        // that reads as 4 becomes 5.
        int64_t layer = std::max(support + 1, static_cast<int64_t>(ctx.Layout().LayerAt(hit.Point.Y)));
        layer = std::min(layer, support + ctx.TankHeight());
        impact = CellKey(hit.Cell.Q, hit.Cell.R, static_cast<int32_t>(layer));
    }
    CellKey air = AirCellBefore(ctx, a, b, hit);
    AppendSample(body, tick, hit.Point);
    End(ctx, body, tick, reason, impact);
    TriggerSite site =
        SiteOf(body, impact, air, hit.IsTank ? hit.Seat : -1, ContactFaces::Classify(ctx, hit), body.OwnerSeat);
    int32_t triggerTick = tick;
    // The shell ends now, but its effects are stamped with a later tick, at most MaxFlightTicks: a
    // hit at tick 590 with a delay of 20 and a limit of 600 triggers at 600. The primed event
    // carries the support cell when a tank was hit.
    if (rules.DeepCavityDepth > 0 && IsWeapon(*body.Weapon, "deep_charge")) {
        EffectEvent& primed = ctx.Emit(EffectKinds::CavityPrimed, tick, body.Id, body.OwnerSeat);
        primed.Cell = hit.Cell;
        primed.Amount = rules.DeepCavityDepth;
        triggerTick = static_cast<int32_t>(
            std::min<int64_t>(rules.MaxFlightTicks, static_cast<int64_t>(tick) + rules.DeepCavityDelayTicks));
    }
    EffectRunner::Trigger(ctx, *body.Weapon, site, triggerTick, body.Id);
}

// True tells FreeFlight that the body has ended and must not be handled further this tick; false
// lets it fly on. The choice rests on the weapon's own FlightKind, which is right only for bodies
// that are not children, and FreeFlight sees to that.
bool OnApex(EffectContext& ctx, BodyList& bodies, ProjectileBody& body, int32_t tick) {
    const WeaponDef& weapon = *body.Weapon;
    switch (weapon.FlightKind) {
        case FlightKind::Homing:
            HomingSteer::Lock(ctx, body, tick);
            return false;
        case FlightKind::Split:
            Split(ctx, bodies, body, tick);
            return true;
        case FlightKind::Ballistic: {
            if (weapon.Trigger != TriggerKind::Apex) {
                return false;
            }
            CellKey cell = ctx.Layout().WorldToCell(body.Pos);
            // An apex outside the map bounds makes the shell a dud, with no effects.
            if (BoundsMath::Contains(ctx.State.Bounds(), cell)) {
                End(ctx, body, tick, ProjectileEndReasons::Triggered, cell);
                EffectRunner::Trigger(ctx, weapon, cell, cell, -1, tick, body.Id);
            } else {
                End(ctx, body, tick, ProjectileEndReasons::Dud, std::nullopt);
            }
            return true;
        }
        default:
            return false;
    }
}

void Split(EffectContext& ctx, BodyList& bodies, ProjectileBody& parent, int32_t tick) {
    const WeaponDef& weapon = *parent.Weapon;
    End(ctx, parent, tick, ProjectileEndReasons::Split, std::nullopt);
    EffectEvent& split = ctx.Emit(EffectKinds::Split, tick, parent.Id, parent.OwnerSeat);
    // This is the number the weapon asks for; the projectile cap below may allow fewer children.
    split.Amount = weapon.TriggerCount;
    if (ctx.Rules.DrillOnlyPenetrates) {
        split.Cell = ctx.Layout().WorldToCell(parent.Pos);
    }
    bool homing = weapon.ChildFlightKind == FlightKind::Homing;
    std::vector<const TankState*> targets;
    if (homing) {
        HexCoord column = ctx.Layout().WorldToHex(parent.Pos.X, parent.Pos.Z);
        targets = HomingSteer::RankTargets(ctx, column, parent.OwnerSeat, weapon.SeekRangeHexes);
    }
    // Ended bodies stay in the list and count too: with a cap of 8 and 6 bodies present, a split
    // into 5 adds only 2. The max keeps a negative setting from turning into a huge unsigned
    // limit.
    auto limit = static_cast<size_t>(std::max(0, ctx.Rules.MaxProjectiles));
    for (int32_t i = 0; i < weapon.TriggerCount && bodies.size() < limit; ++i) {
        ProjectileBody child;
        child.ParentId = parent.Id;
        child.Weapon = &weapon;
        child.OwnerSeat = parent.OwnerSeat;
        child.IsChild = true;
        // A child starts where the parent split, so it is marked as already clear of the shooter.
        // Its Yaw10 stays the parent's, whatever way it flies.
        child.OwnerClear = true;
        child.Yaw10 = parent.Yaw10;
        child.Pos = parent.Pos;
        double turn = (i - (weapon.TriggerCount - 1) * 0.5) * weapon.SplitSpreadDeg;
        child.Vel = LaunchMath::RotateYaw(parent.Vel, turn);
        ProjectileBody& added = Append(bodies, std::move(child), tick);
        if (homing) {
            // Targets are dealt out in ranked order, one per child; children beyond the end of the
            // list are passed null.
            HomingSteer::Assign(ctx, added, static_cast<size_t>(i) < targets.size() ? targets[i] : nullptr, tick);
        }
    }
}

void SpawnFireDrop(EffectContext& ctx, BodyList& bodies, ProjectileBody& parent, int32_t tick) {
    const Ruleset& rules = ctx.Rules;
    // Children shed nothing, so a drop cannot shed drops of its own, and the shell must first be
    // clear of its shooter.
    if (rules.FireTrailDrops <= 0 || rules.FireTrailIntervalTicks <= 0 || parent.IsChild || !parent.OwnerClear ||
        !IsWeapon(*parent.Weapon, "firespill")) {
        return;
    }
    // LastFireDropTick starts at 0, so the first drop waits a full interval as well: with an
    // interval of 5 and no start tick, drops fall at ticks 5, 10 and 15. The projectile cap counts
    // ended bodies here too.
    if (parent.FireDropsLaunched >= rules.FireTrailDrops ||
        bodies.size() >= static_cast<size_t>(std::max(0, rules.MaxProjectiles)) || tick < parent.FireTrailStartTick ||
        static_cast<int64_t>(tick) - parent.LastFireDropTick < rules.FireTrailIntervalTicks) {
        return;
    }
    ProjectileBody drop;
    drop.ParentId = parent.Id;
    drop.Weapon = parent.Weapon;
    drop.OwnerSeat = parent.OwnerSeat;
    drop.IsChild = true;
    drop.OwnerClear = true;
    drop.IsFireDrop = true;
    drop.FireTrailParent = &parent;
    drop.Yaw10 = parent.Yaw10;
    drop.Pos = parent.Pos;
    // A vertical speed of 200 either way gives 60, which is raised to a fall of 120; a speed of
    // 500 gives a fall of 150.
    drop.Vel =
        Vec3(FireDropCarry * parent.Vel.X, -std::max(FireDropMinFall, FireDropFallShare * std::abs(parent.Vel.Y)),
             FireDropCarry * parent.Vel.Z);
    Append(bodies, std::move(drop), tick);
    // Counted on the shell after the append, which relies on the list leaving existing bodies in
    // place.
    parent.FireDropsLaunched += 1;
    parent.LastFireDropTick = tick;
}

void FireDropContact(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b, const ProjectileHit& hit,
                     int32_t tick) {
    const WeaponDef& weapon = *body.Weapon;
    const BattleState& state = ctx.State;
    AppendSample(body, tick, hit.Point);
    // For a tank the trace records the cell above its support, where the tank's body begins.
    End(ctx, body, tick, ProjectileEndReasons::Impact, hit.IsTank ? hit.Cell.Up(1) : hit.Cell);
    // Only the weapon's first Hazard effect is used; its other effects do not run for a drop, and
    // without a Hazard the drop just ends.
    auto hazard = std::find_if(weapon.Effects.begin(), weapon.Effects.end(),
                               [](const EffectDef& effect) { return effect.Kind == EffectKind::Hazard; });
    if (hazard == weapon.Effects.end()) {
        return;
    }
    const EffectDef& def = *hazard;
    int32_t owner = body.OwnerSeat >= 0 ? body.OwnerSeat : ctx.ActorSeat;
    // A drop caught in leaves sets fire to that cell and spills nothing on the ground. Without an
    // environment it ends with no effect.
    if (hit.IsSnag) {
        if (ctx.HasEnv()) {
            FireSystem::Ignite(ctx, hit.Cell, def.Heat, owner, 0, tick, body.Id);
        }
        return;
    }
    std::optional<CellKey> anchor;
    if (hit.IsTank || RollerMotion::IsTopContact(ctx, hit)) {
        anchor = hit.Cell;
    } else {
        // A drop that meets a side face lands at the foot of it: the search goes down from the air
        // cell in front of the face to the first solid cell. If the column is outside the bounds
        // or holds no solid cell there, nothing is spilled.
        CellKey air = AirCellBefore(ctx, a, b, hit);
        const MapBounds& bounds = state.Bounds();
        if (BoundsMath::ContainsColumn(bounds, air.Q, air.R)) {
            std::optional<int32_t> layer = SurfaceQuery::FirstSolidAtOrBelow(
                ctx.Terrain(), air.Q, air.R, std::min(air.Layer, bounds.MaxLayer), bounds.MinLayer);
            if (layer.has_value()) {
                anchor = CellKey(air.Q, air.R, *layer);
            }
        }
    }
    if (!anchor.has_value()) {
        return;
    }
    TriggerSite site = SiteOf(body, *anchor, anchor->Up(1), hit.IsTank ? hit.Seat : -1, ContactFace::Top, owner);
    EffectDef spill = def.Copy();
    // Each drop is reduced to a single cell with capped damage.
    spill.MaxCells = 1;
    spill.Radius = 0;
    spill.TankDamage = std::min(FireDropMaxDamage, def.TankDamage);
    spill.CellDamage = std::min(FireDropMaxDamage, def.CellDamage);
    // A tank standing where several drops of one shell land is hurt by the first of them only.
    int32_t standing = state.TankOccupying(anchor->Up(1), -1);
    int32_t bit = ProjectileBody::SeatBit(standing);
    // The mask sits on the shell, so all its drops share it. A later drop loses only its tank
    // damage; the spill itself goes ahead. A seat outside 0 to 30 has no bit and skips this check.
    if (bit != 0 && body.FireTrailParent != nullptr) {
        if ((body.FireTrailParent->FireTrailDamagedSeats & bit) != 0) {
            spill.TankDamage = 0;
        } else {
            body.FireTrailParent->FireTrailDamagedSeats |= bit;
        }
    }
    // Rain is applied last, so it adjusts the spill after the caps and the repeat-damage rule.
    if (RainDamp::Check(ctx, weapon, weapon.Effects, site, EffectPhase::Final, tick, body.Id)) {
        spill = RainDamp::Adjust(ctx, weapon, spill);
    }
    if (ctx.HasEnv() && !EnvQuery::LegacyHazards(state)) {
        FireSystem::Spill(ctx, site.Impact, site.OwnerSeat, spill, tick, body.Id);
    } else {
        HazardEffects::Spill(ctx, site, spill, tick, body.Id);
    }
}

void SnagContact(EffectContext& ctx, ProjectileBody& body, const ProjectileHit& hit, int32_t tick) {
    AppendSample(body, tick, hit.Point);
    End(ctx, body, tick, ProjectileEndReasons::Impact, hit.Cell);
    // The leafy cell serves as both impact and air cell, so no search back along the segment is
    // needed.
    TriggerSite site = SiteOf(body, hit.Cell, hit.Cell, -1, ContactFace::Any, body.OwnerSeat);
    EffectRunner::Trigger(ctx, *body.Weapon, site, tick, body.Id);
}

bool SpecialContact(EffectContext& ctx, ProjectileBody& body, FlightKind flight, const ProjectileHit& hit,
                    int32_t tick) {
    if (flight == FlightKind::Tunnel) {
        TunnelMotion::Dig(ctx, body, hit, tick);
        return true;
    }
    if (flight == FlightKind::Bounce && RollerMotion::IsTopContact(ctx, hit)) {
        // A bounce that is refused returns false, and Step then treats the hit as an ordinary
        // contact.
        return BounceMotion::TryBounce(ctx, body, hit, tick);
    }
    return false;
}

int32_t DrillCost(const EffectContext& ctx, const CellKey& cell) {
    if (ctx.HasEnv() && EnvQuery::LegacyMaterials(ctx.State)) {
        return 1;
    }
    std::optional<TerrainCell> terrainCell = ctx.Terrain().TryGet(cell);
    if (!terrainCell.has_value()) {
        return 1;
    }
    const MaterialDef* material = ctx.Rules.Materials->TryGet(terrainCell->MaterialId);
    if (material == nullptr) {
        return 1;
    }
    // At least 1, so every cell moves SolidsPassed towards TriggerCount even when its material
    // costs 0. Absent cells and unknown materials also cost 1.
    return std::max(1, material->DrillCost);
}

CellKey AirCellBefore(const EffectContext& ctx, const Vec3& a, const Vec3& b, const ProjectileHit& hit) {
    const HexLayout& layout = ctx.Layout();
    double length = (b - a).Length();
    if (length > DegenerateLength) {
        // Steps back one world unit from the hit, or to the segment's start if that is nearer.
        // With length 10 and T 0.3 the probe lies at 0.2; with T 0.05 it lies at 0. If the probed
        // cell is solid, the cell holding the start is used.
        double back = std::min(1.0, length * hit.T);
        CellKey before = layout.WorldToCell(Vec3::Lerp(a, b, hit.T - back / length));
        if (!ctx.Terrain().IsSolid(before)) {
            return before;
        }
    }
    return layout.WorldToCell(a);
}

// A missing or dead owner counts as left, as does any other column. Within the owner's column the
// borders still count as inside: with support layer 4, tank height 2 and layer height 10, heights
// from 50 to 70 are in the body.
bool HasLeftOwnerBody(const EffectContext& ctx, const ProjectileBody& body, const Vec3& p) {
    const TankState* owner = ctx.State.Tank(body.OwnerSeat);
    if (owner == nullptr || !owner->Alive) {
        return true;
    }
    const HexLayout& layout = ctx.Layout();
    HexCoord column = layout.WorldToHex(p.X, p.Z);
    if (column.Q != owner->Support.Q || column.R != owner->Support.R) {
        return true;
    }
    int64_t support = owner->Support.Layer;
    double bottom = layout.LayerHeight() * static_cast<double>(support + 1);
    double top = layout.LayerHeight() * static_cast<double>(support + ctx.TankHeight() + 1);
    return p.Y < bottom || p.Y > top;
}

// There is no upper limit, so a steep shot may climb as high as it likes and come back. With
// lowest layer 0, a margin of 5 and layer height 10, it is lost below -50. Sideways, the distance
// in hexes is counted from column (0, 0), and being exactly at radius plus margin is still in the
// world.
bool IsOutOfWorld(const EffectContext& ctx, const Vec3& p) {
    const HexLayout& layout = ctx.Layout();
    const MapBounds& bounds = ctx.State.Bounds();
    int64_t floorLayer = static_cast<int64_t>(bounds.MinLayer) - ctx.Rules.OutOfWorldMarginLayers;
    if (p.Y < layout.LayerHeight() * static_cast<double>(floorLayer)) {
        return true;
    }
    HexCoord column = layout.WorldToHex(p.X, p.Z);
    return HexCoord::Distance64(column.Q, column.R, 0, 0) >
           static_cast<int64_t>(bounds.Radius) + ctx.Rules.OutOfWorldMarginHexes;
}

}  // namespace tarvik::ProjectileSimulator
