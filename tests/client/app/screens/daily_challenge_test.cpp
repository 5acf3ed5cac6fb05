// The daily challenge: its day's configuration, scoring and record, the battle badge's marks, and pictures of the
// screen and its result block in English and Korean (build/test-pictures/screens/).
#include "client/app/screens/daily_challenge.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "client/app/boot.h"
#include "client/app/game_app.h"
#include "client/app/screens/daily_hud.h"
#include "client/app/screens/online/update_banner.h"
#include "client/app/screens/title_opening.h"
#include "client/match/maps/game_launch_options.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/kit/web_page_bridge.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/battle/turns/turn_flow.h"
#include "core/contracts/match_result.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "host/app/launch_options.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/gui/gui_render_fixture.h"
#include "host/render/gpu/texture.h"
#include "host/scene/scene.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "support/ui_picture_fixture.h"
#include "support/ui_screen_pictures.h"

namespace tarvik {
namespace {

using Size = test::PictureSize;
// A reference, not a copy. Tests below pick entries by index, so they depend on the order of the
// shared table.
constexpr const auto& Sizes = test::PictureSizes;

// 2026-12-19 03:00 UTC, 12:00 of the challenge day 20261219.
constexpr std::int64_t Noon = 1797638400 + 3 * 3600;
// Year, month and day as digits. It must name the same day as Noon, where SetUp pins the clock;
// otherwise a win would count as one from another day and not be kept.
constexpr int Day = 20261219;

// Runs every test once per language, with a clock that stands still until a test moves it.
class DailyChallengeTest : public test::UiScreenPictureTest {
protected:
    void SetUp() override {
        GuiRenderFixture::SetUp();
        _data = test::BeginUiLanguage("tarvik-daily-", GetParam());
        TitleOpening::SetMotionForTests(1);
        AppText::SetLookup([](std::string_view key) { return Loc::T(key); });
        _now = Noon;
        // Reads _now at each call, so a test changes the day by adding seconds to it. The lambda
        // holds this fixture's address, so TearDown has to replace it before the fixture is
        // destroyed.
        DailyChallenge::Clock = [this] { return _now; };
        DailyHud::ResetForTests();
    }
    void TearDown() override {
        // The clock counts seconds, hence the division of the milliseconds.
        DailyChallenge::Clock = [] { return Time::UtcMillis() / 1000; };
        test::EndUiLanguage();
        TitleOpening::ResetForTests();
        GuiRenderFixture::TearDown();
    }

    /// A challenge match of the day on a bare two-spawn map.
    static std::unique_ptr<MatchSet> Match(int day = Day) {
        // Spawns for seats 0 and 1 are enough, without terrain: the tests score states made by
        // Duel instead of playing the match.
        auto map = std::make_shared<CompiledMap>();
        map->Spawns.push_back({0, CellKey(0, 0, 0), 0});
        map->Spawns.push_back({1, CellKey(1, 0, 0), 0});
        auto cfg = std::make_shared<MatchConfig>(DailyChallenge::CreateConfig(day, map));
        return std::make_unique<MatchSet>(cfg, 1);
    }

    /// A duel; `winner` -1 while it runs, -2 for a draw.
    static BattleState Duel(int winner, int turn, int hp) {
        BattleState s;
        for (int seat = 0; seat < 2; ++seat) {
            // The given hit points go to seat 0, the player; seat 1 keeps 100 even in a battle it
            // lost.
            TankState tank;
            tank.Seat = seat;
            tank.Hp = seat == 0 ? hp : 100;
            s.Tanks.push_back(tank);
        }
        s.TurnNo = turn;
        // A running battle is one without a Result. A draw has a Result whose WinnerSeat is -1, so
        // the argument -2 is turned into -1 below.
        if (winner != -1) {
            auto result = std::make_shared<MatchResult>();
            result->WinnerSeat = winner >= 0 ? winner : -1;
            s.Result = result;
        }
        return s;
    }

