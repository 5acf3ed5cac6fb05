#pragma once

#include <cstdint>

namespace tarvik {

/// The only source of randomness of the rules: a counter-based generator whose stream is fully described by
/// (Seed, Counter). Every bit of every draw, and their order, is shared with the server.
class DeterministicRng {
public:
    DeterministicRng(uint64_t seed, uint64_t counter) : _seed(seed), _counter(counter) {}

    /// The 64-bit finaliser every draw is built on; also used alone to derive seeds and sort keys. Pure.
    [[nodiscard]] static constexpr uint64_t Mix(uint64_t z) {
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    [[nodiscard]] uint64_t Seed() const { return _seed; }
    /// The index of the next draw.
    [[nodiscard]] uint64_t Counter() const { return _counter; }

    /// The next 64-bit value; advances Counter by 1 (wrapping).
    uint64_t NextULong();
    /// A value in [minInclusive, maxInclusive] by plain modulo (slightly biased, as shared with the server).
    /// Draws nothing and returns minInclusive when the range holds one value or is empty.
    int32_t NextInt(int32_t minInclusive, int32_t maxInclusive);
    /// The top 53 bits of a draw as a fraction in [0, 1), exactly.
    double NextDouble();

private:
    uint64_t _seed;
    uint64_t _counter;
};

}  // namespace tarvik
