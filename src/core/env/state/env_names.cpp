/*
 * Gives a weather mode its text through a switch in which Off and unknown values share the default
 * "off".
 */
#include "core/env/state/env_names.h"

namespace tarvik {

std::string_view EnvNames::ModeName(WeatherMode mode) {
    switch (mode) {
        case WeatherMode::Calm:
            return "calm";
        case WeatherMode::Random:
            return "random";
        case WeatherMode::Chaos:
            return "chaos";
        default:
            return "off";
    }
}

}  // namespace tarvik
