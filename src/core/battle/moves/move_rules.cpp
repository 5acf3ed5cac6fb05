/*
 * Judges a seat's path for this turn, prices it and searches where one move can lead. ValidatePath
 * refuses on tank, turn, length and fuel before it walks the path through CheckStep and
 * EnvMove::StepProblem. The plain Reachable search grows breadth-first through LegalSteps, which
 * asks the same CheckStep, so search and validation share one step rule. With an environment or a
 * disaster balance the search is handed to EnvMove instead. The state is read through const
 * references, so these functions can run ahead of any change to it.
 */
#include "core/battle/moves/move_rules.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "core/battle/moves/env_move.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/move_geometry.h"

namespace tarvik {
namespace {

// A dead tank and a missing seat both come back as null, so callers need one test for the two.
const TankState* AliveTank(const BattleState& s, int32_t seat) {
    const TankState* tank = s.Tank(seat);
    return tank != nullptr && tank->Alive ? tank : nullptr;
}

// The layer arrives in 64 bits so the caller's sum cannot wrap: layer 2147483647 plus 1 gives none
// here, not a negative layer.
std::optional<CellKey> LayerOffset(const CellKey& column, int64_t layer) {
    if (layer < std::numeric_limits<int32_t>::min() || layer > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return CellKey(column.Q, column.R, static_cast<int32_t>(layer));
}

}  // namespace

int32_t MoveRules::MaxCells(const Ruleset& rules, const TankState& tank) {
    // A decoded tank may carry any bonus: the sum saturates instead of overflowing.
    const int64_t cells = int64_t{rules.MoveMaxCells} + std::max(0, tank.MoveBonus);
    return static_cast<int32_t>(std::min<int64_t>(cells, std::numeric_limits<int32_t>::max()));
}

int64_t MoveRules::AvailableFuel(const TankState& tank) {
    return int64_t{tank.Fuel} + std::max(0, tank.FuelBonus);
}

// Multiplies in 32 bits, so it suits paths that passed ValidatePath, which sums the same base cost
// in 64 bits because its path may have any length.
int32_t MoveRules::FuelCost(const Ruleset& rules, int32_t cells, bool jumpJet) {
    return (jumpJet ? rules.JumpJetFuel : 0) + cells * rules.FuelPerCell;
}

// Taking the largest of the three keeps the jet from lowering a normal limit: with JumpJetClimb 3,
// MaxClimb 1 and MaxDescend 4, both directions get 4.
int32_t MoveRules::JumpClimb(const Ruleset& rules) {
    return std::max(rules.JumpJetClimb, std::max(rules.MaxClimb, rules.MaxDescend));
}

// Five cells with four descents count as 5 - min(4, 2) = 3. Half is rounded down, so a single step
// down still counts as 1.
int32_t MoveRules::EffectiveSteps(const Ruleset& rules, const CellKey& start, std::span<const CellKey> path) {
    const auto count = static_cast<int32_t>(path.size());
    if (rules.DisasterBalance == nullptr) {
        return count;
    }
    int32_t descents = 0;
    const CellKey* previous = &start;
    for (const CellKey& cell : path) {
        if (cell.Layer < previous->Layer) {
            ++descents;
        }
        previous = &cell;
    }
    return count - std::min(descents, count / 2);
}

std::optional<std::string_view> MoveRules::CheckStep(const BattleState& s, const Ruleset& rules, int32_t seat,
                                                     const CellKey& from, const CellKey& to) {
    return CheckStep(s, rules, seat, from, to, rules.MaxClimb, rules.MaxDescend);
}

std::optional<std::string_view> MoveRules::CheckStep(const BattleState& s, [[maybe_unused]] const Ruleset& rules,
                                                     int32_t seat, const CellKey& from, const CellKey& to,
                                                     int32_t maxClimb, int32_t maxDescend) {
    const int32_t tankHeight = s.TankHeight();
    // Geometry answers first, so its code wins over Occupied when both apply.
    if (const auto code = MoveGeometry::CheckStep(s.Terrain, s.Bounds(), from, to, tankHeight, maxClimb, maxDescend)) {
        return code;
    }
    // Coming down, the tank sweeps the target column from the height it leaves, above its own future volume.
    const int64_t top = std::max(from.Layer, to.Layer);
    // From layer 5 down to layer 2 with height 2, layers 3 to 7 are tested. On a climb from 2 to 3
    // the range is 4 to 5, just the volume the tank will fill.
    for (int64_t layer = int64_t{to.Layer} + 1; layer <= top + tankHeight; ++layer) {
        if (s.TankOccupying(CellKey(to.Q, to.R, static_cast<int32_t>(layer)), seat) >= 0) {
            return Occupied;
        }
    }
    return std::nullopt;
}

std::vector<CellKey> MoveRules::LegalSteps(const BattleState& s, const Ruleset& rules, int32_t seat,
                                           const CellKey& from) {
    return LegalSteps(s, rules, seat, from, -1);
}

std::vector<CellKey> MoveRules::LegalSteps(const BattleState& s, const Ruleset& rules, int32_t seat,
                                           const CellKey& from, int32_t climb) {
    // Any negative climb selects the ruleset's limits, while 0 is a real limit that leaves level
    // steps only.
    const int32_t maxClimb = climb < 0 ? rules.MaxClimb : climb;
    const int32_t maxDescend = climb < 0 ? rules.MaxDescend : climb;
    std::vector<CellKey> steps;
    const HexCoord origin(from.Q, from.R);
    // The order of directions and layers matters to Reachable: it keeps the first path found, so
    // this order picks between paths of equal length.
    for (int direction = 0; direction < HexCoord::DirectionCount; ++direction) {
        const HexCoord next = origin.Neighbor(direction);
        const CellKey column(next.Q, next.R, 0);
        // Each layer is tested on its own, so one column can yield several steps. From layer 4
        // with MaxDescend 2 and MaxClimb 1, layers 2, 3, 4 and 5 are tried.
        for (int64_t offset = -int64_t{maxDescend}; offset <= maxClimb; ++offset) {
            // A layer beyond the 32-bit range lies outside every map: the step check would refuse it.
            const std::optional<CellKey> candidate = LayerOffset(column, int64_t{from.Layer} + offset);
            if (candidate.has_value() && !CheckStep(s, rules, seat, from, *candidate, maxClimb, maxDescend)) {
                steps.push_back(*candidate);
            }
        }
    }
    return steps;
}

std::optional<std::string_view> MoveRules::ValidatePath(const BattleState& s, const Ruleset& rules, int32_t seat,
                                                        std::span<const CellKey> path) {
    return ValidatePath(s, rules, seat, path, false);
}

std::optional<std::string_view> MoveRules::ValidatePath(const BattleState& s, const Ruleset& rules, int32_t seat,
                                                        std::span<const CellKey> path, bool jumpJet) {
    const TankState* tank = AliveTank(s, seat);
    if (tank == nullptr) {
        return TankNotAlive;
    }
    if (s.MovedThisTurn) {
        return AlreadyMoved;
    }
    if (path.empty()) {
        return EmptyPath;
    }
    const int64_t maxCells = MaxCells(rules, *tank);
    // At most half of a path is free, so a path longer than twice maxCells can never fit. Refusing
    // it here spares the walk in EffectiveSteps.
    const int64_t lengthLimit = rules.DisasterBalance != nullptr ? 2 * maxCells : maxCells;
    if (static_cast<int64_t>(path.size()) > lengthLimit) {
        return TooLong;
    }
    if (EffectiveSteps(rules, tank->Support, path) > maxCells) {
        return TooLong;
    }
    // Fuel comes before geometry, so the extra fuel is summed over cells nobody has checked yet.
    const int64_t baseCost =
        (jumpJet ? int64_t{rules.JumpJetFuel} : 0) + static_cast<int64_t>(path.size()) * rules.FuelPerCell;
    // The extra can be negative for free descents, so the total may be lower than the base cost.
    const int64_t cost = baseCost + EnvMove::ExtraFuel(s, rules, tank, path);
    if (AvailableFuel(*tank) < cost) {
        return NoFuel;
    }
    // The start counts as visited, so a path that comes back to it is a Revisit.
    std::unordered_set<CellKey> visited{tank->Support};
    CellKey previous = tank->Support;
    const int32_t jumpClimb = JumpClimb(rules);
    for (const CellKey& cell : path) {
        if (!visited.insert(cell).second) {
            return Revisit;
        }
        // True for the first step alone: a later return to the start was already refused as a
        // revisit.
        const bool jump = jumpJet && previous == tank->Support;
        const int32_t maxClimb = jump ? jumpClimb : rules.MaxClimb;
        const int32_t maxDescend = jump ? jumpClimb : rules.MaxDescend;
        if (const auto code = CheckStep(s, rules, seat, previous, cell, maxClimb, maxDescend)) {
            return code;
        }
        if (const auto code = EnvMove::StepProblem(s, rules, previous, cell, jump)) {
            return code;
        }
        previous = cell;
    }
    return std::nullopt;
}

std::vector<MoveOption> MoveRules::Reachable(const BattleState& s, const Ruleset& rules, int32_t seat) {
    return Reachable(s, rules, seat, false);
}

std::vector<MoveOption> MoveRules::Reachable(const BattleState& s, const Ruleset& rules, int32_t seat, bool jumpJet) {
    // This must come before the plain search, which gives one price to all cells at the same
    // distance and so cannot weigh steps of different cost.
    if ((s.Env != nullptr && rules.Environment != nullptr) || rules.DisasterBalance != nullptr) {
        return EnvMove::Reachable(s, rules, seat, jumpJet);
    }
    std::vector<MoveOption> result;
    const TankState* tank = AliveTank(s, seat);
    if (tank == nullptr || s.MovedThisTurn) {
        return result;
    }
    const int32_t jetFuel = jumpJet ? rules.JumpJetFuel : 0;
    int64_t depth = MaxCells(rules, *tank);
    if (rules.FuelPerCell >= 1) {
        // With 10 fuel, 3 for the jet and 2 per cell, depth is at most 7 / 2 = 3. When the jet
        // alone costs more than the tank has, the clamp gives 0 and nothing is reachable. The
        // guard above avoids dividing by zero.
        depth = std::min(depth, std::max<int64_t>(0, AvailableFuel(*tank) - jetFuel) / rules.FuelPerCell);
    }
    if (depth <= 0) {
        return result;
    }
    std::unordered_set<CellKey> visited{tank->Support};
    std::vector<MoveOption> frontier(1);
    frontier.front().Destination = tank->Support;
    const int32_t jumpClimb = JumpClimb(rules);
    // Round n turns the cells n - 1 steps away into those n steps away, so one cost serves the
    // whole round and results come out by path length.
    for (int64_t expansion = 1; expansion <= depth && !frontier.empty(); ++expansion) {
        const int32_t climb = jumpJet && expansion == 1 ? jumpClimb : -1;
        const auto cost = static_cast<int32_t>(jetFuel + expansion * rules.FuelPerCell);
        std::vector<MoveOption> created;
        for (const MoveOption& option : frontier) {
            for (const CellKey& step : LegalSteps(s, rules, seat, option.Destination, climb)) {
                // Cells are marked when found, not when expanded, so two frontier cells sharing a
                // neighbour do not list it twice.
                if (!visited.insert(step).second) {
                    continue;
                }
                MoveOption& next = created.emplace_back();
                next.Destination = step;
                next.Path = option.Path;
                next.Path.push_back(step);
                next.FuelCost = cost;
            }
        }
        // The options are copied into the result before the move below empties created for the
        // next round.
        result.insert(result.end(), created.begin(), created.end());
        frontier = std::move(created);
    }
    return result;
}

}  // namespace tarvik
