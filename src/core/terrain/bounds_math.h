#pragma once

#include <concepts>
#include <cstdint>

#include "core/hex/cell_key.h"
#include "core/hex/hex_coord.h"

namespace tarvik {

/// A playable volume: a hex radius around column (0, 0) and an inclusive range of layers (a map's bounds).
template <typename Bounds>
concept ColumnBounds = requires(const Bounds& bounds) {
    { bounds.Radius } -> std::convertible_to<int32_t>;
    { bounds.MinLayer } -> std::convertible_to<int32_t>;
    { bounds.MaxLayer } -> std::convertible_to<int32_t>;
};

/// Containment tests against a map's bounds.
namespace BoundsMath {

/// The column lies within the radius of (0, 0). Counted in 64 bits, so a far-away column never wraps inside.
[[nodiscard]] inline bool ContainsColumn(int32_t radius, int32_t q, int32_t r) {
    return HexCoord::Distance64(q, r, 0, 0) <= radius;
}

template <ColumnBounds Bounds>
[[nodiscard]] bool ContainsColumn(const Bounds& bounds, int32_t q, int32_t r) {
    return ContainsColumn(static_cast<int32_t>(bounds.Radius), q, r);
}

/// The column is within the radius and the layer within [MinLayer, MaxLayer].
template <ColumnBounds Bounds>
[[nodiscard]] bool Contains(const Bounds& bounds, const CellKey& key) {
    return ContainsColumn(bounds, key.Q, key.R) && bounds.MinLayer <= key.Layer && key.Layer <= bounds.MaxLayer;
}

}  // namespace BoundsMath
}  // namespace tarvik
