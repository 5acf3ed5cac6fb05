/*
 * Turns world points into hex cells: X and Z become fractional axial coordinates that
 * HexCoord::Round settles on one column, while Y is divided into layers by itself.
 */
#include "core/hex/hex_layout.h"

#include <cmath>
#include <limits>

#include "core/contracts/errors.h"

namespace tarvik {

HexLayout::HexLayout(double radius, double layerHeight) : _radius(radius), _layerHeight(layerHeight) {
    if (!(radius > 0) || !(layerHeight > 0)) {
        throw ArgumentError("Hex dimensions must be positive");
    }
}

HexCoord HexLayout::WorldToHex(double x, double z) const {
    double fq = ((Sqrt3 / 3) * x - z / 3) / _radius;
    double fr = (z * 0.6666666666666666) / _radius;
    return HexCoord::Round(fq, fr);
}

int32_t HexLayout::LayerAt(double y) const {
    // Rounds down, not towards zero: with a layer height of 2, y = -1 gives layer -1.
    double layer = std::floor(y / _layerHeight);
    // The negated test also catches NaN, whose cast to an integer would be undefined.
    if (!(layer >= std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (layer > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(layer);
}

CellKey HexLayout::WorldToCell(const Vec3& p) const {
    HexCoord column = WorldToHex(p.X, p.Z);
    return {column.Q, column.R, LayerAt(p.Y)};
}

}  // namespace tarvik
