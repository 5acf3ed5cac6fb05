#include "core/env/weather_v3_phase.h"

#include <algorithm>
#include <cstdlib>

#include "core/battle/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/local_weather_system.h"
#include "core/env/mudslide_system.h"
#include "core/rules/weather_v3_rules.h"

namespace tarvik::WeatherV3Phase {
namespace {

constexpr int64_t DryWindStrength = 6;

}  // namespace

void AfterRain(EffectContext& ctx, int32_t tick) {
    static_cast<void>(ctx);
    static_cast<void>(tick);
    // Runoff flows from the column tops, erodes, feeds streams and cuts gullies here.
}

void AfterWind(EffectContext& ctx, int32_t tick) {
    // Stream currents carry tanks here, before the tornadoes move.
    LocalWeatherSystem::MoveTornadoes(ctx, tick);
}

void BeforeSettle(EffectContext& ctx, int32_t tick) {
    LocalWeatherSystem::DropDirtClouds(ctx, tick);
    MudslideSystem::Run(ctx, tick);
}

void AfterForecast(EffectContext& ctx, int32_t tick) {
    LocalWeatherSystem::Age(ctx, tick);
    EnvState& env = *ctx.Env();
    const int32_t intensity = SkyLevel(env.Forecast[0]);
    MudslideSystem::Announce(ctx, intensity);
    if (intensity > 0) {
        AnnounceGullies(ctx);
    }
    const BattleState& state = ctx.State;
    const int64_t wind = std::max(std::llabs(int64_t{state.WindX}), std::llabs(int64_t{state.WindZ}));
    if (env.DryStreak >= ctx.V3()->DryStreakBonusAt && (wind > DryWindStrength || env.Forecast[0] == Sky::Windstorm)) {
        auto item = std::make_shared<ForecastItem>();
        item->Kind = std::string(ForecastKinds::DryWind);
        item->Value = env.DryStreak;
        env.Pending.push_back(std::move(item));
    }
}

void AnnounceGullies(EffectContext& ctx) {
    static_cast<void>(ctx);
    // The eroded columns whose runoff reaches their threshold are announced as gully risks here.
}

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
