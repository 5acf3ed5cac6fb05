/*
 * Traces a path of surface cells from the impact column in one hex direction, announces it with
 * one event, then damages and pushes the tanks on or beside it. The path is finished before the
 * first tank is touched, so pushes and damage cannot change where the wave runs. Tanks are visited
 * cell by cell along the path, and a set of seats keeps each to one hit.
 */
#include "core/effects/tidal_wave_effect.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/effects/hex_wind.h"
#include "core/effects/shockwave_effect.h"
#include "core/effects/trigger_site.h"
#include "core/maps/map_bounds.h"
#include "core/rules/effect_def.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik::TidalWaveEffect {
namespace {

constexpr int32_t MaxPathSteps = 8;
constexpr int32_t MaxStepLayers = 2;

}  // namespace

void Apply(EffectContext& ctx, const TriggerSite& site, const EffectDef& def, int32_t tick, int32_t projectileId) {
    if (!ctx.HasEnv()) {
        return;
    }
    // A negative sector gives no wind direction, so the shell's travel direction takes over, or 0
    // when that is out of range. The neighbour arithmetic below relies on dir being valid.
    int32_t dir = HexWind::Sector(ctx.State.WindX, ctx.State.WindZ);
    if (dir < 0) {
        dir = site.HexDir >= 0 && site.HexDir < HexCoord::DirectionCount ? site.HexDir : 0;
    }
    const MapBounds& bounds = ctx.State.Bounds();
    const auto topOf = [&](HexCoord column) {
        return SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), column.Q, column.R, bounds.MaxLayer, bounds.MinLayer);
    };
    const std::optional<int32_t> top = topOf(HexCoord(site.Impact.Q, site.Impact.R));
    if (!top.has_value()) {
        return;
    }
    std::vector<CellKey> path{CellKey(site.Impact.Q, site.Impact.R, *top)};
    // Radius counts steps beyond the impact column: 3 gives at most four cells, and anything above
    // 8 gives at most nine.
    const int32_t steps = std::clamp(def.Radius, 0, MaxPathSteps);
    for (int32_t i = 0; i < steps; ++i) {
        // This reference points into the vector and may dangle once emplace_back grows it, so it
        // is read only before that call.
        const CellKey& last = path.back();
        const HexCoord next = HexCoord(last.Q, last.R).Neighbor(dir);
        if (!BoundsMath::ContainsColumn(bounds, next.Q, next.R)) {
            break;
        }
        const std::optional<int32_t> nextTop = topOf(next);
        // A gap or a steep step ends the wave. From layer 5 it goes on to layers 3 to 7 but stops
        // at 8 or 2.
        if (!nextTop.has_value() || std::llabs(int64_t{*nextTop} - last.Layer) > MaxStepLayers) {
            break;
        }
        path.emplace_back(next.Q, next.R, *nextTop);
    }
    EffectEvent& event = ctx.Emit(EffectKinds::TidalWave, tick, projectileId, -1);
    event.Cell = path.front();
    event.ToCell = path.back();
    event.Amount = dir + 1;

    std::set<int32_t> hit;
    for (const CellKey& cell : path) {
        const HexCoord column(cell.Q, cell.R);
        // The modulo wraps the direction: dir 5 gives sides 1 and 3.
        const HexCoord sideA = column.Neighbor((dir + 2) % 6);
        const HexCoord sideB = column.Neighbor((dir + 4) % 6);
        for (TankState& tank : ctx.State.Tanks) {
            // Side columns of successive path cells can overlap, and a pushed tank may end up
            // beside a later cell; the set stops a second hit in both cases.
            if (!tank.Alive || hit.contains(tank.Seat) || std::llabs(int64_t{tank.Support.Layer} - cell.Layer) > 1) {
                continue;
            }
            const HexCoord at(tank.Support.Q, tank.Support.R);
            if (at != column && at != sideA && at != sideB) {
                continue;
            }
            hit.insert(tank.Seat);
            ctx.DamageTank(tank.Seat, def.TankDamage, tick, projectileId, "tidal");
            // Alive is read again because the damage just dealt may have destroyed the tank.
            if (tank.Alive && def.PushCells > 0) {
                ShockwaveEffect::Push(ctx, tank, dir, def.PushCells, "tidal", tick, projectileId);
            }
        }
    }
}

bool Blocked(const EffectContext& ctx, int32_t seat, const CellKey& target) {
    return ShockwaveEffect::Blocked(ctx, seat, target);
}

}  // namespace tarvik::TidalWaveEffect
