#include "core/terrain/surface_query.h"

#include <algorithm>
#include <limits>

#include "core/hex/hex_coord.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {
namespace {

constexpr int64_t HighestLayer = std::numeric_limits<int32_t>::max();

/// Solidity of a layer counted in 64 bits: nothing beyond the 32-bit range, or outside the layers the grid has
/// ever held, is solid. The span check keeps scans over outside bounds (or tank heights) as short as the terrain.
bool SolidAt(const TerrainGrid& grid, int32_t q, int32_t r, int64_t layer) {
    const TerrainGrid::LayerSpan span = grid.SolidLayers();
    if (layer < span.Lowest || layer > span.Highest) {
        return false;
    }
    return grid.IsSolid(q, r, static_cast<int32_t>(layer));
}

}  // namespace

std::vector<int32_t> SurfaceQuery::TopFaces(const TerrainGrid& grid, int32_t minLayer, int32_t maxLayer, int32_t q,
                                            int32_t r) {
    std::vector<int32_t> tops;
    const TerrainGrid::LayerSpan span = grid.SolidLayers();
    const int64_t from = std::max<int64_t>(minLayer, span.Lowest);
    const int64_t to = std::min<int64_t>(maxLayer, span.Highest);
    for (int64_t layer = from; layer <= to; ++layer) {
        if (SolidAt(grid, q, r, layer) && !SolidAt(grid, q, r, layer + 1)) {
            tops.push_back(static_cast<int32_t>(layer));
        }
    }
    return tops;
}

int32_t SurfaceQuery::FreeHeadroom(const TerrainGrid& grid, const CellKey& support, int32_t maxCount) {
    if (maxCount <= 0) {
        return 0;
    }
    const TerrainGrid::LayerSpan span = grid.SolidLayers();
    int64_t free = 0;
    int64_t layer = int64_t{support.Layer} + 1;
    if (layer < span.Lowest) {
        // Only air below the lowest layer the grid has held: count it in one step rather than cell by cell.
        free = std::min<int64_t>(span.Lowest - layer, maxCount);
        layer = span.Lowest;
    }
    for (; free < maxCount; ++layer) {
        if (layer > span.Highest) {
            // Only air above this point.
            return maxCount;
        }
        if (SolidAt(grid, support.Q, support.R, layer)) {
            break;
        }
        ++free;
    }
    return static_cast<int32_t>(free);
}

bool SurfaceQuery::HasHeadroom(const TerrainGrid& grid, const CellKey& support, int32_t tankHeight) {
    return FreeHeadroom(grid, support, tankHeight) >= tankHeight;
}

std::optional<CellKey> SurfaceQuery::HeadroomBlocker(const TerrainGrid& grid, const CellKey& support,
                                                     int32_t tankHeight) {
    const TerrainGrid::LayerSpan span = grid.SolidLayers();
    const int64_t first = std::max<int64_t>(int64_t{support.Layer} + 1, span.Lowest);
    const int64_t last =
        std::min<int64_t>(int64_t{support.Layer} + tankHeight, std::min<int64_t>(span.Highest, HighestLayer));
    for (int64_t layer = first; layer <= last; ++layer) {
        if (SolidAt(grid, support.Q, support.R, layer)) {
            return CellKey(support.Q, support.R, static_cast<int32_t>(layer));
        }
    }
    return std::nullopt;
}

bool SurfaceQuery::IsStandable(const TerrainGrid& grid, const CellKey& support, int32_t tankHeight) {
    return grid.IsSolid(support) && HasHeadroom(grid, support, tankHeight);
}

std::vector<CellKey> SurfaceQuery::StandableSupports(const TerrainGrid& grid, int32_t minLayer, int32_t maxLayer,
                                                     int32_t q, int32_t r, int32_t tankHeight) {
    std::vector<CellKey> supports;
    for (int32_t layer : TopFaces(grid, minLayer, maxLayer, q, r)) {
        CellKey support(q, r, layer);
        if (FreeHeadroom(grid, support, tankHeight) >= tankHeight) {
            supports.push_back(support);
        }
    }
    return supports;
}

std::optional<int32_t> SurfaceQuery::FirstSolidAtOrBelow(const TerrainGrid& grid, int32_t q, int32_t r,
                                                         int32_t fromLayer, int32_t minLayer) {
    const TerrainGrid::LayerSpan span = grid.SolidLayers();
    const int64_t from = std::min<int64_t>(fromLayer, span.Highest);
    const int64_t to = std::max<int64_t>(minLayer, span.Lowest);
    for (int64_t layer = from; layer >= to; --layer) {
        if (grid.IsSolid(q, r, static_cast<int32_t>(layer))) {
            return static_cast<int32_t>(layer);
        }
    }
    return std::nullopt;
}

CellFaces SurfaceQuery::ExposedFaces(const TerrainGrid& grid, const CellKey& cell) {
    if (!grid.IsSolid(cell)) {
        return CellFaces::None;
    }
    CellFaces faces = CellFaces::None;
    const HexCoord column(cell.Q, cell.R);
    for (int direction = 0; direction < HexCoord::DirectionCount; ++direction) {
        const HexCoord next = column.Neighbor(direction);
        if (!grid.IsSolid(next.Q, next.R, cell.Layer)) {
            faces |= SideFace(direction);
        }
    }
    if (!SolidAt(grid, cell.Q, cell.R, int64_t{cell.Layer} + 1)) {
        faces |= CellFaces::Top;
    }
    if (!SolidAt(grid, cell.Q, cell.R, int64_t{cell.Layer} - 1)) {
        faces |= CellFaces::Bottom;
    }
    return faces;
}

}  // namespace tarvik
