#pragma once

#include <cstdint>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// One destination a tank can reach with one move.
struct MoveOption {
    /// The support cell where the tank ends.
    CellKey Destination;
    /// The cells stepped onto, in order, without the start and ending with Destination.
    std::vector<CellKey> Path;
    /// The fuel the whole move costs, as the search that found it counts it.
    int32_t FuelCost = 0;
};

}  // namespace tarvik
