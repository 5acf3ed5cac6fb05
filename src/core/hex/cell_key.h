#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tarvik {

/// One cell of the world: the hex column (Q, R) in axial coordinates and the layer inside it.
/// Layer L spans the heights LayerHeight * L to LayerHeight * (L + 1).
struct CellKey {
    int32_t Q = 0;
    int32_t R = 0;
    int32_t Layer = 0;

    constexpr CellKey() = default;
    constexpr CellKey(int32_t q, int32_t r, int32_t layer) : Q(q), R(r), Layer(layer) {}

    /// The cell n layers higher in the same column; n < 0 goes down.
    [[nodiscard]] constexpr CellKey Up(int32_t n) const {
        return {Q, R, static_cast<int32_t>(static_cast<uint32_t>(Layer) + static_cast<uint32_t>(n))};
    }
    [[nodiscard]] constexpr bool SameColumn(const CellKey& other) const { return Q == other.Q && R == other.R; }

    /// Q, then R, then Layer, each signed and ascending: the order of every sorted key list and canonical form.
    [[nodiscard]] constexpr int CompareTo(const CellKey& other) const {
        if (Q != other.Q) {
            return Q < other.Q ? -1 : 1;
        }
        if (R != other.R) {
            return R < other.R ? -1 : 1;
        }
        if (Layer != other.Layer) {
            return Layer < other.Layer ? -1 : 1;
        }
        return 0;
    }

    /// (Q * 73856093) ^ (R * 19349663) ^ (Layer * 83492791), wrapping in 32 bits.
    [[nodiscard]] constexpr int32_t GetHashCode() const {
        uint32_t h = static_cast<uint32_t>(Q) * 73856093u;
        h ^= static_cast<uint32_t>(R) * 19349663u;
        h ^= static_cast<uint32_t>(Layer) * 83492791u;
        return static_cast<int32_t>(h);
    }

    /// "(q,r,layer)" in decimal without spaces.
    [[nodiscard]] std::string ToString() const;

    friend constexpr bool operator==(const CellKey&, const CellKey&) = default;
    friend constexpr bool operator<(const CellKey& a, const CellKey& b) { return a.CompareTo(b) < 0; }
    friend constexpr bool operator>(const CellKey& a, const CellKey& b) { return a.CompareTo(b) > 0; }
    friend constexpr bool operator<=(const CellKey& a, const CellKey& b) { return a.CompareTo(b) <= 0; }
    friend constexpr bool operator>=(const CellKey& a, const CellKey& b) { return a.CompareTo(b) >= 0; }
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::CellKey> {
    size_t operator()(const tarvik::CellKey& key) const noexcept { return static_cast<uint32_t>(key.GetHashCode()); }
};
