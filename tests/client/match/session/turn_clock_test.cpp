#include "client/match/session/turn_clock.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(TurnClock, NegativeLimitSwitchesItOff) {
    TurnClock clock(-5);
    EXPECT_EQ(clock.LimitSeconds(), 0);
    EXPECT_FALSE(clock.Enabled());
    EXPECT_FALSE(clock.Tick(1, 0, true, 100.0f));
    EXPECT_FALSE(clock.Tick(2, 1, true, 100.0f));
}

TEST(TurnClock, RunsOutOncePerTurnAndRefillsForTheNext) {
    TurnClock clock(10);
    EXPECT_TRUE(clock.Enabled());
    EXPECT_FALSE(clock.Tick(3, 1, true, 4.0f));
    EXPECT_FALSE(clock.Tick(3, 1, true, 4.0f));
    EXPECT_FLOAT_EQ(clock.SecondsLeft(), 2.0f);
    EXPECT_TRUE(clock.Tick(3, 1, true, 4.0f));
    EXPECT_FLOAT_EQ(clock.SecondsLeft(), 0.0f);
    EXPECT_FALSE(clock.Tick(3, 1, true, 4.0f));

    // The same turn number with another seat is another turn.
    EXPECT_FALSE(clock.Tick(3, 2, true, 4.0f));
    EXPECT_FLOAT_EQ(clock.SecondsLeft(), 6.0f);
    // So is another turn number for the same seat.
    EXPECT_FALSE(clock.Tick(4, 2, true, 1.0f));
    EXPECT_FLOAT_EQ(clock.SecondsLeft(), 9.0f);
}

TEST(TurnClock, PausedOrNegativeStepsKeepTheTimeLeft) {
    TurnClock clock(10);
    EXPECT_FALSE(clock.Tick(1, 0, true, 3.0f));
    EXPECT_FALSE(clock.Tick(1, 0, false, 5.0f));
    EXPECT_FLOAT_EQ(clock.SecondsLeft(), 7.0f);
    EXPECT_FALSE(clock.Tick(1, 0, true, -20.0f));
    EXPECT_FLOAT_EQ(clock.SecondsLeft(), 7.0f);
    // Exactly zero left runs out.
    EXPECT_TRUE(clock.Tick(1, 0, true, 7.0f));
}

TEST(TurnClock, ResetForgetsTheTurn) {
    TurnClock clock(5);
    EXPECT_TRUE(clock.Tick(1, 0, true, 6.0f));
    clock.Reset();
    EXPECT_FLOAT_EQ(clock.SecondsLeft(), 5.0f);
    // The same turn again counts from full and may run out once more.
    EXPECT_FALSE(clock.Tick(1, 0, true, 2.0f));
    EXPECT_FLOAT_EQ(clock.SecondsLeft(), 3.0f);
    EXPECT_TRUE(clock.Tick(1, 0, true, 3.0f));
}

}  // namespace
}  // namespace tarvik
