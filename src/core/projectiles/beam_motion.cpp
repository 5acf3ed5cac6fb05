/*
 * Fires a whole beam within one call: Run turns aim and power into a direction, range and step
 * count, Trace walks the steps and applies damage, and BurnLeaves heats the foliage along each
 * stretch. Damage is applied while walking, so each new scan sees the terrain left by the hits
 * before it. Run then reports the segment, moves the body to the end point and ends it before
 * support is resolved.
 */
#include "core/projectiles/beam_motion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/support_resolver.h"
#include "core/env/fire/fire_system.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_layout.h"
#include "core/projectiles/foliage_snag.h"
#include "core/projectiles/hit_scanner.h"
#include "core/projectiles/launch_math.h"
#include "core/projectiles/projectile_body.h"
#include "core/projectiles/projectile_simulator.h"
#include "core/rules/effect_def.h"
#include "core/rules/ruleset.h"
#include "core/rules/ruleset_flight_limits.h"

namespace tarvik::BeamMotion {

namespace {

// Keeps a quotient a hair above a whole number from being rounded up to an extra, almost empty
// step.
constexpr double StepRoundingSlack = 1e-9;
/// Leaves exactly at a stopping point still catch fire.
constexpr double LeafSlack = 1e-9;
constexpr double StepsPerSpacing = 3.0;

}  // namespace

void Run(EffectContext& ctx, ProjectileBody& body, int32_t tick) {
    const Ruleset& rules = ctx.Rules;
    const WeaponDef& weapon = *body.Weapon;
    const HexLayout& layout = ctx.Layout();
    Vec3 a = body.Pos;
    Vec3 end = a;
    int32_t used = 0;
    // Without a beam effect the end stays at the start and used at 0, yet the segment is still
    // emitted and the body still ended.
    if (const EffectDef* ray = RulesetFlightLimits::BeamOf(weapon); ray != nullptr) {
        int32_t pitch = std::max(weapon.BeamPitch10Min, std::min(weapon.BeamPitch10Max, body.Pitch10));
        Vec3 dir = LaunchMath::Direction(body.Yaw10, pitch);
        double spacing = layout.Radius() * HexLayout::Sqrt3;
        // Radius is the reach in hex spacings at full power: Radius 4 at half power gives 2
        // spacings, hence 6 steps of a third each.
        double range = spacing * ray->Radius * std::max(0, body.Power) / std::max(1, rules.PowerMax);
        double stepLen = spacing / StepsPerSpacing;
        double wanted = std::ceil(range / stepLen - StepRoundingSlack);
        // The cap is applied while the value is still a double, so the cast gets a number no
        // larger than MaxBeamSteps.
        auto steps = static_cast<int32_t>(std::min<double>(rules.MaxBeamSteps, wanted));
        // Once OwnerClear is set the scanner passes the shooter's tank only through the mask, so
        // the owner's bit must be set as well.
        body.IgnoreSeatMask |= ProjectileBody::SeatBit(body.OwnerSeat);
        body.OwnerClear = true;
        end = Trace(ctx, body, *ray, a, dir, stepLen, range, steps, tick, used);
    }
    EffectEvent& segment = ctx.Emit(EffectKinds::BeamSegment, tick, body.Id, body.OwnerSeat);
    segment.Cell = layout.WorldToCell(a);
    segment.ToCell = layout.WorldToCell(end);
    segment.Amount = used;
    body.Pos = end;
    body.Trace.Samples.emplace_back(tick, end);
    ProjectileSimulator::End(ctx, body, tick, ProjectileEndReasons::BeamEnd, layout.WorldToCell(end));
    // The beam's damage is its effect: no triggered effects run.
    SupportResolver::Resolve(ctx, tick);
}

Vec3 Trace(EffectContext& ctx, ProjectileBody& body, const EffectDef& ray, const Vec3& a, const Vec3& dir,
           double stepLen, double range, int32_t steps, int32_t tick, int32_t& used) {
    int32_t n = std::max(0, steps);
    used = 0;
    int32_t targets = 0;
    int32_t cells = 0;
    Vec3 cur = a;
    for (int32_t k = 0; k < n; ++k) {
        used = k + 1;
        // The last step is cut to what remains: a range of 10 with steps of 4 is walked as 4, 4
        // and 2.
        double seg = std::min(stepLen, range - k * stepLen);
        Vec3 b = cur + dir * seg;
        // After a pierce the same stretch is scanned again from cur. The loop is bounded because
        // each repeat uses up part of MaxTargets or MaxCells, which are counted over the whole
        // beam and not per step.
        while (true) {
            ProjectileHit hit = HitScanner::FindFirst(ctx, body, cur, b);
            if (!hit.Found) {
                break;
            }
            // Leaves burn only up to the contact; a rescan starts at cur again, so nearer leaves
            // are passed to Ignite once more.
            BurnLeaves(ctx, body, ray, cur, b, hit.T, tick);
            if (hit.IsTank) {
                ctx.DamageTank(hit.Seat, ray.TankDamage, tick, body.Id, "beam");
                int32_t bit = ProjectileBody::SeatBit(hit.Seat);
                body.IgnoreSeatMask |= bit;
                targets += 1;
                // A seat without a mask bit would be met again at once, so the ray stops there.
                if (targets < ray.MaxTargets && bit != 0) {
                    continue;
                }
                return hit.Point;
            }
            // The limits differ in kind: with MaxTargets 2 the ray stops at the second tank after
            // damaging it, while with MaxCells 2 it damages two cells and stops at the third
            // untouched.
            if (cells < ray.MaxCells) {
                bool destroyed = ctx.DamageCell(hit.Cell, ray.CellDamage, tick, body.Id, "pierced");
                cells += 1;
                if (destroyed && !ctx.Rules.DrillOnlyPenetrates) {
                    continue;
                }
            }
            return hit.Point;
        }
        BurnLeaves(ctx, body, ray, cur, b, std::numeric_limits<double>::max(), tick);
        if (ProjectileSimulator::IsOutOfWorld(ctx, b)) {
            return b;
        }
        cur = b;
    }
    return cur;
}

void BurnLeaves(EffectContext& ctx, ProjectileBody& body, const EffectDef& ray, const Vec3& a, const Vec3& b,
                double maxT, int32_t tick) {
    const EnvState* env = ctx.Env();
    if (!ctx.HasEnv() || ray.Heat <= 0 || env->Overlay.Count() == 0) {
        return;
    }
    // LeafCells returns a finished list, so changes Ignite makes to the overlay cannot disturb
    // this loop.
    for (const auto& [t, cell] : FoliageSnag::LeafCells(ctx, a, b, maxT + LeafSlack)) {
        FireSystem::Ignite(ctx, cell, ray.Heat, body.OwnerSeat, 0, tick, body.Id);
    }
}

}  // namespace tarvik::BeamMotion
