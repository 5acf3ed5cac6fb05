/*
 * Takes the world's water through one phase: water is added and levelled first, and what remains
 * then dries up, puts out fires and wears down ground. The steps share the overlay grid held by
 * the context's environment, so their order decides the result: resettling moves what the sources
 * have just poured, and quenching and erosion see the water left after evaporation. Evaporation
 * and erosion are capped per phase and pick their cells through HazardOrder with the battle seed
 * and the lap number. Without an environment nothing happens.
 */
#include "core/env/water/water_phase.h"

#include <algorithm>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/queries/env_query.h"
#include "core/env/queries/hazard_order.h"
#include "core/env/sea/flood_system.h"
#include "core/env/state/env_state.h"
#include "core/env/water/water_pour.h"
#include "core/env/water/water_resettle.h"
#include "core/maps/map_bounds.h"
#include "core/maps/map_water.h"
#include "core/rules/environment_rules.h"
#include "core/terrain/material_def.h"

namespace tarvik::WaterPhase {
namespace {

constexpr std::string_view WaterReason = "water";
constexpr std::string_view EvaporateDetail = "evaporate";
constexpr std::string_view ErodedDetail = "eroded";

bool HasWater(const EnvState& env) {
    return env.HasSea() || env.Overlay.WaterCount() > 0;
}

/// Fires standing in or beside water go out.
void Quench(EffectContext& ctx, int32_t tick) {
    const BattleState& s = ctx.State;
    const EnvState& env = *ctx.Env();
    if (env.Fire.Count() == 0 || !HasWater(env)) {
        return;
    }
    for (const CellKey& k : env.Fire.SortedKeys()) {
        if (EnvQuery::TouchesWater(s, k) || EnvQuery::IsWater(s, k)) {
            ctx.ClearFire(k, tick, -1, WaterReason);
        }
    }
}

}  // namespace

void Run(EffectContext& ctx, int32_t lapNo, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    FloodSystem::Step(ctx, tick);
    Sources(ctx, tick);
    WaterResettle::RunAll(ctx, tick, ctx.EnvRules()->MaxWorldWaterChanges);
    Evaporate(ctx, lapNo, tick);
    Quench(ctx, tick);
    Erode(ctx, lapNo, tick);
}

void Sources(EffectContext& ctx, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    EnvState& env = *ctx.Env();
    if (env.Sources == nullptr || env.Sources->empty()) {
        return;
    }
    const std::vector<MapWaterSource>& sources = *env.Sources;
    // SourcePoured runs parallel to the source list by index. It is brought to the same length
    // here, and new slots start at 0 units placed.
    if (env.SourcePoured.size() != sources.size()) {
        env.SourcePoured.resize(sources.size(), 0);
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        const MapWaterSource& source = sources[i];
        // The smaller of the phase rate and what is left of the source's total. With PerPhase 3,
        // MaxCells 10 and 8 already placed, 2 units are poured; at 10 the source is dry. The
        // subtraction is done in 64 bits so it cannot overflow.
        const int64_t units = std::min<int64_t>(source.PerPhase, int64_t{source.MaxCells} - env.SourcePoured[i]);
        if (units > 0) {
            const int32_t placed = WaterPour::Pour(ctx, source.Cell, static_cast<int32_t>(units), tick, -1);
            // Only units that found a cell count towards MaxCells. A source whose water all spills
            // therefore keeps pouring in later phases.
            env.SourcePoured[i] += placed;
        }
    }
}

void Evaporate(EffectContext& ctx, int32_t lapNo, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    const BattleState& s = ctx.State;
    const EnvState& env = *ctx.Env();
    if (env.Overlay.WaterCount() <= 0 || env.WetLevel != 0 || (env.Sky != Sky::Clear && env.Sky != Sky::HeatWave)) {
        return;
    }
    int32_t n = EnvironmentRules::ByRadius(ctx.EnvRules()->EvaporatePerPhase, s.Bounds().Radius);
    if (env.Sky == Sky::HeatWave) {
        n *= 2;
    }
    struct Drop {
        CellKey Cell;
        uint64_t Order;
    };
    // The cells are gathered first because RemoveOverlay changes the grid that this loop walks.
    std::vector<Drop> water;
    for (const OverlayGrid::Entry& entry : env.Overlay.Cells()) {
        if (entry.Cell.Kind == OverlayKind::Water) {
            water.push_back({entry.Key, HazardOrder::Key(s.Seed, lapNo, entry.Key)});
        }
    }
    // Higher layers dry first, so a pool sinks from its surface instead of getting holes
    // underneath. Within a layer the seeded order decides, and the final CellKey comparison
    // settles equal order values, which makes the result independent of the grid's own order.
    std::sort(water.begin(), water.end(), [](const Drop& a, const Drop& b) {
        if (a.Cell.Layer != b.Cell.Layer) {
            return a.Cell.Layer > b.Cell.Layer;
        }
        if (a.Order != b.Order) {
            return a.Order < b.Order;
        }
        return a.Cell < b.Cell;
    });
    int32_t removed = 0;
    for (const Drop& drop : water) {
        if (removed >= n) {
            break;
        }
        // A removal that is turned down does not use up the quota; the loop goes on to the next
        // cell.
        if (ctx.RemoveOverlay(drop.Cell, tick, -1, EvaporateDetail)) {
            ++removed;
        }
    }
}

void Erode(EffectContext& ctx, int32_t lapNo, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    const BattleState& s = ctx.State;
    if (!HasWater(*ctx.Env()) || EnvQuery::LegacyMaterials(s)) {
        return;
    }
    std::vector<CellKey> cells;
    for (const TerrainGrid::Entry& entry : s.Terrain.Cells()) {
        const MaterialDef* material = EnvQuery::Material(s, ctx.Rules, entry.Key);
        if (material != nullptr && material->ErodePerPhase > 0 && EnvQuery::TouchesWater(s, entry.Key)) {
            cells.push_back(entry.Key);
        }
    }
    // Sorting comes before the cut, so the cap keeps the first cells of this lap's seeded order
    // and not the first ones in the grid.
    HazardOrder::Sort(cells, s.Seed, lapNo);
    // A negative limit is raised to 0 before the cast, since it would otherwise become a huge
    // unsigned number and lift the cap.
    const auto limit = static_cast<size_t>(std::max(0, ctx.EnvRules()->MaxErodeCells));
    if (cells.size() > limit) {
        cells.resize(limit);
    }
    for (const CellKey& k : cells) {
        // Damage to an earlier cell can bring down a later one; what is gone erodes no more.
        const MaterialDef* material = EnvQuery::Material(s, ctx.Rules, k);
        if (material == nullptr || material->ErodePerPhase <= 0) {
            continue;
        }
        // Emitted and filled in before the damage is dealt, so the erosion comes ahead of whatever
        // events the damage itself causes.
        EffectEvent& event = ctx.Emit(EffectKinds::CellEroded, tick, -1, -1);
        event.Cell = k;
        event.Amount = material->ErodePerPhase;
        ctx.DamageCell(k, material->ErodePerPhase, tick, -1, ErodedDetail);
    }
}

}  // namespace tarvik::WaterPhase
