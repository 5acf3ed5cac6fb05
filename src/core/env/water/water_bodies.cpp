/*
 * Decides whether a cell and a tank touch the same connected body of water. It gathers the cells
 * around the tank as targets and the water cells around the node as starts, then floods outwards
 * through water, breadth first, until a target is reached. The state is only read, and the search
 * is bounded by MaxSeen.
 */
#include "core/env/water/water_bodies.h"

#include <deque>

#include "core/battle/state/battle_state.h"
#include "core/env/queries/env_query.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"

namespace tarvik::WaterBodies {
namespace {

CellKey Beside(const CellKey& c, int d) {
    return {c.Q + HexCoord::DirQ[d], c.R + HexCoord::DirR[d], c.Layer};
}

}  // namespace

bool SameWater(const BattleState& s, const CellKey& node, const TankState& t, int32_t tankHeight) {
    const EnvState* env = s.Env.get();
    if (env == nullptr || (!env->HasSea() && env->Overlay.WaterCount() <= 0)) {
        return false;
    }
    std::unordered_set<CellKey> targets;
    // A height of 2 covers the support's layer and the two above it, each with its six neighbours.
    for (int64_t offset = 0; offset <= tankHeight; ++offset) {
        AddAround(targets, t.Support.Up(static_cast<int32_t>(offset)));
    }
    std::vector<CellKey> starts;
    // The same height gives layers -2 to 1 relative to the node.
    for (int64_t d = -int64_t{tankHeight}; d <= 1; ++d) {
        AddWaterAround(s, starts, node.Up(static_cast<int32_t>(d)));
    }
    if (starts.empty()) {
        return false;
    }
    std::unordered_set<CellKey> seen;
    std::deque<CellKey> queue;
    for (const CellKey& start : starts) {
        if (seen.insert(start).second) {
            queue.push_back(start);
        }
    }
    auto visit = [&](const CellKey& k) {
        // Cells are marked when queued, not when taken out, so none is queued twice.
        if (!seen.contains(k) && EnvQuery::IsWater(s, k)) {
            seen.insert(k);
            queue.push_back(k);
        }
    };
    // Reaching MaxSeen ends the search with false, even if cells are still waiting.
    while (!queue.empty() && static_cast<int64_t>(seen.size()) < MaxSeen) {
        const CellKey c = queue.front();
        queue.pop_front();
        // Targets may include dry cells, but only water enters the queue, so a match is water
        // beside the tank.
        if (targets.contains(c)) {
            return true;
        }
        for (int d = 0; d < HexCoord::DirectionCount; ++d) {
            visit(Beside(c, d));
        }
        visit(c.Up(1));
        visit(c.Up(-1));
    }
    return false;
}

void AddAround(std::unordered_set<CellKey>& set, const CellKey& c) {
    set.insert(c);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        set.insert(Beside(c, d));
    }
}

void AddWaterAround(const BattleState& s, std::vector<CellKey>& list, const CellKey& c) {
    if (EnvQuery::IsWater(s, c)) {
        list.push_back(c);
    }
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const CellKey next = Beside(c, d);
        if (EnvQuery::IsWater(s, next)) {
            list.push_back(next);
        }
    }
}

}  // namespace tarvik::WaterBodies
