/*
 * Finds the first body of map water that would not stay in place. FirstUnstable goes through the
 * overlay's sorted keys, lets CollectBody gather the connected body around each new water cell,
 * then plans a pour of the same number of units from one entry cell and compares the plan with the
 * body. The assigned set, passed between them, keeps a body from being handled twice.
 */
#include "core/maps/map_water_check.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <unordered_set>
#include <vector>

#include "core/env/sea/flood_mask.h"
#include "core/env/water/cell_heap.h"
#include "core/env/water/water_pour.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"

namespace tarvik {

namespace {

// The water cells connected to start through the six same-layer neighbours and the cells above and below, in the
// order they leave the queue. Each cell joins assigned as it is found.
std::vector<CellKey> CollectBody(const OverlayGrid& overlay, const CellKey& start,
                                 std::unordered_set<CellKey>& assigned) {
    // The start cell is not tested here: it must be water and not yet in assigned.
    std::vector<CellKey> body;
    std::deque<CellKey> queue{start};
    assigned.insert(start);
    auto visit = [&](const CellKey& next) {
        if (overlay.IsWater(next) && assigned.insert(next).second) {
            queue.push_back(next);
        }
    };
    while (!queue.empty()) {
        const CellKey cell = queue.front();
        queue.pop_front();
        body.push_back(cell);
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            const HexCoord column = HexCoord(cell.Q, cell.R).Neighbor(d);
            visit(CellKey(column.Q, column.R, cell.Layer));
        }
        visit(cell.Up(1));
        visit(cell.Up(-1));
    }
    return body;
}

}  // namespace

namespace MapWaterCheck {

std::optional<CellKey> FirstUnstable(const CompiledMap& map) {
    std::unordered_set<CellKey> sea;
    if (map.Environment.has_value() && map.Environment->SeaBase.has_value()) {
        sea = FloodMask::Compute(map.Terrain, map.Bounds, *map.Environment->SeaBase, &*map.Environment);
    }
    std::unordered_set<CellKey> assigned;
    for (const CellKey& key : map.Overlay.SortedKeys()) {
        if (!map.Overlay.IsWater(key) || assigned.contains(key)) {
            continue;
        }
        const std::vector<CellKey> body = CollectBody(map.Overlay, key, assigned);
        // The body holds at least key, so min_element has a cell to return.
        const CellKey entry = *std::min_element(
            body.begin(), body.end(), [](const CellKey& a, const CellKey& b) { return CellHeap::Compare(a, b) < 0; });
        const std::unordered_set<CellKey> excluded(body.begin(), body.end());
        const auto units = static_cast<int32_t>(body.size());
        // 10 cells give max(256, 80) = 256 and 40 cells give 320; the limit starts to grow above
        // 32 cells.
        const int32_t visitLimit = std::max<int32_t>(256, 8 * units);
        const WaterPour::Plan plan = WaterPour::Compute(map.Terrain, map.Overlay, map.Bounds, sea, excluded, entry,
                                                        units, visitLimit, std::numeric_limits<int32_t>::max());
        if (plan.Cells.size() != body.size()) {
            return entry;
        }
        // Equal size is not enough: a body of five cells can get a plan of five with one lying
        // elsewhere.
        for (const CellKey& cell : plan.Cells) {
            if (!excluded.contains(cell)) {
                return cell;
            }
        }
    }
    return std::nullopt;
}

}  // namespace MapWaterCheck
}  // namespace tarvik
