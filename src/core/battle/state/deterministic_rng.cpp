/*
 * Hashes the draw's index, folds in the seed and hashes again, so a draw depends on no earlier
 * result; NextInt and NextDouble each take one NextULong.
 */
#include "core/battle/state/deterministic_rng.h"

namespace tarvik {

uint64_t DeterministicRng::NextULong() {
    const uint64_t k = _counter;
    _counter = k + 1;
    return Mix(Mix(k) ^ _seed);
}

int32_t DeterministicRng::NextInt(int32_t minInclusive, int32_t maxInclusive) {
    if (maxInclusive <= minInclusive) {
        return minInclusive;
    }
    const auto range = static_cast<uint64_t>(int64_t{maxInclusive} - int64_t{minInclusive} + 1);
    const uint64_t r = NextULong();
    // The unsigned sum wraps where a signed one could overflow: -5 with offset 7 gives 2.
    return static_cast<int32_t>(static_cast<uint32_t>(minInclusive) + static_cast<uint32_t>(r % range));
}

double DeterministicRng::NextDouble() {
    constexpr double TwoToMinus53 = 1.0 / 9007199254740992.0;
    return static_cast<double>(NextULong() >> 11) * TwoToMinus53;
}

}  // namespace tarvik
