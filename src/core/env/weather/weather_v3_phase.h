#pragma once

#include <cstdint>

#include "core/env/state/sky.h"

namespace tarvik {

class EffectContext;

/// The extra world-phase steps of third-generation weather: runoff and streams, currents and tornadoes, dirt clouds
/// and mudslides, and the risks announced after the forecast.
namespace WeatherV3Phase {

void AfterRain(EffectContext& ctx, int32_t tick);
void AfterWind(EffectContext& ctx, int32_t tick);
void BeforeSettle(EffectContext& ctx, int32_t tick);
/// Ages local weather, announces mudslides, gullies and dry wind for the next phase.
void AfterForecast(EffectContext& ctx, int32_t tick);
/// Announces the eroded columns that may break into gullies.
void AnnounceGullies(EffectContext& ctx);
/// Rain 1, Downpour 2, Storm 3, any other sky 0.
[[nodiscard]] int32_t SkyLevel(Sky sky);

}  // namespace WeatherV3Phase
}  // namespace tarvik
