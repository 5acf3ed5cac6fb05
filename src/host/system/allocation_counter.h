#pragma once

#include <cstdint>

namespace tarvik {

/// Bytes allocated with `new` on the main thread since start-up (the GL driver's and SDL's own
/// allocations go through malloc and are not counted). Read before and after a frame to measure it.
namespace AllocationCounter {

[[nodiscard]] std::uint64_t MainThreadBytes();
/// Allocations, by count, on the main thread since start-up.
[[nodiscard]] std::uint64_t MainThreadAllocations();
/// Whether MainThreadHeapCalls counts calls of malloc: where the C library's malloc cannot be stood in for (a
/// sanitizer build, a browser) they stay 0.
[[nodiscard]] bool CountsHeapCalls();
/// Where CountsHeapCalls is true: every `new` of the main thread since start-up, and beside them the calls of malloc,
/// calloc, realloc and the aligned forms that the program's own code made there (those of shared libraries such as
/// the GL driver, SDL or FreeType are not counted); a refused request counts nothing.
[[nodiscard]] std::uint64_t MainThreadHeapCalls();
/// The bytes those calls asked for (a realloc counts its new size).
[[nodiscard]] std::uint64_t MainThreadHeapBytes();

}  // namespace AllocationCounter
}  // namespace tarvik
