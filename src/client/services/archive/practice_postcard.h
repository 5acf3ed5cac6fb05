#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

/// One postcard of the practice notebook: where and in which weather a local set was played, what the judge made
/// of it, and when.
struct PracticePostcard {
    std::string MapSlug;
    std::string WeatherCode = "off";
    std::string Rarity = "common";
    std::string StampCode = "finish";
    int32_t Placement = 0;
    /// An ISO 8601 instant.
    std::string CreatedAt;
};

}  // namespace tarvik
