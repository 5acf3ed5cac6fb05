// The archive's drawing kit: pip rows, bars and stamps as drawn, the tinted-style cache, the gold button and its
// surface.
#include "archive_screen_fixture.h"

#include "client/ui/kit/menu_nav.h"

namespace tarvik {
namespace {

// Draws single pieces of the archive's kit on a bare canvas, or calls them outside a frame, and
// compares widths, pixels and style pointers with exact numbers. Drawn() hides the archive screen,
// runs one piece between the skin's Begin and End and hands back a texture for sampling at chosen
// points. The style tests compare pointers, because sharing is what they check. The kit keeps its
// styles in static state, which the fixture's ResetCaches clears.
class ArchiveGuiTest : public test::ArchiveScreenTest {
protected:
    /// One repaint of `draw` over black at 200 x 100, read back.
    std::unique_ptr<Texture> Drawn(const std::function<void()>& draw) {
        Screen->Hide();
        // The callback holds `draw` by reference, so `probe` stays local: it must live until
        // Picture() has drawn, and no longer than this call.
        Subscription probe = Gui::AddCallback(-1, [&] {
            UiSkin::Begin();
            draw();
            UiSkin::End();
        });
        Width = 200;
        Height = 100;
        return Picture();
    }
};

TEST_F(ArchiveGuiTest, PipGapsRoundHalvesToEvenAndTheRowReportsItsWidth) {
    // The width is the pips plus the gaps between them: 3 * 20 + 2 * 9 = 78. The same sum gives 2
    // * 10 + 4 = 24 and 2 * 30 + 14 = 74 below, so a change of rounding shows up in the result.
    EXPECT_FLOAT_EQ(ArchiveGui::Pips(0, 0, 20, 1, 3, ArchiveGui::Gold), 78.0f);  // gap 9
    EXPECT_FLOAT_EQ(ArchiveGui::Pips(0, 0, 10, 0, 2, ArchiveGui::Gold), 24.0f);  // 4.5 -> 4
    EXPECT_FLOAT_EQ(ArchiveGui::Pips(0, 0, 30, 0, 2, ArchiveGui::Gold), 74.0f);  // 13.5 -> 14
}

TEST_F(ArchiveGuiTest, BarsClampTheirFillAndStampsLightTheirBits) {
    const Color red{1, 0, 0, 1};
    std::unique_ptr<Texture> pixels = Drawn([&] {
        ArchiveGui::Bar(Rect{0, 0, 100, 10}, 2.0f, red);
        ArchiveGui::Bar(Rect{0, 20, 100, 10}, -1.0f, red);
        // 0.004 of 100 is 0.4 of a pixel, which must leave even the first column unfilled.
        ArchiveGui::Bar(Rect{0, 40, 100, 10}, 0.004f, red);
        // 5 is binary 101, so the first and third bits are set. With size 20 and gap 9 the stamps
        // start at x = 0, 29 and 58, which puts their centres at 10, 39 and 68.
        ArchiveGui::StampPips(0, 60, 20, 5, red);
    });
    EXPECT_EQ(GuiRenderFixture::At(*pixels, 99, 5).R, 255);
    EXPECT_EQ(GuiRenderFixture::At(*pixels, 0, 25).R, 0);
    EXPECT_EQ(GuiRenderFixture::At(*pixels, 0, 45).R, 0);
    // Stamps 1 and 3 lit, the second faint white (gap 9).
    EXPECT_EQ(GuiRenderFixture::At(*pixels, 10, 70), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(GuiRenderFixture::At(*pixels, 68, 70), (Color32{255, 0, 0, 255}));
    const Color32 faint = GuiRenderFixture::At(*pixels, 39, 70);
    EXPECT_EQ(faint.R, faint.G);
    EXPECT_GT(faint.G, 30);
    EXPECT_LT(faint.G, 90);
}

TEST_F(ArchiveGuiTest, TintedStylesAreSharedByTheirEightBitColourAndTheCacheStaysBounded) {
    const ArchiveGui::StylePtr& small = UiSkin::Styles().Small;
    const ArchiveGui::StylePtr a = ArchiveGui::Tinted(small, Color{0.5f, 0.5f, 0.5f, 1});
    const ArchiveGui::StylePtr b = ArchiveGui::Tinted(small, Color{0.5001f, 0.5f, 0.5f, 1});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, ArchiveGui::Tinted(small, Color{0.6f, 0.5f, 0.5f, 1}));
    EXPECT_NE(a, ArchiveGui::Tinted(UiSkin::Styles().Tiny, Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(a->Hover.TextColor, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Each step moves red by 0.85 of an eight-bit level, so the loop asks for 255 different reds.
    // The bound is checked after every request, not just at the end.
    for (int i = 0; i < 300; ++i) {
        (void)ArchiveGui::Tinted(small, Color{static_cast<float>(i) / 300.0f, 0, 0, 1});
        EXPECT_LE(ArchiveGui::TintCount(), ArchiveGui::MaxTints + 1);
    }
}

TEST_F(ArchiveGuiTest, TheGoldButtonFollowsTheSkinAndItsSurfaceHasCutCornersAndARim) {
    const ArchiveGui::StylePtr gold = ArchiveGui::GoldButton();
    EXPECT_EQ(ArchiveGui::GoldButton(), gold);
    EXPECT_TRUE(gold->Bold);
    EXPECT_EQ(gold->Normal.TextColor, ArchiveGui::Ink);
    EXPECT_NE(gold->Hover.Background, gold->Normal.Background);
    // `gold` is held across the reset, so the old and the rebuilt style can be compared: the style
    // is a new object, but its background is the same one.
    UiSkin::ResetForTests();
    (void)UiSkin::Styles();
    const ArchiveGui::StylePtr rebuilt = ArchiveGui::GoldButton();
    EXPECT_NE(rebuilt, gold);
    EXPECT_EQ(rebuilt->Normal.Background, gold->Normal.Background);

    const Color fill{0.5f, 0.4f, 0.2f, 1};
    const std::vector<Color32> px = ArchiveGui::SurfacePixels(fill);
    auto at = [&](int row, int column) {
        return px[static_cast<size_t>(row) * ArchiveGui::SurfaceSize + static_cast<size_t>(column)];
    };
    EXPECT_EQ(at(0, 0).A, 0);
    // Columns 0 to 5 of the edge row belong to the cut corner, and column 6 is the first pixel of
    // the rim.
    EXPECT_EQ(at(0, 5).A, 0);
    // Bottom row, t = 0: the rim lifts the colour a quarter of the way to white.
    EXPECT_EQ(at(0, 6), (Color{0.5f + 0.5f * 0.25f, 0.4f + 0.6f * 0.25f, 0.2f + 0.8f * 0.25f, 1}.ToColor32()));
    // Away from the rim the fill is shaded by row: 14 / 27 gives t = 0.519 and a shade of about
    // 0.955.
    const float t = 14.0f / 27.0f;
    const float shade = 0.82f + 0.26f * t;
    EXPECT_EQ(at(14, 14), (Color{0.5f * shade, 0.4f * shade, 0.2f * shade, 1}.ToColor32()));
}

TEST_F(ArchiveGuiTest, TheClaimButtonClicksThroughTheFocusRing) {
    MenuNav nav;
    int clicks = 0;
    Screen->Hide();
    Subscription probe = Gui::AddCallback(-1, [&] {
        UiSkin::Begin();
        nav.Begin();
        // Clicks add up over every run of the callback, so one press and release must report true
        // exactly once.
        clicks += ArchiveGui::ClaimButton(nav, Rect{20, 20, 100, 30}, "Claim") ? 1 : 0;
        nav.End();
        UiSkin::End();
    });
    Width = 200;
    Height = 100;
    Pointer = {60, 35};
    Gui({Mouse(InputEventKind::MouseDown, Pointer), Mouse(InputEventKind::MouseUp, Pointer)});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tarvik
