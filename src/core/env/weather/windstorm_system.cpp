/*
 * Pushes tanks one column downwind during a windstorm. Run checks sky, switch and wind strength,
 * orders the living tanks by Projection and moves each one that CanPush allows, emitting an event
 * per move. Moves take effect at once, so each check sees the tanks already moved.
 */
#include "core/env/weather/windstorm_system.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/hex_wind.h"
#include "core/env/queries/env_query.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/terrain/bounds_math.h"

namespace tarvik::WindstormSystem {
namespace {

// Row spacing and half-column offset of the hex grid in thousandths, which keep the projection in
// whole numbers.
constexpr int64_t ZWeight = 866;
constexpr int64_t XWeight = 500;

}  // namespace

int32_t Run(EffectContext& ctx, int32_t tick) {
    const EnvState* env = ctx.Env();
    const EnvironmentRules* rules = ctx.EnvRules();
    BattleState& state = ctx.State;
    if (env == nullptr || rules == nullptr || env->Sky != Sky::Windstorm || !env->On(EnvToggles::Windstorm)) {
        return 0;
    }
    const int64_t strength = std::max(std::llabs(int64_t{state.WindX}), std::llabs(int64_t{state.WindZ}));
    const int32_t dir = HexWind::Sector(state.WindX, state.WindZ);
    // A negative sector gives no direction to push in.
    if (strength < rules->WindstormPushStrength || dir < 0) {
        return 0;
    }
    std::vector<std::pair<int64_t, int32_t>> order;
    for (const TankState& tank : state.Tanks) {
        if (tank.Alive) {
            // Positions are measured before anyone moves, so the order stays fixed during the
            // pushes.
            order.emplace_back(Projection(tank.Support, state.WindX, state.WindZ), tank.Seat);
        }
    }
    // Furthest downwind first, so that a row of tanks moves together.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first > b.first;
        }
        // Level tanks go by lower seat, which leaves no tie for the sort to settle arbitrarily.
        return a.second < b.second;
    });
    int32_t blown = 0;
    for (const auto& [projection, seat] : order) {
        TankState& tank = *state.Tank(seat);
        CellKey to;
        // A tank behind another can enter the column its neighbour has just left.
        if (!CanPush(state, tank, dir, to)) {
            continue;
        }
        const CellKey from = tank.Support;
        tank.Support = to;
        ++blown;
        EffectEvent& event = ctx.Emit(EffectKinds::TankBlown, tick, -1, seat);
        event.Cell = from;
        event.ToCell = to;
        // Amount holds the direction 0 to 5, not a distance.
        event.Amount = dir;
    }
    return blown;
}

bool CanPush(const BattleState& s, const TankState& t, int32_t dir, CellKey& to) {
    // On refusal the target stays the tank's own support.
    to = t.Support;
    const int32_t height = s.TankHeight();
    // The tank's top layer must be open to the sky, and any water at the support holds it in
    // place.
    if (!EnvQuery::IsExposed(s, t.Support.Up(height)) || EnvQuery::WaterDepth(s, t.Support) != 0) {
        return false;
    }
    const HexCoord column(t.Support.Q, t.Support.R);
    const HexCoord downwind = column.Neighbor(dir);
    // Three steps round is the opposite side: direction 1 has its upwind column at 4.
    const HexCoord upwind = column.Neighbor((dir + 3) % 6);
    if (!BoundsMath::ContainsColumn(s.Bounds(), downwind.Q, downwind.R)) {
        return false;
    }
    for (int32_t i = 1; i <= height; ++i) {
        const int32_t layer = t.Support.Up(i).Layer;
        const CellKey target(downwind.Q, downwind.R, layer);
        // Each layer of the body is tested: support layer 5 and height 2 check layers 6 and 7.
        // Solid ground upwind shelters the tank, while ground or another tank downwind blocks it;
        // one such layer is enough.
        if (s.Terrain.IsSolid(upwind.Q, upwind.R, layer) || s.Terrain.IsSolid(target) ||
            s.TankOccupying(target, t.Seat) >= 0) {
            return false;
        }
    }
    // The support keeps its layer without a check for ground there, so a tank can be pushed out
    // over an edge.
    to = CellKey(downwind.Q, downwind.R, t.Support.Layer);
    return true;
}

int64_t Projection(const CellKey& c, int32_t windX, int32_t windZ) {
    // This is the dot product of wind and cell position, times 1000. For wind (10, 0), Q 2 R 0
    // gives 20000 and Q 1 R 0 gives 10000, so the first is further downwind.
    return int64_t{c.R} * windZ * ZWeight + int64_t{windX} * (2 * int64_t{c.Q} + c.R) * XWeight;
}

}  // namespace tarvik::WindstormSystem
