/*
 * Settles tanks whose support cell is gone: Resolve collects and orders them, and Drop looks for a
 * landing below, then beside, then tries a glide, and eliminates the tank if all fail. Land moves
 * the tank and announces the fall before the damage is dealt. SideFall serves callers that have
 * already moved the tank, and joins Land in FallHit, where the damage is worked out. IsFree and
 * IsPassable are the shared tests for room at a landing and on the way down to it.
 */
#include "core/effects/support_resolver.h"

#include <algorithm>
#include <vector>

#include "core/battle/resolver/item_resolver.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/env_fall.h"
#include "core/effects/wingsail_glide.h"
#include "core/maps/map_bounds.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik::SupportResolver {
namespace {

constexpr std::string_view FellOut = "fell_out";
constexpr std::string_view NoLanding = "no_landing";
constexpr std::string_view FallDetail = "fall";

/// The cell is empty and inside no alive tank but the seat's own.
bool ClearFor(const EffectContext& ctx, int32_t seat, const CellKey& cell) {
    return !ctx.Terrain().IsSolid(cell) && ctx.State.TankOccupying(cell, seat) < 0;
}

/// A fall that found no place: the tank leaves the world.
void FallOut(EffectContext& ctx, TankState& tank, const CellKey& from, std::string_view reason, int32_t tick) {
    // The fall is announced before the elimination, with no destination and therefore an amount of
    // 0.
    Fell(ctx, tank, from, std::nullopt, tick);
    ctx.Eliminate(tank.Seat, tick, -1, reason);
}

}  // namespace

int32_t Resolve(EffectContext& ctx, int32_t tick) {
    // Holds pointers into the state's tank list, so its elements must stay in place until the last
    // drop is done.
    std::vector<TankState*> unsupported;
    for (TankState& tank : ctx.State.Tanks) {
        if (tank.Alive && !ctx.Terrain().IsSolid(tank.Support)) {
            unsupported.push_back(&tank);
        }
    }
    // Lower tanks settle first, so a higher one in the same column sees where they ended up. With
    // supports at 5 and 8 over free ground at 2, the tank from 5 lands on 2, and the one from 8
    // then finds that spot occupied and looks beside. The seat breaks ties, which keeps the order
    // repeatable.
    std::sort(unsupported.begin(), unsupported.end(), [](const TankState* a, const TankState* b) {
        if (a->Support.Layer != b->Support.Layer) {
            return a->Support.Layer < b->Support.Layer;
        }
        return a->Seat < b->Seat;
    });
    for (TankState* tank : unsupported) {
        DropWithSource(ctx, *tank, tick);
    }
    return static_cast<int32_t>(unsupported.size());
}

void DropWithSource(EffectContext& ctx, TankState& tank, int32_t tick) {
    std::optional<int32_t> source;
    if (ctx.TryGetRemovalSource(tank.Support, source)) {
        // The scope object lives until Drop has returned, so it covers the landing, the damage and
        // any elimination.
        const EffectContext::SourceSeatScope scope(ctx, source);
        Drop(ctx, tank, tick);
        return;
    }
    Drop(ctx, tank, tick);
}

void Drop(EffectContext& ctx, TankState& tank, int32_t tick) {
    const CellKey from = tank.Support;
    const MapBounds& bounds = ctx.State.Bounds();
    // The search starts one layer under the old support and stops at the map's lowest layer; an
    // empty result means nothing solid is left in this column.
    const std::optional<int32_t> below =
        SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), from.Q, from.R, from.Layer - 1, bounds.MinLayer);
    if (!below.has_value()) {
        if (!WingsailGlide::TryGlide(ctx, tank, from, tick)) {
            FallOut(ctx, tank, from, FellOut, tick);
        }
        return;
    }
    CellKey landing(from.Q, from.R, *below);
    // The cell found is known to be solid, so this fails only when the tank's body would not fit
    // above it.
    if (!IsFree(ctx, tank.Seat, landing)) {
        const std::optional<CellKey> beside = FindNeighborLanding(ctx, tank.Seat, from, landing);
        if (!beside.has_value()) {
            if (!WingsailGlide::TryGlide(ctx, tank, from, tick)) {
                FallOut(ctx, tank, from, NoLanding, tick);
            }
            return;
        }
        landing = *beside;
    }
    Land(ctx, tank, from, landing, tick);
}

