#include "client/ui/screens/icons.h"

#include <gtest/gtest.h>

#include "client/support/loc_fixture.h"
#include "client/ui/loc/loc.h"

namespace tarvik {
namespace {

class IconsTest : public test::LocTest {
protected:
    void SetUp() override {
        test::LocTest::SetUp();
        Icons::ResetForTests();
        CommandLine::SetArgs({"-tarvik-lang", "en"});
        Loc::ResetForTests();
        UsePairs({"weapon.standard.glyph", "표"}, {"weapon.standard.glyph", "St"});
    }
    void TearDown() override {
        Icons::ResetForTests();
        test::LocTest::TearDown();
    }
};

TEST_F(IconsTest, OneKeyDrawnForTwoFamiliesKeepsTwoColours) {
    // The archive draws a key without a family while the picker draws it as "fire": each keeps its own colour.
    const Icons::Icon& plain = Icons::Get("icon_mystery", std::nullopt, "Mystery");
    const Icons::Icon& fire = Icons::Get("icon_mystery", "fire", "Mystery");
    EXPECT_EQ(fire.Color, (Color{0.95f, 0.3f, 0.2f, 1}));
    EXPECT_NE(plain.Color, fire.Color);
    EXPECT_EQ(Icons::Get("icon_mystery", std::nullopt, "Mystery").Color, plain.Color);
    EXPECT_EQ(Icons::CacheSize(), 2u);
}

TEST_F(IconsTest, GlyphsComeFromTheCatalogueElseTheNameElseAQuestionMark) {
    struct Case {
        std::optional<std::string_view> Key;
        std::optional<std::string_view> Name;
        std::string Glyph;
        bool Wide;
    };
    const Case cases[] = {
        {"standard", "Standard", "<b>St</b>", true},
        {"icon_unknown", "Meteor", "<b>M</b>", false},
        // A Hangul syllable is three bytes: the glyph is the whole first character, never a split one.
        {"icon_korean", "유성우", "<b>유</b>", false},
        // Outside the basic plane a character counts two units in UTF-16, so the glyph is wide.
        {"icon_emoji", "\xF0\x9F\x94\xA5 fire", "<b>\xF0\x9F\x94\xA5</b>", true},
        {"icon_blank", "", "<b>?</b>", false},
        {std::nullopt, std::nullopt, "<b>?</b>", false},
    };
    for (const Case& c : cases) {
        const Icons::Icon& icon = Icons::Get(c.Key, "blast", c.Name);
        EXPECT_EQ(icon.Glyph, c.Glyph) << c.Key.value_or("(none)");
        EXPECT_EQ(icon.Wide, c.Wide) << c.Key.value_or("(none)");
    }
}

TEST_F(IconsTest, ALanguageChangeRebuildsTheGlyphs) {
    EXPECT_EQ(Icons::Get("standard", "blast", "Standard").Glyph, "<b>St</b>");
    Loc::SetLanguage(GameLanguage::Ko, false);
    EXPECT_EQ(Icons::Get("standard", "blast", "표준").Glyph, "<b>표</b>");
    EXPECT_EQ(Icons::CacheSize(), 1u);
}

TEST_F(IconsTest, FamiliesWithoutAColourTakeAStableHueFromTheKey) {
    const Color a = Icons::FamilyColor("item", "repair_kit");
    EXPECT_EQ(a, Icons::FamilyColor("mystery", "repair_kit"));
    EXPECT_EQ(a.A, 1.0f);
    EXPECT_NE(a, Icons::FamilyColor("item", "smoke_screen"));
    // No key: hue 0, a soft red.
    EXPECT_EQ(Icons::FamilyColor(std::nullopt, std::nullopt), (Color{0.85f, 0.85f * 0.45f, 0.85f * 0.45f, 1}));
}

TEST_F(IconsTest, BadgeSidesRoundHalfToEven) {
    EXPECT_EQ(Icons::BadgeSide(50, 0.42f), 21);
    EXPECT_EQ(Icons::BadgeSide(50, 0.6f), 30);
    EXPECT_EQ(Icons::BadgeSide(25, 0.42f), 10);  // 10.5
    EXPECT_EQ(Icons::BadgeSide(11.5f, 1), 12);
}

}  // namespace
}  // namespace tarvik
