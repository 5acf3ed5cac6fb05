/*
 * Finds the sea cells by a breadth-first flood from the map's edge and floor. Compute queues the
 * starting cells, then spreads from each one sideways, up and down through free cells. Seed is the
 * single way into both the mask and the queue, so a cell is queued at most once and the search
 * ends.
 */
#include "core/env/sea/flood_mask.h"

#include <algorithm>
#include <deque>

#include "core/maps/map_bounds.h"
#include "core/maps/map_environment.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::FloodMask {

void Seed(const TerrainGrid& terrain, std::unordered_set<CellKey>& mask, std::deque<CellKey>& queue, const CellKey& k) {
    if (!terrain.IsSolid(k) && mask.insert(k).second) {
        queue.push_back(k);
    }
}

bool Excluded(const MapEnvironment* env, int32_t q, int32_t r) {
    if (env == nullptr) {
        return false;
    }
    return std::any_of(env->Zones.begin(), env->Zones.end(),
                       [&](const MapZone& zone) { return zone.Kind == MapZone::NoFlood && zone.ContainsColumn(q, r); });
}

std::unordered_set<CellKey> Compute(const TerrainGrid& terrain, const MapBounds& bounds, int32_t seaLevel,
                                    const MapEnvironment* env) {
    std::unordered_set<CellKey> mask;
    // Sea level 9 over a MaxLayer of 6 floods up to layer 6.
    const int32_t end = std::min(seaLevel, bounds.MaxLayer);
    if (seaLevel == NoSea || end < bounds.MinLayer) {
        return mask;
    }
    // Bounds and levels may come from outside: count in 64 bits so that no loop wraps.
    const int64_t radius = bounds.Radius;
    std::deque<CellKey> queue;
    for (int64_t q = -radius; q <= radius; ++q) {
        for (int64_t r = -radius; r <= radius; ++r) {
            const auto cq = static_cast<int32_t>(q);
            const auto cr = static_cast<int32_t>(r);
            const int64_t length = HexCoord::Distance64(cq, cr, 0, 0);
            // The loops walk a square of columns and this cuts it to the hexagon: radius 2 visits
            // 25 pairs and keeps 19.
            if (length > radius || Excluded(env, cq, cr)) {
                continue;
            }
            if (length == radius) {
                // On the rim the sea stands outside at every height up to its level, so each free
                // layer is a start of its own.
                for (int64_t layer = bounds.MinLayer; layer <= end; ++layer) {
                    Seed(terrain, mask, queue, CellKey(cq, cr, static_cast<int32_t>(layer)));
                }
            } else {
                // An inner column starts only at its floor; a hollow above solid ground stays dry
                // unless the spread reaches it.
                Seed(terrain, mask, queue, CellKey(cq, cr, bounds.MinLayer));
            }
        }
    }
    while (!queue.empty()) {
        const CellKey cell = queue.front();
        queue.pop_front();
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            const HexCoord column = HexCoord(cell.Q, cell.R).Neighbor(d);
            // The zone is tested again while spreading; skipping it only as a start would let
            // water flow in from the next column.
            if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R) || Excluded(env, column.Q, column.R)) {
                continue;
            }
            Seed(terrain, mask, queue, CellKey(column.Q, column.R, cell.Layer));
        }
        // Water also climbs, so a shaft connected only at its bottom fills up to the sea level.
        if (int64_t{cell.Layer} + 1 <= end) {
            Seed(terrain, mask, queue, cell.Up(1));
        }
        if (int64_t{cell.Layer} - 1 >= bounds.MinLayer) {
            Seed(terrain, mask, queue, cell.Up(-1));
        }
    }
    return mask;
}

}  // namespace tarvik::FloodMask
