/*
 * Checks the interface skin: how its scale follows screen, density and user setting, how the safe
 * area moves the layout, and how drawn rects are remembered for hit tests. Most tests hand a paint
 * callback to Draw, run it with Frame and then query UiSkin; a changed input is followed by
 * another Frame before Scale, V or the published rects are read. GUI rects have y down, while
 * IsOverUi and the host's safe area have y up, so the expected values are often flipped against
 * the screen height of 720.
 */
#include <gtest/gtest.h>

#include "client/ui/kit/kit_fixture.h"
#include "client/ui/kit/ui_skin.h"
#include "host/render/gpu/texture.h"

namespace tarvik {
namespace {

using UiSkinTest = test::KitTest;

// At density 0 or 96 the height decides: 1080 / 720 = 1.5. At density 400 the same height gets
// 2.125, which a user factor of 0.8 turns into 1.7; a factor of 1.25 would give 2.656 but stops at
// 2.16. The floor shows at 300x200, where 200 / 720 is about 0.28 and the result is 0.75.
TEST(UiSkinScaleTest, ScaleRule) {
    struct Case {
        float Width, Height, Dpi, User, Ratio, Expected;
    };
    for (const Case& c : {Case{1280, 720, 0, 1, 0, 1.0f}, Case{1920, 1080, 96, 1, 0, 1.5f},
                          Case{2400, 1080, 400, 1, 0, 2.125f}, Case{2400, 1080, 400, 1.25f, 0, 2.16f},
                          Case{2400, 1080, 400, 0.8f, 0, 1.7f}, Case{1024, 600, 0, 1, 0, 600.0f / 720.0f},
                          Case{300, 200, 0, 1, 0, 0.75f}, Case{1600, 900, 0, 1, 2, 1.7142857f}}) {
        EXPECT_FLOAT_EQ(UiSkin::ComputeScale(c.Height, c.Width, c.Height, c.Dpi, c.User, c.Ratio), c.Expected)
            << c.Width << "x" << c.Height << " user " << c.User;
    }
}

TEST_F(UiSkinTest, SafeAreaFromTheHost) {
    Draw([] {});
    Frame();
    EXPECT_EQ(UiSkin::ComputeSafeArea(), (Rect{0, 0, 1280, 720}));
    // The host measures from the bottom: y 40 plus height 680 reaches 720, so the GUI area starts
    // at 0. With y 0 the top lies at 680 and the GUI area starts at 720 - 680 = 40.
    Platform::SetSafe({0, 40, 1280, 680});  // inset at the bottom
    EXPECT_EQ(UiSkin::ComputeSafeArea(), (Rect{0, 0, 1280, 680}));
    Platform::SetSafe({0, 0, 1280, 680});  // inset at the top
    EXPECT_EQ(UiSkin::ComputeSafeArea(), (Rect{0, 40, 1280, 680}));
    Frame();
    EXPECT_EQ(UiSkin::V(0, 0, 10, 10).Y, 40.0f);
}

TEST_F(UiSkinTest, PublishedRectsBlockFromTheNextFrameAndGoWhenNotDrawn) {
    bool drawPanel = true;
    Draw([&] {
        if (drawPanel) {
            (void)UiSkin::R(100, 100, 50, 20);
        }
        (void)UiSkin::V(0, 0, 1280, 720);
    });
    Frame();
    // R publishes its rect and V does not; the full-screen V would otherwise cover the points
    // tested below.
    EXPECT_EQ(UiSkin::PublishedRectCount(), 1);
    // y up: the rect's top edge at GUI y 100 is screen y 620.
    EXPECT_TRUE(UiSkin::IsOverUi({100, 620}));
    // Right and bottom edges lie outside the rect: x 150 is 100 + 50, and screen y 600 is GUI y
    // 120 = 100 + 20.
    EXPECT_FALSE(UiSkin::IsOverUi({150, 610}));
    EXPECT_FALSE(UiSkin::IsOverUi({120, 600}));
    // OverlapsHud takes a GUI rect, and rects that merely share an edge do not overlap.
    EXPECT_TRUE(UiSkin::OverlapsHud({140, 110, 20, 20}));
    EXPECT_FALSE(UiSkin::OverlapsHud({150, 100, 10, 10}));
    drawPanel = false;
    Frame();
    EXPECT_EQ(UiSkin::PublishedRectCount(), 0);
}

// A covered rect lies over the battle without taking its input: what keeps off the HUD's panels keeps off it, but
// touches pass through it, and it is no control that must stay on the screen.
TEST_F(UiSkinTest, CoveredRectsKeepOthersOffButTakeNoInput) {
    bool drawStrip = true;
    Draw([&] {
        if (drawStrip) {
            (void)UiSkin::Cover(100, 100, 50, 20);
        }
    });
    Frame();
    EXPECT_TRUE(UiSkin::OverlapsHud({140, 110, 20, 20}));
    EXPECT_FALSE(UiSkin::OverlapsHud({150, 100, 10, 10}));
    // Screen y 610 is GUI y 110, so the point is inside the strip.
    EXPECT_FALSE(UiSkin::IsOverUi({120, 610}));
    EXPECT_EQ(UiSkin::PublishedRectCount(), 0);
    ASSERT_EQ(UiSkin::CoveredRects().size(), 1u);
    EXPECT_EQ(UiSkin::CoveredRects()[0], (Rect{100, 100, 50, 20}));
    drawStrip = false;
    Frame();
    EXPECT_TRUE(UiSkin::CoveredRects().empty());
    EXPECT_FALSE(UiSkin::OverlapsHud({140, 110, 20, 20}));
}

TEST_F(UiSkinTest, RectsPublishedAfterTheAppsEndInTheSameFrameStillBlock) {
    Draw([] { (void)UiSkin::R(0, 0, 10, 10); });
    // Panels that paint over the application (a lower depth paints later): one in its own bracket, one without.
    Subscription soundPanel = Gui::AddCallback(5, [] {
        UiSkin::Begin();
        (void)UiSkin::R(500, 500, 40, 40);
        UiSkin::End();
    });
    Subscription lateLabel = Gui::AddCallback(1, [] { (void)UiSkin::R(900, 10, 40, 40); });
    Frame();
    Frame();
    EXPECT_EQ(UiSkin::PublishedRectCount(), 3);
    EXPECT_TRUE(UiSkin::IsOverUi({510, 720 - 510}));
    EXPECT_TRUE(UiSkin::IsOverUi({910, 720 - 20}));
    EXPECT_TRUE(UiSkin::IsOverUi({5, 715}));
}

TEST_F(UiSkinTest, OffscreenRectsAreCountedInPublishingOrder) {
    Draw([] {
        (void)UiSkin::R(10, 10, 10, 10);
        (void)UiSkin::R(1275, 10, 10, 10);
        (void)UiSkin::R(-20, 10, 10, 10);
    });
    Frame();
    Rect first;
    // The second rect ends at 1285, 5 past the edge, and the third starts 20 before it, so both
    // exceed a tolerance of 2 and neither exceeds 100. The rect reported is the one published
    // earlier, not the one furthest out, and it is cleared when nothing counts.
    EXPECT_EQ(UiSkin::CountOffscreen(2, first), 2);
    EXPECT_EQ(first, (Rect{1275, 10, 10, 10}));
    EXPECT_EQ(UiSkin::CountOffscreen(100, first), 0);
    EXPECT_EQ(first, Rect{});
}

TEST_F(UiSkinTest, SkinIsRebuiltOnlyWhenTheScaleMoves) {
    Draw([] {});
    ScreenSize = {1280, 1440};
    Frame();
    const auto button = UiSkin::Styles().Button;
    const uint64_t built = UiSkin::Generation();
    EXPECT_FLOAT_EQ(UiSkin::Scale(), 2.0f);
    EXPECT_EQ(button->FontSize, 44);
    // This is the float just below 1, so the scale differs from 2 in its last bit only and the
    // styles stay. At 0.995 the scale is 1.99 and they are rebuilt once.
    UiSkin::SetUserScale(0.99999995f);
    Frame();
    EXPECT_EQ(UiSkin::Generation(), built);
    EXPECT_EQ(UiSkin::Styles().Button, button);
    UiSkin::SetUserScale(0.995f);
    Frame();
    EXPECT_EQ(UiSkin::Generation(), built + 1);
    EXPECT_NE(UiSkin::Styles().Button, button);
    EXPECT_NE(UiSkin::Styles().Label, nullptr);
}

TEST_F(UiSkinTest, PixelsRoundHalvesToEven) {
    Draw([] {});
    Frame();
    // At scale 1 Px rounds its argument as it stands; at another scale the halves below would not
    // be halves.
    ASSERT_FLOAT_EQ(UiSkin::Scale(), 1.0f);
    EXPECT_EQ(UiSkin::Px(2.5f), 2);
    EXPECT_EQ(UiSkin::Px(1.5f), 2);
    EXPECT_EQ(UiSkin::Px(0.5f), 0);
    EXPECT_EQ(UiSkin::Px(-1.5f), -2);
}

TEST_F(UiSkinTest, TexturesAreSharedByEightBitColour) {
    // 0.5 and 0.5001 times 255 are 127.5 and about 127.53, which give the same byte; 0.6 gives
    // 153.
    EXPECT_EQ(UiSkin::Tex({0.5f, 0.5f, 0.5f, 1}), UiSkin::Tex({0.5001f, 0.5f, 0.5f, 1}));
    EXPECT_NE(UiSkin::Tex({0.5f, 0.5f, 0.5f, 1}), UiSkin::Tex({0.6f, 0.5f, 0.5f, 1}));
    auto surface = UiSkin::Surface({0.2f, 0.3f, 0.4f, 0.9f});
    EXPECT_EQ(surface, UiSkin::Surface({0.2f, 0.3f, 0.4f, 0.9f}));
    EXPECT_EQ(surface->Width(), 28);
}

TEST_F(UiSkinTest, WebPixelRatioCountsOnlyOnTheWeb) {
    Draw([] {});
    ScreenSize = {1600, 900};
    // The ratio is set before the platform is Web, so the first frame still gets 900 / 720 = 1.25.
    // The second result equals the row with ratio 2 in ScaleRule.
    WebPageBridge::SetPixelRatio(2);
    Frame();
    EXPECT_FLOAT_EQ(UiSkin::Scale(), 1.25f);
    Platform::SetKind(PlatformKind::Web);
    Frame();
    EXPECT_FLOAT_EQ(UiSkin::Scale(), 1.7142857f);
}

}  // namespace
}  // namespace tarvik
