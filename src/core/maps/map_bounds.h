#pragma once

#include <cstdint>

namespace tarvik {

/// The playable volume of a map: the columns within Radius hexes of (0, 0), layers MinLayer..MaxLayer inclusive.
struct MapBounds {
    int32_t Radius = 6;
    int32_t MinLayer = 0;
    int32_t MaxLayer = 12;

    /// MaxLayer - MinLayer + 1, in 64 bits: extreme layer ranges must not wrap.
    [[nodiscard]] constexpr int64_t LayerCount() const { return int64_t{MaxLayer} - int64_t{MinLayer} + 1; }
};

/// World scale of a map and the height of a tank.
struct MapGeometry {
    /// Hex radius (centre to corner) in core units.
    int32_t RadiusUnits = 100;
    /// Height of one layer in core units.
    int32_t LayerHeightUnits = 30;
    /// A tank's height in layers.
    int32_t TankHeightLayers = 2;
};

}  // namespace tarvik
