#pragma once

#include <cstdint>
#include <string>

namespace tarvik {

/// How well an AI seat plays: how many shots it tries, how much its aim wanders and what it may use.
struct AiProfile {
    std::string Name = "custom";
    /// Shots tried per plan.
    int32_t CandidateCount = 40;
    /// Aim error amplitude in degrees, on yaw and pitch.
    double AimErrorDeg = 2.5;
    /// Power error amplitude.
    int32_t PowerError = 4;
    /// May fire special weapons and use items.
    bool UseSpecialWeapons = true;
    /// Goes for the seat with the bounty on it first.
    bool BountyFocus = false;
    /// Cap of CandidateCount on large maps; 0 or less: no cap.
    int32_t MaxCandidatesLargeMap = 0;
    /// A map with more terrain cells than this is large.
    int32_t LargeMapCells = 20000;

    /// 12 candidates, wide aim error, standard shells only.
    [[nodiscard]] static AiProfile Easy();
    /// 40 candidates, bounty focus, capped at 40 on large maps.
    [[nodiscard]] static AiProfile Normal();
    /// 120 candidates, no aim error, capped at 60 on large maps.
    [[nodiscard]] static AiProfile Hard();
};

}  // namespace tarvik
