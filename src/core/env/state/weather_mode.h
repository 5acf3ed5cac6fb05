#pragma once

#include <cstdint>

namespace tarvik {

/// How eventful the island's weather is. The four-entry tables of the environment rules are indexed by it.
enum class WeatherMode : int32_t {
    Off = 0,
    Calm = 1,
    Random = 2,
    Chaos = 3,
};

}  // namespace tarvik
