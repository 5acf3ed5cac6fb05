/*
 * Pins the title menu's geometry at fixed screen sizes and then the timing of the intro that leads
 * to it. Layouts come from TitleLayout::For, which takes a width and height and hands back plain
 * rectangles, so these checks call no drawing code. The expected numbers are worked out by hand,
 * so a change to a margin, gap or height moves several of them together. The intro is sampled as a
 * function of progress, without a clock.
 */
#include "client/app/screens/title_layout.h"

#include <gtest/gtest.h>

#include "client/app/screens/title_intro.h"
#include "client/ui/language/language_selector.h"

namespace tarvik {
namespace {

// Compares within 0.01 units because the sizes are fractions in float; the label tells which
// rectangle failed.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.X, x, 0.01f) << what;
    EXPECT_NEAR(r.Y, y, 0.01f) << what;
    EXPECT_NEAR(r.Width, w, 0.01f) << what;
    EXPECT_NEAR(r.Height, h, 0.01f) << what;
}

// The rows follow one another with gaps of 9: quick practice ends at 204.59 + 62.44 = 267.03 and
// setup starts at 276.03. The logo keeps a 208 to 42 shape, so 408 wide gives 82.38 high.
TEST(TitleLayoutTest, AWideTallScreenStacksFiveButtonsUnderTheLogo) {
    const TitleLayout l = TitleLayout::For(1280, 720);
    ExpectRect(l.Practice, 68, 204.59f, 408, 62.44f, "practice");
    ExpectRect(l.Setup, 68, 276.03f, 408, 55.44f, "setup");
    EXPECT_NEAR(l.Online.Y, 340.47f, 0.01f);
    EXPECT_NEAR(l.Tutorial.Y, 404.91f, 0.01f);
    ExpectRect(l.Daily, 68, 469.35f, 408, 65.44f, "daily");
    ExpectRect(l.Utilities, 68, 543.79f, 408, 46, "utilities");
    ExpectRect(l.Language, 68, 598.79f, 408, 42, "language");
    EXPECT_EQ(l.FooterY, 686);
    ExpectRect(l.Logo, 68, 83.21f, 408, 82.38f, "logo");
    EXPECT_TRUE(l.Tagline());
    EXPECT_FALSE(l.LanguageAtTop);
    EXPECT_FALSE(l.Compact());
}

// The first row is shared with a gap of 7: 48 + 176.55 + 7 = 231.55, where the tutorial starts.
// The next row follows at 138 + 53 + 7 = 198.
TEST(TitleLayoutTest, ACompactScreenPutsTheTutorialBesideQuickPractice) {
    const TitleLayout l = TitleLayout::For(900, 500);
    ExpectRect(l.Practice, 48, 138, 176.55f, 53, "practice");
    ExpectRect(l.Tutorial, 231.55f, 138, 144.45f, 53, "tutorial");
    EXPECT_NEAR(l.Setup.Y, 198, 0.01f);
    EXPECT_NEAR(l.Daily.Y, 304, 0.01f);
    EXPECT_NEAR(l.Daily.Height, 56, 0.01f);
    EXPECT_NEAR(l.Language.Y, 420, 0.01f);
    // The logo's own X is passed back, so this pins its top, its height and its width of about
    // 307.
    ExpectRect(l.Logo, l.Logo.X, 67, 62 * 208 / 42.0f, 62, "logo");
    EXPECT_FALSE(l.Tagline());
    EXPECT_TRUE(l.Compact());
}

// Here the gap shrinks to 5 and the 406 wide column is centred, with 97 units free on both sides.
TEST(TitleLayoutTest, AShortNarrowScreenMovesTheLanguageToTheTop) {
    const TitleLayout l = TitleLayout::For(600, 480);
    EXPECT_EQ(l.Practice.X + l.Practice.Width + 5, l.Tutorial.X);
    EXPECT_EQ(l.Practice.X, 97);
    EXPECT_NEAR(l.Practice.Width + 5 + l.Tutorial.Width, 406, 0.01f);
    EXPECT_EQ(l.Setup.Height, 44);
    EXPECT_EQ(l.Setup.Y, l.Practice.Y + 44 + 5);
    EXPECT_TRUE(l.LanguageAtTop);
    ExpectRect(l.Language, 274, 7, 270, 42, "language");
    EXPECT_EQ(l.FooterY, 446);
}

// The web page's button goes in the top right corner: on every landscape screen, from a phone's browser (985 x 455
// is 844 x 390 at a pixel ratio of 2) to a wide monitor, it takes nothing of the title's, nor of the banners at the
// top.
TEST(TitleLayoutTest, TheTopRightCornerIsLeftFree) {
    struct Size {
        float W;
        float H;
    };
    for (Size size : {Size{985, 455}, Size{600, 480}, Size{640, 400}, Size{900, 500}, Size{1125, 520}, Size{1024, 600},
                      Size{1280, 720}, Size{1920, 1080}, Size{2560, 1080}, Size{700, 680}}) {
        const TitleLayout l = TitleLayout::For(size.W, size.H);
        const Rect corner = l.PageButton;
        SCOPED_TRACE(::testing::Message() << size.W << " x " << size.H);
        EXPECT_EQ(corner.X + corner.Width + 7, size.W);
        EXPECT_EQ(corner.Y, 7);
        EXPECT_EQ(corner.Height, 42);
        for (const Rect& taken : {l.Logo, l.Practice, l.Setup, l.Online, l.Tutorial, l.Daily, l.Utilities, l.Language,
                                  LanguageToast::Slot(size.W)}) {
            EXPECT_FALSE(corner.Overlaps(taken))
                << taken.X << ", " << taken.Y << ", " << taken.Width << ", " << taken.Height;
        }
    }
}

// Slots count from zero. Two slots in 408 units are 200.5 wide, so the second starts at 275.5; the
// last of three must end at the band's right edge, 476.
TEST(TitleLayoutTest, UtilitySlotsShareTheBandSevenUnitsApart) {
    const TitleLayout l = TitleLayout::For(1280, 720);
    ExpectRect(l.Utility(1, 2), 68 + (408 - 7) / 2.0f + 7, 543.79f, (408 - 7) / 2.0f, 46, "two slots");
    const Rect last = l.Utility(2, 3);
    EXPECT_NEAR(last.X + last.Width, 68 + 408, 0.01f);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

TEST(TitleIntroTest, TheSceneSettlesTheLogoFadesInAndGlidesToTheMenu) {
    struct Case {
        float Progress;
        float Settle;
        float Menu;
        float Opacity;
    };
    // Smoothstep ramps: the scene settles by 0.88, the logo fades in from 0.1 to 0.36 and glides from 0.69.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},  {0.1f, 0.0358f, 0.0f, 0.0f},   {0.23f, 0.1692f, 0.0f, 0.5f},
        {0.44f, 0.5f, 0.0f, 1.0f}, {0.845f, 0.9954f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // The second argument turns motion on. Progress 0.845 is halfway from 0.69 to 1, hence a
        // Menu of 0.5.
        const TitleIntro::Frame f = TitleIntro::At(c.Progress, true);
        EXPECT_NEAR(f.Settle, c.Settle, 1e-3f) << c.Progress;
        EXPECT_NEAR(f.Menu, c.Menu, 1e-3f) << c.Progress;
        EXPECT_NEAR(f.Opacity, c.Opacity, 1e-3f) << c.Progress;
    }
    // Without motion the settled scene shows at once.
    const TitleIntro::Frame still = TitleIntro::At(0, false);
    EXPECT_EQ(still.Settle, 1.0f);
    EXPECT_EQ(still.Menu, 1.0f);
    EXPECT_EQ(still.Opacity, 1.0f);
    // Built with true the intro is over from the start; built with false it is active.
    EXPECT_FALSE(TitleIntro(true).Active());
    EXPECT_TRUE(TitleIntro(false).Active());
}

}  // namespace
}  // namespace tarvik
