/*
 * Converts a statistic into a medal tier, and a tier into the next threshold to reach.
 */
#include "client/services/archive/archive_medal.h"

namespace tarvik {

int32_t ArchiveMedal::TierFor(int64_t value) const {
    int32_t tier = 0;
    // The last threshold met wins, so they should ascend: with 10, 50 and 200, a value of 60 gives
    // tier 2.
    for (size_t i = 0; i < Thresholds.size(); ++i) {
        if (value >= Thresholds[i]) {
            tier = static_cast<int32_t>(i) + 1;
        }
    }
    return tier;
}

int32_t ArchiveMedal::NextFor(int32_t tier) const {
    if (tier < 0 || tier >= static_cast<int32_t>(Thresholds.size())) {
        return 0;
    }
    return Thresholds[static_cast<size_t>(tier)];
}

}  // namespace tarvik
