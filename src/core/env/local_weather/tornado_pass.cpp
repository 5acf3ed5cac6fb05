/*
 * Carries out one sweep of a tornado over its columns and relocates the tanks it catches. Run
 * deals with tanks first, then trees, then leaves, and last with embers, for which it lists the
 * fires before any leaf is removed. Throw collects every landing that passes its tests and draws
 * one from a random stream seeded by the battle state, so equal states throw alike. The count
 * ctx.TornadoEmbers is not reset here, so passes in the same context share one ember cap.
 */
#include "core/env/local_weather/tornado_pass.h"

#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/battle/state/deterministic_rng.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/disaster_combos.h"
#include "core/effects/effect_context.h"
#include "core/effects/support_resolver.h"
#include "core/env/fire/fire_embers.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/queries/env_query.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/rules/object_types.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/map_object.h"
#include "core/terrain/surface_query.h"

namespace tarvik::TornadoPass {
namespace {

constexpr std::string_view Detail = "tornado";
// In columns. HasClearPath looks at a single column between start and landing, so a longer reach
// would need a longer path test.
constexpr int32_t ThrowReach = 2;

// The step through uint32_t matters for the packing in ThrowRng: a sign-extended seat of -1 would
// overwrite the id in the upper half.
uint64_t Widen(int32_t value) {
    return static_cast<uint64_t>(static_cast<uint32_t>(value));
}

/// A damage of the tornado, raised for the disasters stacked on its centre under a disaster balance.
int32_t Scaled(const EffectContext& ctx, int32_t value, int32_t stacks) {
    const EnvState& env = *ctx.Env();
    if (!env.DisasterBalance.has_value()) {
        return value;
    }
    return env.DisasterBalance->Scale(value, stacks, std::numeric_limits<int32_t>::max());
}

// Id and seat fill separate halves of one number, so item 1 with seat 2 and item 2 with seat 1 get
// different seeds. Each tank in a pass thus has its own stream, whatever was drawn for the others.
DeterministicRng ThrowRng(const EffectContext& ctx, const LocalWeather& w, int32_t seat, int32_t tick) {
    const BattleState& state = ctx.State;
    const uint64_t seed = state.Seed ^ DeterministicRng::Mix(static_cast<uint64_t>(state.Version)) ^
                          DeterministicRng::Mix(Widen(w.Id) << 32 | Widen(seat)) ^ ThrowSalt ^
                          DeterministicRng::Mix(Widen(ctx.Env()->PhaseNo) << 32 | Widen(tick));
    return DeterministicRng(seed, 0);
}

void HurtTanks(EffectContext& ctx, const LocalWeather& w, int32_t damage, int32_t tick) {
    BattleState& state = ctx.State;
    // Goes by index, so a tank is handled once even when it is thrown onto another covered column.
    for (size_t i = 0; i < state.Tanks.size(); ++i) {
        TankState& tank = state.Tanks[i];
        if (!tank.Alive || !w.Covers(tank.Support.Q, tank.Support.R)) {
            continue;
        }
        // The reference tank is used again after this call, so hurting a tank must not reallocate
        // the list.
        ctx.EnvHurt(tank.Seat, damage, tick, Detail);
        // Asked again because the damage may have killed it; a wreck is not thrown.
        if (tank.Alive) {
            Throw(ctx, w, tank, tick);
        }
    }
}

void BatterTrees(EffectContext& ctx, const LocalWeather& w, int32_t damage, int32_t tick) {
    // Over a copy: a felled tree may change the table while the pass goes on.
    const std::span<const MapObject* const> all = std::as_const(ctx.Env()->Objects).All();
    const std::vector<const MapObject*> objects(all.begin(), all.end());
    for (const MapObject* object : objects) {
        // IsOk is read when the tree's turn comes, so one already felled during this loop is
        // passed over.
        if (ObjectTypes::IsTree(object->Type) && object->IsOk() && w.Covers(object->Base.Q, object->Base.R)) {
            ctx.DamageCell(object->Base, damage, tick, -1, Detail);
        }
    }
}

}  // namespace

void Run(EffectContext& ctx, const LocalWeather& w, int32_t dir, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return;
    }
    EnvState& env = *ctx.Env();
    // Without a disaster balance the stacks are not counted, and Scaled returns the plain damage.
    const int32_t stacks =
        env.DisasterBalance.has_value() ? DisasterCombos::CountStacks(ctx, "twister", w.Center, w.Id) : 0;
    HurtTanks(ctx, w, Scaled(ctx, v3->TornadoDamage, stacks), tick);
    BatterTrees(ctx, w, Scaled(ctx, v3->TornadoTrunkDamage, stacks), tick);

