#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class EffectContext;
class OverlayGrid;
class SeaMaskCells;
class TerrainGrid;
struct MapBounds;

/// Where poured water goes: down its column, then into the lowest reachable basin, spilling over an edge and
/// falling again a few times. One unit of water fills one free cell.
namespace WaterPour {

/// Most times a pour goes on from the overflow edge of a basin.
inline constexpr int MaxOverflowDepth = 4;

/// The cells a pour would fill, in fill order; Lost is units minus their number.
struct Plan {
    std::vector<CellKey> Cells;
    int32_t Lost = 0;
};

/// The plan of pouring units at entry; changes neither grid. Water in excluded cells counts as absent (a body
/// poured again). The map may hold at most poolCap water cells; that room is computed in wrapping 32-bit
/// arithmetic. Units are lost to the sea, off the floor or rim of the map, beyond visitLimit cells of one basin,
/// beyond the pool cap and after MaxOverflowDepth overflows.
[[nodiscard]] Plan Compute(const TerrainGrid& terrain, const OverlayGrid& overlay, const MapBounds& bounds,
                           const std::unordered_set<CellKey>& sea, const std::unordered_set<CellKey>& excluded,
                           const CellKey& entry, int32_t units, int32_t visitLimit, int32_t poolCap);

/// The same plan against the battle's sea mask.
[[nodiscard]] Plan Compute(const TerrainGrid& terrain, const OverlayGrid& overlay, const MapBounds& bounds,
                           const SeaMaskCells& sea, const std::unordered_set<CellKey>& excluded, const CellKey& entry,
                           int32_t units, int32_t visitLimit, int32_t poolCap);

/// The single way water enters the world: pours units at entry through the context (each cell one unit, stopping
/// at the first the overlay budget refuses) and emits "WaterPoured" with the units placed and "WaterSpilled" with
/// the rest. Returns the units placed; 0 for no units or without an environment.
int32_t Pour(EffectContext& ctx, const CellKey& entry, int32_t units, int32_t tick, int32_t projectileId);

/// The column is inside the map radius and the layer at most MaxLayer.
[[nodiscard]] bool InColumn(const MapBounds& bounds, const CellKey& key);

}  // namespace WaterPour
}  // namespace tarvik
