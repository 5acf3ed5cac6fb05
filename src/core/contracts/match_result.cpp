/*
 * Looks a seat up by linear scan; the returned pointer aims into Placements, so changing that
 * vector can invalidate it.
 */
#include "core/contracts/match_result.h"

namespace tarvik {

const SeatPlacement* MatchResult::PlacementOf(int32_t seat) const {
    for (const SeatPlacement& placement : Placements) {
        if (placement.Seat == seat) {
            return &placement;
        }
    }
    return nullptr;
}

}  // namespace tarvik
