/*
 * Pins down the exact numbers of a generator that keeps no state besides a seed and a counter. A
 * draw hashes the two together and moves the counter on by one, and the integer and floating-point
 * forms are derived from such a draw. Battles can therefore store the counter and resume later,
 * provided that both the values and the number of draws used stay the same.
 */
#include "core/battle/state/deterministic_rng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tarvik {
namespace {

// Expected values worked out from the finaliser by hand (and shared with the server); any change here breaks
// every replay and state hash.

TEST(DeterministicRngTest, MixIsTheSharedFinaliser) {
    EXPECT_EQ(DeterministicRng::Mix(0), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(DeterministicRng::Mix(1), 0x910A2DEC89025CC1ull);
    // This also requires Mix to stay constexpr; a body that can't run at compile time would break
    // the build here.
    static_assert(DeterministicRng::Mix(0) == 0xE220A8397B1DCDAFull);
}

TEST(DeterministicRngTest, DrawsHashTheCounterWithTheSeed) {
    DeterministicRng rng(0, 0);
    EXPECT_EQ(rng.NextULong(), 0xA706DD2F4D197E6Full);
    EXPECT_EQ(rng.NextULong(), 0x5E41AB087439611Eull);
    EXPECT_EQ(rng.NextULong(), 0x64684C4F0FD784B4ull);
    EXPECT_EQ(rng.Counter(), 3u);
    EXPECT_EQ(rng.Seed(), 0u);

    DeterministicRng seeded(12345, 7);
    EXPECT_EQ(seeded.NextULong(), 0x19BD65D14C45ECF7ull);

    // The counter wraps at 2^64 and the next draw uses counter 0.
    DeterministicRng wrapping(0x5EED, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(wrapping.NextULong(), 0x5C312A94D32DCBBBull);
    EXPECT_EQ(wrapping.Counter(), 0u);
    EXPECT_EQ(wrapping.NextULong(), 0xAD9F769AE33ABD7Bull);
}

TEST(DeterministicRngTest, NextIntIsAPlainModuloOfOneDraw) {
    DeterministicRng rng(0, 0);
    // The range -10 to 10 holds 21 values. The first draw, 0xA706DD2F4D197E6F, leaves 9 when
    // divided by 21, and -10 + 9 gives -1.
    const int32_t expected[] = {-1, 4, -6, 10, -3};
    for (int32_t value : expected) {
        EXPECT_EQ(rng.NextInt(-10, 10), value);
    }
    EXPECT_EQ(rng.Counter(), 5u);

    DeterministicRng dice(99, 0);
    const int32_t rolls[] = {2, 1, 4, 2};
    for (int32_t roll : rolls) {
        EXPECT_EQ(dice.NextInt(1, 6), roll);
    }
}

TEST(DeterministicRngTest, NextIntDrawsNothingForOneValueOrAnEmptyRange) {
    DeterministicRng rng(42, 10);
    // With nothing to choose, the lower bound is returned and the counter stays at 10. Spending a
    // draw here would shift later results in the stream.
    EXPECT_EQ(rng.NextInt(5, 5), 5);
    EXPECT_EQ(rng.NextInt(7, 3), 7);
    EXPECT_EQ(rng.Counter(), 10u);
}

TEST(DeterministicRngTest, NextIntOverTheFullRangeOffsetsTheLowBits) {
    // This range holds 2^32 values, one more than a uint32 can count, so a 32-bit span would
    // become 0 and could not serve as a divisor.
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    DeterministicRng rng(0, 0);
    // Low 32 bits 0x4D197E6F = 1293516399, plus int32 min.
    EXPECT_EQ(rng.NextInt(Min, Max), -853967249);
    DeterministicRng seeded(12345, 7);
    EXPECT_EQ(seeded.NextInt(Min, Max), -867832585);
}

TEST(DeterministicRngTest, NextDoubleIsTheTop53Bits) {
    DeterministicRng rng(0, 0);
    // The upper 53 bits are scaled by 2^-53, which a double holds exactly, so the result stays
    // below 1 and can be compared with plain equality.
    EXPECT_EQ(rng.NextDouble(), 0.6524484863740322);
    EXPECT_EQ(rng.Counter(), 1u);
}

TEST(DeterministicRngTest, AStreamRestartsFromAnyCounter) {
    DeterministicRng whole(0xC0FFEE, 100);
    uint64_t draws[8];
    for (uint64_t& draw : draws) {
        draw = whole.NextULong();
    }
    for (uint64_t k = 0; k < 8; ++k) {
        // Draw k depends on counter 100 + k alone, so a new generator can start there without
        // replaying the earlier draws.
        EXPECT_EQ(DeterministicRng(0xC0FFEE, 100 + k).NextULong(), draws[k]) << k;
    }
}

}  // namespace
}  // namespace tarvik
