#pragma once

#include <string_view>

namespace tarvik {

/// The game's version, as the build's project states it.
inline constexpr std::string_view AppVersion = "0.1.0";

}  // namespace tarvik
