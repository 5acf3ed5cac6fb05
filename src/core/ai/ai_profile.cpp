/*
 * Builds the three difficulty presets, setting every field but LargeMapCells, which keeps its
 * default.
 */
#include "core/ai/ai_profile.h"

namespace tarvik {

AiProfile AiProfile::Easy() {
    AiProfile profile;
    profile.Name = "easy";
    profile.CandidateCount = 12;
    profile.AimErrorDeg = 6.0;
    profile.PowerError = 8;
    profile.UseSpecialWeapons = false;
    profile.BountyFocus = false;
    profile.MaxCandidatesLargeMap = 0;
    return profile;
}

AiProfile AiProfile::Normal() {
    AiProfile profile;
    profile.Name = "normal";
    profile.CandidateCount = 40;
    profile.AimErrorDeg = 2.5;
    profile.PowerError = 4;
    profile.UseSpecialWeapons = true;
    profile.BountyFocus = true;
    // Equal to CandidateCount, so the cap changes nothing unless that count is raised.
    profile.MaxCandidatesLargeMap = 40;
    return profile;
}

AiProfile AiProfile::Hard() {
    AiProfile profile;
    profile.Name = "hard";
    profile.CandidateCount = 120;
    profile.AimErrorDeg = 0.0;
    // Zero also makes the aim error skip its power draw.
    profile.PowerError = 0;
    profile.UseSpecialWeapons = true;
    profile.BountyFocus = true;
    // Above 20000 terrain cells the 120 candidates drop to 60.
    profile.MaxCandidatesLargeMap = 60;
    return profile;
}

}  // namespace tarvik
