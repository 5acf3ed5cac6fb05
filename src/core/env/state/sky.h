#pragma once

#include <cstdint>

namespace tarvik {

/// The weather of the whole island for one or more world phases.
enum class Sky : int32_t {
    Clear = 0,
    Overcast = 1,
    Rain = 2,
    Downpour = 3,
    Storm = 4,
    DryStorm = 5,
    HeatWave = 6,
    Windstorm = 7,
    Fog = 8,
};

/// Number of skies; values 0 to SkyCount - 1 are valid.
inline constexpr int32_t SkyCount = 9;

}  // namespace tarvik
