/*
 * Saves a falling tank by spending a wingsail and moving it to a landing in a nearby column.
 * TryGlide checks the item, consumes it, asks FindLanding for a cell, and hands the move to
 * SupportResolver. A false result can therefore come with or without an item having been spent,
 * and the tank has not been moved by a glide.
 */
#include "core/effects/wingsail_glide.h"

#include "core/battle/resolver/item_resolver.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_shapes.h"
#include "core/effects/support_resolver.h"
#include "core/maps/map_bounds.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik::WingsailGlide {

bool TryGlide(EffectContext& ctx, TankState& tank, const CellKey& from, int32_t tick) {
    if (tank.ItemCount(ItemCatalog::Wingsail) <= 0) {
        return false;
    }
    const ItemDef* def = ctx.Rules.Items->TryGet(ItemCatalog::Wingsail);
    // The item must exist in the ruleset and be passive there; failing either test leaves the
    // tank's stock untouched.
    if (def == nullptr || def->UseKind != ItemUseKind::Passive) {
        return false;
    }
    // The sail opens before the landing is sought, so it is spent even when no landing is found.
    ItemResolver::Consume(ctx, tank, ItemCatalog::Wingsail, tick);
    const std::optional<CellKey> landing = FindLanding(ctx, tank.Seat, from);
    if (!landing.has_value()) {
        return false;
    }
    // The glide event is emitted before Land runs, so it precedes any event the landing itself
    // raises.
    EffectEvent& event = ctx.Emit(EffectKinds::Glided, tick, -1, tank.Seat);
    event.Cell = from;
    event.ToCell = *landing;
    SupportResolver::Land(ctx, tank, from, *landing, tick);
    return true;
}

std::optional<CellKey> FindLanding(const EffectContext& ctx, int32_t seat, const CellKey& from) {
    const MapBounds& bounds = ctx.State.Bounds();
    // Rings are tried from the inside out, so a landing on ring 1 wins over one on ring 2. A
    // WingsailRing below 1 finds nothing.
    for (int32_t ring = 1; ring <= ctx.Rules.WingsailRing; ++ring) {
        for (const HexCoord& column : EffectShapesExtra::Ring(HexCoord(from.Q, from.R), ring)) {
            if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R)) {
                continue;
            }
            // The search goes down from the layer the tank falls from, so a glide never gains
            // height. Only the first solid cell in a column is considered; if it is refused, the
            // next column is tried.
            const std::optional<int32_t> s =
                SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), column.Q, column.R, from.Layer, bounds.MinLayer);
            if (!s.has_value()) {
                continue;
            }
            const CellKey candidate(column.Q, column.R, *s);
            if (SupportResolver::IsFree(ctx, seat, candidate) &&
                SupportResolver::IsPassable(ctx, seat, column, *s, from.Layer)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

}  // namespace tarvik::WingsailGlide
