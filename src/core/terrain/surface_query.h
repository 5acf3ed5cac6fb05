#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/cell_faces.h"

namespace tarvik {

class TerrainGrid;

/// Column questions of movement, spawning, settling, aiming and the map checks. Tanks stand on the top face of a
/// solid support cell and occupy the air cells above it. Reads only the grid given; layers are counted in 64 bits,
/// and none beyond the 32-bit range is solid.
namespace SurfaceQuery {

/// The layers L in [minLayer, maxLayer], ascending, where (q, r, L) is solid and (q, r, L + 1) is not.
[[nodiscard]] std::vector<int32_t> TopFaces(const TerrainGrid& grid, int32_t minLayer, int32_t maxLayer, int32_t q,
                                            int32_t r);
template <ColumnBounds Bounds>
[[nodiscard]] std::vector<int32_t> TopFaces(const TerrainGrid& grid, const Bounds& bounds, int32_t q, int32_t r) {
    return TopFaces(grid, bounds.MinLayer, bounds.MaxLayer, q, r);
}

/// Consecutive air cells directly above the support, counting at most maxCount; 0 when maxCount <= 0.
[[nodiscard]] int32_t FreeHeadroom(const TerrainGrid& grid, const CellKey& support, int32_t maxCount);
[[nodiscard]] bool HasHeadroom(const TerrainGrid& grid, const CellKey& support, int32_t tankHeight);
/// The lowest solid cell among the tankHeight cells above the support, or none.
[[nodiscard]] std::optional<CellKey> HeadroomBlocker(const TerrainGrid& grid, const CellKey& support,
                                                     int32_t tankHeight);
/// The support is solid with tankHeight free cells above it.
[[nodiscard]] bool IsStandable(const TerrainGrid& grid, const CellKey& support, int32_t tankHeight);

/// The top faces of the column with headroom for the tank, ascending.
[[nodiscard]] std::vector<CellKey> StandableSupports(const TerrainGrid& grid, int32_t minLayer, int32_t maxLayer,
                                                     int32_t q, int32_t r, int32_t tankHeight);
template <ColumnBounds Bounds>
[[nodiscard]] std::vector<CellKey> StandableSupports(const TerrainGrid& grid, const Bounds& bounds, int32_t q,
                                                     int32_t r, int32_t tankHeight) {
    return StandableSupports(grid, bounds.MinLayer, bounds.MaxLayer, q, r, tankHeight);
}

/// The highest solid layer in [minLayer, fromLayer] of the column, or none.
[[nodiscard]] std::optional<int32_t> FirstSolidAtOrBelow(const TerrainGrid& grid, int32_t q, int32_t r,
                                                         int32_t fromLayer, int32_t minLayer);
/// The faces of a solid cell whose neighbour is air; None for an air cell.
[[nodiscard]] CellFaces ExposedFaces(const TerrainGrid& grid, const CellKey& cell);

}  // namespace SurfaceQuery
}  // namespace tarvik
