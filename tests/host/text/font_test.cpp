/*
 * Checks which face and glyph a font picks for a character: its own regular or bold face, or
 * another family when its own lacks the character. Real fonts are loaded, so DejaVu Sans,
 * NanumMyeongjo and NanumGothic must be installed. Glyph index 0 means that a face does not have
 * the character.
 */
#include "host/text/font.h"

#include <gtest/gtest.h>

#include "host/text/font_face.h"

namespace tarvik {
namespace {

TEST(FontTest, ResourceFontHasRegularAndBoldFacesAndHangul) {
    std::shared_ptr<Font> font = Font::FromResource("Fonts/TarvikKorean");
    ASSERT_NE(font, nullptr);
    Font::Glyph hangul = font->Resolve(U'한', false);
    EXPECT_EQ(hangul.Face, font->MainFace());
    EXPECT_NE(hangul.Index, 0u);
    Font::Glyph bold = font->Resolve(U'A', true);
    EXPECT_TRUE(bold.Face->IsBold());
    // A real bold face was found, so the regular one need not be thickened in its place.
    EXPECT_FALSE(bold.Thicken);
}

TEST(FontTest, MissingGlyphComesFromAnInstalledFont) {
    std::shared_ptr<Font> font = Font::FromResource("Fonts/TarvikKorean");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->MainFace()->GlyphIndex(U'\u2715'), 0u) << "the test needs a character the font lacks";
    Font::Glyph cross = font->Resolve(U'\u2715', false);
    EXPECT_NE(cross.Face, font->MainFace());
    EXPECT_NE(cross.Index, 0u);
    EXPECT_EQ(cross.Face->Family(), "DejaVu Sans");
}

TEST(FontTest, FallbackListIsSearchedInOrder) {
    std::shared_ptr<Font> font = Font::FromSystem({"DejaVu Sans"});
    ASSERT_EQ(font->MainFace()->GlyphIndex(U'한'), 0u);
    font->SetFamilyNames({"DejaVu Sans", "No Such Family", "NanumMyeongjo"});
    // DejaVu Sans lacks the letter, as asserted above, and the unknown family is passed over
    // without an error, so the third name answers.
    EXPECT_EQ(font->Resolve(U'한', false).Face->Family(), "NanumMyeongjo");
    font->SetFamilyNames({"DejaVu Sans", "NanumGothic"});
    Font::Glyph bold = font->Resolve(U'한', true);
    EXPECT_EQ(bold.Face->Family(), "NanumGothic");
    EXPECT_NE(bold.Index, 0u);
}

TEST(FontTest, SystemFontsAndFailures) {
    // Throws only when no family in the list is installed; otherwise the first installed one
    // becomes the main face.
    EXPECT_THROW(Font::FromSystem({"No Such Family", "Neither This"}), std::runtime_error);
    EXPECT_EQ(Font::FromSystem({"No Such Family", "DejaVu Sans"})->MainFace()->Family(), "DejaVu Sans");
    // A missing resource gives null, while a missing file given by path throws.
    EXPECT_EQ(Font::FromResource("Fonts/NoSuchFont"), nullptr);
    EXPECT_THROW(Font::FromFiles("/no/such/file.ttf"), std::runtime_error);
    std::vector<std::string> installed = Font::InstalledFamilies();
    EXPECT_NE(std::find(installed.begin(), installed.end(), "NanumGothic"), installed.end());
}

}  // namespace
}  // namespace tarvik
