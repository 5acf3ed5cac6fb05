#pragma once

#include <cstdint>

namespace tarvik {

/// The faces of a cell. Side d faces hex direction d (1 << d).
enum class CellFaces : uint32_t {
    None = 0,
    Side0 = 1,
    Side1 = 2,
    Side2 = 4,
    Side3 = 8,
    Side4 = 16,
    Side5 = 32,
    Top = 64,
    Bottom = 128,
};

[[nodiscard]] constexpr CellFaces operator|(CellFaces a, CellFaces b) {
    return static_cast<CellFaces>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
[[nodiscard]] constexpr CellFaces operator&(CellFaces a, CellFaces b) {
    return static_cast<CellFaces>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr CellFaces& operator|=(CellFaces& a, CellFaces b) {
    return a = a | b;
}
/// The side facing direction 0 to 5.
[[nodiscard]] constexpr CellFaces SideFace(int direction) {
    return static_cast<CellFaces>(1u << direction);
}
[[nodiscard]] constexpr bool HasFace(CellFaces faces, CellFaces face) {
    return (faces & face) == face;
}

}  // namespace tarvik
