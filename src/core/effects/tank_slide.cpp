/*
 * Moves a tank one column sideways when Landing finds a place for it, then hands the drop to
 * SupportResolver::SideFall for damage. Landing only reads state and holds all the conditions, so
 * Try either completes the move or changes nothing. Outward and Inward pick a direction from
 * column distances, and their -1 is accepted by Landing as "no move".
 */
#include "core/effects/tank_slide.h"

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/support_resolver.h"
#include "core/env/queries/env_query.h"
#include "core/maps/map_bounds.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik::TankSlide {

bool Try(EffectContext& ctx, TankState& tank, int32_t dir, int32_t maxDrop, std::string_view cause, int32_t tick) {
    const std::optional<CellKey> landing = Landing(ctx, tank, dir, maxDrop);
    if (!landing.has_value()) {
        return false;
    }
    const CellKey from = tank.Support;
    // The support must be moved here because SideFall only deals damage; it emits no "TankFell",
    // so "TankSlid" is the one event for the move itself.
    tank.Support = *landing;
    EffectEvent& event = ctx.Emit(EffectKinds::TankSlid, tick, -1, tank.Seat);
    event.Cell = from;
    event.ToCell = *landing;
    event.Detail = std::string(cause);
    SupportResolver::SideFall(ctx, tank, from, *landing, tick);
    return true;
}

std::optional<CellKey> Landing(const EffectContext& ctx, const TankState& tank, int32_t dir, int32_t maxDrop) {
    if (!tank.Alive || dir < 0 || dir >= HexCoord::DirectionCount) {
        return std::nullopt;
    }
    const MapBounds& bounds = ctx.State.Bounds();
    const CellKey& support = tank.Support;
    const HexCoord column = HexCoord(support.Q, support.R).Neighbor(dir);
    if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R)) {
        return std::nullopt;
    }
    // Starting at the tank's own support layer is what rules out climbing: solid cells higher up
    // are never landings, only obstacles for the tests below.
    const std::optional<int32_t> s =
        SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), column.Q, column.R, support.Layer, bounds.MinLayer);
    // With support 5 and maxDrop 2, a surface at 3 is accepted and one at 2 is refused.
    if (!s.has_value() || int64_t{support.Layer} - *s > maxDrop) {
        return std::nullopt;
    }
    const CellKey candidate(column.Q, column.R, *s);
    if (!SupportResolver::IsFree(ctx, tank.Seat, candidate)) {
        return std::nullopt;
    }
    // Water at least as deep as the tank is tall refuses the landing; shallower water does not.
    if (ctx.HasEnv() && EnvQuery::WaterDepth(ctx.State, candidate) >= ctx.TankHeight()) {
        return std::nullopt;
    }
    // From support 5 to landing 3 with tank height 2 this tests layers 4 to 7, the upper two being
    // the body's cells as it enters the column.
    if (!SupportResolver::IsPassable(ctx, tank.Seat, column, *s, support.Layer)) {
        return std::nullopt;
    }
    return candidate;
}

int32_t Outward(HexCoord column, HexCoord center) {
    int32_t best = -1;
    // Starting from the column's own distance means a neighbour must be a real gain. In the centre
    // itself that distance is 0, so direction 0, at distance 1, wins.
    int32_t bestDistance = HexCoord::Distance(column, center);
    for (int dir = 0; dir < HexCoord::DirectionCount; ++dir) {
        const int32_t distance = HexCoord::Distance(column.Neighbor(dir), center);
        if (distance > bestDistance) {
            best = dir;
            bestDistance = distance;
        }
    }
    return best;
}

int32_t Inward(HexCoord column, HexCoord center) {
    int32_t best = -1;
    // In the centre itself the distance is already 0 and nothing can be nearer, so the result is
    // -1.
    int32_t bestDistance = HexCoord::Distance(column, center);
    for (int dir = 0; dir < HexCoord::DirectionCount; ++dir) {
        const int32_t distance = HexCoord::Distance(column.Neighbor(dir), center);
        if (distance < bestDistance) {
            best = dir;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace tarvik::TankSlide
