/*
 * Adds the third-generation steps to the world phase at four points: after rain, after wind,
 * before settling and after the forecast. Most of the work is passed to the runoff, stream,
 * mudslide and local weather systems in a set order, while gully and dry wind warnings are built
 * here and appended to env.Pending. The context must hold an environment and third-generation
 * rules, as both are used unchecked.
 */
#include "core/env/weather/weather_v3_phase.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/disasters/mudslide_system.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/queries/column_tops.h"
#include "core/env/state/env_state.h"
#include "core/env/water/runoff_system.h"
#include "core/env/water/stream_system.h"
#include "core/env/weather/rain_intensity.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/rules/weather_v3_rules.h"

namespace tarvik::WeatherV3Phase {
namespace {

constexpr int64_t DryWindStrength = 6;

}  // namespace

void AfterRain(EffectContext& ctx, int32_t tick) {
    EnvState& env = *ctx.Env();
    // The flows are computed once, before the streams run, so erosion and streams work from the
    // same figures.
    const std::vector<RunoffSystem::ColumnFlow> flows = RunoffSystem::Compute(ctx.State, &ctx.ColumnTopsNow());
    RunoffSystem::UpdateErosion(env, *ctx.V3(), flows, RainIntensity::AnyRain(&env));
    StreamSystem::Run(ctx, flows, tick);
    RunoffSystem::Gullies(ctx, tick);
}

void AfterWind(EffectContext& ctx, int32_t tick) {
    StreamSystem::Current(ctx, tick);
    LocalWeatherSystem::MoveTornadoes(ctx, tick);
}

void BeforeSettle(EffectContext& ctx, int32_t tick) {
    LocalWeatherSystem::DropDirtClouds(ctx, tick);
    MudslideSystem::Run(ctx, tick);
}

void AfterForecast(EffectContext& ctx, int32_t tick) {
    LocalWeatherSystem::Age(ctx, tick);
    EnvState& env = *ctx.Env();
    // The next sky sets the intensity, not the current one, so this must run once Forecast[0]
    // holds the coming phase; local clouds do not count.
    const int32_t intensity = SkyLevel(env.Forecast[0]);
    MudslideSystem::Announce(ctx, intensity);
    if (intensity > 0) {
        AnnounceGullies(ctx);
    }
    const BattleState& state = ctx.State;
    // Strength is the larger axis, so wind (-7, 3) counts as 7. Widening first keeps the absolute
    // value of the smallest int from overflowing.
    const int64_t wind = std::max(std::llabs(int64_t{state.WindX}), std::llabs(int64_t{state.WindZ}));
    // The wind must exceed 6, not just reach it, unless a windstorm is next; the streak is
    // required either way.
    if (env.DryStreak >= ctx.V3()->DryStreakBonusAt && (wind > DryWindStrength || env.Forecast[0] == Sky::Windstorm)) {
        auto item = std::make_shared<ForecastItem>();
        item->Kind = std::string(ForecastKinds::DryWind);
        item->Value = env.DryStreak;
        env.Pending.push_back(std::move(item));
    }
}

void AnnounceGullies(EffectContext& ctx) {
    const WeatherV3Rules& v3 = *ctx.V3();
    const BattleState& state = ctx.State;
    // Warnings are allowed for twice the cells that may break in a phase.
    int32_t budget = 2 * EnvironmentRules::ByRadius(v3.MaxGullyCellsPerPhase, state.Bounds().Radius);
    const ColumnTopMap& tops = ctx.ColumnTopsNow();
    EnvState& env = *ctx.Env();
    // When the budget runs out, the order of the Erosion map decides which columns were announced.
    for (const auto& [column, erosion] : env.Erosion) {
        if (budget <= 0) {
            break;
        }
        const auto top = tops.find(column);
        if (top == tops.end()) {
            continue;
        }
        const CellKey cell(EnvState::ColumnQ(column), EnvState::ColumnR(column), top->second);
        const int32_t threshold = RunoffSystem::Threshold(state, v3, cell);
        // With StreamFlow 3 and threshold 8, erosion 4 is passed over and 5 is announced. A
        // threshold of 0 or less rules the cell out, as does a cell below that is not solid.
        if (threshold <= 0 || int64_t{v3.StreamFlow} + erosion < threshold || !state.Terrain.IsSolid(cell.Up(-1))) {
            continue;
        }
        auto item = std::make_shared<ForecastItem>();
        item->Kind = std::string(ForecastKinds::GullyRisk);
        item->Center = cell;
        item->Value = 1;
        env.Pending.push_back(std::move(item));
        // Only announced columns use up the budget, not skipped ones.
        --budget;
    }
}

// The scale matches RainIntensity::OfSky but is kept separately, so a change to one does not reach
// the other.
int32_t SkyLevel(Sky sky) {
    switch (sky) {
        case Sky::Rain:
            return 1;
        case Sky::Downpour:
            return 2;
        case Sky::Storm:
            return 3;
        default:
            return 0;
    }
}

}  // namespace tarvik::WeatherV3Phase
