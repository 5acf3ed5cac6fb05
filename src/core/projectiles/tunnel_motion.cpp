#include "core/projectiles/tunnel_motion.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_runner.h"
#include "core/effects/effect_shapes.h"
#include "core/effects/support_resolver.h"
#include "core/effects/trigger_site.h"
#include "core/hex/hex_layout.h"
#include "core/maps/map_bounds.h"
#include "core/projectiles/projectile_body.h"
#include "core/projectiles/projectile_hit.h"
#include "core/projectiles/roller_motion.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::TunnelMotion {

namespace {

constexpr std::string_view Metal = "metal";
constexpr std::string_view Bored = "bored";
constexpr std::string_view Open = "open";
constexpr int32_t EnemyReachLayers = 3;

/// The cell is metal or tougher than the weapon tunnels through.
bool Unbreakable(const TerrainCell& cell, const WeaponDef& weapon) {
    return cell.MaterialId == Metal || cell.Durability > weapon.TunnelMaxDurability;
}

/// The burrowing mole first digs into the surface it landed on; false when that surface stops it.
bool Burrow(EffectContext& ctx, const ProjectileBody& body, const CellKey& cell, int32_t tick) {
    std::optional<TerrainCell> surface = ctx.Terrain().TryGet(cell);
    if (!surface.has_value() || Unbreakable(*surface, *body.Weapon)) {
        return false;
    }
    return ctx.RemoveCell(cell, tick, body.Id, "tunneled");
}

}  // namespace

void Dig(EffectContext& ctx, ProjectileBody& body, const ProjectileHit& hit, int32_t tick) {
    const Ruleset& rules = ctx.Rules;
    const WeaponDef& weapon = *body.Weapon;
    int32_t dir = EffectShapesExtra::HexDirOfYaw(body.Yaw10);
    bool top = RollerMotion::IsTopContact(ctx, hit);
    CellKey cur = hit.Cell;
    // Struck from above, the tunnel runs one layer under the struck surface.
    CellKey first = top ? hit.Cell.Up(-1) : hit.Cell;
    body.Trace.Samples.emplace_back(tick, hit.Point);
    if (rules.MoleBurrows && top && weapon.WeaponId == "mole" && !Burrow(ctx, body, hit.Cell, tick)) {
        Finish(ctx, body, hit.Cell, tick);
        EffectRunner::Trigger(ctx, weapon, Site(body, hit.Cell, hit.Cell), tick, body.Id);
        return;
    }
    const MapBounds& bounds = ctx.State.Bounds();
    int32_t maxTicks = rules.MaxFlightTicks;
    int32_t steps = std::min(weapon.TriggerCount, rules.MaxTunnelSteps);
    int32_t t = tick;
    int32_t openRun = 0;
    if (steps > 0) {
        for (int32_t i = 0; t < maxTicks; ++i) {
            auto at =
                static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(t) + weapon.TunnelTicksPerStep, maxTicks));
            CellKey key = i == 0 ? first : Step(cur, dir);
            if (!BoundsMath::Contains(bounds, key)) {
                break;
            }
            std::string_view detail;
            std::optional<TerrainCell> solid = ctx.Terrain().TryGet(key);
            if (solid.has_value()) {
                if (Unbreakable(*solid, weapon) || !ctx.RemoveCell(key, at, body.Id, "tunneled")) {
                    break;
                }
                openRun = 0;
                detail = Bored;
            } else {
                // A tunnel crosses at most one open cell in a row.
                openRun += 1;
                if (openRun > 1) {
                    break;
                }
                detail = Open;
            }
            EffectEvent& tunneled = ctx.Emit(EffectKinds::Tunneled, at, body.Id, body.OwnerSeat);
            tunneled.Cell = cur;
            tunneled.ToCell = key;
            tunneled.Detail = std::string(detail);
            cur = key;
            body.Trace.Samples.emplace_back(at, ctx.Layout().CellCenter(key));
            if (EnemyAbove(ctx, key, body.OwnerSeat) >= 0) {
                // Under an enemy only the on-target effects go off.
                Finish(ctx, body, key, at);
                TriggerSite site = Site(body, key.Up(1), key);
                EffectRunner::Run(ctx, weapon, site, EffectPhase::OnTarget, at, body.Id);
                SupportResolver::Resolve(ctx, at);
                return;
            }
            t = at;
            if (i + 1 == steps) {
                break;
            }
        }
    }
    Finish(ctx, body, cur, t);
    EffectRunner::Trigger(ctx, weapon, Site(body, cur, cur), t, body.Id);
}

CellKey Step(const CellKey& cur, int32_t dir) {
    HexCoord next = HexCoord(cur.Q, cur.R).Neighbor(dir);
    return {next.Q, next.R, cur.Layer};
}

int32_t EnemyAbove(const EffectContext& ctx, const CellKey& cur, int32_t ownerSeat) {
    const BattleState& state = ctx.State;
    for (const TankState& tank : state.Tanks) {
        if (!tank.Alive || tank.Seat == ownerSeat) {
            continue;
        }
        if (ownerSeat >= 0 && state.AreAllies(ownerSeat, tank.Seat)) {
            continue;
        }
        if (!tank.Support.SameColumn(cur)) {
            continue;
        }
        int64_t above = static_cast<int64_t>(tank.Support.Layer) - cur.Layer;
        if (above >= 1 && above <= EnemyReachLayers) {
            return tank.Seat;
        }
    }
    return -1;
}

void Finish(EffectContext& /*ctx*/, ProjectileBody& body, const CellKey& impact, int32_t tick) {
    body.Active = false;
    body.Trace.EndReason = std::string(ProjectileEndReasons::Tunneled);
    body.Trace.EndTick = tick;
    body.Trace.ImpactCell = impact;
}

TriggerSite Site(const ProjectileBody& body, const CellKey& impact, const CellKey& air) {
    TriggerSite site;
    site.Impact = impact;
    site.Air = air;
    site.DirectSeat = -1;
    site.Face = ContactFace::Any;
    site.HexDir = EffectShapesExtra::HexDirOfYaw(body.Yaw10);
    site.OwnerSeat = body.OwnerSeat;
    return site;
}

}  // namespace tarvik::TunnelMotion
