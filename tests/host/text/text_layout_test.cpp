/*
 * Lays out short texts with a real font and checks lines, glyph positions, carets, the layout
 * cache and the glyph atlas. The fixture loads the font and builds the formats; each test then
 * compares layouts with one another instead of with fixed pixel counts, so the checks don't hang
 * on the font's exact metrics. Lines and glyphs refer to the text by byte offset, which is why the
 * tests keep the text beside its layout.
 */
#include "host/text/text_layout.h"

#include <gtest/gtest.h>

#include "host/text/font.h"
#include "host/text/font_face.h"
#include "host/text/glyph_atlas.h"

namespace tarvik {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        _font = Font::FromResource("Fonts/TarvikKorean");
        ASSERT_NE(_font, nullptr);
    }
    // The format holds a bare pointer to the font, so it may be used only while the fixture's
    // `_font` lives. A wrap of 0 means that only line feeds break lines.
    TextFormat Format(int size, float wrap = 0, bool rich = false) const {
        return TextFormat{_font.get(), size, false, rich, wrap};
    }
    static std::string LineText(std::string_view text, const TextLayout& layout, int line) {
        const TextLine& l = layout.Lines()[static_cast<size_t>(line)];
        return std::string(text.substr(l.Begin, l.End - l.Begin));
    }
    std::shared_ptr<Font> _font;
    std::vector<RichSpan> _scratch;
};

TEST_F(TextLayoutTest, WidthGrowsWithTextAndSize) {
    TextLayout a;
    TextLayout b;
    TextLayout c;
    a.Build("Hello", Format(20), _scratch);
    b.Build("Hello Hello", Format(20), _scratch);
    c.Build("Hello", Format(40), _scratch);
    EXPECT_GT(a.Width(), 20);
    EXPECT_GT(b.Width(), 2 * a.Width());
    // Doubling the size doubles the width only roughly, hence the tolerance of 4 pixels.
    EXPECT_NEAR(c.Width(), 2 * a.Width(), 4);
    EXPECT_GE(a.Height(), 20);
    EXPECT_EQ(a.Lines().size(), 1u);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndKeepsLineFeeds) {
    const std::string text = "one two one two\n\nfive";
    TextLayout whole;
    whole.Build(text, Format(20), _scratch);
    ASSERT_EQ(whole.Lines().size(), 3u);
    EXPECT_EQ(LineText(text, whole, 1), "");

    TextLayout one;
    one.Build("one two", Format(20), _scratch);
    TextLayout wrapped;
    // The two spare pixels let "one two" fit but not another word, so the first paragraph breaks
    // once and three lines become four.
    wrapped.Build(text, Format(20, static_cast<float>(one.Width() + 2)), _scratch);
    ASSERT_EQ(wrapped.Lines().size(), 4u);
    // The space at the break still belongs to the line's byte range, so no byte of the text falls
    // between the two lines.
    EXPECT_EQ(LineText(text, wrapped, 0), "one two ");
    EXPECT_EQ(LineText(text, wrapped, 1), "one two");
    EXPECT_EQ(LineText(text, wrapped, 2), "");
    EXPECT_EQ(LineText(text, wrapped, 3), "five");
    EXPECT_EQ(wrapped.Lines()[0].Width, one.Width()) << "the space broken after takes no width";
    for (const TextLine& line : wrapped.Lines()) {
        EXPECT_LE(line.Width, one.Width() + 2);
    }
    // The empty line counts with the full height of the others.
    EXPECT_EQ(wrapped.Height(), 4 * wrapped.Lines()[0].Height);
}

