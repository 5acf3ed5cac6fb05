#pragma once

#include <string_view>

#include "core/env/state/weather_mode.h"

namespace tarvik {

/// The texts of environment enumerations, as peers and saved settings write them.
namespace EnvNames {

/// "off", "calm", "random" or "chaos"; "off" for a value outside the enumeration.
[[nodiscard]] std::string_view ModeName(WeatherMode mode);

}  // namespace EnvNames
}  // namespace tarvik
