/*
 * Finds a seat's spawn by checked index; the pointer goes into Seats, so changing that vector can
 * invalidate it.
 */
#include "core/battle/setup/spawn_plan.h"

namespace tarvik {

const MapSpawn* SpawnPlan::ForSeat(int32_t seat) const {
    if (seat < 0 || static_cast<size_t>(seat) >= Seats.size()) {
        return nullptr;
    }
    return &Seats[static_cast<size_t>(seat)];
}

}  // namespace tarvik
