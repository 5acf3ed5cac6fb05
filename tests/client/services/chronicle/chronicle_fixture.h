#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"

namespace tarvik::test {

/// A battle state of `seats` tanks of 100 hit points on one row of columns, 4 hexes apart; teams when given.
inline std::shared_ptr<BattleState> Tanks(int seats, std::vector<int32_t> teams = {}) {
    auto state = std::make_shared<BattleState>();
    for (int seat = 0; seat < seats; ++seat) {
        TankState tank;
        tank.Seat = seat;
        tank.Hp = 100;
        tank.Support = CellKey(seat * 4, 0, 1);
        state->Tanks.push_back(tank);
    }
    if (!teams.empty()) {
        state->Mode = MatchMode::Teams;
        state->TeamOf = std::make_shared<const std::vector<int32_t>>(std::move(teams));
    }
    return state;
}

/// One effect event; source is the credited seat when it is not the actor.
inline EffectEvent Ev(std::string kind, int seat, int amount = 0, std::optional<std::string> detail = std::nullopt,
                      std::optional<int> source = std::nullopt) {
    EffectEvent e;
    e.Kind = std::move(kind);
    e.Seat = seat;
    e.Amount = amount;
    e.Detail = std::move(detail);
    e.SourceSeat = source;
    return e;
}

inline ActionResolved Action(int actor, std::vector<EffectEvent> events) {
    ActionResolved action;
    action.Seat = actor;
    for (EffectEvent& e : events) {
        action.OrderedEffects.push_back(std::move(e));
    }
    return action;
}

}  // namespace tarvik::test
