#pragma once

#include <cstdint>

namespace tarvik {

/// One status of a tank: turns left, and the turn number it was applied or last refreshed on.
struct StatusEntry {
    int32_t Turns = 0;
    int32_t AppliedTurn = 0;

    constexpr StatusEntry() = default;
    constexpr StatusEntry(int32_t turns, int32_t appliedTurn) : Turns(turns), AppliedTurn(appliedTurn) {}

    friend constexpr bool operator==(const StatusEntry&, const StatusEntry&) = default;
};

}  // namespace tarvik
