/*
 * Carries out the rain step of a world phase. Run updates the ground's wetness first, then either
 * hands over to RainV3::Run or douses fires and pools water itself. Pool serves both paths,
 * because RainV3::Run calls it too. WetLevel, DryPhases and PendingRain in EnvState carry the
 * result from one phase to the next.
 */
#include "core/env/weather/rain_system.h"

#include <algorithm>
#include <optional>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/queries/column_tops.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_state.h"
#include "core/env/water/cell_heap.h"
#include "core/env/water/water_pour.h"
#include "core/env/weather/rain_v3.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/terrain/bounds_math.h"

namespace tarvik::RainSystem {
namespace {

constexpr std::string_view RainReason = "rain";
/// Overcast and fog dry the ground one level every this many phases.
constexpr int32_t SlowDryPhases = 2;

/// Wetness counts in the 32-bit arithmetic of the shared rules: wrap rather than overflow.
int32_t Add(int32_t value, int32_t delta) {
    // The sum is made unsigned because signed overflow is undefined; the largest int plus 1 wraps
    // to the smallest.
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
}

bool IsRaining(Sky sky) {
    return sky == Sky::Rain || sky == Sky::Downpour || sky == Sky::Storm;
}
bool IsHeavy(Sky sky) {
    return sky == Sky::Downpour || sky == Sky::Storm;
}

/// The column's top: from the tops of the map's columns, or searched in the terrain for a column off the map.
std::optional<int32_t> TopOf(const BattleState& s, const ColumnTopMap& tops, const MapBounds& bounds, int32_t q,
                             int32_t r) {
    const auto found = tops.find(EnvState::ColumnKey(q, r));
    if (found != tops.end()) {
        return found->second;
    }
    // A column on the map but absent from the tops has no ground, so the search is skipped and the
    // empty result keeps its neighbours from being low points.
    if (BoundsMath::ContainsColumn(bounds, q, r)) {
        return std::nullopt;
    }
    return EnvQuery::TopSolid(s, q, r);
}

}  // namespace

void Run(EffectContext& ctx, int32_t lapNo, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    EnvState& env = *ctx.Env();
    // This comes before dousing, so the first Rain phase on dry ground raises the level to 1 and
    // already takes 1 off exposed fires.
    UpdateWet(env);
    if (ctx.V3() != nullptr) {
        RainV3::Run(ctx, lapNo, tick);
        return;
    }
    if (IsRaining(env.Sky) && env.WetLevel > 0) {
        Douse(ctx, tick);
    }
    if (IsHeavy(env.Sky)) {
        Pool(ctx, lapNo, tick);
    }
}

void UpdateWet(EnvState& e) {
    switch (e.Sky) {
        case Sky::Overcast:
        case Sky::Fog:
            e.DryPhases = Add(e.DryPhases, 1);
            if (e.DryPhases >= SlowDryPhases) {
                e.DryPhases = 0;
                e.WetLevel = std::max(0, Add(e.WetLevel, -1));
            }
            // Returning here keeps the DryPhases count for the next phase; the other skies fall
            // through to the reset at the end, so the slow phases must follow one another.
            return;
        case Sky::Rain:
            // Rain lifts the level to 2 at most but never lowers it: from 3, min(2, 4) is 2 and
            // the outer max keeps 3.
            e.WetLevel = std::max(e.WetLevel, std::min(2, Add(e.WetLevel, 1)));
            break;
        case Sky::Downpour:
        case Sky::Storm:
            e.WetLevel = std::min(3, Add(e.WetLevel, 1));
            break;
        case Sky::HeatWave:
            e.WetLevel = 0;
            break;
        default:
            e.WetLevel = std::max(0, Add(e.WetLevel, -1));
            break;
    }
    e.DryPhases = 0;
}

void Douse(EffectContext& ctx, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    const BattleState& s = ctx.State;
    EnvState& env = *ctx.Env();
    const int32_t wet = env.WetLevel;
    for (const CellKey& k : env.Fire.SortedKeys()) {
        const std::optional<FireCell> fire = env.Fire.TryGet(k);
        // Covered fires are skipped and keep their burn time.
        if (!fire.has_value() || !EnvQuery::IsExposed(s, k)) {
            continue;
        }
        // A fire with 3 left on wet level 2 burns on with 1; on wet level 3 it reaches 0 and is
        // cleared.
        const int64_t left = int64_t{fire->BurnLeft} - wet;
        if (left < 1) {
            ctx.ClearFire(k, tick, -1, RainReason);
        } else {
            ctx.SetFire(k, fire->WithBurnLeft(static_cast<int32_t>(left)));
        }
    }
}

void Pool(EffectContext& ctx, int32_t lapNo, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    EnvState& env = *ctx.Env();
    const int32_t radius = ctx.State.Bounds().Radius;
    int64_t units = EnvironmentRules::ByRadius(ctx.EnvRules()->RainUnitsPerPhase, radius);
    if (env.Mode == WeatherMode::Chaos) {
        // Integer division rounds down, so 5 units become 7 in chaos.
        units = units * 3 / 2;
    }
    // With 4 units and 6 pending, 8 are due; the other 2 are dropped, since PendingRain is
    // rewritten below from count alone.
    const int64_t count = std::min(2 * units, units + env.PendingRain);
    const std::vector<CellKey> minima = Minima(ctx.State);
    if (minima.empty()) {
        // With no low point the backlog is dropped too, and the modulo below never sees a size of
        // 0.
        env.PendingRain = 0;
        return;
    }
    const auto size = static_cast<int64_t>(minima.size());
    // Laps count up from 0; a negative lap from a damaged state must still pick a valid low point.
    int64_t start = lapNo % size;
    if (start < 0) {
        start += size;
    }
    int64_t pours = 0;
    for (int64_t i = 0; i < count; ++i) {
        // Units go round the low points in turn: lap 7 with 3 points starts at index 1, then 2, 0,
        // 1. The water enters the cell above the ground top.
        const CellKey entry = minima[static_cast<size_t>((start + i) % size)].Up(1);
        if (!ctx.CanTouchOverlay(entry, OverlayKind::Water)) {
            // The first refusal ends the pouring instead of trying the next low point, and every
            // unit not poured is carried over.
            break;
        }
        WaterPour::Pour(ctx, entry, 1, tick, -1);
        ++pours;
    }
    env.PendingRain = static_cast<int32_t>(count - pours);
}

std::vector<CellKey> Minima(const BattleState& s) {
    const MapBounds& bounds = s.Bounds();
    const ColumnTopMap tops = ColumnTops::Build(s);
    std::vector<CellKey> low;
    for (const auto& [column, top] : tops) {
        const int32_t q = EnvState::ColumnQ(column);
        const int32_t r = EnvState::ColumnR(column);
        bool isLow = true;
        for (int d = 0; d < HexCoord::DirectionCount && isLow; ++d) {
            const std::optional<int32_t> next = TopOf(s, tops, bounds, q + HexCoord::DirQ[d], r + HexCoord::DirR[d]);
            // Equal height is enough, so each column inside a flat area counts as a low point.
            isLow = next.has_value() && *next >= top;
        }
        const CellKey cell(q, r, top);
        if (isLow && !(s.Env != nullptr && s.Env->Overlay.IsLeafy(cell.Up(1)))) {
            low.push_back(cell);
        }
    }
    // Pool indexes this list by lap, so its order decides where water lands; sorting makes that
    // independent of how the map is walked.
    std::sort(low.begin(), low.end(), [](const CellKey& a, const CellKey& b) { return CellHeap::Compare(a, b) < 0; });
    return low;
}

}  // namespace tarvik::RainSystem
