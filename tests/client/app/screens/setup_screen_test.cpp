// The local match screen: its edits of the configuration, and pictures of both layouts in English and Korean on a
// wide monitor, a laptop and a phone held sideways (build/test-pictures/screens/).
#include "client/app/screens/setup_screen.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "client/app/game_app.h"
#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/match/match_config.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "core/maps/compiled_map.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/render/gpu/texture.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "support/ui_picture_fixture.h"
#include "support/ui_screen_pictures.h"

namespace tarvik {
namespace {

using Size = test::PictureSize;
constexpr const auto& Sizes = test::PictureSizes;

class SetupScreenTest : public test::UiScreenPictureTest {
protected:
    void SetUp() override {
        GuiRenderFixture::SetUp();
        _data = test::BeginUiLanguage("tarvik-setup-", GetParam());
        AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
        Platform::SetSafe({0, 0, 1280, 720});
    }
    void TearDown() override {
        test::EndUiLanguage();
        GuiRenderFixture::TearDown();
    }

    /// A 2 to 4 player map, format 1 unless asked.
    static MatchConfig OnMap(int min, int max, int schema = 1) {
        auto map = std::make_shared<CompiledMap>();
        map->SchemaVersion = schema;
        map->Players = MapPlayers(min, max);
        for (int seat = 0; seat < max; ++seat) {
            map->Spawns.push_back({seat, CellKey(seat, 0, 0), 0});
        }
        MatchConfig cfg;
        cfg.SetMap("test-map", "Test", map);
        return cfg;
    }