TEST_F(TextLayoutTest, HangulWrapsAtSpacesAndLongWordsBreakAnywhere) {
    const std::string text = "대한민국 만세 대한민국";
    TextLayout word;
    word.Build("대한민국 만세", Format(24), _scratch);
    TextLayout wrapped;
    // The limit is exactly the width of the first two words, so a line that just fits must not be
    // broken, and the space after it must not count.
    wrapped.Build(text, Format(24, static_cast<float>(word.Width())), _scratch);
    ASSERT_EQ(wrapped.Lines().size(), 2u);
    EXPECT_EQ(LineText(text, wrapped, 0), "대한민국 만세 ");
    EXPECT_EQ(LineText(text, wrapped, 1), "대한민국");

    TextLayout narrow;
    const int half = word.Width() / 2;
    narrow.Build("가나다라가나다라", Format(24, static_cast<float>(half)), _scratch);
    EXPECT_GE(narrow.Lines().size(), 2u);
    for (const TextLine& line : narrow.Lines()) {
        EXPECT_LE(line.Width, half);
        EXPECT_GT(line.GlyphCount, 0);
    }
    TextLayout tiny;
    tiny.Build("가나", Format(24, 1), _scratch);
    EXPECT_EQ(tiny.Lines().size(), 2u) << "every line keeps at least one character";
}

TEST_F(TextLayoutTest, GlyphsSitOnWholePixelsAndSpaceEvenly) {
    TextLayout layout;
    layout.Build("nnnnnnnn", Format(13), _scratch);
    std::span<const LaidGlyph> glyphs = layout.Glyphs();
    ASSERT_EQ(glyphs.size(), 8u);
    for (size_t i = 1; i < glyphs.size(); ++i) {
        // Fractional advances would show here: positions 7.4, 14.8 and 22.2 rounded to 7, 15 and
        // 22 leave gaps of 7, 8 and 7.
        EXPECT_EQ(glyphs[i].X - glyphs[i - 1].X, glyphs[1].X - glyphs[0].X);
        EXPECT_EQ(glyphs[i].Y, glyphs[0].Y);
    }
}

TEST_F(TextLayoutTest, MarkupIsNotDrawnAndSetsLook) {
    const std::string text = "a<color=#ff0000>b</color><size=40>c</size>";
    TextLayout layout;
    layout.Build(text, Format(20, 0, true), _scratch);
    std::span<const LaidGlyph> glyphs = layout.Glyphs();
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FALSE(glyphs[0].HasColour);
    EXPECT_TRUE(glyphs[1].HasColour);
    EXPECT_EQ(glyphs[1].Colour, 0xFF0000u);
    EXPECT_GT(glyphs[2].Image->Height, glyphs[0].Image->Height * 3 / 2);
    TextLayout plain;
    plain.Build(text, Format(20), _scratch);
    // Without the rich flag the tags are ordinary characters, and in ASCII text each byte gives
    // one glyph.
    EXPECT_EQ(plain.Glyphs().size(), text.size());
}

TEST_F(TextLayoutTest, CaretsMapToOffsetsAndBack) {
    const std::string text = "ab한c";
    TextLayout layout;
    layout.Build(text, Format(20), _scratch);
    EXPECT_EQ(layout.CaretX(0), 0);
    const int afterB = layout.CaretX(2);
    // The Hangul syllable takes bytes 2 to 4, so the caret behind it stands at offset 5; 3 and 4
    // lie inside the character.
    const int afterHan = layout.CaretX(5);
    EXPECT_GT(afterHan, afterB);
    EXPECT_EQ(layout.CaretX(static_cast<uint32_t>(text.size())), layout.Width());
    // A point one pixel beside a caret must snap to that caret, and points far outside the line go
    // to its first or last offset.
    EXPECT_EQ(layout.OffsetAt(0, static_cast<float>(afterB) + 1), 2u);
    EXPECT_EQ(layout.OffsetAt(0, static_cast<float>(afterHan) - 1), 5u);
    EXPECT_EQ(layout.OffsetAt(0, -5), 0u);
    EXPECT_EQ(layout.OffsetAt(0, 1e6f), text.size());
}

