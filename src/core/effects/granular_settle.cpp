/*
 * Lets loose cells fall or slide until nothing moves or a limit is reached. Run repeats passes:
 * Candidates lists the loose cells, Step decides for each whether it falls, slides to a
 * neighbouring column or stays, and Drop carries the move out, ending on the ground, on a tank or
 * out of the world. The column list must stay ordered by Q and then R, because it is searched by
 * halving. Moves are counted in the context, so runs on one context share a budget.
 */
#include "core/effects/granular_settle.h"

#include <algorithm>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/maps/map_bounds.h"
#include "core/rules/object_types.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/surface_query.h"

namespace tarvik::GranularSettle {
namespace {

bool Solid(const EffectContext& ctx, int32_t q, int32_t r, int64_t layer) {
    // Layers come in as 64 bits so that callers can subtract 1 or 2 from the lowest layer without
    // wrapping; anything outside the int32 range counts as empty.
    return layer >= INT32_MIN && layer <= INT32_MAX && ctx.Terrain().IsSolid(q, r, static_cast<int32_t>(layer));
}

/// The order of the column lists: by Q, then R. An object rather than a function, so that the sorts and searches
/// compare inline instead of calling through a pointer.
struct ColumnBefore {
    bool operator()(const HexCoord& a, const HexCoord& b) const { return a.Q != b.Q ? a.Q < b.Q : a.R < b.R; }
};

/// Adds the column to an ordered list that does not hold it yet.
void AddColumn(std::vector<HexCoord>& columns, const HexCoord& column) {
    const auto at = std::lower_bound(columns.begin(), columns.end(), column, ColumnBefore{});
    // Inserting at the lower bound keeps the order HasColumn relies on; a column already present
    // is left alone.
    if (at == columns.end() || !(*at == column)) {
        columns.insert(at, column);
    }
}

bool HasColumn(const std::vector<HexCoord>& columns, const HexCoord& column) {
    return std::binary_search(columns.begin(), columns.end(), column, ColumnBefore{});
}

void SortLowestFirst(std::vector<CellKey>& cells) {
    // Lower cells go first so a stack can come down in one pass. With loose cells at layers 5 and
    // 6 over ground at 2, the first lands at 3 and the second then finds it and lands at 4. Ties
    // go by CellKey, which makes the result independent of the order the terrain is walked in.
    std::sort(cells.begin(), cells.end(), [](const CellKey& a, const CellKey& b) {
        if (a.Layer != b.Layer) {
            return a.Layer < b.Layer;
        }
        return a < b;
    });
}

}  // namespace

int32_t Run(EffectContext& ctx, const std::vector<CellKey>* scope, int32_t maxMoves, int32_t tick) {
    if (!ctx.HasEnv()) {
        return 0;
    }
    // A flat list: the cells found are sorted afterwards, so the order the columns are walked in does not matter.
    std::optional<std::vector<HexCoord>> columns;
    if (scope != nullptr) {
        columns = Columns(*scope);
    }
    int32_t moves = 0;
    // One move can take the footing from other cells or open an edge for them, so the search is
    // repeated. A pass without a move means everything is at rest.
    for (int32_t pass = 0; pass < ctx.EnvRules()->MaxSettlePasses; ++pass) {
        const std::vector<CellKey> candidates = Candidates(ctx, columns.has_value() ? &*columns : nullptr);
        int32_t passMoves = 0;
        for (const CellKey& k : candidates) {
            // The limit is tested against the context's total, while the return value counts the
            // moves of this run alone.
            if (ctx.SettleMovesUsed >= maxMoves) {
                return moves;
            }
            const std::optional<CellKey> ended = Step(ctx, k, tick);
            if (!ended.has_value()) {
                continue;
            }
            ++moves;
            ++passMoves;
            ++ctx.SettleMovesUsed;
            // Just the column where the material ended joins the search, not its neighbours. For a
            // removed cell that is its own column, which is already listed.
            if (columns.has_value()) {
                AddColumn(*columns, HexCoord(ended->Q, ended->R));
            }
        }
        if (passMoves == 0) {
            break;
        }
    }
    return moves;
}

bool IsLoose(const EffectContext& ctx, const CellKey& k, bool& boulder) {
    const std::optional<TerrainCell> cell = ctx.Terrain().TryGet(k);
    if (!cell.has_value()) {
        boulder = false;
        return false;
    }
    return IsLooseCell(ctx, *cell, boulder);
}

bool IsLooseCell(const EffectContext& ctx, const TerrainCell& cell, bool& boulder) {
    boulder = false;
    // The object is asked before the material: a boulder is loose whatever its cell is made of.
    // Cells of other objects are still judged by their material.
    if (cell.ObjectId != 0 && ctx.Env() != nullptr) {
        const MapObject* object = ctx.Env()->Objects.Get(cell.ObjectId);
        if (object != nullptr && object->Type == ObjectTypes::Boulder) {
            boulder = true;
            return true;
        }
    }
    const MaterialDef* material = ctx.Rules.Materials->TryGet(cell.MaterialId);
    return material != nullptr && material->Granular;
}

std::vector<HexCoord> Columns(std::span<const CellKey> cells) {
    std::vector<HexCoord> columns;
    // Room for a column and its neighbours per cell, before duplicates go. Two adjacent cells give
    // 14 entries, of which 10 columns remain.
    columns.reserve(cells.size() * (HexCoord::DirectionCount + 1));
    for (const CellKey& cell : cells) {
        const HexCoord column(cell.Q, cell.R);
        columns.push_back(column);
        for (int dir = 0; dir < HexCoord::DirectionCount; ++dir) {
            columns.push_back(column.Neighbor(dir));
        }
    }
    // Sorting has to come first, because unique drops equal entries only when they are next to
    // each other.
    std::sort(columns.begin(), columns.end(), ColumnBefore{});
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

std::vector<CellKey> Candidates(const EffectContext& ctx, const std::vector<HexCoord>* columns) {
    std::vector<CellKey> cells;
    bool boulder = false;
    if (columns == nullptr) {
        for (const auto& entry : ctx.Terrain().Cells()) {
            if (IsLooseCell(ctx, entry.Cell, boulder)) {
                cells.push_back(entry.Key);
            }
        }
        SortLowestFirst(cells);
        return cells;
    }
    const MapBounds& bounds = ctx.State.Bounds();
    const int64_t layerCount = bounds.LayerCount();
    // Walking a few columns layer by layer is cheaper than scanning the whole terrain, and gives the same cells.
    if (layerCount > 0 && static_cast<int64_t>(columns->size()) * layerCount <= ctx.Terrain().Count()) {
        for (const HexCoord& column : *columns) {
            for (int64_t layer = bounds.MinLayer; layer <= bounds.MaxLayer; ++layer) {
                const CellKey k(column.Q, column.R, static_cast<int32_t>(layer));
                if (IsLoose(ctx, k, boulder)) {
                    cells.push_back(k);
                }
            }
        }
    } else {
        for (const auto& entry : ctx.Terrain().Cells()) {
            const CellKey& k = entry.Key;
            if (k.Layer >= bounds.MinLayer && k.Layer <= bounds.MaxLayer && HasColumn(*columns, HexCoord(k.Q, k.R)) &&
                IsLooseCell(ctx, entry.Cell, boulder)) {
                cells.push_back(k);
            }
        }
    }
    SortLowestFirst(cells);
    return cells;
}

std::optional<CellKey> Step(EffectContext& ctx, const CellKey& k, int32_t tick) {
    bool boulder = false;
    // The candidates were listed before the pass began, so an earlier move may have emptied or
    // changed this cell.
    if (!IsLoose(ctx, k, boulder)) {
        return std::nullopt;
    }
    // A cell without support falls in its own column; sliding is considered just for supported
    // granular cells, as a supported boulder stays put.
    if (!Solid(ctx, k.Q, k.R, int64_t{k.Layer} - 1)) {
        return Drop(ctx, k, k, boulder, tick);
    }
    if (boulder) {
        return std::nullopt;
    }
    const MapBounds& bounds = ctx.State.Bounds();
    int32_t bestDir = -1;
    int64_t bestRest = 0;
    for (int dir = 0; dir < HexCoord::DirectionCount; ++dir) {
        const HexCoord column = HexCoord(k.Q, k.R).Neighbor(dir);
        if (!BoundsMath::ContainsColumn(bounds, column.Q, column.R)) {
            continue;
        }
        const CellKey beside(column.Q, column.R, k.Layer);
        if (ctx.Terrain().IsSolid(beside) || ctx.State.TankOccupying(beside, -1) >= 0) {
            continue;
        }
        // A slide needs a drop of at least two layers.
        if (Solid(ctx, column.Q, column.R, int64_t{k.Layer} - 1) ||
            Solid(ctx, column.Q, column.R, int64_t{k.Layer} - 2)) {
            continue;
        }
        const std::optional<int32_t> ground =
            SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), column.Q, column.R, k.Layer - 1, bounds.MinLayer);
        // A column without ground gets a value below any possible resting layer, so it wins over
        // every landing. With MinLayer 0, ground at 3 rests at 4, and no ground gives -1.
        const int64_t rest = ground.has_value() ? int64_t{*ground} + 1 : int64_t{bounds.MinLayer} - 1;
        // The comparison is strict, so among equally deep columns the lowest direction number
        // wins.
        if (bestDir < 0 || rest < bestRest) {
            bestDir = dir;
            bestRest = rest;
        }
    }
    if (bestDir < 0) {
        return std::nullopt;
    }
    const HexCoord column = HexCoord(k.Q, k.R).Neighbor(bestDir);
    return Drop(ctx, k, CellKey(column.Q, column.R, k.Layer), false, tick);
}