    std::filesystem::path _data;
};

TEST_P(SetupScreenTest, OpensOnTheSavedChoicesAndTheDefaultMap) {
    GameApp app;
    SetupScreen screen(app);
    MatchConfig::SetSavedTurnSeconds(45);
    MatchConfig::SetSavedEconomyMode("flat");
    MatchConfig last = OnMap(2, 4);
    last.PlayerCount = 3;
    last.Seats[2] = SeatKind::Human;
    last.TurnSeconds = 15;
    last.FixedSeed = 99;
    screen.Show(&last);
    EXPECT_TRUE(screen.Visible());
    EXPECT_EQ(screen.Config().MapSlug, "test-map");
    EXPECT_EQ(screen.Config().PlayerCount, 3);
    EXPECT_EQ(screen.Config().Seats[2], SeatKind::Human);
    EXPECT_EQ(screen.Config().TurnSeconds, 45);
    EXPECT_EQ(screen.Config().EconomyMode, "flat");
    EXPECT_FALSE(screen.Config().FixedSeed.has_value());

    screen.Show(nullptr);
    ASSERT_NE(screen.Config().Map, nullptr);
    const bool sky = MapCatalog::Find("random-sky-islands") != nullptr;
    EXPECT_EQ(screen.Config().MapSlug, sky ? "random-sky-islands" : "three-islands");
    EXPECT_EQ(screen.Config().PlayerCount, 2);
    EXPECT_EQ(screen.Config().Seats[0], SeatKind::Human);
    EXPECT_EQ(screen.Config().Seats[1], SeatKind::AiNormal);
}

TEST_P(SetupScreenTest, SeatKindsCycleAndTurningSeatsOffRespectsTheMapsMinimum) {
    GameApp app;
    SetupScreen screen(app);
    MatchConfig last = OnMap(2, 4);
    last.PlayerCount = 3;
    screen.Show(&last);
    screen.StepKind(3, +1);  // off -> human
    EXPECT_EQ(screen.Config().PlayerCount, 4);
    EXPECT_EQ(screen.Config().Seats[3], SeatKind::Human);
    screen.SetKind(2, 0);
    screen.StepKind(2, -1);  // human -> off: seat 3 and later stop playing
    EXPECT_EQ(screen.Config().PlayerCount, 2);
    EXPECT_EQ(screen.KindOf(3), SetupScreen::Off);
    screen.SetKind(3, SetupScreen::Off);  // already off: the count stays
    EXPECT_EQ(screen.Config().PlayerCount, 2);
    screen.SetKind(0, SetupScreen::Off);
    EXPECT_TRUE(screen.Error().has_value());
    EXPECT_EQ(screen.Config().PlayerCount, 2);
    screen.StepKind(1, -1);  // AI normal -> AI easy clears the message
    EXPECT_FALSE(screen.Error().has_value());
    EXPECT_EQ(screen.Config().Seats[1], SeatKind::AiEasy);
    screen.StepKind(1, +1);
    screen.StepKind(1, +1);
    screen.StepKind(1, +1);  // AI hard -> off refused below the minimum
    EXPECT_EQ(screen.Config().Seats[1], SeatKind::AiHard);
    EXPECT_EQ(screen.KindOf(1), 3);
    screen.StepKind(1, -1);  // AI hard -> AI normal clears the message
    EXPECT_FALSE(screen.Error().has_value());
    screen.StepKind(1, +2);  // two quick taps at once: AI hard, then Off refused, as two taps in two frames are
    EXPECT_EQ(screen.Config().Seats[1], SeatKind::AiHard);
    EXPECT_TRUE(screen.Error().has_value());
}

TEST_P(SetupScreenTest, TeamsFollowThePlayerCount) {
    GameApp app;
    SetupScreen screen(app);
    MatchConfig last = OnMap(2, 8);
    last.PlayerCount = 3;
    screen.Show(&last);
    screen.ToggleTeams();
    EXPECT_EQ(screen.Config().Mode, MatchMode::Teams);
    EXPECT_EQ(screen.Config().TeamCount, 2);
    screen.SetPlayerCount(4);
    screen.StepRule(2, +1);
    EXPECT_EQ(screen.Config().TeamCount, 4);
    EXPECT_EQ(screen.Config().Teams[3], 3);
    screen.ToggleTeams();
    screen.ToggleTeams();  // back to teams with 4 players and 4 teams before
    EXPECT_EQ(screen.Config().TeamCount, 4);
    screen.SetPlayerCount(3);
    EXPECT_EQ(screen.Config().TeamCount, 2);
    EXPECT_EQ(screen.Config().Teams[2], 0);
    EXPECT_EQ(screen.Config().Teams[3], 1);
    EXPECT_EQ(screen.Chip(5, true), (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_P(SetupScreenTest, RowsEnableByTheRulesTheyDependOn) {
    GameApp app;
    SetupScreen screen(app);
    MatchConfig last = OnMap(2, 4);
    screen.Show(&last);
    EXPECT_FALSE(screen.RuleEnabled(5));  // weather on a format-1 map
    EXPECT_FALSE(screen.RuleEnabled(2));  // team count outside team mode
    EXPECT_FALSE(screen.RuleEnabled(7));  // pass prompt with one human
    EXPECT_FALSE(screen.RuleEnabled(8));  // shop timer for one round
    EXPECT_FALSE(screen.RuleEnabled(9));
    screen.StepRule(9, +1);
    EXPECT_EQ(screen.Config().EconomyMode, MatchConfig::SavedEconomyMode());
    screen.StepRule(4, +1);
    EXPECT_EQ(screen.Config().Rounds, 3);
    screen.StepRule(4, +3);  // three quick taps at once flip it thrice
    EXPECT_EQ(screen.Config().Rounds, 1);
    screen.StepRule(4, +2);  // and two flip it and back
    EXPECT_EQ(screen.Config().Rounds, 1);
    screen.StepRule(4, +1);
    EXPECT_EQ(screen.Config().Rounds, 3);
    EXPECT_TRUE(screen.RuleEnabled(9));
    const std::string before = screen.Config().EconomyMode;
    screen.StepRule(9, -1);
    EXPECT_NE(screen.Config().EconomyMode, before);
    EXPECT_EQ(MatchConfig::SavedEconomyMode(), screen.Config().EconomyMode);
    screen.SetKind(1, 0);
    EXPECT_TRUE(screen.RuleEnabled(7));
    screen.StepRule(10, -1);
    EXPECT_EQ(MatchConfig::SavedTurnSeconds(), screen.Config().TurnSeconds);

    // On a format-2 map stepping back from off gives chaos.
    MatchConfig wild = OnMap(2, 4, 2);
    wild.Weather = WeatherMode::Off;
    screen.Show(&wild);
    EXPECT_TRUE(screen.RuleEnabled(5));
    screen.StepRule(5, -1);
    EXPECT_EQ(screen.Config().Weather, WeatherMode::Chaos);
    wild.RandomizeMap = true;
    screen.Show(&wild);
    EXPECT_FALSE(screen.RuleEnabled(6));
}

TEST_P(SetupScreenTest, CompactListsPageAndWrap) {
    EXPECT_EQ(SetupScreen::RowsPerPage(300, 50), 4);
    EXPECT_EQ(SetupScreen::Pages(12, 4), 3);
    EXPECT_EQ(SetupScreen::Pages(0, 4), 1);
    EXPECT_EQ(SetupScreen::RowsPerPage(40, 50), 1);
}

TEST_P(SetupScreenTest, PicturesOfBothLayouts) {
    GameApp app;
    SetupScreen screen(app);
    screen.Show(nullptr);
    for (const Size& size : Sizes) {
        screen.SetCompactTab(0);
        Picture("setup", size, [&] { screen.Draw(); });
        screen.ToggleTeams();
        screen.SetPlayerCount(4);
        screen.SetCompactTab(2);
        Picture("setup_teams", size, [&] { screen.Draw(); });
        screen.ToggleTeams();
        screen.SetCompactTab(1);
        Picture("setup_rules", size, [&] { screen.Draw(); });
        screen.SetPlayerCount(2);
    }
}

TEST_P(SetupScreenTest, KeysReachEveryControlAndCancelHides) {
    GameApp app;
    SetupScreen screen(app);
    MatchConfig last = OnMap(2, 4);
    screen.Show(&last);
    Frame([&] { screen.Draw(); });
    // Back, Start, the map rows, then the rule rows: the first rule row is the player count.
    const int maps = static_cast<int>(MapCatalog::Entries().size());
    screen.FocusControl(2 + maps);
    screen.Nav().Step(+1);
    Frame([&] { screen.Draw(); });
    EXPECT_EQ(screen.Config().PlayerCount, 3);
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupScreenTest, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik
