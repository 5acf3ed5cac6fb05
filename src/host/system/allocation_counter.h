#pragma once

#include <cstdint>

namespace tarvik {

/// Bytes allocated with `new` on the main thread since start-up (the GL driver's and SDL's own
/// allocations go through malloc and are not counted). Read before and after a frame to measure it.
namespace AllocationCounter {

[[nodiscard]] std::uint64_t MainThreadBytes();
/// Allocations, by count, on the main thread since start-up.
[[nodiscard]] std::uint64_t MainThreadAllocations();
/// Whether MainThreadHeapCalls counts: where the C library's malloc cannot be stood in for (a sanitizer build, a
/// browser) it stays 0.
[[nodiscard]] bool CountsHeapCalls();
/// Calls of malloc, calloc, realloc and the aligned forms that the program's own code made on the main thread since
/// start-up, `new` included; those of shared libraries (the GL driver, SDL, FreeType) are not counted.
[[nodiscard]] std::uint64_t MainThreadHeapCalls();

}  // namespace AllocationCounter
}  // namespace tarvik
