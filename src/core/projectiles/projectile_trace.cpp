/*
 * Hands out the newest sample of a flight, throwing when none was recorded.
 */
#include "core/projectiles/projectile_trace.h"

#include <stdexcept>

namespace tarvik {

const TrajectorySample& ProjectileTrace::Last() const {
    if (Samples.empty()) {
        throw std::logic_error("A begun trace has its start sample");
    }
    return Samples.back();
}

}  // namespace tarvik
