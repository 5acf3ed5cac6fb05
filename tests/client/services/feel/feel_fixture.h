/*
 * Builds resolved actions by hand, so that tests can feed chosen events in a chosen order without
 * running a battle.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/maps/compiled_map.h"
#include "support/event_builder.h"

namespace tarvik::feel_test {

using test::Ev;
using test::MakeState;

// Fields other than the seat and the effects keep their defaults.
inline ActionResolved MakeAction(int seat, const std::vector<EffectEvent>& events) {
    ActionResolved action;
    action.Seat = seat;
    action.OrderedEffects.assign(events.begin(), events.end());
    return action;
}

}  // namespace tarvik::feel_test