std::optional<CellKey> FindNeighborLanding(EffectContext& ctx, int32_t seat, const CellKey& from,
                                           const CellKey& blocked) {
    const MapBounds& bounds = ctx.State.Bounds();
    // Caps how high a side landing may be: blocked layer 3 with tank height 2 gives 5, but a fall
    // from layer 4 lowers it to 4, so a falling tank never ends higher than it began. The sum is
    // taken in 64 bits so that it cannot overflow.
    const int32_t top =
        static_cast<int32_t>(std::min<int64_t>(int64_t{blocked.Layer} + ctx.TankHeight(), int64_t{from.Layer}));
    const HexCoord origin(from.Q, from.R);
    for (int dir = 0; dir < HexCoord::DirectionCount; ++dir) {
        const HexCoord column = origin.Neighbor(dir);
        if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R)) {
            continue;
        }
        const std::optional<int32_t> s =
            SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), column.Q, column.R, top, bounds.MinLayer);
        if (!s.has_value()) {
            continue;
        }
        const CellKey candidate(column.Q, column.R, *s);
        // IsFree covers only the body's cells at rest; IsPassable also covers the space between
        // the landing and the height the tank enters the column at. A column failing either test
        // is skipped for the next direction.
        if (IsFree(ctx, seat, candidate) && IsPassable(ctx, seat, column, *s, top)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void Land(EffectContext& ctx, TankState& tank, const CellKey& from, const CellKey& landing, int32_t tick) {
    // The tank is moved before the event and the damage, so whatever those calls read from it
    // already shows the landing.
    tank.Support = landing;
    int32_t layers = std::max(0, from.Layer - landing.Layer);
    if (ctx.HasEnv()) {
        // Only the layers used for damage are reduced; the amount in the event comes from the two
        // cells and stays the full drop.
        layers = EnvFall::Reduce(ctx, from, landing, layers, tick);
    }
    Fell(ctx, tank, from, landing, tick);
    FallHit(ctx, tank, landing, layers, tick);
}

void SideFall(EffectContext& ctx, TankState& tank, const CellKey& from, const CellKey& landing, int32_t tick) {
    int32_t layers = std::max(0, from.Layer - landing.Layer);
    // A level move ends here, so it makes no damage call at all.
    if (layers <= 0) {
        return;
    }
    if (ctx.HasEnv()) {
        layers = EnvFall::Reduce(ctx, from, landing, layers, tick);
    }
    FallHit(ctx, tank, landing, layers, tick);
}

void FallHit(EffectContext& ctx, TankState& tank, const CellKey& landing, int32_t layers, int32_t tick) {
    int32_t damage = ctx.Rules.FallDamage(layers);
    if (ctx.HasEnv()) {
        damage = EnvFall::Cushion(ctx, landing, damage);
    }
    // The airbrake comes last and only when some damage is left, so a fall that the ruleset or the
    // cushion already made harmless does not use one up.
    if (damage > 0 && UsesAirbrake(ctx, tank, layers, tick)) {
        damage = 0;
    }
    ctx.DamageTank(tank.Seat, damage, tick, -1, FallDetail);
}

bool UsesAirbrake(EffectContext& ctx, TankState& tank, int32_t layers, int32_t tick) {
    // The layers compared here are those left after EnvFall::Reduce, so a softened fall can drop
    // under the minimum and leave the airbrake unused.
    if (layers < ctx.Rules.AirbrakeMinLayers || tank.ItemCount(ItemCatalog::Airbrake) <= 0) {
        return false;
    }
    const ItemDef* def = ctx.Rules.Items->TryGet(ItemCatalog::Airbrake);
    if (def == nullptr || def->UseKind != ItemUseKind::Passive) {
        return false;
    }
    // Consume has the last word: if it reports false, the caller keeps the damage.
    return ItemResolver::Consume(ctx, tank, ItemCatalog::Airbrake, tick);
}

void Fell(EffectContext& ctx, const TankState& tank, const CellKey& from, const std::optional<CellKey>& to,
          int32_t tick) {
    EffectEvent& event = ctx.Emit(EffectKinds::TankFell, tick, -1, tank.Seat);
    event.Cell = from;
    event.ToCell = to;
    event.Amount = to.has_value() ? from.Layer - to->Layer : 0;
}

bool IsFree(const EffectContext& ctx, int32_t seat, const CellKey& support) {
    if (!ctx.Terrain().IsSolid(support)) {
        return false;
    }
    for (int32_t i = 1; i <= ctx.TankHeight(); ++i) {
        if (!ClearFor(ctx, seat, support.Up(i))) {
            return false;
        }
    }
    return true;
}

bool IsPassable(const EffectContext& ctx, int32_t seat, HexCoord column, int32_t landing, int32_t start) {
    // The test begins at whichever is higher, landing or start, plus the body. With landing 2,
    // start 6 and tank height 2 it covers layers 3 to 8, so an overhang or another tank anywhere
    // on the way down rejects the column.
    const int64_t top = int64_t{std::max(landing, start)} + ctx.TankHeight();
    for (int64_t layer = int64_t{landing} + 1; layer <= top; ++layer) {
        if (!ClearFor(ctx, seat, CellKey(column.Q, column.R, static_cast<int32_t>(layer)))) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvik::SupportResolver
