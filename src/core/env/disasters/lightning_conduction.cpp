/*
 * Spreads a strike's current breadth-first through neighbouring conducting cells, then shocks the
 * tanks whose cells it reached. The flood fills a map from cell to depth and weakness, and the
 * damage pass reads that map once the flood has ended. Limits on depth, on cells and on emitted
 * events are separate and come from the environment rules. Conductivity decides for each neighbour
 * whether the current may enter it.
 */
#include "core/env/disasters/lightning_conduction.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>

#include "core/battle/state/battle_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/effect_context.h"
#include "core/env/queries/hazard_world.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_def.h"

namespace tarvik::LightningConduction {
namespace {

constexpr int32_t WaterConductivity = 2;

/// The six same-layer neighbours in direction order, then the cells above and below.
std::array<CellKey, 8> Around(const CellKey& k) {
    std::array<CellKey, 8> cells;
    const HexCoord column(k.Q, k.R);
    for (int dir = 0; dir < 6; ++dir) {
        const HexCoord n = column.Neighbor(dir);
        cells[static_cast<size_t>(dir)] = CellKey(n.Q, n.R, k.Layer);
    }
    cells[6] = k.Up(1);
    cells[7] = k.Up(-1);
    return cells;
}

}  // namespace

int32_t Run(EffectContext& ctx, const CellKey& start, int32_t struckSeat, int32_t tick) {
    if (!ctx.HasEnv()) {
        return 0;
    }
    const EnvironmentRules& rules = *ctx.EnvRules();
    // A negative limit becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const auto maxNodes = static_cast<size_t>(std::max(0, rules.MaxConductiveChain));
    std::unordered_map<CellKey, Node> nodes;
    std::deque<CellKey> queue;
    // The start cell is entered without a conductivity test and counts towards the cell limit: a
    // limit of 4 leaves room for three more cells.
    nodes.emplace(start, Node{});
    queue.push_back(start);
    int32_t segments = 0;
    while (!queue.empty() && nodes.size() < maxNodes) {
        const CellKey current = queue.front();
        queue.pop_front();
        const Node node = nodes.at(current);
        // Cells at the depth limit stay in the map and can shock tanks, but the current does not
        // spread from them.
        if (node.Depth >= rules.ConductiveDepth) {
            continue;
        }
        for (const CellKey& next : Around(current)) {
            if (nodes.size() >= maxNodes) {
                break;
            }
            if (nodes.contains(next)) {
                continue;
            }
            const int32_t conductivity = Conductivity(ctx, next);
            if (conductivity <= 0) {
                continue;
            }
            // Weakness is inherited: after one cell of conductivity 1, everything reached through
            // it is weak, even cells of conductivity 2. The first arrival fixes a cell's entry,
            // and breadth-first order makes that the shortest depth.
            nodes.emplace(next, Node{node.Depth + 1, conductivity == 1 || node.Weak});
            queue.push_back(next);
            // This limit caps only the events; the flood carries on and can still shock tanks
            // beyond the last segment shown.
            if (segments < rules.MaxChainSegments) {
                EffectEvent& event = ctx.Emit(EffectKinds::LightningChained, tick, -1, -1);
                event.Cell = current;
                event.ToCell = next;
                ++segments;
            }
        }
    }
    // Only the start cell is in the map, so the strike was not conducted and no tank is shocked.
    if (nodes.size() < 2) {
        return 0;
    }
    const BattleState& s = ctx.State;
    const int32_t tankHeight = s.TankHeight();
    const std::optional<tarvik::DisasterBalance>& balance = s.Env->DisasterBalance;
    int32_t shocked = 0;
    for (size_t seat = 0; seat < s.Tanks.size(); ++seat) {
        const TankState& tank = s.Tanks[seat];
        if (!tank.Alive || tank.Seat == struckSeat) {
            continue;
        }
        const Node* reached = nullptr;
        // Checks the support cell and the tankHeight cells above it, keeping the one nearest the
        // strike. On equal depth the lower cell stays, and its weakness applies.
        for (int32_t up = 0; up <= tankHeight; ++up) {
            const auto found = nodes.find(tank.Support.Up(up));
            if (found != nodes.end() && (reached == nullptr || found->second.Depth < reached->Depth)) {
                reached = &found->second;
            }
        }
        if (reached == nullptr) {
            continue;
        }
        // With ShockMax 30, ShockPerDepth 5 and ShockMin 10, depth 2 gives 20 and depth 5 gives
        // 10. A weak path halves the result after the minimum is applied, so that 10 becomes 5.
        int32_t damage = std::max(rules.ShockMin, rules.ShockMax - reached->Depth * rules.ShockPerDepth);
        if (reached->Weak) {
            damage /= 2;
        }
        if (balance.has_value()) {
            const int32_t stacks =
                HazardWorld::CountStacks(ctx, "boltshell", tank.Support.Up(1), ctx.DisasterExcludedLocalId);
            damage = balance->Scale(damage, stacks, std::numeric_limits<int32_t>::max());
        }
        ctx.EnvHurt(tank.Seat, damage, tick, "shock");
        ++shocked;
    }
    return shocked;
}

// Terrain is looked up first, so water counts only where there is no terrain cell. A material
// missing from the catalogue does not conduct.
int32_t Conductivity(const EffectContext& ctx, const CellKey& k) {
    const std::optional<TerrainCell> cell = ctx.State.Terrain.TryGet(k);
    if (cell.has_value()) {
        const MaterialDef* material = ctx.Rules.Materials->TryGet(cell->MaterialId);
        return material != nullptr ? material->Conductivity : 0;
    }
    return HazardWorld::IsWater(ctx.State, k) ? WaterConductivity : 0;
}

}  // namespace tarvik::LightningConduction
