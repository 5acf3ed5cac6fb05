/*
 * Builds the environment state of a new battle from the map, the rules and the set-up. Create
 * settles the map environment first, because mode, allowed hazards and sea are all read from it.
 * The forecast is started last, on a state whose other parts are already filled in.
 */
#include "core/env/state/env_setup.h"

#include "core/battle/setup/battle_setup.h"
#include "core/env/forecast/forecast_system.h"
#include "core/env/state/env_name_tables.h"
#include "core/env/state/env_state.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_migrator.h"
#include "core/maps/map_water.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"

namespace tarvik::EnvSetup {
namespace {

// The map's own environment wins. Without one, schema versions below 2 get the migrator's default
// and later versions get null, which Create takes as no sea and no limit on hazards.
std::shared_ptr<const MapEnvironment> MapEnvironmentOf(const CompiledMap& map) {
    if (map.Environment.has_value()) {
        return std::make_shared<const MapEnvironment>(map.Environment->Clone());
    }
    if (map.SchemaVersion < 2) {
        return std::make_shared<const MapEnvironment>(MapMigrator::DefaultEnvironment());
    }
    return nullptr;
}

// Null allows every hazard, whereas an environment with an empty list allows none. A name that
// Toggle does not know adds no bit.
EnvToggles Allowed(const MapEnvironment* mapEnv) {
    if (mapEnv == nullptr) {
        return EnvToggles::All;
    }
    EnvToggles allowed = EnvToggles::None;
    for (const std::string& name : mapEnv->Allowed) {
        allowed |= EnvNames::Toggle(name);
    }
    return allowed;
}

}  // namespace

EnvState Create(const CompiledMap& map, const Ruleset& rules, const BattleSetup& setup) {
    const EnvironmentConfig config = setup.Environment.value_or(EnvironmentConfig());
    EnvState env;
    env.MapEnv = MapEnvironmentOf(map);
    const MapEnvironment* mapEnv = env.MapEnv.get();
    env.BaseWindMax = rules.WindMax;
    env.WindMaxNow = rules.WindMax;
    env.SuddenDeathFlood = config.SuddenDeathFlood;
    // A balance in the set-up counts only when the ruleset has one as well.
    if (rules.DisasterBalance != nullptr) {
        env.DisasterBalance =
            setup.DisasterBalance.has_value() ? setup.DisasterBalance->Clone() : rules.DisasterBalance->Clone();
    }
    if (config.Mode.has_value()) {
        env.Mode = *config.Mode;
    } else {
        // The set-up names no mode, so the map's default is tried; a missing or unknown name ends
        // in Random.
        std::optional<WeatherMode> mapMode;
        if (mapEnv != nullptr && mapEnv->DefaultMode.has_value()) {
            mapMode = EnvNames::ParseMode(*mapEnv->DefaultMode);
        }
        env.Mode = mapMode.value_or(WeatherMode::Random);
    }
    env.Toggles = Allowed(mapEnv) & config.Toggles.value_or(EnvToggles::All);
    if (mapEnv != nullptr && mapEnv->SeaBase.has_value()) {
        env.SeaBase = *mapEnv->SeaBase;
        env.SeaLevel = *mapEnv->SeaBase;
        env.FloodMax = mapEnv->FloodMax;
        // A maximum that is not above the resting level is replaced by that level plus the
        // ruleset's depth: base 3, maximum 3 and depth 4 give 7.
        if (env.SeaBase >= env.FloodMax) {
            const int maxDepth = rules.Environment != nullptr ? rules.Environment->MaxFloodDepth : 0;
            env.FloodMax = static_cast<int32_t>(int64_t{env.SeaBase} + maxDepth);
        }
    }
    env.Overlay = map.Overlay.Clone();
    env.Objects = map.Objects.Clone();
    env.NextObjectId = env.Objects.MaxId() + 1;
    env.Sources = std::make_shared<const std::vector<MapWaterSource>>(map.WaterSources);
    env.SourcePoured.assign(map.WaterSources.size(), 0);
    ForecastSystem::Init(env, setup.Seed);
    return env;
}

}  // namespace tarvik::EnvSetup
