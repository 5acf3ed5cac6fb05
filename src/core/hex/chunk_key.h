#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// A block of 8 x 8 columns x 4 layers: the unit in which the terrain view rebuilds its mesh.
struct ChunkKey {
    static constexpr int32_t SizeQ = 8;
    static constexpr int32_t SizeR = 8;
    static constexpr int32_t SizeLayer = 4;

    int32_t Cq = 0;
    int32_t Cr = 0;
    int32_t Cl = 0;

    constexpr ChunkKey() = default;
    constexpr ChunkKey(int32_t cq, int32_t cr, int32_t cl) : Cq(cq), Cr(cr), Cl(cl) {}

    /// The quotient rounded towards minus infinity.
    [[nodiscard]] static constexpr int32_t FloorDiv(int32_t value, int32_t divisor) {
        int32_t q = value / divisor;
        if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
            --q;
        }
        return q;
    }
    [[nodiscard]] static constexpr ChunkKey FromCell(const CellKey& cell) {
        return {FloorDiv(cell.Q, SizeQ), FloorDiv(cell.R, SizeR), FloorDiv(cell.Layer, SizeLayer)};
    }
    /// The distinct chunks of the cell, its six same-layer neighbours, and the cells above and below, ascending.
    [[nodiscard]] static std::vector<ChunkKey> ChunksToRefresh(const CellKey& cell);

    [[nodiscard]] constexpr int CompareTo(const ChunkKey& o) const {
        if (Cq != o.Cq) {
            return Cq < o.Cq ? -1 : 1;
        }
        if (Cr != o.Cr) {
            return Cr < o.Cr ? -1 : 1;
        }
        if (Cl != o.Cl) {
            return Cl < o.Cl ? -1 : 1;
        }
        return 0;
    }
    [[nodiscard]] constexpr int32_t GetHashCode() const {
        uint32_t h = static_cast<uint32_t>(Cq) * 73856093u;
        h ^= static_cast<uint32_t>(Cr) * 19349663u;
        h ^= static_cast<uint32_t>(Cl) * 83492791u;
        return static_cast<int32_t>(h);
    }
    /// "chunk(cq,cr,cl)".
    [[nodiscard]] std::string ToString() const;

    friend constexpr bool operator==(const ChunkKey&, const ChunkKey&) = default;
    friend constexpr bool operator<(const ChunkKey& a, const ChunkKey& b) { return a.CompareTo(b) < 0; }
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::ChunkKey> {
    size_t operator()(const tarvik::ChunkKey& key) const noexcept { return static_cast<uint32_t>(key.GetHashCode()); }
};
