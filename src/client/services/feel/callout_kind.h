#pragma once

#include <cstdint>

namespace tarvik {

/// The big announcements of the battle. The numbering is shared with the chronicle and the cues.
enum class CalloutKind : int32_t {
    None = 0,
    GroundCollapse = 1,
    FallKill = 2,
    DoubleKill = 3,
    TripleKill = 4,
    Sweep = 5,
    NatureKill = 6,
    SelfOut = 7,
    CloseLanding = 8,
    Revenge = 9,
    FirstKill = 10,
    LongShot = 11,
    NearMiss = 12,
    SelfHit = 13,
    Finale = 14,
    Burial = 15,
    DrillEscape = 16,
    DisasterCombo = 17,
    TrickShot = 18,
};

}  // namespace tarvik
