#pragma once

#include <optional>
#include <string>

#include "core/env/state/env_toggles.h"
#include "core/env/state/weather_mode.h"

namespace tarvik {

/// The environment chosen for a battle before it starts.
struct EnvironmentConfig {
    /// None: the map's default mode, else Random.
    std::optional<WeatherMode> Mode;
    /// None: every hazard.
    std::optional<EnvToggles> Toggles;
    bool SuddenDeathFlood = false;

    /// Weather off, every hazard, no sudden-death flood.
    [[nodiscard]] static EnvironmentConfig Off();
    /// The mode and flag, every hazard.
    [[nodiscard]] static EnvironmentConfig With(WeatherMode mode, bool suddenDeathFlood);

    /// "weather=" mode name or "default" ";toggles=" number or "all" ";sd=" 1 or 0, as
    /// "weather=calm;toggles=all;sd=0".
    [[nodiscard]] std::string HashText() const;
};

}  // namespace tarvik
