/*
 * Builds small battle states and resolved actions for the stats tests without running a battle. A
 * test takes a state from MakeRow, may split it into teams with MakeTeams, and passes it with an
 * action from MakeAction to the code under test.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/maps/compiled_map.h"
#include "support/event_builder.h"

namespace tarvik::stats_test {

using test::Ev;
using test::MakeState;

/// count tanks in a row along q, one hex apart, on layer 0.
inline std::shared_ptr<BattleState> MakeRow(int32_t count) {
    std::vector<CellKey> supports;
    supports.reserve(static_cast<size_t>(count));
    for (int32_t seat = 0; seat < count; ++seat) {
        // The seat number doubles as q, so seats 0 and 3 are three hexes apart.
        supports.emplace_back(seat, 0, 0);
    }
    return MakeState(supports);
}

// teamOf is indexed by seat: {0, 0, 1, 1} puts seats 2 and 3 together in team 1.
inline void MakeTeams(BattleState& state, std::vector<int32_t> teamOf) {
    state.Mode = MatchMode::Teams;
    state.TeamOf = std::make_shared<const std::vector<int32_t>>(std::move(teamOf));
}

inline TankSnapshot Snap(int32_t seat, int32_t hp, bool alive = true) {
    TankSnapshot tank;
    tank.Seat = seat;
    tank.Hp = hp;
    tank.Alive = alive;
    return tank;
}

inline std::shared_ptr<ActionResolved> MakeAction(int32_t seat, const std::vector<EffectEvent>& events,
                                                  const std::vector<TankSnapshot>& tanksAfter = {}) {
    auto action = std::make_shared<ActionResolved>();
    action->Seat = seat;
    // The order is kept, so an event's place in the list is the index that tags report.
    action->OrderedEffects.assign(events.begin(), events.end());
    action->TanksAfter = tanksAfter;
    return action;
}

}  // namespace tarvik::stats_test
