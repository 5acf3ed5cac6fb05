#pragma once

#include <cstdint>

namespace tarvik {

/// When a timed fire was lit and the turn number at which it goes out.
struct FireTiming {
    int32_t StartedTurn = 0;
    int32_t ExpiresTurn = 0;

    constexpr FireTiming() = default;
    constexpr FireTiming(int32_t startedTurn, int32_t expiresTurn)
        : StartedTurn(startedTurn), ExpiresTurn(expiresTurn) {}

    friend constexpr bool operator==(const FireTiming&, const FireTiming&) = default;
};

}  // namespace tarvik
