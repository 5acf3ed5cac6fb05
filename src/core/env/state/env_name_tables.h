#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/env/state/env_names.h"
#include "core/env/state/env_toggles.h"
#include "core/env/state/sky.h"
#include "core/env/state/weather_mode.h"

namespace tarvik {

/// The texts of the sky and hazard enumerations, and the mode name table by number.
namespace EnvNames {

/// Indexed by Sky.
inline constexpr std::array<std::string_view, 9> SkyNames{"clear",    "overcast", "rain",      "downpour", "storm",
                                                          "drystorm", "heatwave", "windstorm", "fog"};
/// Indexed by WeatherMode.
inline constexpr std::array<std::string_view, 4> ModeNames{"off", "calm", "random", "chaos"};

/// SkyNames[sky]; "clear" below 0 or above 8.
[[nodiscard]] std::string_view SkyName(int sky);
/// ModeNames[mode]; "off" below 0 or above 3.
[[nodiscard]] std::string_view ModeName(int mode);
/// The mode whose name equals the text exactly; none for any other text.
[[nodiscard]] std::optional<WeatherMode> ParseMode(std::string_view name);
/// The bit of a hazard name ("rain" ... "fog", exact); None for any other text.
[[nodiscard]] EnvToggles Toggle(std::string_view hazard);

}  // namespace EnvNames
}  // namespace tarvik