    std::int64_t _now = 0;
    std::filesystem::path _data;
};

TEST_P(DailyChallengeTest, TheDaysConfigurationIsADuelOnTheDaysSeed) {
    const MatchConfig cfg = DailyChallenge::CreateConfig(Day, nullptr);
    EXPECT_EQ(cfg.ChallengeDay, Day);
    EXPECT_EQ(cfg.FixedSeed, DailyRun::Seed(Day));
    // The seed's parity decides who moves first: an even seed gives seat 0, the player, and an odd
    // one seat 1, the AI.
    EXPECT_EQ(cfg.FirstSeat, static_cast<int>(DailyRun::Seed(Day) % 2));
    EXPECT_EQ(cfg.PlayerCount, 2);
    EXPECT_EQ(cfg.Seats[0], SeatKind::Human);
    EXPECT_EQ(cfg.Seats[1], SeatKind::AiNormal);
    EXPECT_TRUE(cfg.TestArsenal);
    EXPECT_EQ(cfg.Weather, WeatherMode::Random);
    EXPECT_EQ(cfg.SpawnMode, SpawnMode::MapSpawns);
    EXPECT_EQ(cfg.TurnSeconds, 0);
    EXPECT_FALSE(cfg.PassDevicePrompt);
    EXPECT_EQ(cfg.Rounds, 1);
}

TEST_P(DailyChallengeTest, WonRunsAreScoredAndOnlyABetterOneOfTheSameDayIsKept) {
    DailyChallenge daily;
    daily.Open();
    EXPECT_EQ(daily.Brief(), Loc::T("ui.daily.no_record"));
    EXPECT_EQ(daily.Status(), Loc::F("ui.daily.fresh", "12.19"));

    auto match = Match();
    daily.Record(*match, Duel(0, 9, 70));
    EXPECT_TRUE(match->DailyBest);
    // The record holds day, turns and hit points but no stars; the 3 in the status text is worked
    // out from them.
    EXPECT_EQ(Preferences::GetString(DailyChallenge::RecordKey), "20261219/9/70");
    EXPECT_EQ(daily.Status(), Loc::F("ui.daily.best", 3, 9, 70));

    auto again = Match();
    // With stars and turns equal, hit points decide, so 60 loses to 70. The next run has only 55
    // but took 8 turns instead of 9, and fewer turns count before hit points.
    daily.Record(*again, Duel(0, 9, 60));
    EXPECT_FALSE(again->DailyBest);
    daily.Record(*again, Duel(0, 8, 55));
    EXPECT_TRUE(again->DailyBest);
    (void)daily.Status();
    EXPECT_EQ(daily.Best(), DailyRun(Day, 8, 55));

    // Losses, draws and the AI's wins record nothing.
    for (const BattleState& s : {Duel(1, 3, 100), Duel(-2, 3, 100), Duel(-1, 3, 100)}) {
        EXPECT_EQ(DailyChallenge::Score(*again, s), DailyRun());
    }
    // A win after the day changed is not kept; the record then reads as none.
    _now += std::int64_t{24} * 3600;
    // The match still carries challenge day 20261219 while the clock now reads the 20th. That
    // mismatch alone keeps out a win in 2 turns with full hit points.
    auto late = Match();
    daily.Record(*late, Duel(0, 2, 100));
    EXPECT_FALSE(late->DailyBest);
    EXPECT_EQ(daily.Status(), Loc::F("ui.daily.fresh", "12.20"));
    EXPECT_EQ(daily.Brief(), Loc::T("ui.daily.no_record"));
    EXPECT_EQ(daily.Best(), DailyRun());
}

// Only runs with stars are kept, so after a lost run the title's line and the screen say what is still true: no
// star yet, rather than a new challenge or no run.
TEST_P(DailyChallengeTest, ALostRunKeepsNoRecordAndTheTextsSayNoStarYet) {
    DailyChallenge daily;
    daily.Open();
    auto match = Match();
    daily.Record(*match, Duel(1, 6, 0));
    EXPECT_FALSE(match->DailyBest);
    EXPECT_FALSE(Preferences::Has(DailyChallenge::RecordKey));
    const bool english = Loc::Current() == GameLanguage::En;
    // The wording is spelled out instead of looked up, so a wrong key or a changed text fails
    // here.
    EXPECT_EQ(daily.Status(), english ? "No stars yet for 12.19" : "12.19 아직 별 없음");
    EXPECT_EQ(daily.Brief(), english ? "No stars yet today. Win to earn your first star."
                                     : "오늘은 아직 별이 없습니다. 이기면 첫 별을 얻습니다.");
}

TEST_P(DailyChallengeTest, ARecordThatCannotBeWrittenLeavesTheOldOne) {
    // A data folder below a plain file cannot be made, so the preferences cannot be written.
    std::filesystem::create_directories(_data);
    // The stream is a temporary that closes at the end of this statement, so the file is in place
    // before the data folder is set below it.
    std::ofstream(_data / "blocker") << "x";
    Folders::Override(_data / "blocker" / "data", _data / "cache");
    Preferences::Reload();
    DailyChallenge daily;
    daily.Open();
    auto match = Match();
    // The same run is kept when the preferences can be written, so only the failed write can make
    // DailyBest false. The key must not linger in memory either.
    daily.Record(*match, Duel(0, 9, 70));
    EXPECT_FALSE(match->DailyBest);
    EXPECT_FALSE(Preferences::Has(DailyChallenge::RecordKey));
    EXPECT_EQ(daily.Status(), Loc::F("ui.daily.fresh", "12.19"));
}

TEST_P(DailyChallengeTest, AWinAtTheTurnLimitCountsTheLimitAndHitPointsNeverGoBelowZero) {
    auto match = Match();
    // Both values lie outside what a record may hold: the turn number drops to the limit the rules
    // give, and -7 hit points become 0.
    BattleState s = Duel(0, 100000, -7);
    const int limit = TurnFlow::TurnLimit(s, *match->Rules());
    EXPECT_EQ(DailyChallenge::Score(*match, s), DailyRun(Day, limit, 0));
}

TEST_P(DailyChallengeTest, TheBadgeMarksFollowTheBattle) {
    using DailyStars::Mark;
    // The marks stand for the win, the turn count and the hit points, in that order.
    DailyHud::Refresh(Day, Duel(-1, 3, 80));
    EXPECT_EQ(DailyHud::Marks(), (std::array{Mark::ToDo, Mark::ToDo, Mark::ToDo}));
    EXPECT_EQ(DailyHud::BadgeText(), Loc::F("ui.daily.badge", "12.19"));
    DailyHud::Refresh(Day, Duel(-1, 11, 49));
    // Turn 11 is past the limit of 10, which cannot be undone, so that star is lost. With 49 hit
    // points the third is only at risk while the battle runs; 50 is the lowest value that still
    // meets it.
    EXPECT_EQ(DailyHud::Marks(), (std::array{Mark::ToDo, Mark::Lost, Mark::AtRisk}));
    DailyHud::Refresh(Day, Duel(-1, 11, 50));
    EXPECT_EQ(DailyHud::Marks()[2], Mark::ToDo);
    DailyHud::Refresh(Day, Duel(0, 8, 40));
    // The end settles the marks: 40 hit points now mean lost, no longer at risk.
    EXPECT_EQ(DailyHud::Marks(), (std::array{Mark::Earned, Mark::Earned, Mark::Lost}));
    DailyHud::Refresh(Day, Duel(1, 8, 90));
    // Without a win no star counts, whatever the turns and hit points.
    EXPECT_EQ(DailyHud::Marks(), (std::array{Mark::Lost, Mark::Lost, Mark::Lost}));
    DailyHud::Refresh(Day, Duel(-1, 1234, -5));
    // The turn shown stops at 999, though the battle is at 1234.
    EXPECT_EQ(DailyHud::TurnText(), "999/10");
    EXPECT_EQ(DailyHud::HpText(), "HP 0");
}

TEST_P(DailyChallengeTest, PicturesOfTheScreenAndTheResultBlock) {
    GameApp app;
    DailyChallenge daily;
    daily.Open();
    for (const Size& size : Sizes) {
        Picture("daily", size, [&] { daily.Draw(app); });
    }
    ASSERT_NE(daily.Preview().Thumbnail(), nullptr);
    EXPECT_TRUE(daily.Preview().SkyLabel().has_value());
    auto match = Match();
    // A win in 12 turns misses the limit of 10 but 64 hit points meet the 50, so the pictures show
    // two stars of three.
    daily.Record(*match, Duel(0, 12, 64));
    daily.Open();
    Picture("daily_best", Sizes[2], [&] { daily.Draw(app); });
    const BattleState won = Duel(0, 12, 64);
    Picture("daily_result", Sizes[0], [&] { DailyChallenge::DrawResult(*match, won, 390, 200); });
}

TEST_P(DailyChallengeTest, PlayStartsTheDaysDuelAndTheBattleShowsItsBadge) {
    GameLaunchOptions::Reset();
    GameLaunchOptions::SetSuppressGuide(true);
    // Boot puts the GameApp into the scene, so the launch options are set before it and the app is
    // looked up after it.
    Boot::OnAfterSceneLoad();
    GameApp* app = Scene::FindFirst<GameApp>();
    ASSERT_NE(app, nullptr);
    DailyChallenge& daily = *app->Daily();
    daily.Open();
    ASSERT_TRUE(daily.Begin(*app));
    // The challenge screen is hidden so that the pictures show the battle and its badge.
    daily.SetVisible(false);
    ASSERT_NE(app->Match(), nullptr);
    EXPECT_EQ(app->Match()->Config().ChallengeDay, Day);
    for (int frame = 0; frame < 3; ++frame) {
        Time::BeginFrame();
        app->Step();
    }
    for (const Size& size : {Sizes[0], Sizes[2]}) {
        Picture("daily_badge", size, [&] { app->DrawGui(); });
    }
    // The launch options are shared by the whole process and would carry over into later tests.
    GameLaunchOptions::Reset();
}

// Over the title the build's corner line keeps off the screen's play button: where a phone's browser (844 x 390 at a
// pixel ratio of 2) leaves the panel the screen's whole height, the line gives way; where the corner is free, it shows.
TEST_P(DailyChallengeTest, OverTheTitleTheBuildLineKeepsOffThePlayButton) {
    // A fresh application, which draws itself (and the banner over its screens) in its own GUI callbacks.
    Scene::Clear();
    GameLaunchOptions::Reset();
    GameLaunchOptions::SetSuppressGuide(true);
    Boot::OnAfterSceneLoad();
    GameApp* app = Scene::FindFirst<GameApp>();
    ASSERT_NE(app, nullptr);
    struct Screen {
        Size Pixels;
        float Ratio;
        bool CornerFree;
    };
    // 1688 x 780 pixels at a ratio of 2 make 844 x 390. A ratio of 0 leaves platform and ratio
    // alone. The web settings stay on for later passes, so that screen comes last.
    for (const Screen& screen :
         {Screen{Sizes[0], 0.0f, true}, Screen{Sizes[2], 0.0f, true}, Screen{{1688, 780}, 2.0f, false}}) {
        SCOPED_TRACE(screen.Pixels.W);
        if (screen.Ratio > 0.0f) {
            Platform::SetKind(PlatformKind::Web);
            WebPageBridge::SetPixelRatio(screen.Ratio);
        }
        // The previous pass left the challenge open, and the first picture needs the bare title.
        app->Daily()->SetVisible(false);
        // The callback is empty because the application draws itself; drawing it here too would
        // paint it twice.
        Picture("title_build_line", screen.Pixels, [] {});
        EXPECT_GT(UpdateBanner::VersionLine.Width, 0.0f) << "the title itself leaves its corner free";
        app->Daily()->Open();
        Picture("daily_over_title", screen.Pixels, [] {});
        // Read only after the picture, since drawing updates it. A width of 0 means that no line
        // was shown, and the overlap check is then skipped.
        const Rect line = UpdateBanner::VersionLine;
        EXPECT_EQ(line.Width > 0.0f, screen.CornerFree);
        EXPECT_FALSE(line.Width > 0.0f && UiSkin::OverlapsHud(UiSkin::V(line.X, line.Y, line.Width, line.Height)))
            << "the build line lies on a control";
    }
    WebPageBridge::ResetForTests();
    GameLaunchOptions::Reset();
    Scene::Clear();
}

// Each value reaches SetUp through GetParam and selects the language.
INSTANTIATE_TEST_SUITE_P(Languages, DailyChallengeTest, ::testing::Values("en", "ko"));

}  // namespace
}  // namespace tarvik
