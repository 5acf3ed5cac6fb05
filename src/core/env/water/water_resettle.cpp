/*
 * Levels standing water by planning each body's pour afresh and applying only the difference.
 * Displaced units are poured back first, so they already belong to the bodies that are then
 * collected. Flood gathers connected water from the seed cells, Components orders the bodies, and
 * Settle moves them one at a time against a shared budget. Bodies are collected before the first
 * one moves, so a body later in the list can be planned against water that has shifted since.
 */
#include "core/env/water/water_resettle.h"

#include <algorithm>
#include <deque>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_state.h"
#include "core/env/water/cell_heap.h"
#include "core/env/water/water_pour.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/terrain/overlay_grid.h"

namespace tarvik::WaterResettle {
namespace {

constexpr std::string_view FlowDetail = "flow";

/// The cell, the cells above and below it, and its six neighbours on its layer.
void AddWaterNear(const OverlayGrid& o, std::set<CellKey>& seeds, const CellKey& c) {
    AddWater(o, seeds, c);
    AddWater(o, seeds, c.Up(1));
    AddWater(o, seeds, c.Up(-1));
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        AddWater(o, seeds, CellKey(c.Q + HexCoord::DirQ[d], c.R + HexCoord::DirR[d], c.Layer));
    }
}

}  // namespace

int32_t Run(EffectContext& ctx, std::span<const CellKey> changed, int32_t tick, int32_t maxChanges) {
    if (!ctx.HasEnv()) {
        return 0;
    }
    // Comes before the early return, so displaced water is put back even when no changed cells are
    // given.
    const int32_t poured = PourDisplaced(ctx, tick);
    const OverlayGrid& overlay = ctx.Env()->Overlay;
    if (changed.empty() || overlay.WaterCount() <= 0) {
        return poured;
    }
    std::set<CellKey> seeds;
    for (const CellKey& c : changed) {
        AddWaterNear(overlay, seeds, c);
    }
    // Units already poured back use up the budget. With maxChanges 20 and 3 units placed, 17 are
    // left; at zero or below, the first body that needs to move ends the pass.
    return poured + Components(ctx, seeds, tick, maxChanges - poured);
}

int32_t RunAll(EffectContext& ctx, int32_t tick, int32_t maxChanges) {
    if (!ctx.HasEnv()) {
        return 0;
    }
    const int32_t poured = PourDisplaced(ctx, tick);
    const OverlayGrid& overlay = ctx.Env()->Overlay;
    if (overlay.WaterCount() <= 0) {
        return poured;
    }
    // An ordered set, filled before anything moves, since settling alters the overlay that is
    // being read here.
    std::set<CellKey> seeds;
    for (const OverlayGrid::Entry& entry : overlay.Cells()) {
        if (entry.Cell.Kind == OverlayKind::Water) {
            seeds.insert(entry.Key);
        }
    }
    return poured + Components(ctx, seeds, tick, maxChanges - poured);
}

int32_t PourDisplaced(EffectContext& ctx, int32_t tick) {
    if (ctx.DisplacedWater.empty()) {
        return 0;
    }
    // The list is taken over and emptied before pouring, so its entries are handled once. Sorting
    // matters because a unit poured earlier can take the cell a later one would have reached.
    std::vector<CellKey> cells = std::move(ctx.DisplacedWater);
    ctx.DisplacedWater.clear();
    std::sort(cells.begin(), cells.end());
    int32_t placed = 0;
    for (const CellKey& c : cells) {
        // Starts one cell higher because the cell itself is now solid, and a pour that begins in
        // solid ground places nothing.
        placed += WaterPour::Pour(ctx, c.Up(1), 1, tick, -1);
    }
    return placed;
}

void AddWater(const OverlayGrid& o, std::set<CellKey>& seeds, const CellKey& k) {
    if (o.IsWater(k)) {
        seeds.insert(k);
    }
}

int32_t Components(EffectContext& ctx, const std::set<CellKey>& seeds, int32_t tick, int32_t budget) {
    const OverlayGrid& overlay = ctx.Env()->Overlay;
    std::unordered_set<CellKey> done;
    std::vector<std::vector<CellKey>> bodies;
    for (const CellKey& seed : seeds) {
        // done is shared by the Flood calls, so several seeds in one pool give a single body.
        if (!done.contains(seed)) {
            bodies.push_back(Flood(overlay, seed, done));
        }
    }
    // Bodies are disjoint, so their first cells differ and the order is total.
    std::sort(bodies.begin(), bodies.end(),
              [](const std::vector<CellKey>& a, const std::vector<CellKey>& b) { return a.front() < b.front(); });
    int32_t changes = 0;
    for (const std::vector<CellKey>& body : bodies) {
        // With a budget of 10 and bodies needing 4, 7 and 1 changes, the first leaves 6, the
        // second is refused and the loop ends. The third stays put although it would fit, and 4 is
        // returned.
        const int32_t made = Settle(ctx, body, tick, budget - changes);
        if (made < 0) {
            break;
        }
        changes += made;
    }
    return changes;
}

