#include <gtest/gtest.h>

#include <array>

#include "client/ui/hud/label_clearance.h"

namespace tarvik {
namespace {

// A 100-wide tag with its bar from y 200 to 239, as the tank tags cover it, and a banner band higher up.
constexpr Rect Tag{450.0f, 200.0f, 100.0f, 39.0f};
constexpr Rect Banner{300.0f, 140.0f, 400.0f, 94.0f};

TEST(LabelClearance, ALabelClimbsOverWhatItMeetsOrDropsBelowWhenThereIsNoRoomAbove) {
    struct Case {
        const char* Name;
        Rect Want;
        float Top;
        float ExpectY;
    };
    const std::array<Rect, 1> tagOnly{Tag};
    const Case cases[] = {
        {"a free label stays", {300.0f, 300.0f, 80.0f, 32.0f}, 120.0f, 300.0f},
        {"touching edges do not meet", {450.0f, 168.0f, 80.0f, 32.0f}, 120.0f, 168.0f},
        {"over a tag it climbs gap above it", {460.0f, 210.0f, 80.0f, 32.0f}, 120.0f, 200.0f - 2.0f - 32.0f},
        {"with no room above it drops below", {460.0f, 210.0f, 80.0f, 32.0f}, 190.0f, 239.0f + 2.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelClearance::KeepClear(c.Want, tagOnly, c.Top, 720.0f, 2.0f).Y, c.ExpectY) << c.Name;
    }
}

TEST(LabelClearance, ALabelSteppingOverATagIntoTheBannerGoesBelowBoth) {
    // The bubble of a tank just under the banner: above the tag is the banner, above that the top HUD band.
    constexpr Rect under{450.0f, 240.0f, 100.0f, 39.0f};
    const std::array<Rect, 2> keepOff{Banner, under};
    const Rect bubble{420.0f, 190.0f, 230.0f, 50.0f};
    const Rect placed = LabelClearance::KeepClear(bubble, keepOff, 152.0f, 720.0f, 8.0f);
    EXPECT_EQ(placed.Y, under.Y + under.Height + 8.0f);
    EXPECT_FALSE(LabelClearance::Meets(placed, Banner));
    EXPECT_FALSE(LabelClearance::Meets(placed, under));

    // Boxed in from both sides it keeps its own place rather than leave the screen.
    const Rect tall{420.0f, 190.0f, 230.0f, 500.0f};
    EXPECT_EQ(LabelClearance::KeepClear(tall, keepOff, 152.0f, 720.0f, 8.0f).Y, 190.0f);
}

TEST(LabelClearance, EmptyBoxesMeetNothing) {
    EXPECT_FALSE(LabelClearance::Meets({}, Tag));
    const std::array<Rect, 2> keepOff{Rect{}, Tag};
    EXPECT_EQ(LabelClearance::KeepClear({0.0f, 0.0f, 50.0f, 20.0f}, keepOff, 0.0f, 720.0f, 2.0f).Y, 0.0f);
}

}  // namespace
}  // namespace tarvik
