/*
 * Works out which surface cells a spill covers, without lighting anything. The walk goes breadth
 * first from the start cell, with cells serving as both result and queue and depth holding the
 * step count at the same index.
 */
#include "core/env/fire/fire_spill.h"

#include <unordered_set>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/effect_def.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik::FireSpill {

std::vector<CellKey> SpreadCells(const EffectContext& ctx, const CellKey& start, const EffectDef& def,
                                 int32_t maxCells) {
    std::vector<CellKey> cells;
    if (maxCells <= 0) {
        return cells;
    }
    const BattleState& s = ctx.State;
    const MapBounds& bounds = s.Bounds();
    const int32_t sector = HazardWorld::WindSector(s.WindX, s.WindZ);
    std::vector<int32_t> depth;
    std::unordered_set<int64_t> seen;
    cells.push_back(start);
    depth.push_back(0);
    // Columns, not cells, are marked, so the spill covers at most one layer of each column.
    seen.insert(EnvState::ColumnKey(start.Q, start.R));
    const auto full = [&] { return static_cast<int64_t>(cells.size()) >= maxCells; };
    // The list grows while it is walked: index it, never hold a reference across a push.
    for (size_t i = 0; i < cells.size() && !full(); ++i) {
        const CellKey c = cells[i];
        const int32_t d = depth[i];
        if (d >= def.Radius) {
            continue;
        }
        for (int32_t j = 0; j < 6 && !full(); ++j) {
            // Downwind neighbours come first, which decides who gets the last places when maxCells
            // cuts the walk short.
            const HexCoord n = HexCoord(c.Q, c.R).Neighbor(HazardWorld::WindOrdered(sector, j));
            const int64_t column = EnvState::ColumnKey(n.Q, n.R);
            if (seen.contains(column) || !BoundsMath::ContainsColumn(bounds, n.Q, n.R)) {
                continue;
            }
            const std::optional<int32_t> surface =
                SurfaceQuery::FirstSolidAtOrBelow(s.Terrain, n.Q, n.R, c.Layer, bounds.MinLayer);
            // The search starts at the current layer, so the surface is never higher. From layer 5
            // to a surface at 3 the drop is 2, which a MaxDrop of 1 refuses.
            if (!surface.has_value() || static_cast<int64_t>(c.Layer) - *surface > def.MaxDrop) {
                continue;
            }
            const CellKey k(n.Q, n.R, *surface);
            // A solid cell on top means a wall. A refused column is not marked as seen, so the
            // spill may still enter it from another cell, for example one on a higher layer.
            if (s.Terrain.IsSolid(k.Up(1)) || HazardWorld::Wet(s, k.Up(1)) >= 1) {
                continue;
            }
            seen.insert(column);
            cells.push_back(k);
            depth.push_back(d + 1);
        }
    }
    return cells;
}

}  // namespace tarvik::FireSpill
