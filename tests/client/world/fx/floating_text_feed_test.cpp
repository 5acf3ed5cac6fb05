#include <cmath>

#include <gtest/gtest.h>

#include "client/world/fx/floating_text_feed.h"
#include "host/app/time.h"
#include "support/host_fixture.h"

namespace tarvik {
namespace {

constexpr Color White = Color::White();

class FloatingTextFeedTest : public test::HostTest {
protected:
    void TearDown() override {
        Time::SetCaptureStep(0.0);
        HostTest::TearDown();
    }
    // Moves unscaled time on by whole frames of 10 ms.
    void Wait(double seconds) {
        Time::SetCaptureStep(0.01);
        Frames(static_cast<int>(std::lround(seconds * 100.0)));
    }
    FloatingTextFeed _feed;
};

TEST_F(FloatingTextFeedTest, TextsAtOnePointStackHalfAUnitApart) {
    for (int i = 0; i < 7; ++i) {
        _feed.Add({2.0f, 1.0f, 3.0f}, "-" + std::to_string(i), White);
    }
    ASSERT_EQ(_feed.Entries().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(_feed.Entries()[static_cast<std::size_t>(i)].Position.y, 1.0f + 0.5f * static_cast<float>(i));
        EXPECT_EQ(_feed.Entries()[static_cast<std::size_t>(i)].Position.x, 2.0f);
    }
}

TEST_F(FloatingTextFeedTest, LiftingStopsAfterSixPasses) {
    // A stack listed top first, each step 0.5 apart (no overlap among them): every pass lifts the new text by one
    // step only, so after six passes it rests on the top entry, overlapping, and is added there all the same.
    for (float y : {3.5f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f, 0.5f}) {
        _feed.Add({5.0f, y, 0.0f}, "x", White);
        ASSERT_EQ(_feed.Entries().back().Position.y, y);
    }
    _feed.Add({5.0f, 0.5f, 0.0f}, "new", White);
    EXPECT_FLOAT_EQ(_feed.Entries().back().Position.y, 3.5f);
}

TEST_F(FloatingTextFeedTest, OnlyNearAndRecentTextsLift) {
    _feed.Add({0.0f, 0.0f, 0.0f}, "a", White);
    _feed.Add({1.1f, 0.0f, 0.0f}, "b", White);
    EXPECT_EQ(_feed.Entries()[1].Position.y, 0.0f);
    _feed.Add({0.0f, 0.0f, 1.0f}, "c", White);
    EXPECT_FLOAT_EQ(_feed.Entries()[2].Position.y, 0.5f);
    _feed.Add({0.0f, 0.46f + 0.5f, 0.0f}, "d", White);
    EXPECT_FLOAT_EQ(_feed.Entries()[3].Position.y, 0.96f);

    _feed.Clear();
    _feed.Add({0.0f, 0.0f, 0.0f}, "old", White);
    Wait(1.3);
    _feed.Add({0.0f, 0.0f, 0.0f}, "new", White);
    EXPECT_EQ(_feed.Entries()[1].Position.y, 0.0f);
}

TEST_F(FloatingTextFeedTest, PruneDropsTextsOlderThanTheirLifetime) {
    _feed.Add({0.0f, 0.0f, 0.0f}, "first", White);
    Wait(0.01);
    _feed.Add({4.0f, 0.0f, 0.0f}, "second", White);
    Wait(1.59);
    // The first text is 1.6 s old now and stays.
    _feed.Prune();
    ASSERT_EQ(_feed.Entries().size(), 2u);
    Wait(0.01);
    _feed.Prune();
    ASSERT_EQ(_feed.Entries().size(), 1u);
    EXPECT_EQ(_feed.Entries()[0].Text, "second");
}

}  // namespace
}  // namespace tarvik
