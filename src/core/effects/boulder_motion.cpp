/*
 * Moves a boulder cell through the terrain one column at a time. Roll takes its first direction
 * from the caller and asks LowestDirection for the later ones; before each move it has HitsTank
 * test the layers the boulder would drop through. A wall, the map edge, a tank or a refused move
 * leaves the boulder where it last rested. DirectionAway yields a direction fit for the first
 * step, with -1 meaning no roll.
 */
#include "core/effects/boulder_motion.h"

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/hex_wind.h"
#include "core/maps/map_bounds.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik::BoulderMotion {

int32_t Roll(EffectContext& ctx, const CellKey& cell, int32_t firstDir, int32_t maxSteps, int32_t tick) {
    if (maxSteps <= 0) {
        return 0;
    }
    const MapBounds& bounds = ctx.State.Bounds();
    CellKey current = cell;
    int32_t steps = 0;
    while (steps < maxSteps) {
        // Only the first step may stay level. Later ones go strictly down, so the roll also ends
        // in a hollow, where the direction is -1.
        const int32_t dir = steps == 0 ? firstDir : LowestDirection(ctx, current);
        if (dir < 0 || dir >= HexCoord::DirectionCount) {
            break;
        }
        const HexCoord column = HexCoord(current.Q, current.R).Neighbor(dir);
        if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R) ||
            ctx.Terrain().IsSolid(column.Q, column.R, current.Layer)) {
            break;
        }
        // The search starts one layer below the boulder because its own layer was just found free.
        // From layer 5 with the first solid at 2, it comes to rest at 3.
        const std::optional<int32_t> ground =
            SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), column.Q, column.R, current.Layer - 1, bounds.MinLayer);
        if (!ground.has_value()) {
            // The column has no floor, so the boulder leaves the map and this step is not counted.
            // Only the first step can get here, since LowestDirection passes over such columns.
            ctx.RemoveCell(current, tick, -1, "fell");
            break;
        }
        const CellKey target(column.Q, column.R, *ground + 1);
        // Tested before the move, so a boulder that meets a tank stays in its present column.
        if (HitsTank(ctx, column, target.Layer, current.Layer, tick)) {
            break;
        }
        if (!ctx.MoveCell(current, target, tick, -1, EffectKinds::BoulderRolled)) {
            break;
        }
        current = target;
        ++steps;
    }
    return steps;
}

int32_t LowestDirection(const EffectContext& ctx, const CellKey& current) {
    const MapBounds& bounds = ctx.State.Bounds();
    int32_t best = -1;
    // Starting at the boulder's own layer rules out level neighbours. From layer 5 with rests of
    // 5, 3 and 3, the first direction resting at 3 wins.
    int64_t bestRest = current.Layer;
    for (int dir = 0; dir < HexCoord::DirectionCount; ++dir) {
        const HexCoord column = HexCoord(current.Q, current.R).Neighbor(dir);
        if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R) ||
            ctx.Terrain().IsSolid(column.Q, column.R, current.Layer)) {
            continue;
        }
        const std::optional<int32_t> ground =
            SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), column.Q, column.R, current.Layer - 1, bounds.MinLayer);
        if (!ground.has_value()) {
            continue;
        }
        const int64_t rest = int64_t{*ground} + 1;
        if (rest < bestRest) {
            best = dir;
            bestRest = rest;
        }
    }
    return best;
}

bool HitsTank(EffectContext& ctx, HexCoord column, int32_t low, int32_t high, int32_t tick) {
    const int64_t height = ctx.TankHeight();
    for (const TankState& tank : ctx.State.Tanks) {
        if (!tank.Alive || tank.Support.Q != column.Q || tank.Support.R != column.R) {
            continue;
        }
        const int64_t support = tank.Support.Layer;
        // The body fills support + 1 to support + height. With support 4 and height 2 that is
        // layers 5 to 6, so a drop from 5 to 3 hits and one from 8 to 7 passes above.
        if (int64_t{high} >= support + 1 && support + height >= low) {
            // The insert succeeds once per seat, which keeps a second boulder from hurting the
            // tank again. The tank blocks the way even when no damage is dealt.
            if (ctx.HurtByTerrain.insert(tank.Seat).second && ctx.EnvRules() != nullptr) {
                ctx.EnvHurt(tank.Seat, ctx.EnvRules()->RockfallDamage, tick, "rockfall");
            }
            return true;
        }
    }
    return false;
}

int32_t DirectionAway(const CellKey& from, const CellKey& to) {
    if (from.SameColumn(to)) {
        return -1;
    }
    const int64_t dq = int64_t{to.Q} - from.Q;
    const int64_t dr = int64_t{to.R} - from.R;
    // Turns the column offset into flat coordinates scaled by 1000, with 866 for half the square
    // root of 3: one step in Q gives (1000, 0), one step in R gives (500, 866).
    return HexWind::Sector(static_cast<int32_t>((dr + 2 * dq) * 500), static_cast<int32_t>(dr * 866));
}

}  // namespace tarvik::BoulderMotion
