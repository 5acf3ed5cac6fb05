#include "host/app/key_times.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tarvik {
namespace {

// The X server's clock mapped onto ours: an event is placed by the least delay seen, never after it was read, across
// the clock's wrap, after the server's clock jumps either way, and still close after a long drift.
TEST(ServerClockTest, MapsTheServersMillisecondsOntoTheInputClock) {
    KeyTimes::ServerClock clock;
    EXPECT_DOUBLE_EQ(clock.Map(1000, 10.0), 10.0) << "the first event seeds the offset";
    EXPECT_NEAR(clock.Map(1100, 10.4), 10.1, 1e-3) << "read 0.3 s late, as after a slow frame";
    EXPECT_NEAR(clock.Map(1300, 10.3), 10.3, 1e-9) << "read at once: the offset comes down";
    EXPECT_NEAR(clock.Map(1350, 10.6), 10.35, 1e-3);

    // The 32-bit clock wraps about every 50 days.
    KeyTimes::ServerClock wrapping;
    const auto nearEnd = static_cast<unsigned>(UINT32_MAX - 99);
    EXPECT_DOUBLE_EQ(wrapping.Map(nearEnd, 100.0), 100.0);
    EXPECT_NEAR(wrapping.Map(200, 100.5), 100.3, 1e-3) << "300 ms on, across the wrap";

    // A server clock that went back an hour: the event counts as read, and later ones are placed by it.
    EXPECT_NEAR(clock.Map(1350 - 3600000, 11.0), 11.0, 1e-9);
    EXPECT_NEAR(clock.Map(1350 - 3600000 + 100, 11.5), 11.1, 1e-3);
    // One that went ahead: never placed after it was read.
    EXPECT_LE(clock.Map(1350 + 3600000, 12.0), 12.0);
    EXPECT_NEAR(clock.Map(1350 + 3600000 + 100, 12.3), 12.1, 1e-3);

    // A server clock running 0.01 % slow for an hour, each event read at once: still placed within a few ms.
    KeyTimes::ServerClock drifting;
    double now = 0.0;
    for (int second = 0; second <= 3600; ++second) {
        now = second;
        const auto millis = static_cast<unsigned>(second * 999.9);
        EXPECT_NEAR(drifting.Map(millis, now), now, 0.005) << second << " s";
    }
}

// A server on this machine stamps its events with the system's monotonic clock: an event is placed exactly when it
// happened, the first one read too, however late a slow frame reads it, and across that clock's 32-bit wrap. A stamp
// from some other clock falls back on the least offset.
TEST(ServerClockTest, PlacesAStampOffTheMonotonicClockExactly) {
    KeyTimes::ServerClock clock;
    // Our input clock reads 10.0 when the monotonic clock reads 5000.0.
    EXPECT_NEAR(clock.Map(4999750, 10.0, 5000.0), 9.75, 1e-9) << "the first event, read 0.25 s late";
    EXPECT_NEAR(clock.Map(4999830, 10.0, 5000.0), 9.83, 1e-9) << "its release, read in the same frame";
    EXPECT_NEAR(clock.Map(5000200, 10.29, 5000.29), 10.2, 1e-9);
    EXPECT_NEAR(clock.Map(5000300, 13.0, 5003.0), 13.0, 1e-3)
        << "read after a 2.7 s stall, as a jump of its clock: placed as read";

    KeyTimes::ServerClock wrapping;
    const double wrapSeconds = 4294967.296;
    EXPECT_NEAR(wrapping.Map(UINT32_MAX - 99, 1.0, wrapSeconds - 0.05), 0.95, 1e-6);
    EXPECT_NEAR(wrapping.Map(100, 1.3, wrapSeconds + 0.25), 1.15, 1e-6) << "across the wrap";

    KeyTimes::ServerClock remote;
    EXPECT_DOUBLE_EQ(remote.Map(1000, 10.0, 5000.0), 10.0) << "a clock of its own: placed as read";
    EXPECT_NEAR(remote.Map(1100, 10.4, 5000.4), 10.1, 1e-3);
}

}  // namespace
}  // namespace tarvik
