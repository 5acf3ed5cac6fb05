/*
 * Plans where poured water ends up and, for a real pour, writes that plan into the world. Both
 * Compute overloads go through Run, which alternates between falling down a column and filling the
 * basin below, and goes on from the overflow cell when a basin spills. The working state in
 * PourWork carries the planned cells and the units left from one basin to the next, so later water
 * treats earlier planned water as already there. Planning leaves the grids untouched; only Pour
 * sets overlay cells and emits events.
 */
#include "core/env/water/water_pour.h"

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/queries/env_query.h"
#include "core/env/sea/sea_mask.h"
#include "core/env/state/env_state.h"
#include "core/env/water/cell_heap.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/overlay_grid.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::WaterPour {

namespace {

/// The shared inputs and the plan being built by one Compute.
struct PourWork {
    const TerrainGrid& Terrain;
    const OverlayGrid& Overlay;
    const MapBounds& Bounds;
    /// One of the two is set: the sea as a set (map checks) or as the battle's mask.
    const std::unordered_set<CellKey>* SeaSet;
    const SeaMaskCells* SeaBits;
    const std::unordered_set<CellKey>& Excluded;
    int32_t VisitLimit;
    int32_t Room;
    // Holds the same cells as Result.Cells, for quick lookup; Take keeps the two and the unit
    // count in step.
    std::unordered_set<CellKey> Planned;
    Plan Result;
    /// Units still to place.
    int32_t Units;

    // SeaSet wins when it is set; otherwise SeaBits is dereferenced and must not be null.
    [[nodiscard]] bool InSea(const CellKey& key) const {
        return SeaSet != nullptr ? SeaSet->contains(key) : SeaBits->Contains(key);
    }

