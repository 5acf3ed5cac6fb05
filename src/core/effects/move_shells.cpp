/*
 * Moves tanks by rewriting their Support cell and emitting an event for each change. Owner and
 * Victim settle who is affected; the shells then either jump a tank in one go (Relocate, Swap,
 * Lift), reported through Emit, or shift it column by column (Hurl, Pull) with a push event per
 * step. Relocate and Pull pass drops to SideFall at once, after the new support is set, while
 * Hurl, Swap and Lift apply no fall themselves. A false or zero result means that no tank was
 * affected.
 */
#include "core/effects/move_shells.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_shapes.h"
#include "core/effects/shockwave_effect.h"
#include "core/effects/support_resolver.h"
#include "core/effects/tank_slide.h"
#include "core/effects/trigger_site.h"
#include "core/env/queries/env_query.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/effect_def.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::MoveShells {
namespace {

constexpr std::string_view DefaultPillar = "rock";

// A dead tank is treated like a missing one, so callers need only a null test.
TankState* AliveTank(const EffectContext& ctx, int32_t seat) {
    TankState* tank = ctx.State.Tank(seat);
    return tank != nullptr && tank->Alive ? tank : nullptr;
}

/// Neither the owner's own tank nor an ally of the owner.
bool IsEnemy(const EffectContext& ctx, int32_t owner, const TankState& tank) {
    return tank.Seat != owner && !ctx.State.AreAllies(owner, tank.Seat);
}

}  // namespace

bool Relocate(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId) {
    TankState* tank = AliveTank(ctx, Owner(ctx, site));
    if (tank == nullptr) {
        return false;
    }
    const std::optional<CellKey> landing = WarpLanding(ctx, tank->Seat, site.Impact, site.Air.Layer, def.Radius);
    if (!landing.has_value()) {
        return false;
    }
    // The tank is put on its landing before the fall is worked out, so SideFall sees it at its new
    // place.
    Move(ctx, *tank, *landing, "warp", tick, projectileId);
    // A landing more than one layer below the air cell's floor is a fall.
    const CellKey from(landing->Q, landing->R, site.Air.Layer - 1);
    // The drop is measured within the landing column, not from the shooter's old cell. With the
    // air cell at layer 10 the floor is 9: a landing at 8 is a drop of 1 and costs nothing, one at
    // 7 is a drop of 2 and counts as a fall. The 64-bit subtraction cannot overflow.
    if (int64_t{from.Layer} - landing->Layer > 1) {
        SupportResolver::SideFall(ctx, *tank, from, *landing, tick);
    }
    return true;
}

std::optional<CellKey> WarpLanding(const EffectContext& ctx, int32_t seat, const CellKey& impact, int32_t airLayer,
                                   int32_t radius) {
    const MapBounds& bounds = ctx.State.Bounds();
    // The disc order decides the result, since the first column that passes wins. A column outside
    // the map, without ground, occupied or too deep in water is skipped, and the search goes on
    // outward.
    for (const HexCoord& column : EffectShapes::DiscColumns(impact, radius)) {
        if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R)) {
            continue;
        }
        // The search goes down from the air layer, so a roof above the impact is not picked as the
        // landing.
        const std::optional<int32_t> top =
            SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), column.Q, column.R, airLayer, bounds.MinLayer);
        if (!top.has_value()) {
            continue;
        }
        const CellKey support(column.Q, column.R, *top);
        if (SupportResolver::IsFree(ctx, seat, support) &&
            EnvQuery::WaterDepth(ctx.State, support) < ctx.TankHeight()) {
            return support;
        }
    }
    return std::nullopt;
}

