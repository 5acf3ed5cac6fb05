#pragma once

#include <cstdint>

#include "core/battle/state/battle_state.h"

namespace tarvik::AiRelations {

/// A value as the planning seat sees it: its own loss weighs 1.5 times, an ally's twice, an enemy's counts as gain.
[[nodiscard]] inline double Weigh(const BattleState& s, int32_t seat, int32_t mySeat, double value) {
    if (seat == mySeat) {
        return value * -1.5;
    }
    if (s.AreAllies(seat, mySeat)) {
        return value * -2.0;
    }
    return value;
}

}  // namespace tarvik::AiRelations
