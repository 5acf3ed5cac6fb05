#pragma once

#include <array>
#include <cstdint>

namespace tarvik {

/// The hex direction a wind vector points along.
namespace HexWind {

/// World-plane direction of each hex direction, scaled by 1000.
inline constexpr std::array<int32_t, 6> DirX{1000, 500, -500, -1000, -500, 500};
inline constexpr std::array<int32_t, 6> DirZ{0, -866, -866, 0, 866, 866};

/// The direction 0 to 5 closest to the vector (the lower one on a tie); -1 for no wind.
[[nodiscard]] int32_t Sector(int32_t windX, int32_t windZ);
/// The i-th direction to visit starting with the sector's own; i itself without a sector.
[[nodiscard]] int32_t Ordered(int32_t sector, int32_t i);

}  // namespace HexWind
}  // namespace tarvik
