/*
 * Checks the HUD style helpers in two groups: plain tests for the rounding and vignette
 * arithmetic, and a fixture test for the styles that depend on the live skin.
 */
#include "client/ui/kit/feel_styles.h"

#include <gtest/gtest.h>

#include "client/ui/kit/ui_skin.h"
#include "hud_fixture.h"

namespace tarvik {
namespace {

TEST(FeelStylesTest, AlphasStepInEighthsAndQuartersRoundingHalvesToEven) {
    const struct {
        float In;
        float Eighths;
        float Quarters;
    } cases[] = {
        {0.0625f, 0.0f, 0.0f}, {0.1875f, 0.25f, 0.25f}, {0.625f, 0.625f, 0.5f},
        {-0.3f, 0.0f, 0.0f},   {1.7f, 1.0f, 1.0f},      {0.875f, 0.875f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(FeelStyles::Alpha(c.In), c.Eighths) << c.In;
        EXPECT_FLOAT_EQ(FeelStyles::TextAlpha(c.In), c.Quarters) << c.In;
    }
    EXPECT_EQ(FeelStyles::Snap({1.5f, 2.5f, 3.49f, -0.5f}), (Rect{2.0f, 2.0f, 3.0f, -0.0f}));
    // The results fit twice the scale with halves to even: 1.5 gives 2, 2.6 gives 3, 2.5 gives 2.
    EXPECT_EQ(FeelStyles::ShadowOffset(0.75f), 2);
    EXPECT_EQ(FeelStyles::ShadowOffset(1.3f), 3);
    EXPECT_EQ(FeelStyles::ShadowOffset(1.25f), 2);
}

TEST(FeelStylesTest, VignetteIsClearInTheMiddleAndDarkInTheCorners) {
    EXPECT_EQ(FeelStyles::VignetteAlpha(31, 31), 0);
    EXPECT_EQ(FeelStyles::VignetteAlpha(32, 40), 0);
    EXPECT_EQ(FeelStyles::VignetteAlpha(0, 0), 255);
    EXPECT_EQ(FeelStyles::VignetteAlpha(63, 0), 255);
    // The middle of an edge lies between the two extremes.
    EXPECT_GT(FeelStyles::VignetteAlpha(0, 32), 0);
    EXPECT_LT(FeelStyles::VignetteAlpha(0, 32), 255);
}

// HudTest resets the skin before and after each test, so no cached style carries over.
class FeelStylesSkinTest : public test::HudTest {};

TEST_F(FeelStylesSkinTest, PopperSizesAreCachedClampedAndRebuiltWithTheSkin) {
    const FeelStyles::StylePtr small = FeelStyles::Popper(10);
    // Equal pointers show that 10 is raised to 18 before the cache lookup.
    EXPECT_EQ(small, FeelStyles::Popper(18));
    EXPECT_EQ(small->FontSize, UiSkin::Px(18.0f));
    EXPECT_TRUE(small->Bold);
    EXPECT_EQ(FeelStyles::Popper(60)->FontSize, UiSkin::Px(44.0f));
    EXPECT_EQ(FeelStyles::Banner()->FontSize, UiSkin::Px(50.0f));
    const FeelStyles::StylePtr banner = FeelStyles::Banner();
    UiSkin::ResetForTests();
    // A rebuilt skin gives new style objects, and the styles and the popper cache follow it.
    EXPECT_NE(FeelStyles::Banner(), banner);
    EXPECT_NE(FeelStyles::Popper(18), small);
}

}  // namespace
}  // namespace tarvik
