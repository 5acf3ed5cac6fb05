#include "core/env/water_pour.h"

#include "core/env/cell_heap.h"
#include "core/maps/map_bounds.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/overlay_grid.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::WaterPour {

namespace {

/// The shared inputs and the plan being built by one Compute.
struct Pour {
    const TerrainGrid& Terrain;
    const OverlayGrid& Overlay;
    const MapBounds& Bounds;
    const std::unordered_set<CellKey>& Sea;
    const std::unordered_set<CellKey>& Excluded;
    int32_t VisitLimit;
    int32_t Room;
    std::unordered_set<CellKey> Planned;
    Plan Result;
    /// Units still to place.
    int32_t Units;

    void Take(const CellKey& key) {
        Planned.insert(key);
        Result.Cells.push_back(key);
        --Units;
    }
};

bool IsFree(const Pour& pour, const CellKey& key) {
    if (pour.Terrain.IsSolid(key) || pour.Planned.contains(key)) {
        return false;
    }
    const OverlayKind kind = pour.Overlay.KindAt(key);
    if (kind == OverlayKind::Water) {
        return pour.Excluded.contains(key);
    }
    return !OverlayKinds::IsLeafy(kind);
}

void Push(const Pour& pour, CellHeap& heap, std::unordered_set<CellKey>& seen, const CellKey& key) {
    if (pour.Terrain.IsSolid(key) || pour.Overlay.IsLeafy(key) || seen.contains(key)) {
        return;
    }
    seen.insert(key);
    heap.Push(key);
}

/// Fills the basin around start, lowest cells first; returns the cell where it overflows, if it does.
std::optional<CellKey> Fill(Pour& pour, const CellKey& start) {
    CellHeap heap;
    std::unordered_set<CellKey> seen{start};
    heap.Push(start);
    int64_t visits = 0;
    while (heap.Count() > 0 && pour.Units > 0) {
        const CellKey cell = heap.Pop();
        ++visits;
        if (visits > pour.VisitLimit || !InColumn(pour.Bounds, cell) || pour.Sea.contains(cell)) {
            pour.Units = 0;
            return std::nullopt;
        }
        const bool holdsWater = pour.Overlay.IsWater(cell) && !pour.Excluded.contains(cell);
        if (!pour.Planned.contains(cell) && !holdsWater) {
            if (int64_t{cell.Layer} - 1 < pour.Bounds.MinLayer) {
                pour.Units = 0;
                return std::nullopt;
            }
            if (IsFree(pour, cell.Up(-1))) {
                return cell;
            }
            if (static_cast<int64_t>(pour.Result.Cells.size()) >= pour.Room) {
                pour.Units = 0;
                return std::nullopt;
            }
            pour.Take(cell);
        }
        // Existing water is walked through without being filled, so new water rises on top of it.
        const HexCoord column(cell.Q, cell.R);
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            const HexCoord next = column.Neighbor(d);
            Push(pour, heap, seen, CellKey(next.Q, next.R, cell.Layer));
        }
        if (int64_t{cell.Layer} + 1 <= pour.Bounds.MaxLayer) {
            Push(pour, heap, seen, cell.Up(1));
        }
    }
    return std::nullopt;
}

/// Falls from start while the cell below is free; false when the water is lost on the way (sea or floor).
bool Fall(Pour& pour, CellKey& current) {
    while (true) {
        if (pour.Sea.contains(current)) {
            pour.Units = 0;
            return false;
        }
        if (int64_t{current.Layer} - 1 < pour.Bounds.MinLayer) {
            return false;
        }
        const CellKey below = current.Up(-1);
        if (!IsFree(pour, below)) {
            return true;
        }
        current = below;
    }
}

}  // namespace

bool InColumn(const MapBounds& bounds, const CellKey& key) {
    return BoundsMath::ContainsColumn(bounds, key.Q, key.R) && key.Layer <= bounds.MaxLayer;
}

Plan Compute(const TerrainGrid& terrain, const OverlayGrid& overlay, const MapBounds& bounds,
             const std::unordered_set<CellKey>& sea, const std::unordered_set<CellKey>& excluded, const CellKey& entry,
             int32_t units, int32_t visitLimit, int32_t poolCap) {
    // Wraps on purpose: callers that want no cap pass the largest int, and the sum must behave as the shared
    // rules' 32-bit arithmetic does.
    const auto room = static_cast<int32_t>(static_cast<uint32_t>(poolCap) + static_cast<uint32_t>(excluded.size()) -
                                           static_cast<uint32_t>(overlay.WaterCount()));
    Pour pour{terrain, overlay, bounds, sea, excluded, visitLimit, room, {}, {}, units};
    CellKey current = entry;
    int hops = 0;
    while (units > 0) {
        if (!InColumn(bounds, current) || terrain.IsSolid(current) || overlay.IsLeafy(current)) {
            break;
        }
        if (!Fall(pour, current)) {
            break;
        }
        std::optional<CellKey> overflow = Fill(pour, current);
        if (!overflow.has_value()) {
            break;
        }
        current = *overflow;
        if (hops >= MaxOverflowDepth) {
            break;
        }
        ++hops;
        if (pour.Units <= 0) {
            break;
        }
    }
    pour.Result.Lost = units - static_cast<int32_t>(pour.Result.Cells.size());
    return std::move(pour.Result);
}

}  // namespace tarvik::WaterPour