TEST_F(TextLayoutTest, BrokenUtf8DrawsReplacementAndGoesOn) {
    // 0xFF can't occur in UTF-8, and 0xC3 opens a pair that z doesn't complete. Each bad byte
    // gives one glyph, and z must not be swallowed with the second: it keeps offset 3.
    const std::string text = "a\xff\xc3z";
    TextLayout layout;
    layout.Build(text, Format(20), _scratch);
    EXPECT_EQ(layout.Glyphs().size(), 4u);
    EXPECT_EQ(layout.Glyphs().back().Offset, 3u);
}

// Chat carries emoji as the phones send them: with colour selectors, joiners and flag tags around the pictures.
TEST_F(TextLayoutTest, EmojiDrawFromAnInstalledFontAndTheirInvisibleJoinersTakeNoRoom) {
    const char32_t thumbsUp = U'\U0001F44D';
    // Glyph index 0 stands for a character the face doesn't have, so the lookups below can succeed
    // only through another font.
    ASSERT_EQ(_font->MainFace()->GlyphIndex(thumbsUp), 0u) << "the test needs an emoji the font lacks";
    EXPECT_NE(_font->Resolve(thumbsUp, false).Index, 0u) << "no installed font draws emoji";
    EXPECT_NE(_font->Resolve(U'\U0001F600', true).Index, 0u);
    TextLayout joined;
    TextLayout bare;
    // One byte for a and four for each of the three tag characters put b at offset 13.
    joined.Build("a\U000E0067\U000E0062\U000E007Fb", Format(24), _scratch);
    bare.Build("ab", Format(24), _scratch);
    EXPECT_EQ(joined.Width(), bare.Width()) << "tags no font has draw nothing";
    EXPECT_EQ(joined.Glyphs().size(), 2u);
    EXPECT_EQ(joined.Glyphs().back().Offset, 13u) << "offsets stay those of the text";
}

TEST_F(TextLayoutTest, CacheReturnsTheSameLayoutUntilItAges) {
    TextLayoutCache& cache = TextLayoutCache::Get();
    const TextLayout& first = cache.Layout("cached text", Format(18));
    // Layouts are told apart by address, so an entry must stay in place while the lookups below
    // add others.
    EXPECT_EQ(&cache.Layout("cached text", Format(18)), &first);
    EXPECT_NE(&cache.Layout("cached text", Format(19)), &first);
    EXPECT_NE(&cache.Layout("cached text", Format(18, 30)), &first);
    TextFormat bold = Format(18);
    bold.Bold = true;
    EXPECT_NE(&cache.Layout("cached text", bold), &first);
    const size_t before = cache.Size();
    cache.EndFrame();
    EXPECT_EQ(cache.Size(), before) << "a small cache keeps everything";
}

TEST_F(TextLayoutTest, AtlasGrowsForLargeSizes) {
    GlyphAtlas& atlas = GlyphAtlas::Get();
    std::string text;
    for (char32_t c = U'가'; c < U'가' + 300; ++c) {
        // Encodes c as three UTF-8 bytes, which holds for U+0800 to U+FFFF: U+AC00 becomes EA B0
        // 80. The closing 0 ends the string for the append.
        char buffer[4] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F)), 0};
        text += buffer;
    }
    TextLayout layout;
    layout.Build(text, Format(120), _scratch);
    EXPECT_GT(atlas.PageAt(0).Size, GlyphAtlas::FirstPageSize);
    // Checked after the last glyph went in, so the images of glyphs placed before the atlas grew
    // must still lie inside their page.
    for (const LaidGlyph& glyph : layout.Glyphs()) {
        const GlyphAtlas::Page& page = atlas.PageAt(glyph.Image->Page);
        ASSERT_LE(glyph.Image->X + glyph.Image->Width, page.Size);
        ASSERT_LE(glyph.Image->Y + glyph.Image->Height, page.Size);
    }
}

}  // namespace
}  // namespace tarvik
