#pragma once

#include <cstdint>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// A cell that pours water into the map during the world phases.
struct MapWaterSource {
    CellKey Cell;
    /// Water units poured in each world phase.
    int32_t PerPhase = 4;
    /// Total units poured over a battle; each phase pours min(PerPhase, what is left).
    int32_t MaxCells = 120;
};

/// The water of a schema-2 map.
struct MapWater {
    /// Cells that start filled with water.
    std::vector<CellKey> Pools;
    std::vector<MapWaterSource> Sources;
};

}  // namespace tarvik
