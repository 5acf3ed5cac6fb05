#include "core/projectiles/water_skip.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_layout.h"
#include "core/maps/map_bounds.h"
#include "core/projectiles/bounce_motion.h"
#include "core/projectiles/projectile_body.h"
#include "core/projectiles/projectile_hit.h"
#include "core/rules/ruleset.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::WaterSkip {

namespace {

double Rebound(const ProjectileBody& body) {
    return -body.Vel.Y * body.Weapon->BounceRestitutionPermille / 1000.0;
}

}  // namespace

bool TrySkip(EffectContext& ctx, ProjectileBody& body, const Vec3& a, const Vec3& b, const ProjectileHit& hit,
             int32_t tick) {
    double t = 0.0;
    CellKey water;
    if (!FindSkip(ctx, body, a, b, hit, t, water)) {
        return false;
    }
    double rebound = Rebound(body);
    body.Bounces += 1;
    Vec3 p = Vec3::Lerp(a, b, t);
    body.Trace.Samples.emplace_back(tick, p);
    EffectEvent& bounced = ctx.Emit(EffectKinds::Bounced, tick, body.Id, body.OwnerSeat);
    bounced.Detail = "water";
    bounced.Cell = water;
    bounced.Amount = body.Bounces;
    double keep = body.Weapon->BounceKeepPermille / 1000.0;
    body.Vel = Vec3(body.Vel.X * keep, rebound, body.Vel.Z * keep);
    body.Pos = Vec3(p.X, ctx.Layout().CellTopY(water.Layer) + BounceMotion::Lift, p.Z);
    return true;
}

bool FindSkip(const EffectContext& ctx, const ProjectileBody& body, const Vec3& a, const Vec3& b,
              const ProjectileHit& hit, double& t, CellKey& cell) {
    t = 0.0;
    if (!ctx.HasEnv() || a.Y <= b.Y) {
        return false;
    }
    const EnvState& env = *ctx.Env();
    if (env.Overlay.WaterCount() == 0 && !env.HasSea()) {
        return false;
    }
    double surfaceT = 0.0;
    CellKey surface;
    if (!FindSurface(ctx, a, b, surfaceT, surface)) {
        return false;
    }
    // Terrain met first stops the shell before it reaches the water.
    if (hit.Found && hit.T <= surfaceT) {
        return false;
    }
    t = surfaceT;
    cell = surface;
    const WeaponDef& weapon = *body.Weapon;
    return body.Bounces < std::min(weapon.TriggerCount, ctx.Rules.MaxBounces) && Rebound(body) >= weapon.MinBounceVy;
}

bool FindSurface(const EffectContext& ctx, const Vec3& a, const Vec3& b, double& bestT, CellKey& bestCell) {
    const HexLayout& layout = ctx.Layout();
    const MapBounds& bounds = ctx.State.Bounds();
    const TerrainGrid& terrain = ctx.Terrain();
    int64_t from = std::min<int64_t>(bounds.MaxLayer, layout.LayerAt(a.Y));
    int64_t to = std::max<int64_t>(bounds.MinLayer, static_cast<int64_t>(layout.LayerAt(b.Y)) - 1);
    bool found = false;
    for (int64_t layer = from; layer >= to; --layer) {
        double top = layout.LayerHeight() * static_cast<double>(layer + 1);
        if (!(a.Y > top && top >= b.Y)) {
            continue;
        }
        double t = (a.Y - top) / (a.Y - b.Y);
        Vec3 p = Vec3::Lerp(a, b, t);
        HexCoord column = layout.WorldToHex(p.X, p.Z);
        CellKey cell(column.Q, column.R, static_cast<int32_t>(layer));
        CellKey above = cell.Up(1);
        if (!EnvQuery::IsWater(ctx.State, cell) || EnvQuery::IsWater(ctx.State, above) || terrain.IsSolid(above)) {
            continue;
        }
        if (!found || t < bestT) {
            found = true;
            bestT = t;
            bestCell = cell;
        }
    }
    return found;
}

}  // namespace tarvik::WaterSkip