    // Gathered first and removed later, so the overlay is not edited while its keys are being
    // walked.
    std::vector<CellKey> leaves;
    for (const CellKey& key : env.Overlay.SortedKeys()) {
        if (env.Overlay.IsLeafy(key) && w.Covers(key.Q, key.R)) {
            leaves.push_back(key);
        }
    }
    // Listed while the leaves are still there, so a fire among them still gets its try at an
    // ember.
    std::vector<CellKey> burning;
    for (const CellKey& key : env.Fire.SortedKeys()) {
        if (w.Covers(key.Q, key.R) && EnvQuery::IsExposed(ctx.State, key)) {
            burning.push_back(key);
        }
    }
    for (const CellKey& key : leaves) {
        ctx.RemoveOverlay(key, tick, -1, Detail);
    }
    // Without a heading only the embers are left out; everything above has been done.
    if (dir < 0) {
        return;
    }
    const int32_t cap = EnvironmentRules::ByRadius(v3->MaxEmbersPerPhase, ctx.State.Bounds().Radius);
    // Goes in sorted key order, so when the cap cuts the list short the same fires are served each
    // time.
    for (const CellKey& key : burning) {
        if (ctx.TornadoEmbers >= cap) {
            break;
        }
        // Only embers really thrown count. With a cap of 3 and 2 from an earlier pass, one more
        // succeeds, however many tries fail before it.
        if (FireEmbers::Throw(ctx, key, dir, -1, tick)) {
            ctx.TornadoEmbers += 1;
        }
    }
}

void Throw(EffectContext& ctx, const LocalWeather& w, TankState& tank, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return;
    }
    const BattleState& state = ctx.State;
    const MapBounds& bounds = state.Bounds();
    const int32_t height = state.TankHeight();
    // A copy, because tank.Support is overwritten below while the event and SideFall still need
    // the old cell.
    const CellKey from = tank.Support;
    const HexCoord own(from.Q, from.R);
    const int32_t layer = from.Layer;
    std::vector<CellKey> candidates;
    for (int32_t dq = -ThrowReach; dq <= ThrowReach; ++dq) {
        for (int32_t dr = -ThrowReach; dr <= ThrowReach; ++dr) {
            // The loops span a square of 25 offsets; this leaves the 6 columns at distance 1 and
            // the 12 at distance 2. Offset (2, 2), for example, is 4 away.
            const int32_t distance = HexCoord::Distance(0, 0, dq, dr);
            if (distance < 1 || distance > ThrowReach) {
                continue;
            }
            const HexCoord column(static_cast<int32_t>(int64_t{from.Q} + dq),
                                  static_cast<int32_t>(int64_t{from.R} + dr));
            if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R)) {
                continue;
            }
            // Starts one layer above the tank's support, so a throw lifts it by one layer at most:
            // from layer 5 a landing on 6 is possible, on 7 not.
            const std::optional<int32_t> top = SurfaceQuery::FirstSolidAtOrBelow(
                state.Terrain, column.Q, column.R,
                static_cast<int32_t>(std::min<int64_t>(int64_t{layer} + 1, INT32_MAX)), bounds.MinLayer);
            if (!top.has_value()) {
                continue;
            }
            const CellKey landing(column.Q, column.R, *top);
            const int32_t high = std::max(layer, *top);
            // Refuses a landing that is too deep, leaves no headroom below MaxLayer, is taken, is
            // under water for the tank's full height, or is blocked in the start or landing
            // column. With TornadoMaxDrop 3, layer 5 may drop to 2 but not to 1.
            if (int64_t{layer} - *top > v3->TornadoMaxDrop || int64_t{*top} + height > bounds.MaxLayer ||
                !SupportResolver::IsFree(ctx, tank.Seat, landing) || EnvQuery::WaterDepth(state, landing) >= height ||
                !SupportResolver::IsPassable(ctx, tank.Seat, own, layer, *top) ||
                !SupportResolver::IsPassable(ctx, tank.Seat, column, *top, layer)) {
                continue;
            }
            // A neighbouring column has nothing in between; at distance 2 the way is tested at the
            // higher of the two layers.
            if (distance == ThrowReach && !HasClearPath(ctx, tank.Seat, own, column, high)) {
                continue;
            }
            candidates.push_back(landing);
        }
    }
    // A tank with nowhere to go keeps its place, and no event is emitted.
    if (candidates.empty()) {
        return;
    }
    DeterministicRng rng = ThrowRng(ctx, w, tank.Seat, tick);
    // Both ends are inclusive. The candidates stand in fixed loop order, so the same index means
    // the same landing.
    const int32_t index = rng.NextInt(0, static_cast<int32_t>(candidates.size()) - 1);
    const CellKey landing = candidates[static_cast<size_t>(index)];
    tank.Support = landing;
    EffectEvent& event = ctx.Emit(EffectKinds::TankSlid, tick, -1, tank.Seat);
    event.Cell = from;
    event.ToCell = landing;
    event.Detail = std::string(Detail);
    // Comes after the new support is set and the slide is reported, and gets both cells.
    SupportResolver::SideFall(ctx, tank, from, landing, tick);
}

// Two columns at distance 2 share one neighbour in a straight line, or two otherwise; a single
// passable one is enough. The end columns are not tested here, since Throw has done so.
bool HasClearPath(EffectContext& ctx, int32_t seat, const HexCoord& from, const HexCoord& to, int32_t height) {
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const HexCoord next = from.Neighbor(d);
        if (HexCoord::Distance(next, to) == 1 && SupportResolver::IsPassable(ctx, seat, next, height, height)) {
            return true;
        }
    }
    return false;
}

}  // namespace tarvik::TornadoPass
