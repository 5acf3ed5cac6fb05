/*
 * Records the top solid layer of each column in one walk over the terrain, so that later questions
 * can often skip the search downwards. The map is a snapshot and must be built again after the
 * terrain changes, because AtOrBelow takes its tops as true.
 */
#include "core/env/queries/column_tops.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/maps/map_bounds.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik::ColumnTops {

ColumnTopMap Build(const BattleState& s) {
    const MapBounds& bounds = s.Bounds();
    ColumnTopMap tops;
    for (const TerrainGrid::Entry& entry : s.Terrain.Cells()) {
        const CellKey& key = entry.Key;
        if (key.Layer < bounds.MinLayer || key.Layer > bounds.MaxLayer) {
            continue;
        }
        const int64_t column = EnvState::ColumnKey(key.Q, key.R);
        const auto found = tops.find(column);
        // A column already in the map has passed the bounds test, so that test is not repeated for
        // its other cells.
        if (found != tops.end()) {
            found->second = std::max(found->second, key.Layer);
        } else if (BoundsMath::ContainsColumn(bounds, key.Q, key.R)) {
            tops.emplace(column, key.Layer);
        }
    }
    return tops;
}

std::optional<int32_t> AtOrBelow(const BattleState& s, const ColumnTopMap& tops, int32_t q, int32_t r, int32_t layer) {
    const auto found = tops.find(EnvState::ColumnKey(q, r));
    if (found == tops.end()) {
        return std::nullopt;
    }
    if (layer >= found->second) {
        return found->second;
    }
    // The top is too high to help. With solid cells at 2 and 6 and layer 4 asked, the search finds
    // 2.
    return SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, q, r, layer, s.Bounds().MinLayer);
}

std::vector<CellKey> Ordered(const ColumnTopMap& tops) {
    std::vector<CellKey> cells;
    cells.reserve(tops.size());
    for (const auto& [column, top] : tops) {
        cells.emplace_back(EnvState::ColumnQ(column), EnvState::ColumnR(column), top);
    }
    std::sort(cells.begin(), cells.end(), [](const CellKey& a, const CellKey& b) {
        if (a.Layer != b.Layer) {
            return a.Layer > b.Layer;
        }
        return a.CompareTo(b) < 0;
    });
    return cells;
}

}  // namespace tarvik::ColumnTops
