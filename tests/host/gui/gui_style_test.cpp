/*
 * Checks how styles measure and shade what is drawn, using measured sizes and the draw list's
 * vertices instead of pixels. It covers padding, wrapping, fonts taken from the skin, tint and
 * disabled state, batching, text clipping and slider layout. Callbacks hold their style and values
 * by reference, so a test can alter them between frames and compare the results.
 */
#include <gtest/gtest.h>

#include "host/gui/gui.h"
#include "host/gui/gui_draw_list.h"
#include "host/gui/gui_fixture.h"
#include "host/gui/gui_runner.h"
#include "host/text/font.h"

namespace tarvik {
namespace {

using GuiStyleTest = GuiFixture;

GuiStyle Korean(int size) {
    GuiStyle style;
    style.Font = Font::FromResource("Fonts/TarvikKorean");
    style.FontSize = size;
    // Left, right, top, bottom: 3 + 5 = 8 across and 2 + 4 = 6 down. These sums are the 8 and 6 in
    // the size checks.
    style.Padding = {3, 5, 2, 4};
    return style;
}

TEST_F(GuiStyleTest, MeasuresNaturalSizeAndWrappedHeightWithPadding) {
    GuiStyle style = Korean(20);
    const glm::vec2 one = style.CalcSize("word");
    const glm::vec2 two = style.CalcSize("word word");
    EXPECT_GT(one.x, 8 + 20);
    // Without padding, two words and the space between them are wider than twice one word.
    EXPECT_GT(two.x, 2 * (one.x - 8));
    EXPECT_EQ(one.y, two.y);
    EXPECT_EQ(style.CalcSize("a\nb").y - 6, 2 * (one.y - 6)) << "padding counted once";
    EXPECT_EQ(style.CalcHeight("word word word", 1000), one.y) << "no wrapping unless the style wraps";
    style.WordWrap = true;
    // The width two.x holds exactly two words with their padding, so the third wraps. Two lines of
    // text plus one padding of 6 give the height.
    EXPECT_EQ(style.CalcHeight("word word word", two.x), 2 * (one.y - 6) + 6);
    EXPECT_EQ(style.CalcHeight("단어 단어 단어", 1000), one.y);

    GuiStyle copy = style;
    copy.FontSize = 40;
    copy.Bold = true;
    EXPECT_GT(copy.CalcSize("word").x, 1.8f * (one.x - 8));
    EXPECT_EQ(style.CalcSize("word"), one) << "a copy is independent";
    // A fixed width replaces the measured one, and padding is not added to it.
    copy.FixedWidth = 77;
    EXPECT_EQ(copy.CalcSize("word").x, 77);
}

TEST_F(GuiStyleTest, StylesWithoutFontUseTheSkinsFont) {
    GuiStyle plain;
    plain.FontSize = 20;
    // Measured outside a pass, where a style without a font falls back to the default skin's font.
    const float systemWidth = plain.CalcSize("Hamburgefonstiv").x;
    float skinWidth = 0;
    auto skin = std::make_shared<GuiSkin>(GuiSkin::Default());
    skin->Font = Font::FromResource("Fonts/TarvikKorean");
    Add(0, [&] {
        Gui::SetSkin(skin);
        skinWidth = plain.CalcSize("Hamburgefonstiv").x;
    });
    Frame();
    EXPECT_NE(skinWidth, systemWidth);
    EXPECT_EQ(&plain.ResolvedFont(), Font::SystemDefault().get()) << "outside the pass the default skin is back";
}

TEST_F(GuiStyleTest, TintAndDisabledShadeEverythingDrawn) {
    GuiStyle style = Korean(20);
    style.Normal.BackgroundColor = {1, 1, 1, 1};
    style.Normal.TextColor = {1, 1, 1, 1};
    std::string text = "a<color=#00ff00>b</color>";
    bool enabled = true;
    Add(0, [&] {
        Gui::SetTint({1, 0.5f, 1, 1});
        Gui::SetEnabled(enabled);
        Gui::Label({10, 10, 200, 40}, text, style);
    });
    auto colours = [] {
        std::vector<uint32_t> out;
        std::span<const GuiVertex> v = GuiRunner::DrawList().Vertices();
        // A quad has four vertices, so a step of 4 takes one colour from each.
        for (size_t i = 0; i < v.size(); i += 4) {
            // Red is the lowest byte and alpha the highest. White times a green tint of 0.5 gives
            // 0xFFFF80FF, and pure green gives 0xFF008000.
            out.push_back(v[i].Rgba);
        }
        return out;
    };
    Frame();
    // Background, then "a" in white and "b" in markup green, each times the tint.
    EXPECT_EQ(colours(), (std::vector<uint32_t>{0xFFFF80FFu, 0xFFFF80FFu, 0xFF008000u}));
    enabled = false;
    Frame();
    // Disabling halves the alpha, from 0xFF to 0x80, and leaves the colour bytes alone.
    EXPECT_EQ(colours(), (std::vector<uint32_t>{0x80FF80FFu, 0x80FF80FFu, 0x80008000u}));
}

TEST_F(GuiStyleTest, ManyLabelsBatchIntoOneDraw) {
    Add(0, [&] {
        for (int i = 0; i < 300; ++i) {
            Gui::Box({0, static_cast<float>(i), 100, 20}, "");
            Gui::Label({0, static_cast<float>(i), 100, 20}, "Label 라벨");
        }
        Gui::DrawRoundedRect({0, 0, 50, 50}, Color::White(), 8, 2);
    });
    Frame();
    // One command for boxes, glyphs and the outline means that nothing in between forced a change
    // of texture or state.
    EXPECT_EQ(GuiRunner::DrawList().Commands().size(), 1u);
    // A round draws seven visible glyphs and a box, so 300 rounds give at least 2400 quads, and
    // the rounded rectangle adds to that.
    EXPECT_GT(GuiRunner::DrawList().QuadCount(), 300u * 8);
}

TEST_F(GuiStyleTest, ClippingCutsTextAtThePadding) {
    GuiStyle style = Korean(20);
    style.Clipping = true;
    Add(0, [&] { Gui::Label({10, 10, 30, 30}, "a long line of text", style); });
    Frame();
    for (const GuiVertex& v : GuiRunner::DrawList().Vertices()) {
        // The label spans x 10 to 40; less the padding of 3 on the left and 5 on the right, text
        // may cover 13 to 35.
        EXPECT_GE(v.X, 13);
        EXPECT_LE(v.X, 35);
    }
    style.Clipping = false;
    Frame();
    float right = 0;
    for (const GuiVertex& v : GuiRunner::DrawList().Vertices()) {
        right = std::max(right, v.X);
    }
    EXPECT_GT(right, 100) << "clipping is off by default";
}

// A thin track drawn inside the slider's padding, and a thumb that fills the padded height and reaches past it.
TEST_F(GuiStyleTest, SliderThumbMovesAndStretchesInsideTheSlidersPadding) {
    GuiStyle track;
    track.Padding = {0, 0, 16, 16};
    // Negative overflow draws the track smaller than its rectangle: 60 - 16 - 16 = 28 high,
    // starting at y 116.
    track.Overflow = {0, 0, -16, -16};
    track.Normal.BackgroundColor = Color::White();
    track.StretchHeight = true;
    GuiStyle thumb;
    thumb.FixedWidth = 44;
    thumb.StretchHeight = true;
    // The thumb fills the padded height of 28 and reaches 14 past it on both sides: 56 high,
    // starting at y 102.
    thumb.Overflow = {0, 0, 14, 14};
    thumb.Normal.BackgroundColor = Color::White();
    // Pressing makes the thumb active, and it needs a background in that state too for its quad to
    // be there to measure.
    thumb.Active.BackgroundColor = Color::White();
    float value = 0;
    Add(0, [&] { value = Gui::HorizontalSlider({100, 100, 200, 60}, value, 0, 1, track, thumb); });
    auto quad = [](size_t index) {
        std::span<const GuiVertex> v = GuiRunner::DrawList().Vertices().subspan(index * 4, 4);
        // Vertices 0 and 2 are opposite corners, top left and bottom right. Quad 0 is the track
        // and quad 1 the thumb, following the order of drawing.
        return Rect{v[0].X, v[0].Y, v[2].X - v[0].X, v[2].Y - v[0].Y};
    };
    Frame();
    ASSERT_EQ(GuiRunner::DrawList().QuadCount(), 2u);
    EXPECT_EQ(quad(0), (Rect{100, 116, 200, 28}));
    EXPECT_EQ(quad(1), (Rect{100, 102, 44, 56}));
    // The thumb can travel 200 - 44 = 156 pixels, so its left edge ends at 256 and its middle at
    // 278. A press at 299 is past that, and the value stops at 1.
    Pointer = {299, 130};
    Frame({Down(Pointer)});
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(quad(1), (Rect{256, 102, 44, 56}));
}

}  // namespace
}  // namespace tarvik
