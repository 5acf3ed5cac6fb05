#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/hex/cell_key.h"
#include "core/terrain/bounds_math.h"

namespace tarvik {

class TerrainGrid;

/// Whether a tank may step from one support to an adjacent one, on geometry alone.
namespace MoveGeometry {

// The reasons a step is refused, in the order they are tested.
inline constexpr std::string_view NotAdjacent = "NOT_ADJACENT";
inline constexpr std::string_view OutOfBounds = "OUT_OF_BOUNDS";
inline constexpr std::string_view NoSupport = "NO_SUPPORT";
inline constexpr std::string_view TooSteep = "TOO_STEEP";
inline constexpr std::string_view NoHeadroom = "NO_HEADROOM";
inline constexpr std::string_view PassageBlocked = "PASSAGE_BLOCKED";

/// None when the step is allowed, else the first failing reason. toInBounds says whether `to` lies in the bounds.
[[nodiscard]] std::optional<std::string_view> CheckStep(const TerrainGrid& grid, bool toInBounds, const CellKey& from,
                                                        const CellKey& to, int32_t tankHeight, int32_t maxClimb,
                                                        int32_t maxDescend);
template <ColumnBounds Bounds>
[[nodiscard]] std::optional<std::string_view> CheckStep(const TerrainGrid& grid, const Bounds& bounds,
                                                        const CellKey& from, const CellKey& to, int32_t tankHeight,
                                                        int32_t maxClimb, int32_t maxDescend) {
    return CheckStep(grid, BoundsMath::Contains(bounds, to), from, to, tankHeight, maxClimb, maxDescend);
}

}  // namespace MoveGeometry
}  // namespace tarvik
