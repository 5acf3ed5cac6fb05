#pragma once

#include <cstdint>

namespace tarvik {

/// Bytes allocated with `new` on the main thread since start-up (the GL driver's and SDL's own
/// allocations go through malloc and are not counted). Read before and after a frame to measure it.
namespace AllocationCounter {

[[nodiscard]] std::uint64_t MainThreadBytes();
/// Allocations, by count, on the main thread since start-up.
[[nodiscard]] std::uint64_t MainThreadAllocations();

}  // namespace AllocationCounter
}  // namespace tarvik
