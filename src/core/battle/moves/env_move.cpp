/*
 * Applies terrain to tank movement: it prices steps by mud, water and height, bars some climbs,
 * lists the cells a tank can reach and plays out what follows a move. The search and the price of
 * a finished path both use StepExtra, so they charge terrain alike. Height affects the price only
 * when the ruleset has a DisasterBalance. After a move, bushes along the path are crushed and a
 * tank that stopped on slippery ground slides on, advancing the caller's tick.
 */
#include "core/battle/moves/env_move.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/battle/moves/move_rules.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/contracts/effect_kinds.h"
#include "core/effects/boulder_motion.h"
#include "core/effects/effect_context.h"
#include "core/effects/support_resolver.h"
#include "core/env/queries/env_query.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_def.h"

namespace tarvik {
namespace {

constexpr std::string_view CrushedDetail = "crushed";

bool IsSlippery(const BattleState& s, const Ruleset& rules, const CellKey& cell) {
    const MaterialDef* material = EnvQuery::Material(s, rules, cell);
    return material != nullptr && material->Slippery;
}

bool PathContains(std::span<const CellKey> path, const CellKey& cell) {
    return std::find(path.begin(), path.end(), cell) != path.end();
}

}  // namespace

// The result is added to FuelPerCell by the caller, so it can be negative. With FuelPerCell 2 and
// DisasterBalance set, a step into mud one layer up gives 1 + 1 = 2, or 4 fuel in all; one layer
// down gives 1 - 2 = -1, or 1 in all. Mud counts at either end, water only at the destination, and
// together they still add just 1.
int64_t EnvMove::StepExtra(const BattleState& s, const Ruleset& rules, const CellKey& from, const CellKey& to,
                           bool waiveTerrain) {
    int64_t terrain = 0;
    if (!waiveTerrain &&
        (EnvQuery::IsMud(s, rules, from) || EnvQuery::IsMud(s, rules, to) || EnvQuery::WaterDepth(s, to) >= 1)) {
        terrain = 1;
    }
    if (rules.DisasterBalance == nullptr) {
        return terrain;
    }
    const int64_t climb = int64_t{to.Layer} - from.Layer;
    if (climb > 0) {
        return terrain + climb;
    }
    if (climb == 0) {
        return terrain;
    }
    // Going downhill costs no base fuel.
    return terrain - rules.FuelPerCell;
}

bool EnvMove::FuelcellActive(const TankState* t) {
    return t != nullptr && t->FuelBonus > 0;
}

// Prices the path from the tank's current Support, so it must be called before the tank is moved.
// A fuel bonus removes the whole extra without DisasterBalance; with it, only the terrain part is
// waived and height still counts.
int64_t EnvMove::ExtraFuel(const BattleState& s, const Ruleset& rules, const TankState* t,
                           std::span<const CellKey> path) {
    if (t == nullptr) {
        return 0;
    }
    if (t->FuelBonus >= 1 && rules.DisasterBalance == nullptr) {
        return 0;
    }
    return ExtraFuel(s, rules, t->Support, path, t->FuelBonus > 0);
}

int64_t EnvMove::ExtraFuel(const BattleState& s, const Ruleset& rules, const CellKey& start,
                           std::span<const CellKey> path, bool waiveTerrain) {
    // With DisasterBalance set, height is priced even when the state has no Env.
    if (path.empty() || (s.Env == nullptr && rules.DisasterBalance == nullptr)) {
        return 0;
    }
    int64_t extra = 0;
    CellKey previous = start;
    for (const CellKey& cell : path) {
        extra += StepExtra(s, rules, previous, cell, waiveTerrain);
        previous = cell;
    }
    return extra;
}

// Only upward steps can be refused. Ice is tested before the jump, so a jump jet lifts a tank out
// of mud but not off ice.
std::optional<std::string_view> EnvMove::StepProblem(const BattleState& s, const Ruleset& rules, const CellKey& from,
                                                     const CellKey& to, bool jump) {
    if (s.Env == nullptr || to.Layer <= from.Layer) {
        return std::nullopt;
    }
    if (IsSlippery(s, rules, from)) {
        return IceClimb;
    }
    if (jump) {
        return std::nullopt;
    }
    if (EnvQuery::IsMud(s, rules, from)) {
        return MudClimb;
    }
    return std::nullopt;
}

// Searches outward one cell per round: each round extends the paths of the last frontier, and best
// keeps the cheapest option found for each cell. Jump jet fuel is charged once, in the starting
// cost, and the jump applies to the first step only.
std::vector<MoveOption> EnvMove::Reachable(const BattleState& s, const Ruleset& rules, int32_t seat, bool jumpJet) {
    std::vector<MoveOption> result;
    const TankState* tank = s.Tank(seat);
    if (tank == nullptr || !tank->Alive || s.MovedThisTurn) {
        return result;
    }
    const int32_t maxCells = MoveRules::MaxCells(rules, *tank);
    const int32_t jetFuel = jumpJet ? rules.JumpJetFuel : 0;
    const int64_t available = MoveRules::AvailableFuel(*tank);
    const bool waive = tank->FuelBonus > 0;
    const int32_t jumpClimb = MoveRules::JumpClimb(rules);

    std::unordered_map<CellKey, MoveOption> best;
    MoveOption start;
    start.Destination = tank->Support;
    start.FuelCost = jetFuel;
    // Paths do not list the starting cell, so this entry is what stops a route from returning
    // there at no saving.
    best.emplace(tank->Support, start);
    std::vector<MoveOption> frontier{start};

    // With DisasterBalance, paths may grow to twice maxCells, 8 cells for a maximum of 4; the
    // EffectiveSteps test below still holds each one to maxCells.
    const int64_t steps = rules.DisasterBalance != nullptr ? 2 * int64_t{maxCells} : maxCells;
    for (int64_t expansion = 0; expansion < steps && !frontier.empty(); ++expansion) {
        // Kept apart from best so that cells found in this round are not extended until the next.
        // Being ordered, it also gives the frontier a fixed order, which settles ties.
        std::map<CellKey, MoveOption> next;
        const bool jump = jumpJet && expansion == 0;
        const int32_t climb = jump ? jumpClimb : -1;
        for (const MoveOption& option : frontier) {
            for (const CellKey& to : MoveRules::LegalSteps(s, rules, seat, option.Destination, climb)) {
                if (StepProblem(s, rules, option.Destination, to, jump)) {
                    continue;
                }
                const int64_t cost =
                    int64_t{option.FuelCost} + rules.FuelPerCell + StepExtra(s, rules, option.Destination, to, waive);
                if (cost > available || PathContains(option.Path, to)) {
                    continue;
                }
                // On equal cost the earlier option stays, and it has the shorter path; a longer
                // path replaces it only by being cheaper.
                if (const auto known = best.find(to); known != best.end() && known->second.FuelCost <= cost) {
                    continue;
                }
                if (const auto found = next.find(to); found != next.end() && found->second.FuelCost <= cost) {
                    continue;
                }
                MoveOption candidate;
                candidate.Destination = to;
                candidate.Path = option.Path;
                candidate.Path.push_back(to);
                candidate.FuelCost = static_cast<int32_t>(cost);
                // Tested before the insertion, so a route over the limit cannot displace a
                // permitted one to the same cell.
                if (MoveRules::EffectiveSteps(rules, tank->Support, candidate.Path) <= maxCells) {
                    next.insert_or_assign(to, std::move(candidate));
                }
            }
        }
        frontier.clear();
        for (auto& [cell, option] : next) {
            best.insert_or_assign(cell, option);
            frontier.push_back(std::move(option));
        }
    }

    best.erase(tank->Support);
    result.reserve(best.size());
    for (auto& [cell, option] : best) {
        result.push_back(std::move(option));
    }
    // The hash map has no dependable order. Destinations are unique, so path length and then
    // destination give the same list each time.
    std::sort(result.begin(), result.end(), [](const MoveOption& a, const MoveOption& b) {
        if (a.Path.size() != b.Path.size()) {
            return a.Path.size() < b.Path.size();
        }
        return a.Destination < b.Destination;
    });
    return result;
}

// The whole path is crushed at the incoming tick, before any slide. Each cell slid adds 1 to tick,
// so the caller can place later events after the slide.
void EnvMove::AfterMove(EffectContext& ctx, TankState& t, std::span<const CellKey> path, int32_t& tick) {
    for (const CellKey& cell : path) {
        Crush(ctx, cell, tick);
    }
    if (path.empty()) {
        return;
    }
    CellKey last = path.back();
    // A one-cell path does not hold the cell the tank came from, so that is looked up in the
    // events.
    const CellKey previous = path.size() >= 2 ? path[path.size() - 2] : PrevSupport(ctx, t, path);
    if (!IsSlippery(ctx.State, ctx.Rules, last)) {
        return;
    }
    const int32_t direction = BoulderMotion::DirectionAway(previous, last);
    if (direction < 0) {
        return;
    }
    const int32_t slideCells = ctx.EnvRules() != nullptr ? ctx.EnvRules()->IceSlideCells : 0;
    // The slide keeps to one layer and ends at the edge of the map, at a cell that is not free, on
    // ground that is not slippery, or after slideCells. Two cells slid from tick 10 give events at
    // 10 and 11 and leave tick at 12.
    for (int32_t slid = 0; slid < slideCells; ++slid) {
        const HexCoord column = HexCoord(last.Q, last.R).Neighbor(direction);
        const CellKey next(column.Q, column.R, last.Layer);
        if (!BoundsMath::ContainsColumn(ctx.State.Bounds(), next.Q, next.R) ||
            !SupportResolver::IsFree(ctx, t.Seat, next)) {
            return;
        }
        EffectEvent& event = ctx.Emit(EffectKinds::TankSlid, tick, -1, t.Seat);
        event.Cell = last;
        event.ToCell = next;
        ++tick;
        t.Support = next;
        last = next;
        Crush(ctx, next, tick);
        if (!IsSlippery(ctx.State, ctx.Rules, next)) {
            return;
        }
    }
}

// Checks the cells the tank's body fills, not the support itself: a height of 2 covers the two
// cells above it.
void EnvMove::Crush(EffectContext& ctx, const CellKey& support, int32_t tick) {
    const EnvState* env = ctx.Env();
    if (env == nullptr) {
        return;
    }
    const int32_t tankHeight = ctx.TankHeight();
    for (int32_t up = 1; up <= tankHeight; ++up) {
        const CellKey cell = support.Up(up);
        if (env->Overlay.KindAt(cell) == OverlayKind::Bush) {
            ctx.RemoveOverlay(cell, tick, -1, CrushedDetail);
        }
    }
}

// Takes the first Moved event of the seat. Without one, a one-cell path yields its own
// destination, so the event has to be emitted before AfterMove for the slide to know where the
// tank came from.
CellKey EnvMove::PrevSupport(const EffectContext& ctx, const TankState& t, std::span<const CellKey> path) {
    for (const EffectEvent& event : ctx.Events) {
        if (event.Kind == EffectKinds::Moved && event.Seat == t.Seat && event.Cell.has_value()) {
            return *event.Cell;
        }
    }
    return path.empty() ? t.Support : path.front();
}

}  // namespace tarvik