// start is added without a check, so it must hold water. Cells are marked in done when queued,
// which keeps them from being queued twice through different neighbours.
std::vector<CellKey> Flood(const OverlayGrid& o, const CellKey& start, std::unordered_set<CellKey>& done) {
    std::vector<CellKey> body;
    std::deque<CellKey> queue;
    done.insert(start);
    queue.push_back(start);
    auto visit = [&](const CellKey& k) {
        if (o.IsWater(k) && done.insert(k).second) {
            queue.push_back(k);
        }
    };
    while (!queue.empty()) {
        const CellKey c = queue.front();
        queue.pop_front();
        body.push_back(c);
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            visit(CellKey(c.Q + HexCoord::DirQ[d], c.R + HexCoord::DirR[d], c.Layer));
        }
        visit(c.Up(1));
        visit(c.Up(-1));
    }
    // Components compares bodies by front(), which is the smallest cell only after this sort.
    std::sort(body.begin(), body.end());
    return body;
}

int32_t Settle(EffectContext& ctx, const std::vector<CellKey>& comp, int32_t tick, int32_t budget) {
    if (comp.empty() || !ctx.HasEnv()) {
        return 0;
    }
    const BattleState& s = ctx.State;
    const EnvState& env = *ctx.Env();
    const EnvironmentRules& er = *ctx.EnvRules();
    const MapBounds& bounds = s.Bounds();

    // The top of the body moves; its lowest cell is where the water is poured again.
    std::vector<CellKey> movable = comp;
    // Top layers come first, so the cut below keeps the surface. Cells cut off are not excluded,
    // so the planner sees them as fixed water and fills above them.
    std::sort(movable.begin(), movable.end(), [](const CellKey& a, const CellKey& b) {
        if (a.Layer != b.Layer) {
            return a.Layer > b.Layer;
        }
        return a < b;
    });
    if (movable.size() > static_cast<size_t>(std::max(0, er.ResettleComponentLimit))) {
        movable.resize(static_cast<size_t>(std::max(0, er.ResettleComponentLimit)));
    }
    const std::unordered_set<CellKey> excluded(movable.begin(), movable.end());
    // Taken from the whole body, not just the movable part. When the body was cut, this may be a
    // cell that stays, and the fill then climbs through it.
    const CellKey low = *std::min_element(
        comp.begin(), comp.end(), [](const CellKey& a, const CellKey& b) { return CellHeap::Compare(a, b) < 0; });
    const WaterPour::Plan plan =
        WaterPour::Compute(s.Terrain, env.Overlay, bounds, EnvQuery::SeaMask(s), excluded, low,
                           static_cast<int32_t>(movable.size()), er.PourVisitLimit, er.MaxPoolCells(bounds.Radius));

    // Cells both movable and planned are left alone. If 5 cells are poured again and 4 of them
    // come back along with one new cell, there is one removal and one addition.
    const std::unordered_set<CellKey> planned(plan.Cells.begin(), plan.Cells.end());
    std::vector<CellKey> remove;
    for (const CellKey& c : movable) {
        if (!planned.contains(c)) {
            remove.push_back(c);
        }
    }
    std::vector<CellKey> add;
    for (const CellKey& c : plan.Cells) {
        if (!excluded.contains(c)) {
            add.push_back(c);
        }
    }
    // A shifted unit costs 2 changes, one to remove and one to add; a lost unit costs 1.
    const int64_t total = static_cast<int64_t>(remove.size()) + static_cast<int64_t>(add.size());
    if (total == 0) {
        return 0;
    }
    // Decided before the first write, so a refused body is untouched. The -1 sets this apart from
    // 0, which means already level and lets Components go on.
    if (total > budget) {
        return -1;
    }
    // Removals go back to CellKey order after the layer sort above, while additions keep the
    // planner's fill order.
    std::sort(remove.begin(), remove.end());
    for (const CellKey& c : remove) {
        ctx.RemoveOverlay(c, tick, -1, FlowDetail);
    }
    // Follows the removals, so the move frees cells before it claims new ones. The plan never
    // holds more cells than were movable, so additions cannot outnumber removals.
    for (const CellKey& c : add) {
        ctx.SetOverlay(c, OverlayCell::WaterUnit());
    }
    if (plan.Lost > 0) {
        EffectEvent& spilled = ctx.Emit(EffectKinds::WaterSpilled, tick, -1, -1);
        // The loss is reported at the cell where the pour began, not where the water left the map.
        spilled.Cell = low;
        spilled.Amount = plan.Lost;
    }
    return static_cast<int32_t>(total);
}

}  // namespace tarvik::WaterResettle
