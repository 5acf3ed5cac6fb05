/*
 * Builds environment choices and writes one as text with its fields in a fixed order.
 */
#include "core/battle/setup/environment_config.h"

#include "core/env/state/env_names.h"

namespace tarvik {

EnvironmentConfig EnvironmentConfig::Off() {
    EnvironmentConfig config;
    config.Mode = WeatherMode::Off;
    return config;
}

EnvironmentConfig EnvironmentConfig::With(WeatherMode mode, bool suddenDeathFlood) {
    EnvironmentConfig config;
    config.Mode = mode;
    config.SuddenDeathFlood = suddenDeathFlood;
    return config;
}

std::string EnvironmentConfig::HashText() const {
    std::string text = "weather=";
    text += Mode.has_value() ? EnvNames::ModeName(*Mode) : "default";
    text += ";toggles=";
    // An unset value is written as "all" and a set one as its number, so the two give different
    // texts even if they enable the same hazards.
    text += Toggles.has_value() ? std::to_string(static_cast<int32_t>(*Toggles)) : "all";
    text += ";sd=";
    text += SuddenDeathFlood ? "1" : "0";
    return text;
}

}  // namespace tarvik
