#include "client/app/screens/icons.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "client/services/texts/catalog_texts.h"
#include "client/support/loc_fixture.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/shapes/shape_catalog.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/system/platform.h"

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
        // Outside the basic plane a character takes four bytes: still one whole character, so not wide.
        {"icon_emoji", "\xF0\x9F\x94\xA5 fire", "<b>\xF0\x9F\x94\xA5</b>", false},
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

namespace tarvik {
namespace {

class IconTilesOnScreen : public GuiRenderFixture {
protected:
    void SetUp() override {
        GuiRenderFixture::SetUp();
        Platform::SetSafe({0, 0, 200, 100});
        UiSkin::ResetForTests();
        Icons::ResetForTests();
    }
    void TearDown() override {
        Icons::ResetForTests();
        UiSkin::ResetForTests();
        Platform::Reset();
        GuiRenderFixture::TearDown();
    }

    std::unique_ptr<Texture> Tiles(std::optional<std::string_view> family, bool enabled) {
        Subscription callback = Gui::AddCallback(0, [&] {
            UiSkin::Begin();
            Icons::Draw({0, 0, 50, 50}, "icon_standard", family, "Standard", enabled);
            UiSkin::End();
        });
        return Render(200, 100);
    }
};

bool Near(Color32 a, Color b) {
    const Color32 e = b.ToColor32();
    return std::abs(a.R - e.R) <= 2 && std::abs(a.G - e.G) <= 2 && std::abs(a.B - e.B) <= 2;
}

TEST_F(IconTilesOnScreen, ARenderedIconGetsAPlateAndAGlyphBadge) {
    // "standard" has a shell shape: its tile shows the baked icon over a plate, with the glyph in a corner badge.
    ASSERT_TRUE(Icons::Get("icon_standard", "fire", "Standard").Shape);
    const std::unique_ptr<Texture> pixels = Tiles("fire", true);
    WritePng(*pixels, "icon_tile_shape.png");
    const Color fire{0.95f, 0.3f, 0.2f, 1};
    const Color plate{fire.R * 0.65f, fire.G * 0.65f, fire.B * 0.65f, 1};
    // The background: the colour at 55 %, opaque.
    EXPECT_TRUE(Near(At(*pixels, 2, 2), {fire.R * 0.55f, fire.G * 0.55f, fire.B * 0.55f, 1}));
    // The plate, 6 pixels in, 35 % of the way to black, shows where the icon leaves its margin.
    EXPECT_TRUE(Near(At(*pixels, 7, 7), plate));
    // The rendered icon covers part of the plate.
    int covered = 0;
    for (int y = 6; y < 44; ++y) {
        for (int x = 6; x < 29; ++x) {
            covered += Near(At(*pixels, x, y), plate) ? 0 : 1;
        }
    }
    EXPECT_GT(covered, 50);
    // The badge takes the 21 x 21 lower-right corner: its dark fill at 85 % over the tile.
    EXPECT_LT(At(*pixels, 30, 30).R, 60);
    EXPECT_LT(At(*pixels, 48, 48).R, 60);

    // Items show their glyph large even with a shape: no plate and no badge.
    const std::unique_ptr<Texture> item = Tiles("item", true);
    WritePng(*item, "icon_tile_item.png");
    EXPECT_FALSE(Near(At(*item, 7, 7), plate));
    EXPECT_GT(At(*item, 48, 48).R, 60);
}

TEST_F(IconTilesOnScreen, EveryShapeInTheCatalogueShowsOnItsTile) {
    // A row of tiles as the weapon picker shows them, in both languages; the picture is for a person to look at.
    const std::vector<std::string>& ids = ShapeCatalog::Ids();
    ASSERT_GE(ids.size(), 12u);
    constexpr std::string_view Families[] = {"blast", "fire", "energy", "water", "quake", "warp"};
    for (const char* lang : {"en", "ko"}) {
        Loc::SetLanguage(std::string_view(lang) == "ko" ? GameLanguage::Ko : GameLanguage::En, false);
        Subscription callback = Gui::AddCallback(0, [&] {
            UiSkin::Begin();
            for (size_t i = 0; i < 12; ++i) {
                const std::string key = "icon_" + ids[i];
                const size_t column = i % 6;
                const size_t row = i / 6;
                const Rect r{4 + 66.0f * static_cast<float>(column), 4 + 66.0f * static_cast<float>(row), 62, 62};
                Icons::Draw(r, key, Families[i % 6], CatalogTextsV3::WeaponName(ids[i]), i != 11);
            }
            UiSkin::End();
        });
        const std::unique_ptr<Texture> pixels = Render(400, 140);
        WritePng(*pixels, std::string("icon_tiles_") + lang + ".png");
        for (size_t i = 0; i < 12; ++i) {
            EXPECT_TRUE(Icons::Get("icon_" + ids[i], Families[i % 6], std::nullopt).Shape) << ids[i];
            // The badge's dark corner marks a tile whose rendered icon was drawn.
            const int x = 4 + 66 * static_cast<int>(i % 6) + 60;
            const int y = 4 + 66 * static_cast<int>(i / 6) + 60;
            EXPECT_LT(At(*pixels, x, y).R, 70) << ids[i];
        }
    }
}

TEST_F(IconTilesOnScreen, ADisabledTileTurnsSeventyPercentGrey) {
    const std::unique_ptr<Texture> pixels = Tiles("fire", false);
    const Color c{0.95f + (0.5f - 0.95f) * 0.7f, 0.3f + (0.5f - 0.3f) * 0.7f, 0.2f + (0.5f - 0.2f) * 0.7f, 1};
    EXPECT_TRUE(Near(At(*pixels, 2, 2), {c.R * 0.55f, c.G * 0.55f, c.B * 0.55f, 1}));
}

}  // namespace
}  // namespace tarvik
