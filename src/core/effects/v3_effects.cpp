/*
 * Routes one effect, by its kind, to the system that carries it out: quakes, lightning, local
 * weather, tank moves, dirt rain or statuses. Apply checks once that the required rules are
 * present, and the helpers below it rely on that check. Quakes and successful lightning calls also
 * spawn a local weather of their own kind when the environment carries a disaster balance.
 * StatusArea can be called directly too, and then the rules check in Apply is not made.
 */
#include "core/effects/v3_effects.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/effects/dirt_rain.h"
#include "core/effects/effect_context.h"
#include "core/effects/move_shells.h"
#include "core/effects/trigger_site.h"
#include "core/env/disasters/lightning_system.h"
#include "core/env/disasters/quake_v3.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/local_weather/local_weather_system.h"
#include "core/env/state/env_state.h"
#include "core/rules/effect_def.h"

namespace tarvik::V3Effects {
namespace {

constexpr std::string_view StrikeZoneKind = "strikeZone";
constexpr std::string_view DefaultDirt = "soil";

// The balance is optional even when an environment exists, so both are tested before the extra
// weather is spawned.
bool HasBalance(const EffectContext& ctx) {
    const EnvState* env = ctx.Env();
    return env != nullptr && env->DisasterBalance.has_value();
}

void SpawnWeather(EffectContext& ctx, std::string_view kind, const TriggerSite& site, const EffectDef& def,
                  int32_t tick, int32_t projectileId) {
    LocalWeatherSystem::Spawn(ctx, kind, site, def, tick, projectileId, false);
}

// Describes the target as a temporary forecast item, so a shell's strike goes through the same
// StrikeZone call that takes forecast zones. Fields not set here keep the item's defaults.
void CallLightning(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick,
                   int32_t projectileId) {
    ForecastItem zone;
    zone.Kind = std::string(StrikeZoneKind);
    zone.Center = site.Impact;
    zone.Radius = def.Radius;
    const bool struck = LightningSystem::StrikeZone(ctx, zone, tick, projectileId);
    // The weather depends on the strike's result: when StrikeZone returns false, nothing is
    // spawned even with a balance.
    if (struck && HasBalance(ctx)) {
        SpawnWeather(ctx, LocalWeatherKinds::Lightning, site,
                     EffectDef::Weather(std::string(LocalWeatherKinds::Lightning), def.Radius, 1), tick, projectileId);
    }
}

}  // namespace

void Apply(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick, int32_t projectileId) {
    if (ctx.V3() == nullptr) {
        return;
    }
    switch (def.Kind) {
        case EffectKind::Quake:
            QuakeV3::Shell(ctx, site.Impact, def, tick);
            // Unlike called lightning, the quake's weather does not depend on a result; the
            // balance alone decides. The shell's quake runs first, so the weather is added after
            // its effects.
            if (HasBalance(ctx)) {
                SpawnWeather(ctx, LocalWeatherKinds::Quake, site,
                             EffectDef::Weather(std::string(LocalWeatherKinds::Quake), def.Radius, 1), tick,
                             projectileId);
            }
            break;
        case EffectKind::LightningCall:
            CallLightning(ctx, def, site, tick, projectileId);
            break;
        case EffectKind::LocalWeather:
            // Both branches are string views, so no temporary string is built; the view points
            // into def, which has to outlive the call.
            SpawnWeather(ctx, def.Variant.has_value() ? std::string_view(*def.Variant) : std::string_view(), site, def,
                         tick, projectileId);
            break;
        case EffectKind::Status:
            StatusArea(ctx, def, site, tick);
            break;
        case EffectKind::Relocate:
            MoveShells::Relocate(ctx, def, site, tick, projectileId);
            break;
        case EffectKind::Displace:
            MoveShells::Hurl(ctx, def, site, tick, projectileId);
            break;
        case EffectKind::Swap:
            MoveShells::Swap(ctx, def, site, tick, projectileId);
            break;
        case EffectKind::Pull:
            MoveShells::Pull(ctx, def, site, tick, projectileId);
            break;
        case EffectKind::Lift:
            MoveShells::Lift(ctx, def, site, tick, projectileId);
            break;
        case EffectKind::DirtRain:
            // The shower is centred on the free cell before the impact, not on the struck cell
            // itself.
            DirtRain::Shower(ctx, site.Air, def.Radius, def.MaxCells,
                             def.Material.has_value() ? std::string_view(*def.Material) : DefaultDirt, tick,
                             projectileId);
            break;
        default:
            break;
    }
}

// Distance is measured from the air cell using the tank height. With Radius 2, a tank at distance
// 2 receives the status and one at distance 3 does not, unless it was the one hit directly.
void StatusArea(EffectContext& ctx, const EffectDef& def, const TriggerSite& site, int32_t tick) {
    const std::string_view kind = def.Variant.has_value() ? std::string_view(*def.Variant) : std::string_view();
    // A definition with zero or negative turns still gives a status lasting one turn.
    const int32_t turns = std::max(1, def.Turns);
    for (const TankState& tank : ctx.State.Tanks) {
        if (!tank.Alive) {
            continue;
        }
        // The seat test comes first, so a direct hit counts whatever the distance or radius.
        if (tank.Seat == site.DirectSeat || tank.DistanceTo(site.Air, ctx.TankHeight()) <= def.Radius) {
            StatusEffects::Apply(ctx, tank.Seat, kind, turns, tick, false);
        }
    }
}

}  // namespace tarvik::V3Effects