bool Hurl(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId) {
    TankState* victim = Victim(ctx, def, site);
    const int32_t dir = site.HexDir;
    if (victim == nullptr || dir < 0 || dir >= HexCoord::DirectionCount) {
        return false;
    }
    // Damage comes before the push: a victim it kills stays where it is, and the shell still
    // counts as having worked.
    ctx.DamageTank(victim->Seat, def.TankDamage, tick, projectileId, "shockwave");
    if (!victim->Alive) {
        return true;
    }
    const MapBounds& bounds = ctx.State.Bounds();
    for (int32_t i = 0; i < def.PushCells; ++i) {
        const CellKey from = victim->Support;
        const HexCoord next = HexCoord(from.Q, from.R).Neighbor(dir);
        const CellKey target(next.Q, next.R, from.Layer);
        const bool inside = BoundsMath::ContainsColumn(bounds, next.Q, next.R);
        // Only a column inside the map can block. An outside one is entered without the test, and
        // that step is the last.
        if (inside && Blocked(ctx, victim->Seat, target)) {
            break;
        }
        EffectEvent& event = ctx.Emit(EffectKinds::TankPushed, tick, projectileId, victim->Seat);
        event.Cell = from;
        event.ToCell = target;
        event.Detail = "hurl";
        // The support keeps its layer and no ground is looked for, so the next step starts from
        // this cell even when nothing solid is there.
        victim->Support = target;
        if (!inside) {
            // Hurled off the island.
            break;
        }
    }
    return true;
}

bool Swap(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId) {
    TankState* owner = AliveTank(ctx, Owner(ctx, site));
    TankState* victim = owner != nullptr ? Victim(ctx, def, site) : nullptr;
    if (owner == nullptr || victim == nullptr) {
        return false;
    }
    // Both cells are saved before either tank moves; otherwise the second assignment would read
    // the already changed support.
    const CellKey ownerCell = owner->Support;
    const CellKey victimCell = victim->Support;
    owner->Support = victimCell;
    victim->Support = ownerCell;
    Emit(ctx, owner->Seat, ownerCell, victimCell, "swap", tick, projectileId);
    Emit(ctx, victim->Seat, victimCell, ownerCell, "swap", tick, projectileId);
    return true;
}

int32_t Pull(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId) {
    if (def.PushCells <= 0) {
        return 0;
    }
    const int32_t owner = Owner(ctx, site);
    // Without the V3 rules the pull allows no drop at all.
    const int32_t maxDrop = ctx.V3() != nullptr ? ctx.V3()->PullMaxDrop : 0;
    const HexCoord impactColumn(site.Impact.Q, site.Impact.R);
    int32_t pulls = 0;
    for (TankState& tank : ctx.State.Tanks) {
        if (!tank.Alive || !IsEnemy(ctx, owner, tank) || tank.DistanceTo(site.Air, ctx.TankHeight()) > def.Radius) {
            continue;
        }
        for (int32_t i = 0; i < def.PushCells; ++i) {
            // The direction is worked out again for each step because the tank's column has
            // changed. A negative one means there is no step to take.
            const int32_t dir = TankSlide::Inward(HexCoord(tank.Support.Q, tank.Support.R), impactColumn);
            if (dir < 0) {
                break;
            }
            const std::optional<CellKey> landing = TankSlide::Landing(ctx, tank, dir, maxDrop);
            if (!landing.has_value()) {
                break;
            }
            const CellKey from = tank.Support;
            EffectEvent& event = ctx.Emit(EffectKinds::TankPushed, tick, projectileId, tank.Seat);
            event.Cell = from;
            event.ToCell = *landing;
            event.Detail = "tether";
            tank.Support = *landing;
            SupportResolver::SideFall(ctx, tank, from, *landing, tick);
            ++pulls;
            // The fall of this step may have killed the tank, and a dead one is not dragged
            // further.
            if (!tank.Alive) {
                break;
            }
        }
    }
    return pulls;
}

