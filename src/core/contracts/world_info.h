#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// One announced event of the forecast, as the resolved action reports it.
struct ForecastInfo {
    std::optional<std::string> Kind;
    /// Only for kinds that have a centre.
    std::optional<CellKey> Center;
    int32_t Radius = 0;
    int32_t Value = 0;
};

/// A summary of the world phase that ran during an action.
struct WorldInfo {
    /// The lap that just closed (the "WorldPhaseStarted" event's amount).
    int32_t Lap = 0;
    /// Sky weather name: "clear", "overcast", "rain", "downpour", "storm", "drystorm", "heatwave", "windstorm", "fog".
    std::optional<std::string> Sky;
    int32_t SkyPhasesLeft = 0;
    int32_t WetLevel = 0;
    /// Only when the map has a sea.
    std::optional<int32_t> SeaLevel;
    /// Only while a flood is under way.
    std::optional<int32_t> SeaTarget;
    int32_t WindMax = 0;
    /// Sky names in forecast order.
    std::vector<std::string> Forecast;
    std::vector<ForecastInfo> Pending;
};

}  // namespace tarvik