    void Take(const CellKey& key) {
        Planned.insert(key);
        Result.Cells.push_back(key);
        --Units;
    }
};

// Tells whether water can drop into the cell. Planned cells count as filled, so a later fall lands
// on top of water placed earlier in the same plan.
bool IsFree(const PourWork& pour, const CellKey& key) {
    if (pour.Terrain.IsSolid(key) || pour.Planned.contains(key)) {
        return false;
    }
    const OverlayKind kind = pour.Overlay.KindAt(key);
    if (kind == OverlayKind::Water) {
        return pour.Excluded.contains(key);
    }
    return !OverlayKinds::IsLeafy(kind);
}

// Looser than IsFree: cells with water or planned water are let through, because the search has to
// cross them to reach the edge or surface of a pool. Marking a cell as seen when it is pushed
// keeps it from entering the heap twice.
void Push(const PourWork& pour, CellHeap& heap, std::unordered_set<CellKey>& seen, const CellKey& key) {
    if (pour.Terrain.IsSolid(key) || pour.Overlay.IsLeafy(key) || seen.contains(key)) {
        return;
    }
    seen.insert(key);
    heap.Push(key);
}

/// Fills the basin around start, lowest cells first; returns the cell where it overflows, if it does.
std::optional<CellKey> Fill(PourWork& pour, const CellKey& start) {
    CellHeap heap;
    std::unordered_set<CellKey> seen{start};
    heap.Push(start);
    int64_t visits = 0;
    while (heap.Count() > 0 && pour.Units > 0) {
        const CellKey cell = heap.Pop();
        ++visits;
        // Too many visits, the map's rim or top, or the sea ends the whole pour, not just this
        // basin. Zeroing Units hides nothing from the caller, since Run works out the loss from
        // the cells actually planned.
        if (visits > pour.VisitLimit || !InColumn(pour.Bounds, cell) || pour.InSea(cell)) {
            pour.Units = 0;
            return std::nullopt;
        }
        const bool holdsWater = pour.Overlay.IsWater(cell) && !pour.Excluded.contains(cell);
        if (!pour.Planned.contains(cell) && !holdsWater) {
            if (int64_t{cell.Layer} - 1 < pour.Bounds.MinLayer) {
                pour.Units = 0;
                return std::nullopt;
            }
            // Free space below makes this cell an edge. It is returned without being filled and
            // keeps its unit, so the next fall starts here with everything that is left.
            if (IsFree(pour, cell.Up(-1))) {
                return cell;
            }
            // Room covers the whole plan, so cells taken in earlier basins count too. A room of
            // zero or less refuses the first cell.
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
    // Either the units ran out or the basin is closed and full up to MaxLayer; in the second case
    // the remaining units are lost.
    return std::nullopt;
}

/// Falls from start while the cell below is free; false when the water is lost on the way (sea or floor).
bool Fall(PourWork& pour, CellKey& current) {
    // Moves current down to the landing cell. The sea is tested before the floor and again at
    // every layer, so water passing into a sea cell is lost there.
    while (true) {
        if (pour.InSea(current)) {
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

Plan Run(const TerrainGrid& terrain, const OverlayGrid& overlay, const MapBounds& bounds,
         const std::unordered_set<CellKey>* seaSet, const SeaMaskCells* seaBits,
         const std::unordered_set<CellKey>& excluded, const CellKey& entry, int32_t units, int32_t visitLimit,
         int32_t poolCap) {
    // Wraps on purpose: callers that want no cap pass the largest int, and the sum must behave as the shared
    // rules' 32-bit arithmetic does.
    const auto room = static_cast<int32_t>(static_cast<uint32_t>(poolCap) + static_cast<uint32_t>(excluded.size()) -
                                           static_cast<uint32_t>(overlay.WaterCount()));
    // With a cap of 100, 40 water cells on the map and 10 of them excluded, room is 70: the
    // excluded cells are being poured again and do not count against the cap.
    PourWork pour{terrain, overlay, bounds, seaSet, seaBits, excluded, visitLimit, room, {}, {}, units};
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
        // The first basin is not a hop. With a depth of 4, up to five basins are filled, and the
        // overflow of the fifth is lost.
        if (hops >= MaxOverflowDepth) {
            break;
        }
        ++hops;
        if (pour.Units <= 0) {
            break;
        }
    }
    // Counted from the planned cells because Units may have been zeroed early. If 5 units fill 3
    // cells and the rest reaches the sea, Lost is 2.
    pour.Result.Lost = units - static_cast<int32_t>(pour.Result.Cells.size());
    return std::move(pour.Result);
}

}  // namespace

// The lower end is not tested here; Fall checks MinLayer itself.
bool InColumn(const MapBounds& bounds, const CellKey& key) {
    return BoundsMath::ContainsColumn(bounds, key.Q, key.R) && key.Layer <= bounds.MaxLayer;
}

Plan Compute(const TerrainGrid& terrain, const OverlayGrid& overlay, const MapBounds& bounds,
             const std::unordered_set<CellKey>& sea, const std::unordered_set<CellKey>& excluded, const CellKey& entry,
             int32_t units, int32_t visitLimit, int32_t poolCap) {
    return Run(terrain, overlay, bounds, &sea, nullptr, excluded, entry, units, visitLimit, poolCap);
}

Plan Compute(const TerrainGrid& terrain, const OverlayGrid& overlay, const MapBounds& bounds, const SeaMaskCells& sea,
             const std::unordered_set<CellKey>& excluded, const CellKey& entry, int32_t units, int32_t visitLimit,
             int32_t poolCap) {
    return Run(terrain, overlay, bounds, nullptr, &sea, excluded, entry, units, visitLimit, poolCap);
}

int32_t Pour(EffectContext& ctx, const CellKey& entry, int32_t units, int32_t tick, int32_t projectileId) {
    if (units < 1 || !ctx.HasEnv()) {
        return 0;
    }
    const BattleState& s = ctx.State;
    EnvState& env = *ctx.Env();
    const EnvironmentRules& er = *ctx.EnvRules();
    const MapBounds& bounds = s.Bounds();
    // A plain pour excludes nothing, so water already standing stays put and the new units rise on
    // top of it.
    static const std::unordered_set<CellKey> noExclusions;
    const Plan plan = Compute(s.Terrain, env.Overlay, bounds, EnvQuery::SeaMask(s), noExclusions, entry, units,
                              er.PourVisitLimit, er.MaxPoolCells(bounds.Radius));
    int32_t placed = 0;
    for (const CellKey& cell : plan.Cells) {
        // The plan is in fill order, so stopping at the first refusal leaves its beginning in
        // place, without gaps.
        if (!ctx.SetOverlay(cell, OverlayCell::WaterUnit())) {
            break;
        }
        ++placed;
    }
    if (placed > 0) {
        EffectEvent& poured = ctx.Emit(EffectKinds::WaterPoured, tick, projectileId, -1);
        poured.Cell = entry;
        poured.Amount = placed;
    }
    // Takes in both the units the plan lost and those refused above. With 5 units, 4 planned cells
    // and a refusal at the third, 2 are poured and 3 spilled.
    if (units - placed > 0) {
        EffectEvent& spilled = ctx.Emit(EffectKinds::WaterSpilled, tick, projectileId, -1);
        spilled.Cell = entry;
        spilled.Amount = units - placed;
    }
    return placed;
}

}  // namespace tarvik::WaterPour
