/*
 * Checks the geometry and colours of the tags over the tanks: the health bar, the distance kept
 * from HUD panels and the row of a floating text. Most of it is plain calculation on rectangles
 * and colours. The panel test is the exception, since it needs a drawn frame to publish a panel
 * rectangle before a tag box can be tested against it.
 */
#include "client/app/hud/tank_tags.h"

#include <gtest/gtest.h>

#include "client/ui/kit/kit_fixture.h"

namespace tarvik {
namespace {

using TankTagsTest = test::KitTest;

// The fraction plays no part in the comparison; it is printed on failure to tell which point of
// the blend was wrong.
void ExpectColor(Color actual, Color expected, float fraction) {
    EXPECT_FLOAT_EQ(actual.R, expected.R) << fraction;
    EXPECT_FLOAT_EQ(actual.G, expected.G) << fraction;
    EXPECT_FLOAT_EQ(actual.B, expected.B) << fraction;
    EXPECT_FLOAT_EQ(actual.A, expected.A) << fraction;
}

TEST(TankTagsHpTest, BarColourBlendsLowMidHighAndAThinBarGrowsUpward) {
    ExpectColor(TankTags::HpColor(1.0f), TankTags::HpHigh, 1.0f);
    ExpectColor(TankTags::HpColor(0.5f), TankTags::HpMid, 0.5f);
    ExpectColor(TankTags::HpColor(0.0f), TankTags::HpLow, 0.0f);
    // Past the ends the blend holds its end colour.
    ExpectColor(TankTags::HpColor(1.5f), TankTags::HpHigh, 1.5f);
    ExpectColor(TankTags::HpColor(-0.2f), TankTags::HpLow, -0.2f);
    // A quarter lies halfway between the low colour at 0 and the middle one at 0.5, so its green
    // is their average.
    const Color quarter = TankTags::HpColor(0.25f);
    EXPECT_FLOAT_EQ(quarter.G, (TankTags::HpLow.G + TankTags::HpMid.G) / 2.0f);

    // A height of 4 is raised to 6 by moving the top from 20 to 18, so the bottom edge stays at
    // 24. A bar already 11 high is left alone.
    EXPECT_EQ(TankTags::HpRect({10, 20, 76, 4}), (Rect{10, 18, 76, 6}));
    EXPECT_EQ(TankTags::HpRect({10, 20, 76, 11}), (Rect{10, 20, 76, 11}));
}

TEST_F(TankTagsTest, TagsKeepAMarginOffThePanelsOfTheLastFrame) {
    // R is called only for its side effect of recording the rectangle, hence the discarded result.
    Draw([] { (void)UiSkin::R(8, 8, 52, 52); });
    Frame();
    ASSERT_EQ(UiSkin::PublishedRectCount(), 1);
    const Rect panel = UiSkin::V(8, 8, 52, 52);
    const float margin = TankTags::HudMargin * UiSkin::Scale();
    const float right = panel.X + panel.Width;
    const float bottom = panel.Y + panel.Height;
    // A tag box is blocked within the margin of the panel, to its right and below it alike.
    EXPECT_TRUE(TankTags::NearHud({right + margin - 1.0f, panel.Y, 136, 43}));
    EXPECT_TRUE(TankTags::NearHud({panel.X, bottom + margin - 1.0f, 136, 43}));
    // One pixel beyond the margin is free and one pixel inside it is blocked, which pins the limit
    // on both sides.
    EXPECT_FALSE(TankTags::NearHud({right + margin + 1.0f, panel.Y, 136, 43}));
    EXPECT_FALSE(TankTags::NearHud({panel.X, bottom + margin + 1.0f, 136, 43}));
}

TEST(TankTagsFeedTest, AFloatingTextRides100AboveItsPointButNeverAbove120) {
    // A text whose ink measures 60 x 24: 64 wide with its margin, 4 below the top of its 32-unit row.
    constexpr glm::vec2 Ink{60.0f, 24.0f};
    struct Case {
        const char* Name;
        glm::vec2 Point;
        glm::vec2 Ink;
        float RowY;
        Rect ExpectInk;
    };
    // For the point (400, 400) the row starts at x 400 - 80 = 320 and y 400 - 100 = 300. The ink
    // is 60 + 4 = 64 wide, centred at x 368, and (32 - 24) / 2 = 4 below the row's top. At y 150
    // the row would start at 50 and is held at 120. The long text is cut to the row's 160 x 32.
    const Case cases[] = {
        {"a text rides 100 above its point", {400.0f, 400.0f}, Ink, 300.0f, {368.0f, 304.0f, 64.0f, 24.0f}},
        {"near the top it holds at 120", {400.0f, 150.0f}, Ink, 120.0f, {368.0f, 124.0f, 64.0f, 24.0f}},
        {"a long text's ink is the row's width at most",
         {400.0f, 400.0f},
         {300.0f, 40.0f},
         300.0f,
         {320.0f, 300.0f, 160.0f, 32.0f}},
    };
    for (const Case& c : cases) {
        Rect ink;
        const Rect row = TankTags::FeedRow(c.Point, c.Ink, ink);
        EXPECT_EQ(row, (Rect{c.Point.x - 80.0f, c.RowY, 160.0f, 32.0f})) << c.Name;
        EXPECT_EQ(ink, c.ExpectInk) << c.Name;
    }
}

}  // namespace
}  // namespace tarvik
