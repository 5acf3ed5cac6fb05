#pragma once

#include <cstdint>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"
#include "core/hex/vec3.h"

namespace tarvik {

struct MapGeometry;

/// Converts between cells and world positions: pointy-top hexes on the X-Z plane, Y up. Immutable.
class HexLayout {
public:
    static constexpr double Sqrt3 = 1.7320508075688772;

    /// Throws ArgumentError "Hex dimensions must be positive" unless both are above 0.
    HexLayout(double radius, double layerHeight);
    /// RadiusUnits and LayerHeightUnits of a map's geometry.
    [[nodiscard]] static HexLayout FromGeometry(const MapGeometry& geometry);

    /// Centre to corner, in core units.
    [[nodiscard]] double Radius() const { return _radius; }
    /// Height of one layer, in core units.
    [[nodiscard]] double LayerHeight() const { return _layerHeight; }

    /// (Radius * Sqrt3) * 0.5: centre to the middle of a side.
    [[nodiscard]] double Apothem() const { return (_radius * Sqrt3) * 0.5; }
    [[nodiscard]] double CenterX(int32_t q, int32_t r) const { return (q + r * 0.5) * (_radius * Sqrt3); }
    [[nodiscard]] double CenterZ(int32_t r) const { return (_radius * 1.5) * r; }
    [[nodiscard]] double CellBottomY(int32_t layer) const { return _layerHeight * layer; }
    /// LayerHeight * (layer + 1), the sum taken in integers.
    [[nodiscard]] double CellTopY(int32_t layer) const {
        return _layerHeight * static_cast<int32_t>(static_cast<uint32_t>(layer) + 1u);
    }
    [[nodiscard]] Vec3 ColumnPoint(int32_t q, int32_t r, double y) const { return {CenterX(q, r), y, CenterZ(r)}; }
    [[nodiscard]] Vec3 CellCenter(const CellKey& key) const {
        return {CenterX(key.Q, key.R), (key.Layer + 0.5) * _layerHeight, CenterZ(key.R)};
    }
    [[nodiscard]] Vec3 TopFaceCenter(const CellKey& key) const {
        return {CenterX(key.Q, key.R), CellTopY(key.Layer), CenterZ(key.R)};
    }
    /// The column under a world point.
    [[nodiscard]] HexCoord WorldToHex(double x, double z) const;
    /// floor(y / LayerHeight), saturated to the 32-bit range.
    [[nodiscard]] int32_t LayerAt(double y) const;
    [[nodiscard]] CellKey WorldToCell(const Vec3& p) const;

private:
    double _radius;
    double _layerHeight;
};

}  // namespace tarvik
