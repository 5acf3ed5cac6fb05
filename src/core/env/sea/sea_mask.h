#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class TerrainGrid;
struct MapBounds;
struct MapEnvironment;

/// The cells the sea fills at one level, kept as one bit per cell of the volume the sea can reach (the columns of
/// the map outside "noFlood" zones, from the floor up to the level). Immutable once built; shared by every state
/// whose terrain has the same solid cells.
class SeaMaskCells {
public:
    /// No sea.
    SeaMaskCells() = default;

    /// The flood of the sea at seaLevel over the terrain: the same cells as FloodMask::Compute.
    [[nodiscard]] static std::shared_ptr<const SeaMaskCells> Flood(const TerrainGrid& terrain, const MapBounds& bounds,
                                                                   int32_t seaLevel, const MapEnvironment* env);
    /// The flood of the same sea over a terrain that differs from the one this mask was built on only by the solid
    /// cells removed, given as a solid-cell picture (see SolidPicture). Null when cells were added too.
    [[nodiscard]] std::shared_ptr<const SeaMaskCells> Grown(const std::vector<uint64_t>& solid) const;

    [[nodiscard]] bool Contains(const CellKey& key) const;
    [[nodiscard]] int32_t Count() const { return _count; }
    [[nodiscard]] bool Empty() const { return _count == 0; }
    /// The cells as a set, built on first use (for the water planners, which take a set).
    [[nodiscard]] const std::unordered_set<CellKey>& Cells() const;

    /// One bit per cell of the volume: set where the terrain is solid. Two terrains with the same picture have the
    /// same sea. Empty when the mask has no volume.
    [[nodiscard]] std::vector<uint64_t> SolidPicture(const TerrainGrid& terrain) const;
    /// The picture of the terrain this mask was flooded on.
    [[nodiscard]] const std::vector<uint64_t>& Solid() const { return _solid; }

private:
    /// Bit index of the cell, or -1 outside the volume.
    [[nodiscard]] int64_t Index(int32_t q, int32_t r, int32_t layer) const;
    void Fill(std::vector<int64_t>& queue);

    int32_t _radius = 0;
    int32_t _minLayer = 0;
    int32_t _top = -1;
    int64_t _layers = 0;
    /// Per column (row-major over q, r in [-radius, radius]): false when outside the map or in a "noFlood" zone.
    std::vector<uint8_t> _open;
    std::vector<uint64_t> _solid;
    std::vector<uint64_t> _sea;
    int32_t _count = 0;
    mutable std::shared_ptr<const std::unordered_set<CellKey>> _set;
};

}  // namespace tarvik
