#pragma once

#include <cstdint>

namespace tarvik::AllocationCount {

/// The allocations and bytes that `new` has handed out in this program since it started, while counting was on.
struct Tally {
    int64_t Count = 0;
    int64_t Bytes = 0;
};

/// Counting is off at start; the benchmarks that measure memory churn switch it on around the work they measure.
void SetCounting(bool on);
[[nodiscard]] Tally Now();

}  // namespace tarvik::AllocationCount