bool Lift(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId) {
    const int32_t owner = Owner(ctx, site);
    TankState* tank = nullptr;
    // A shooter hit by their own shell is lifted. Otherwise a victim is preferred, and the
    // shooter's tank is the fallback when there is none.
    if (site.DirectSeat >= 0 && site.DirectSeat == owner && AliveTank(ctx, owner) != nullptr) {
        tank = AliveTank(ctx, owner);
    } else {
        tank = Victim(ctx, def, site);
        if (tank == nullptr) {
            tank = ctx.State.Tank(owner);
        }
    }
    if (tank == nullptr || !tank->Alive) {
        return false;
    }
    const int32_t height = std::max(1, def.LayerTo);
    const CellKey from = tank->Support;
    const MapBounds& bounds = ctx.State.Bounds();
    // Tests only the cells the body newly sweeps through. With support at layer 5, tank height 2
    // and a pillar of 3, the body fills 6 and 7, so 8, 9 and 10 are checked; afterwards the
    // support is 8 and the body fills 9 and 10. Nothing has changed yet, so a refusal leaves the
    // battle as it was.
    for (int32_t i = 1; i <= height; ++i) {
        const int64_t layer = int64_t{from.Layer} + i + ctx.TankHeight();
        if (layer > bounds.MaxLayer) {
            return false;
        }
        const CellKey cell(from.Q, from.R, static_cast<int32_t>(layer));
        if (ctx.Terrain().IsSolid(cell) || ctx.State.TankOccupying(cell, tank->Seat) >= 0) {
            return false;
        }
    }
    // The tank goes up before the pillar is built, so its body no longer fills the cells that are
    // about to become solid.
    tank->Support = from.Up(height);
    const std::string_view material = def.Material.has_value() ? std::string_view(*def.Material) : DefaultPillar;
    // A cell the budget refuses leaves a gap for the support resolution.
    for (int32_t l = 1; l <= height; ++l) {
        ctx.AddCell(from.Up(l), material, tick, projectileId);
    }
    Emit(ctx, tank->Seat, from, tank->Support, "lift", tick, projectileId);
    return true;
}

TankState* Victim(const EffectContext& ctx, const EffectDef& def, const TriggerSite& site) {
    const int32_t owner = Owner(ctx, site);
    // A direct hit needs no radius check, and with friendly fire it may be an ally. The owner is
    // excluded here, and the search below considers enemies only, whatever the friendly fire rule
    // says.
    if (TankState* direct = AliveTank(ctx, site.DirectSeat)) {
        if (direct->Seat != owner && (ctx.Rules.FriendlyFire || !ctx.State.AreAllies(owner, direct->Seat))) {
            return direct;
        }
    }
    TankState* best = nullptr;
    int32_t bestDistance = std::numeric_limits<int32_t>::max();
    for (TankState& tank : ctx.State.Tanks) {
        if (!tank.Alive || !IsEnemy(ctx, owner, tank)) {
            continue;
        }
        const int32_t distance = tank.DistanceTo(site.Air, ctx.TankHeight());
        // Strictly less keeps the earlier tank in the list when two are equally far away.
        if (distance <= def.Radius && distance < bestDistance) {
            best = &tank;
            bestDistance = distance;
        }
    }
    return best;
}

int32_t Owner(const EffectContext& ctx, const TriggerSite& site) {
    return site.OwnerSeat >= 0 ? site.OwnerSeat : ctx.ActorSeat;
}

bool Blocked(const EffectContext& ctx, int32_t seat, const CellKey& target) {
    return ShockwaveEffect::Blocked(ctx, seat, target);
}

void Move(EffectContext& ctx, TankState& tank, const CellKey& target, std::string_view detail, int32_t tick,
          int32_t projectileId) {
    const CellKey from = tank.Support;
    tank.Support = target;
    Emit(ctx, tank.Seat, from, target, detail, tick, projectileId);
}

void Emit(EffectContext& ctx, int32_t seat, const CellKey& from, const CellKey& to, std::string_view detail,
          int32_t tick, int32_t projectileId) {
    EffectEvent& event = ctx.Emit(EffectKinds::TankRelocated, tick, projectileId, seat);
    event.Cell = from;
    event.ToCell = to;
    event.Detail = std::string(detail);
}

}  // namespace tarvik::MoveShells
