/*
 * Swaps enemies' true positions for a seat's stored sightings when its view is limited. For
 * filters the sightings, with CanStand as the last test, and moves those that pass on one clone,
 * made when the first passes. With no clone made, the caller gets its own state back.
 */
#include "core/ai/ai_belief.h"

#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_view.h"
#include "core/hex/hex_coord.h"

namespace tarvik::AiBelief {

std::shared_ptr<BattleState> For(const std::shared_ptr<BattleState>& state, const Ruleset& rules, int32_t seat) {
    const int32_t radius = StatusView::ViewRadius(*state, rules, seat);
    const TankState* me = state->Tank(seat);
    // A negative radius stands for normal sight, so there is nothing to replace.
    if (radius < 0 || me == nullptr || state->Env == nullptr) {
        return state;
    }
    const auto seen = state->Env->Seen.find(seat);
    if (seen == state->Env->Seen.end()) {
        return state;
    }
    std::shared_ptr<BattleState> belief;
    for (const auto& [other, cell] : seen->second) {
        const TankState* tank = state->Tank(other);
        if (tank == nullptr || !tank->Alive || state->AreAllies(seat, other) || tank->Support == cell) {
            continue;
        }
        // Measured to the true support: an enemy really within the radius is in view and keeps its
        // real cell.
        if (HexCoord::Distance(tank->Support.Q, tank->Support.R, me->Support.Q, me->Support.R) <= radius) {
            continue;
        }
        if (!CanStand(*state, cell, other)) {
            continue;
        }
        if (belief == nullptr) {
            belief = state->Clone();
        }
        belief->Tank(other)->Support = cell;
    }
    return belief != nullptr ? belief : state;
}

bool CanStand(const BattleState& s, const CellKey& support, int32_t seat) {
    if (!s.Terrain.IsSolid(support)) {
        return false;
    }
    const int32_t height = s.TankHeight();
    for (int32_t i = 1; i <= height; ++i) {
        const CellKey cell = support.Up(i);
        if (s.Terrain.IsSolid(cell) || s.TankOccupying(cell, seat) >= 0) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvik::AiBelief
