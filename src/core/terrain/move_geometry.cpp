#include "core/terrain/move_geometry.h"

#include <algorithm>

#include "core/hex/hex_coord.h"
#include "core/terrain/surface_query.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {
namespace {

/// Whether the tank fits through both columns at the height of the higher support.
bool PassageClear(const TerrainGrid& grid, const CellKey& from, const CellKey& to, int32_t tankHeight) {
    const int64_t top = std::max(from.Layer, to.Layer);
    // Above the highest solid layer there is only air, which also bounds the scan for a huge tank height.
    const int64_t last = std::min<int64_t>(top + tankHeight, grid.SolidLayers().Highest);
    for (int64_t layer = top + 1; layer <= last; ++layer) {
        const auto at = static_cast<int32_t>(layer);
        if (grid.IsSolid(from.Q, from.R, at) || grid.IsSolid(to.Q, to.R, at)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string_view> MoveGeometry::CheckStep(const TerrainGrid& grid, bool toInBounds, const CellKey& from,
                                                        const CellKey& to, int32_t tankHeight, int32_t maxClimb,
                                                        int32_t maxDescend) {
    if (HexCoord::DirectionTo({from.Q, from.R}, {to.Q, to.R}) < 0) {
        return NotAdjacent;
    }
    if (!toInBounds) {
        return OutOfBounds;
    }
    if (!grid.IsSolid(to)) {
        return NoSupport;
    }
    const int64_t rise = int64_t{to.Layer} - from.Layer;
    if (rise > maxClimb || -rise > maxDescend) {
        return TooSteep;
    }
    if (SurfaceQuery::FreeHeadroom(grid, to, tankHeight) < tankHeight) {
        return NoHeadroom;
    }
    if (!PassageClear(grid, from, to, tankHeight)) {
        return PassageBlocked;
    }
    return std::nullopt;
}

}  // namespace tarvik
