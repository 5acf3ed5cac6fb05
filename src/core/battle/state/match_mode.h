#pragma once

#include <cstdint>

namespace tarvik {

/// Every seat for itself, or teams.
enum class MatchMode : int32_t {
    FreeForAll = 0,
    Teams = 1,
};

}  // namespace tarvik
