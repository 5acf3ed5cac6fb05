/*
 * Builds a hex layout from a map's geometry, converting its unit sizes to double.
 */
#include "core/hex/hex_layout.h"
#include "core/maps/map_bounds.h"

namespace tarvik {

HexLayout HexLayout::FromGeometry(const MapGeometry& geometry) {
    return {static_cast<double>(geometry.RadiusUnits), static_cast<double>(geometry.LayerHeightUnits)};
}

}  // namespace tarvik
