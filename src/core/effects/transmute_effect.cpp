/*
 * Picks the cells around a support and turns a list of cells into another material, up to an
 * optional limit.
 */
#include "core/effects/transmute_effect.h"

#include <algorithm>

#include "core/effects/effect_context.h"
#include "core/effects/effect_shapes.h"
#include "core/hex/hex_coord.h"

namespace tarvik::TransmuteEffect {

std::vector<CellKey> AnchorCells([[maybe_unused]] const EffectContext& ctx, const CellKey& support) {
    std::vector<CellKey> cells{support, support.Up(-1)};
    for (int dir = 0; dir < HexCoord::DirectionCount; ++dir) {
        const HexCoord beside = HexCoord(support.Q, support.R).Neighbor(dir);
        cells.emplace_back(beside.Q, beside.R, support.Layer);
    }
    // The order matters when the list is passed to Apply with a limit, because the earliest cells
    // use it up first.
    EffectShapes::SortCentreOut(cells, support);
    return cells;
}

int32_t Apply(EffectContext& ctx, std::span<const CellKey> cells, std::optional<std::string_view> material,
              int32_t maxCells, int32_t tick, int32_t projectileId) {
    const std::string_view target = material.value_or("metal");
    int32_t changed = 0;
    for (const CellKey& cell : cells) {
        // Only successful changes count towards the limit: with maxCells 2 and the first cell
        // refused, the second and third can still change.
        if (maxCells > 0 && changed >= maxCells) {
            break;
        }
        if (ctx.TransmuteCell(cell, target, tick, projectileId)) {
            ++changed;
        }
    }
    return changed;
}

}  // namespace tarvik::TransmuteEffect
