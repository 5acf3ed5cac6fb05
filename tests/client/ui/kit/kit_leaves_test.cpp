/*
 * Checks the small static helpers behind the interface: seat colours, the bridge to the web page,
 * literal text, shared GUI text and the Korean font. The bridge tests register a fake page with
 * the platform, make the calls a drawing pass would make, and read back what the page was told.
 * The bridge, the text cache and the font lookup keep state between calls, so their tests reset it
 * around their work. The font tests steer the lookup through the resource roots and the platform
 * kind, then read the chosen source and the log.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/kit_fixture.h"
#include "client/ui/kit/korean_font.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/kit/web_page_bridge.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"
#include "host/system/resources.h"
#include "host/text/font.h"
#include "host/text/rich_text.h"

namespace tarvik {
namespace {

TEST(SeatColorsTest, PaletteWrapsAndTeamsShareLighterShades) {
    // The palette repeats after eight seats and negative indexes wrap upward: 8 gives seat 0 and
    // -1 gives seat 7, where a bare C++ remainder would leave -1.
    EXPECT_EQ(SeatColors::Seat(8), SeatColors::Seat(0));
    EXPECT_EQ(SeatColors::Seat(-1), SeatColors::Seat(7));
    EXPECT_EQ(SeatColors::TeamName(0), "A");
    EXPECT_EQ(SeatColors::TeamName(4), "?");
    EXPECT_EQ(SeatColors::TeamName(-1), "?");
    // Six uppercase digits with no leading # and no alpha: red 255, green 97, blue 71.
    EXPECT_EQ(SeatColors::Hex(SeatColors::Seat(1)), "FF6147");

    BattleState s;
    s.Tanks.resize(4);
    s.Mode = MatchMode::Teams;
    s.TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1, 0, 1});
    const std::vector<Color> teams = SeatColors::Build(s);
    ASSERT_EQ(teams.size(), 4u);
    EXPECT_EQ(teams[0], SeatColors::Seat(0));
    EXPECT_EQ(teams[1], SeatColors::Seat(1));
    const Color blue = SeatColors::Seat(0);
    // Tank 2 is the second tank of team 0, so each colour channel moves 18% of the way from the
    // team colour to white: a channel of 0.5 would become 0.59. Alpha stays at 1.
    EXPECT_FLOAT_EQ(teams[2].R, blue.R + (1 - blue.R) * 0.18f);
    EXPECT_FLOAT_EQ(teams[2].G, blue.G + (1 - blue.G) * 0.18f);
    EXPECT_FLOAT_EQ(teams[2].A, 1.0f);
    // TeamOf is still filled in here, so this also shows that the mode, not the presence of teams,
    // decides the colouring.
    s.Mode = MatchMode::FreeForAll;
    EXPECT_EQ(SeatColors::Build(s), (std::vector<Color>(SeatColors::Seats.begin(), SeatColors::Seats.begin() + 4)));
    EXPECT_TRUE(SeatColors::Build(BattleState{}).empty());
}

// Records the calls the bridge makes instead of acting on them. Hiding the button is stored as an
// empty slot, so Shown keeps shows and hides in call order.
class FakePage final : public WebPage {
public:
    bool FullScreen() const override { return Full; }
    void SetFullScreen(bool on) override { Full = on; }
    void ShowPageButton(const std::optional<Rect>& slot) override { Shown.push_back(slot); }
    void SetLanguage(std::string_view code) override { Languages.emplace_back(code); }
    void Open(std::string_view) override {}
    void Navigate(std::string_view) override {}
    [[nodiscard]] std::string Address() const override { return {}; }
    void PromptText(const PageTextRequest&, PageTextAnswer) override {}
    bool Full = false;
    std::vector<std::optional<Rect>> Shown;
    std::vector<std::string> Languages;
};

TEST(WebPageBridgeTest, RemembersButtonChangesAndTalksToThePageOnTheWeb) {
    WebPageBridge::ResetForTests();
    EXPECT_FLOAT_EQ(WebPageBridge::PixelRatio(), 1.0f);
    // -1 means no button state has been set since the reset, which differs from 0, a button that
    // was explicitly hidden.
    EXPECT_EQ(WebPageBridge::ButtonShown(), -1);
    FakePage page;
    Platform::SetKind(PlatformKind::Web);
    Platform::SetPage(&page);
    const Rect corner{1590, 12, 72, 72};
    for (int i = 0; i < 3; ++i) {
        WebPageBridge::ShowPageButton(corner);
    }
    // A window of another size moves the corner: the page is told where it is now.
    const Rect moved{1180, 12, 72, 72};
    WebPageBridge::ShowPageButton(moved);
    EXPECT_EQ(WebPageBridge::ButtonSlot(), moved);
    WebPageBridge::ShowPageButton(std::nullopt);
    // Five calls leave three entries: the repeated corner is sent once, then the moved slot, then
    // the hide.
    EXPECT_EQ(page.Shown, (std::vector<std::optional<Rect>>{corner, moved, std::nullopt}));
    EXPECT_EQ(WebPageBridge::ButtonShown(), 0);
    EXPECT_EQ(WebPageBridge::ButtonSlot(), std::nullopt);
    WebPageBridge::RequestFullscreen(true);
    EXPECT_TRUE(WebPageBridge::IsFullscreen());
    // The platform was handed the address of a local page, so it is reset before that page goes
    // out of scope.
    Platform::Reset();
    WebPageBridge::ResetForTests();
}

TEST(WebPageBridgeTest, ThePageFollowsTheGamesLanguageFromTheFirstPass) {
    WebPageBridge::ResetForTests();
    Loc::ResetForTests();
    Loc::SetLanguage(GameLanguage::En, false);
    FakePage page;
    Platform::SetKind(PlatformKind::Web);
    Platform::SetPage(&page);
    const Rect corner{1590, 12, 72, 72};
    WebPageBridge::ShowPageButton(corner);
    WebPageBridge::ShowPageButton(corner);
    // The first pass sends the language along with the button; the second pass finds both
    // unchanged and sends nothing.
    EXPECT_EQ(page.Languages, std::vector<std::string>{"en"});
    // A change made in the game reaches the page at the next pass, whether the button changes or not.
    Loc::SetLanguage(GameLanguage::Ko, false);
    WebPageBridge::ShowPageButton(corner);
    WebPageBridge::ShowPageButton(std::nullopt);
    EXPECT_EQ(page.Languages, (std::vector<std::string>{"en", "ko"}));
    // The corner call after the switch to Korean carried only the new language, so the slot is not
    // listed again.
    EXPECT_EQ(page.Shown, (std::vector<std::optional<Rect>>{corner, std::nullopt}));
    Platform::Reset();
    WebPageBridge::ResetForTests();
    Loc::ResetForTests();
}

TEST(LiteralTextTest, OutsideMarkupPrintsAsWritten) {
    std::vector<RichSpan> spans;
    const std::string name = LiteralText::Of("<b>King</b><color=#ff0000>");
    RichText::Parse(name, false, 16, spans);
    for (const RichSpan& span : spans) {
        EXPECT_FALSE(span.Bold);
        EXPECT_FALSE(span.HasColour);
    }
    EXPECT_EQ(LiteralText::Of("plain 이름"), "plain 이름");
}

TEST(GuiTextTest, ContentIsSharedByCharacters) {
    GuiText::ResetForTests();
    const std::string a = "Fire";
    const std::string b = "Fire";
    // Two separate strings with equal characters must give the same shared content, so the lookup
    // cannot depend on the string's address.
    EXPECT_EQ(GuiText::Of(a), GuiText::Of(b));
    EXPECT_EQ(*GuiText::Of(""), "");

    // A full cache keeps what it holds; the next new text empties it first.
    GuiText::ResetForTests();
    const auto first = GuiText::Of("t0");
    // Together with t0 this makes exactly MaxEntries texts, so the cache is full but nothing has
    // been dropped yet.
    for (size_t i = 1; i < GuiText::MaxEntries; ++i) {
        (void)GuiText::Of("t" + std::to_string(i));
    }
    EXPECT_EQ(GuiText::Of("t0"), first);
    (void)GuiText::Of("one more");
    // Storing the extra text emptied the cache, so t0 is built anew and no longer matches the
    // content held in first.
    EXPECT_NE(GuiText::Of("t0"), first);
    GuiText::ResetForTests();
}

class KoreanFontTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        KoreanFont::ResetForTests();
    }
    void TearDown() override {
        // The lookup result outlives a test, so it is dropped here as well; otherwise a font found
        // under moved roots would reach the next user.
        KoreanFont::ResetForTests();
        HostTest::TearDown();
    }
};

TEST_F(KoreanFontTest, TheShippedFontFallsBackOnEveryCandidateOnce) {
    std::shared_ptr<Font> font = KoreanFont::Get();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(KoreanFont::Source(), "Resources/Fonts/TarvikKorean");
    const std::vector<std::string>& names = font->FamilyNames();
    for (std::string_view candidate : KoreanFont::Candidates) {
        // Exactly one: a missing name would lose that fallback, and a second would mean the list
        // was extended twice.
        EXPECT_EQ(std::count(names.begin(), names.end(), candidate), 1) << candidate;
    }
    EXPECT_EQ(KoreanFont::Get(), font);
}

TEST_F(KoreanFontTest, WithoutTheShippedFontTheSystemFontsServe) {
    Resources::SetRoots({std::filesystem::temp_directory_path() / "tarvik-no-resources"});
    std::shared_ptr<Font> font = KoreanFont::Get();
    // The roots are put back before any assertion can end the test early, so a failure does not
    // leak them into later tests.
    Resources::SetRoots({});
    EXPECT_TRUE(LoggedLine(LogLevel::Warning,
                           "[Tarvik] Bundled Korean font missing at Resources/Fonts/TarvikKorean; trying OS fonts"));
    ASSERT_NE(font, nullptr);  // fonts-nanum is installed with the game's packages
    EXPECT_EQ(KoreanFont::Source(), "OS:NanumGothic");
    EXPECT_EQ(font->FamilyNames().front(), "NanumGothic");
}

TEST_F(KoreanFontTest, ADamagedShippedFontGivesWayToTheSystemFonts) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "tarvik-damaged-font";
    std::filesystem::create_directories(root / "Fonts");
    // The file exists but cannot be parsed, which exercises a failed load, not a missing file. The
    // temporary stream closes at the end of this statement, so the text is on disk before the
    // lookup reads it.
    std::ofstream(root / "Fonts" / "TarvikKorean.ttf") << "not a font";
    Resources::SetRoots({root});
    std::shared_ptr<Font> font;
    EXPECT_NO_THROW(font = KoreanFont::Get());
    Resources::SetRoots({});
    std::filesystem::remove_all(root);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(KoreanFont::Source(), "OS:NanumGothic");
}

TEST_F(KoreanFontTest, OnTheWebNoSystemFontStandsInForTheShippedOne) {
    // The kind must be set before the first Get, because that call decides whether system fonts
    // are tried and its outcome is kept.
    Platform::SetKind(PlatformKind::Web);
    Resources::SetRoots({std::filesystem::temp_directory_path() / "tarvik-no-resources"});
    EXPECT_EQ(KoreanFont::Get(), nullptr);
    Resources::SetRoots({});
    Platform::Reset();
    EXPECT_EQ(KoreanFont::Source(), "none");
    EXPECT_TRUE(LoggedLine(LogLevel::Warning, "[Tarvik] No Korean font available; Hangul text may not render"));
    // One attempt per run: the shipped font, now back, is not looked for again.
    EXPECT_EQ(KoreanFont::Get(), nullptr);
}

}  // namespace
}  // namespace tarvik
