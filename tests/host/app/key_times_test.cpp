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

}  // namespace
}  // namespace tarvik
