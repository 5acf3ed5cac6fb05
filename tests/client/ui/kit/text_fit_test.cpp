#include <cmath>

#include <gtest/gtest.h>

#include "client/ui/kit/kit_fixture.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "core/text/utf16.h"

namespace tarvik {
namespace {

class TextFitTest : public test::KitTest {
protected:
    // A 20-pixel style without padding, in the interface font.
    static TextFit::StylePtr Plain(int size = 20, bool bold = false) {
        GuiStyle style = *UiSkin::Styles().Label;
        style.FontSize = size;
        style.Bold = bold;
        style.Padding = RectOffset{};
        return std::make_shared<const GuiStyle>(style);
    }
    static float Width(const GuiStyle& style, std::string_view text) { return style.CalcSize(text).x; }
};

TEST_F(TextFitTest, ShrinksToTheWidthButNotBelowSeventyPercent) {
    const auto style = Plain();
    const std::string text = "Choose your weapon";
    const float w = Width(*style, text);
    EXPECT_EQ(TextFit::Style(style, text, w), style);
    // A text 1.25 times too wide gets floor(20 / 1.25) = 16 where its 16-pixel copy fits (the Korean one). Latin glyphs
    // at 16 pixels are a little wider than four fifths of those at 20: that text steps down to 15, the next size that
    // fits. The ratio is floored in single precision: a width that rounds a hair below four fifths gives 15, although
    // the 16-pixel copy would fit it.
    struct Case {
        std::string Text;
        bool HairBelow;
        int Size;
    } cases[] = {{"무기를 고르세요", false, 16}, {text, false, 15}, {"무기를 고르세요", true, 15}};
    for (const Case& c : cases) {
        // Widths within half a pixel share one cached answer.
        TextFit::ResetForTests();
        const float full = Width(*style, c.Text);
        const float narrower = c.HairBelow ? full / 1.25f : full * 0.8f;
        ASSERT_EQ(std::floor(narrower / full * 20.0f), c.HairBelow ? 15.0f : 16.0f) << c.Text;
        ASSERT_EQ(Width(*Plain(16), c.Text) <= narrower, c.Size == 16 || c.HairBelow) << c.Text;
        const TextFit::StylePtr smaller = TextFit::Style(style, c.Text, narrower);
        EXPECT_EQ(smaller->FontSize, c.Size) << c.Text << (c.HairBelow ? " a hair below four fifths" : "");
        EXPECT_LE(Width(*smaller, c.Text), narrower) << c.Text;
    }
    EXPECT_EQ(TextFit::Style(style, text, w / 1.5f)->FontSize, 14);
    EXPECT_EQ(TextFit::Style(style, text, w / 3.0f)->FontSize, 14);
    EXPECT_EQ(TextFit::Style(Plain(14), text, 1)->FontSize, 10);
    EXPECT_EQ(TextFit::Style(Plain(22), text, 1)->FontSize, 16);
    // The same smaller copy serves every text that needs that size.
    EXPECT_EQ(TextFit::Style(style, text, w / 1.25f), TextFit::Style(style, text + " ", w / 1.25f));
}

// A smaller font is not narrower in exact proportion: the size the ratio gives is the answer where the text fits at
// it, and is stepped down until the text fits where it does not.
TEST_F(TextFitTest, TheShrunkTextFitsItsWidth) {
    const std::string texts[] = {"Pay +892 = 500 base +91 cells +1 interest +200 catch-up +100 tricks",
                                 "지급 +1627 = 기본 500 +피해 388 +격파 250 +지형 91 +환경 150", "Choose your weapon"};
    for (int size : {15, 20, 22}) {
        for (bool bold : {false, true}) {
            const auto style = Plain(size, bold);
            for (const std::string& text : texts) {
                for (float share = 0.72f; share < 1.0f; share += 0.02f) {
                    const float full = Width(*style, text);
                    const float width = std::floor(full * share);
                    const TextFit::StylePtr fitted = TextFit::Style(style, text, width);
                    const int minimum = static_cast<int>(std::ceil(static_cast<float>(size) * 0.7f));
                    // The ratio in single precision, as the fit takes it.
                    const int byRatio =
                        std::max(minimum, static_cast<int>(std::floor(width / full * static_cast<float>(size))));
                    const auto where = [&] { return text + " at " + std::to_string(size) + (bold ? " bold" : ""); };
                    // The ratio's size is the answer where the text fits at it, or where it is the smallest.
                    const bool fitsByRatio = Width(*Plain(byRatio, bold), text) <= width;
                    EXPECT_LE(fitted->FontSize, byRatio) << where() << " in " << width;
                    EXPECT_EQ(fitted->FontSize == byRatio, fitsByRatio || byRatio == minimum)
                        << where() << " in " << width;
                    // At the smallest size the text may still be too wide: it is never made smaller.
                    if (fitted->FontSize > minimum) {
                        EXPECT_LE(Width(*fitted, text), width) << where() << " in " << width;
                    }
                }
            }
        }
    }
}

TEST_F(TextFitTest, CutsPlainTextAtWholeCharactersAndNeverMarkup) {
    const auto style = Plain();
    TextFit::StylePtr fitted;
    const std::string korean = "무기를 고르세요 그리고 발사하세요";
    for (float width : {40.0f, 60.0f, 90.0f, 120.0f}) {
        const std::string cut = TextFit::Fit(style, korean, width, fitted);
        ASSERT_TRUE(cut.ends_with("…")) << width;
        EXPECT_TRUE(Utf16::IsWellFormed(cut)) << width;
        EXPECT_TRUE(korean.starts_with(cut.substr(0, cut.size() - 3))) << width;
        EXPECT_LE(Width(*fitted, cut), width) << width;
    }
    const std::string emoji = "\xF0\x9F\x8E\xAF\xF0\x9F\x8E\xAF\xF0\x9F\x8E\xAF\xF0\x9F\x8E\xAF";
    EXPECT_TRUE(Utf16::IsWellFormed(TextFit::Fit(style, emoji, Width(*style, emoji) / 2, fitted)));
    EXPECT_EQ(TextFit::Fit(style, "W", 1, fitted), "…");
    const float spaceCut = Width(*Plain(14), "abc…") + 1;
    EXPECT_EQ(TextFit::Fit(style, "abc defghijklmnop", spaceCut, fitted), "abc…");
    const std::string marked = "<b>Very long bold headline here</b>";
    EXPECT_EQ(TextFit::Fit(style, marked, 30, fitted), marked);
    EXPECT_EQ(fitted->FontSize, 14);
}

TEST_F(TextFitTest, CachedAnswersHoldWithinHalfAPixel) {
    const auto style = Plain();
    TextFit::StylePtr first;
    TextFit::StylePtr second;
    const std::string a = TextFit::Fit(style, "Aftershock warning", 80, first);
    const std::string b = TextFit::Fit(style, "Aftershock warning", 80.4f, second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
    TextFit::StylePtr wider;
    EXPECT_NE(TextFit::Fit(style, "Aftershock warning", 400, wider), a);
    EXPECT_EQ(wider, style);
}

TEST_F(TextFitTest, AbsentStylesAndEmptyTextsPassThrough) {
    TextFit::StylePtr fitted;
    EXPECT_EQ(TextFit::Fit(nullptr, "x", 1, fitted), "x");
    EXPECT_EQ(fitted, nullptr);
    EXPECT_EQ(TextFit::Fit(Plain(), "", 1, fitted), "");
}

TEST_F(TextFitTest, WrapsAtSpacesPerParagraph) {
    const auto style = Plain();
    const float pad = 1;  // the wrap width leaves one pixel
    const float w = std::max(Width(*style, "one two"), Width(*style, "three four")) + pad;
    ASSERT_GT(Width(*style, "one two three"), w - pad);
    EXPECT_EQ(TextWrap::Wrap("one two three four", style.get(), w), "one two\nthree four");
    EXPECT_EQ(TextWrap::Wrap("one two\n\nthree", style.get(), w), "one two\n\nthree");
    EXPECT_EQ(TextWrap::Wrap(" one", style.get(), w), "one");
    EXPECT_EQ(TextWrap::Wrap("extraordinarily x", style.get(), 10), "extraordinarily\nx");
    EXPECT_EQ(TextWrap::Wrap("", style.get(), 10), "");
    EXPECT_EQ(TextWrap::Wrap("a b", nullptr, 1), "a b");
    // Bold text is wider: the two styles are cached apart.
    const auto bold = Plain(20, true);
    const std::string sentence = "Shells bend in the wind over open sea";
    const float width = Width(*style, sentence) + pad;
    EXPECT_EQ(TextWrap::Wrap(sentence, style.get(), width), sentence);
    if (Width(*bold, sentence) > width - pad) {
        EXPECT_NE(TextWrap::Wrap(sentence, bold.get(), width), sentence);
    }
}

}  // namespace
}  // namespace tarvik
