/*
 * Turns the spans that the rich text parser yields into one readable string, so that a table of
 * inputs can be compared with plain literals. Spans are byte ranges into the parsed text, so the
 * text must still be there when they are read.
 */
#include "host/text/rich_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvik {
namespace {

// Each run written as [text|b|#rrggbb|size].
std::string Runs(std::string_view text) {
    std::vector<RichSpan> spans;
    RichText::Parse(text, false, 20, spans);
    std::string out;
    for (const RichSpan& s : spans) {
        out += "[" + std::string(text.substr(s.Begin, s.End - s.Begin)) + (s.Bold ? "|b" : "");
        if (s.HasColour) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "|#%06x", s.Colour);
            out += hex;
        }
        out += "|" + std::to_string(s.PixelSize) + "]";
    }
    return out;
}

TEST(RichTextTest, TagsNestAndEverythingElsePrints) {
    struct Case {
        const char* Text;
        const char* Runs;
    };
    // A tag that is unknown, malformed or closes anything but the innermost open tag stays as
    // text. Sizes are held between 8 and 120, so 2 gives 8 and 999 gives 120.
    const Case cases[] = {
        {"plain", "[plain|20]"},
        {"a<b>b</b>c", "[a|20][b|b|20][c|20]"},
        {"<color=#FF8000>x<b>y</b></color>", "[x|#ff8000|20][y|b|#ff8000|20]"},
        {"<size=30>big<size=10>small</size>big</size>", "[big|30][small|10][big|30]"},
        {"<size=2>a</size><size=999>b</size>", "[a|8][b|120]"},
        {"<i>x</i>", "[<i>x</i>|20]"},
        {"<color=red>x</color>", "[<color=red>x</color>|20]"},
        {"<color=#12345>x", "[<color=#12345>x|20]"},
        {"<size=1.5>x", "[<size=1.5>x|20]"},
        {"<b>x</size>y", "[x</size>y|b|20]"},
        {"<b><color=#000000>x</b></color>", "[x</b>|b|#000000|20]"},
        {"1 < 2 > 0", "[1 < 2 > 0|20]"},
        {"<<b>x", "[<|20][x|b|20]"},
        {"</b>x", "[</b>x|20]"},
        {"<b>", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Runs(c.Text), c.Runs) << c.Text;
    }
}

TEST(RichTextTest, DeepNestingStaysBounded) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "<b>";
    }
    text += "x";
    std::vector<RichSpan> spans;
    RichText::Parse(text, false, 20, spans);
    ASSERT_FALSE(spans.empty());
    ASSERT_EQ(spans.size(), 1u);
    // The first 32 tags, three bytes each, take effect and vanish; from byte 96 on, the other 68
    // and the x form one bold span.
    EXPECT_EQ(spans[0].Begin, 32u * 3) << "tags past the nesting limit print as text";
    EXPECT_TRUE(spans[0].Bold);
}

}  // namespace
}  // namespace tarvik
