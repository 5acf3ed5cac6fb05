#pragma once

#include <cstdint>

namespace tarvik {

/// The numeric limits that map compilation and validation enforce. Writable, so tools and tests can tighten them.
struct MapLimits {
    /// Size of a source text in UTF-8 bytes.
    int32_t MaxSourceBytes = 1048576;
    /// Bounds radius; a patch radius may be up to twice this.
    int32_t MaxRadius = 32;
    /// Layer count of the bounds and of one patch.
    int32_t MaxLayers = 32;
    /// Solid cells, during patch expansion and after compilation.
    int32_t MaxCells = 50000;
    int32_t MaxTankHeight = 8;
    int32_t MaxSeats = 8;
    int32_t HeightAdvantageWarnLayers = 4;
    int32_t MinEscapes = 2;
    int32_t MinSpawnDistance = 3;
    int32_t MaxObjects = 256;
    int32_t MaxRods = 6;
    int32_t MaxOverlayCells = 6000;
    int32_t MaxFloodSpan = 6;
    /// Percent.
    int32_t FireRiskPct = 40;

    [[nodiscard]] static MapLimits CreateDefault() { return MapLimits{}; }

    /// radius * radius / 4, truncating.
    [[nodiscard]] static constexpr int32_t MaxTrees(int32_t radius) {
        return static_cast<int32_t>(int64_t{radius} * int64_t{radius} / 4);
    }
    /// Pool cells of a map: 600 below radius 9, 1200 below 15, else 2000.
    [[nodiscard]] static constexpr int32_t MaxInitialWater(int32_t radius) {
        if (radius < 9) {
            return 600;
        }
        if (radius < 15) {
            return 1200;
        }
        return 2000;
    }
};

}  // namespace tarvik
