/*
 * Drops unsupported terrain cells found in a disc of columns and a band of layers around the
 * centre. Apply walks the band, Landing picks the layer where a cell would come to rest, and
 * CrushPath decides whether tanks in the way take the cell instead. Moved and crushed cells count
 * against one shared limit, and a single set of crushed seats spans the whole call, so a tank
 * under several falling cells is damaged once.
 */
#include "core/effects/collapse_effect.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/effects/effect_shapes.h"
#include "core/maps/map_bounds.h"
#include "core/rules/effect_def.h"
#include "core/rules/ruleset.h"

namespace tarvik::CollapseEffect {

int32_t Apply(EffectContext& ctx, const CellKey& center, const EffectDef& def, int32_t tick, int32_t projectileId) {
    const int32_t maxMoves = std::min(def.MaxCells, ctx.Rules.MaxCollapseMoves);
    const int32_t maxDrop = std::min(def.MaxDrop, ctx.Rules.MaxCollapseDrop);
    const int32_t minLayer = ctx.State.Bounds().MinLayer;
    std::set<int32_t> crushed;
    int32_t moved = 0;
    // Summed in 64 bits, since the centre layer plus an offset could overflow int32_t.
    const int64_t lowest = int64_t{center.Layer} + def.LayerFrom;
    const int64_t highest = int64_t{center.Layer} + def.LayerTo;
    for (const HexCoord& column : Columns(center, def.Radius)) {
        // Going upward settles a stack in one pass: once the cell at layer 5 has dropped to 3, the
        // one at 6 has lost its support and lands on 4.
        for (int64_t layer = lowest; layer <= highest; ++layer) {
            if (moved >= maxMoves) {
                return moved;
            }
            const CellKey k(column.Q, column.R, static_cast<int32_t>(layer));
            const std::optional<TerrainCell> cell = ctx.Terrain().TryGet(k);
            if (!cell.has_value() || cell->MaterialId == Metal || ctx.Terrain().IsSolid(k.Up(-1))) {
                continue;
            }
            const std::optional<int32_t> landing = Landing(ctx, k, maxDrop, minLayer);
            if (!landing.has_value()) {
                continue;
            }
            if (CrushPath(ctx, k, *landing, crushed, tick, projectileId, def.TankDamage)) {
                ++moved;
                continue;
            }
            // A refused move ends the whole effect, not just this column.
            if (!ctx.MoveCell(k, CellKey(column.Q, column.R, *landing), tick, projectileId)) {
                return moved;
            }
            ++moved;
        }
    }
    return moved;
}

std::vector<HexCoord> Columns(const CellKey& center, int32_t radius) {
    return EffectShapes::DiscColumns(center, radius);
}

std::optional<int32_t> Landing(const EffectContext& ctx, const CellKey& cell, int32_t maxDrop, int32_t minLayer) {
    int64_t position = int64_t{cell.Layer} - 1;
    for (int32_t step = 0; step < maxDrop; ++step, --position) {
        if (position < minLayer) {
            return std::nullopt;
        }
        // The layer at position is already known to be open, from Apply's support test or the
        // previous step. For a cell at 5 over ground at 2, position 4 fails and 3 succeeds, which
        // takes a maxDrop of at least 2.
        if (ctx.Terrain().IsSolid(cell.Q, cell.R, static_cast<int32_t>(position - 1))) {
            return static_cast<int32_t>(position);
        }
    }
    return std::nullopt;
}

bool CrushPath(EffectContext& ctx, const CellKey& cell, int32_t targetLayer, std::set<int32_t>& crushed, int32_t tick,
               int32_t projectileId, int32_t damage) {
    std::vector<int32_t> seats;
    for (int64_t layer = targetLayer; layer < cell.Layer; ++layer) {
        const int32_t seat = ctx.State.TankOccupying(CellKey(cell.Q, cell.R, static_cast<int32_t>(layer)), -1);
        if (seat >= 0 && std::find(seats.begin(), seats.end(), seat) == seats.end()) {
            seats.push_back(seat);
        }
    }
    if (seats.empty() || !ctx.RemoveCell(cell, tick, projectileId, "crushed")) {
        return false;
    }
    // Seats were gathered by layer; sorting makes damage follow seat numbers.
    std::sort(seats.begin(), seats.end());
    for (const int32_t seat : seats) {
        if (crushed.insert(seat).second) {
            ctx.DamageTank(seat, damage, tick, projectileId, "crush");
        }
    }
    return true;
}

}  // namespace tarvik::CollapseEffect