std::optional<CellKey> Drop(EffectContext& ctx, const CellKey& from, const CellKey& start, bool boulder, int32_t tick) {
    const MapBounds& bounds = ctx.State.Bounds();
    // The search starts one layer below start, so a cell falling in its own column does not find
    // itself as ground.
    const std::optional<int32_t> ground =
        SurfaceQuery::FirstSolidAtOrBelow(ctx.Terrain(), start.Q, start.R, start.Layer - 1, bounds.MinLayer);
    if (!ground.has_value()) {
        return ctx.RemoveCell(from, tick, -1, "fell") ? std::optional<CellKey>(from) : std::nullopt;
    }
    const CellKey target(start.Q, start.R, *ground + 1);
    const int32_t height = ctx.TankHeight();
    for (const TankState& tank : ctx.State.Tanks) {
        if (!tank.Alive || !tank.Support.SameColumn(start)) {
            continue;
        }
        const int64_t support = tank.Support.Layer;
        // A tank is hit when its roof reaches the landing layer and the fall starts above its
        // support. With support 2, height 2 and ground at 2, a fall from 6 has target 3 and hits.
        // A ledge at 5 over the tank raises the target to 6, and the tank is spared.
        if (support + height >= target.Layer && int64_t{start.Layer} >= support + 1) {
            if (!ctx.RemoveCell(from, tick, -1, "buried")) {
                return std::nullopt;
            }
            // The insert succeeds once per seat while the set lasts. Later cells landing on the
            // same tank still vanish but do not hurt it again.
            if (ctx.HurtByTerrain.insert(tank.Seat).second) {
                const EnvironmentRules& rules = *ctx.EnvRules();
                ctx.EnvHurt(tank.Seat, boulder ? rules.RockfallDamage : rules.BuriedDamage, tick,
                            boulder ? "rockfall" : "buried");
            }
            return from;
        }
    }
    // A move onto itself would count as progress and keep Run from seeing that everything is at
    // rest.
    if (target == from) {
        return std::nullopt;
    }
    return ctx.MoveCell(from, target, tick, -1, EffectKinds::GranularMoved) ? std::optional<CellKey>(target)
                                                                            : std::nullopt;
}

}  // namespace tarvik::GranularSettle
