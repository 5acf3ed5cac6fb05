/*
 * Turns a shell's contact with a top face into a rebound, or refuses it. Both checks come before
 * any change, so a false result leaves body and state as they were for an ordinary impact. On
 * success the contact is recorded, the bounce effects run and support settles before the shell
 * gets its new velocity and position.
 */
#include "core/projectiles/bounce_motion.h"

#include <algorithm>

#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_runner.h"
#include "core/effects/effect_shapes.h"
#include "core/effects/support_resolver.h"
#include "core/effects/trigger_site.h"
#include "core/hex/hex_layout.h"
#include "core/projectiles/projectile_body.h"
#include "core/projectiles/projectile_hit.h"
#include "core/rules/ruleset.h"

namespace tarvik::BounceMotion {

bool TryBounce(EffectContext& ctx, ProjectileBody& body, const ProjectileHit& hit, int32_t tick) {
    const WeaponDef& weapon = *body.Weapon;
    if (body.Bounces >= std::min(weapon.TriggerCount, ctx.Rules.MaxBounces)) {
        return false;
    }
    // Falling at 8 with a restitution of 600 permille rebounds at 4.8; a shell that is not falling
    // gets no positive rebound.
    double rebound = -body.Vel.Y * weapon.BounceRestitutionPermille / 1000.0;
    if (rebound < weapon.MinBounceVy) {
        return false;
    }
    body.Bounces += 1;
    body.Trace.Samples.emplace_back(tick, hit.Point);
    EffectEvent& bounced = ctx.Emit(EffectKinds::Bounced, tick, body.Id, body.OwnerSeat);
    bounced.Cell = hit.Cell;
    bounced.Amount = body.Bounces;

    TriggerSite site;
    site.Impact = hit.Cell;
    site.Air = hit.Cell.Up(1);
    site.DirectSeat = -1;
    site.Face = ContactFace::Top;
    site.HexDir = EffectShapesExtra::HexDirOfYaw(body.Yaw10);
    site.OwnerSeat = body.OwnerSeat;
    EffectRunner::Run(ctx, weapon, site, EffectPhase::OnBounce, tick, body.Id);
    SupportResolver::Resolve(ctx, tick);

    double keep = weapon.BounceKeepPermille / 1000.0;
    body.Vel = Vec3(body.Vel.X * keep, rebound, body.Vel.Z * keep);
    // The height comes from the cell's top plane, not the computed contact, and Lift starts the
    // next segment clear of that plane.
    body.Pos = Vec3(hit.Point.X, ctx.Layout().CellTopY(hit.Cell.Layer) + Lift, hit.Point.Z);
    return true;
}

}  // namespace tarvik::BounceMotion
