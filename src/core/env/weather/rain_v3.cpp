/*
 * Runs the rain step when third-generation weather rules are present. Run needs an environment and
 * the wetness already updated, both of which RainSystem::Run sees to before calling it. It then
 * keeps the dry streak, douses fires and passes heavy skies to RainSystem::Pool.
 */
#include "core/env/weather/rain_v3.h"

#include <algorithm>
#include <optional>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/state/env_state.h"
#include "core/env/weather/rain_intensity.h"
#include "core/env/weather/rain_system.h"
#include "core/rules/weather_v3_rules.h"

namespace tarvik::RainV3 {
namespace {

constexpr std::string_view RainReason = "rain";

}  // namespace

void Run(EffectContext& ctx, int32_t lapNo, int32_t tick) {
    const WeatherV3Rules* v3 = ctx.V3();
    if (v3 == nullptr) {
        return;
    }
    EnvState& env = *ctx.Env();
    // Rain resets the streak and dry ground under active weather extends it; ground still wet
    // under a rainless sky leaves it unchanged.
    if (RainIntensity::OfSky(env.Sky) > 0) {
        env.DryStreak = 0;
    } else if (env.WetLevel == 0 && env.Mode != WeatherMode::Off) {
        env.DryStreak = static_cast<int32_t>(std::min<int64_t>(v3->DryStreakMax, int64_t{env.DryStreak} + 1));
    }
    // Local clouds can douse under a dry sky, whereas pooling below depends on the global sky
    // alone.
    if (env.Fire.Count() > 0 && RainIntensity::AnyRain(&env)) {
        Douse(ctx, tick);
    }
    if (env.Sky == Sky::Downpour || env.Sky == Sky::Storm) {
        RainSystem::Pool(ctx, lapNo, tick);
    }
}

void Douse(EffectContext& ctx, int32_t tick) {
    if (!ctx.HasEnv()) {
        return;
    }
    const BattleState& s = ctx.State;
    EnvState& env = *ctx.Env();
    for (const CellKey& k : env.Fire.SortedKeys()) {
        const std::optional<FireCell> fire = env.Fire.TryGet(k);
        if (!fire.has_value()) {
            continue;
        }
        const int32_t rain = RainIntensity::AtCell(s, k);
        if (rain < 1) {
            continue;
        }
        // On dry ground a cloud of level 2 takes 2 off, so a fire with 3 left keeps 1.
        const int64_t left = int64_t{fire->BurnLeft} - std::max(env.WetLevel, rain);
        if (left < 1) {
            ctx.ClearFire(k, tick, -1, RainReason);
        } else {
            ctx.SetFire(k, fire->WithBurnLeft(static_cast<int32_t>(left)));
        }
    }
}

}  // namespace tarvik::RainV3
