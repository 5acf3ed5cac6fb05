/*
 * Runs an air blast over the tanks: the overloads of Apply funnel into one that announces the
 * explosion, then takes each alive tank within the radius through damage and, if it survives, a
 * push. Push moves a tank by rewriting its Support one column at a time, asking Blocked before
 * each step. The layer never changes here, so a pushed tank can end up over air, and nothing in
 * this code makes it fall.
 */
#include "core/effects/shockwave_effect.h"

#include <string>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_shapes.h"
#include "core/effects/trigger_site.h"
#include "core/rules/effect_def.h"

namespace tarvik::ShockwaveEffect {

void Apply(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId) {
    Apply(ctx, site.Impact, def, site.HexDir, tick, projectileId);
}

void Apply(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t centerDir, int32_t tick,
           int32_t projectileId) {
    EffectEvent& event = ctx.Emit(EffectKinds::Exploded, tick, projectileId, -1);
    event.Cell = center;
    event.Detail = "shockwave";
    event.Amount = def.Radius;
    const HexCoord centerColumn(center.Q, center.R);
    for (TankState& tank : ctx.State.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        const int32_t distance = tank.DistanceTo(center, ctx.TankHeight());
        if (distance > def.Radius) {
            continue;
        }
        ctx.DamageTank(tank.Seat, EffectShapes::Falloff(def.TankDamage, distance, def.Radius), tick, projectileId,
                       "shockwave");
        // The damage above may have just killed this tank, so Alive is read again to keep a dead
        // tank from being pushed.
        if (!tank.Alive) {
            continue;
        }
        const HexCoord column(tank.Support.Q, tank.Support.R);
        // In the centre's own column every neighbour is equally far, so the caller's direction
        // decides; with -1 Push returns without moving the tank.
        const int32_t dir = column == centerColumn ? centerDir : OutwardDirection(column, centerColumn);
        Push(ctx, tank, dir, def.PushCells, std::nullopt, tick, projectileId);
    }
}

void Apply(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t tick, int32_t projectileId) {
    Apply(ctx, center, def, -1, tick, projectileId);
}

int32_t OutwardDirection(HexCoord column, HexCoord center) {
    // Direction 0 is the starting best and only a strictly greater distance replaces it, so the
    // result is always a valid direction, unlike TankSlide::Outward, which can start from -1.
    int32_t best = 0;
    int32_t bestDistance = HexCoord::Distance(column.Neighbor(0), center);
    for (int dir = 1; dir < HexCoord::DirectionCount; ++dir) {
        const int32_t distance = HexCoord::Distance(column.Neighbor(dir), center);
        if (distance > bestDistance) {
            best = dir;
            bestDistance = distance;
        }
    }
    return best;
}

bool Blocked(const EffectContext& ctx, int32_t seat, const CellKey& target) {
    // With a tank height of 2 and a target at layer 4, layers 5 and 6 are tested and layer 4 is
    // not.
    for (int32_t i = 1; i <= ctx.TankHeight(); ++i) {
        const CellKey cell = target.Up(i);
        if (ctx.Terrain().IsSolid(cell) || ctx.State.TankOccupying(cell, seat) >= 0) {
            return true;
        }
    }
    return false;
}

void Push(EffectContext& ctx, TankState& tank, int32_t dir, int32_t cells, std::optional<std::string_view> detail,
          int32_t tick, int32_t projectileId) {
    if (dir < 0 || dir >= HexCoord::DirectionCount) {
        return;
    }
    for (int32_t i = 0; i < cells; ++i) {
        // Read afresh on each pass, so every step and its event start from the cell the previous
        // step reached.
        const CellKey from = tank.Support;
        const HexCoord next = HexCoord(from.Q, from.R).Neighbor(dir);
        const CellKey target(next.Q, next.R, from.Layer);
        if (Blocked(ctx, tank.Seat, target)) {
            return;
        }
        EffectEvent& event = ctx.Emit(EffectKinds::TankPushed, tick, projectileId, tank.Seat);
        event.Cell = from;
        event.ToCell = target;
        if (detail.has_value()) {
            event.Detail = std::string(*detail);
        }
        tank.Support = target;
    }
}

}  // namespace tarvik::ShockwaveEffect
