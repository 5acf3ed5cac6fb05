// The feel overlays and the round's ceremony over a real four-seat battle, in English and Korean at 1280 x 720,
// 1920 x 1080 and a phone's 844 x 390: callout banner, kill feed, speech bubbles, damage numbers and threat marks,
// also beside a daily challenge's goals; the feel options beside or under the pause menu; the award cards and the
// headline ribbon over the results; and the shop's round recap. Pictures go to build/test-pictures/hud/ for a person
// to look at; the checks catch rectangles that leave the screen and texts missing from the tables.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/audio/tarvik_audio.h"
#include "client/app/game_app.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/callout_layer.h"
#include "client/app/hud/feel_options_panel.h"
#include "client/app/screens/daily_hud.h"
#include "client/app/screens/shop_screen.h"
#include "client/services/archive/award_ceremony.h"
#include "client/services/archive/josa.h"
#include "client/services/archive/match_chronicle.h"
#include "client/services/archive/round_recap.h"
#include "client/services/feel/feel_director.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/shop_juice.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/economy/combat_ledger.h"
#include "core/contracts/match_result.h"
#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "host/render/gpu/render_texture.h"
#include "host/system/allocation_counter.h"
#include "host/system/platform.h"
#include "hud_picture_fixture.h"

namespace tarvik {
namespace {

class FeelPictures : public test::HudPictureTest {
protected:
    void SetUp() override {
        HudPictureTest::SetUp();
        MatchChronicle::ResetForTests();
        AwardCeremony::Cancel();
        // Each test's clock starts again at 0, so the feedback of a purchase in an earlier test would still show.
        ShopJuice::ResetForTests();
    }

    void TearDown() override {
        AwardCeremony::Cancel();
        Shop.reset();
        HudPictureTest::TearDown();
        MatchChronicle::ResetForTests();
    }

    /// Four seats of a two-round set on a map with weather; the AI seats wait. A daily challenge's battle for a
    /// `challengeDay` other than 0.
    void StartBattle(int challengeDay = 0) {
        auto config = std::make_shared<MatchConfig>();
        config->ChallengeDay = challengeDay;
        config->Map = ResourceMap("sky-archipelago-wild-s");
        ASSERT_NE(config->Map, nullptr);
        config->PlayerCount = 4;
        config->Seats = {SeatKind::Human,    SeatKind::AiNormal, SeatKind::AiEasy,   SeatKind::AiHard,
                         SeatKind::AiNormal, SeatKind::AiNormal, SeatKind::AiNormal, SeatKind::AiNormal};
        config->SpawnMode = SpawnMode::MapSpawns;
        config->FirstSeat = 0;
        config->FixedSeed = 20261203;
        config->Rounds = 2;
        config->EconomyMode = "payroll";
        config->PassDevicePrompt = false;
        Match = std::make_shared<MatchSet>(config, 1);
        StartRound(Match);
    }

    /// The director's feeds filled as in the middle of a lively action.
    void FillFeeds() {
        FeelDirector* director = FeelDirector::Current();
        ASSERT_NE(director, nullptr);
        ASSERT_EQ(director->World(), World);
        const float now = static_cast<float>(Time::UnscaledNow());
        director->Callouts.Push(
            CalloutKind::DoubleKill, Loc::T("callout.double_kill.title"),
            Loc::FNamed("callout.double_kill.sub", {{"name", LocArg(Controller->SeatName(0))}, {"n", LocArg(2)}}),
            {1.0f, 0.74f, 0.22f, 1.0f}, 5);
        director->Callouts.Tick(now - 0.5f);
        director->KillFeed.Add(
            Controller->SeatName(0) + " ✕ " + Controller->SeatName(2) + " · " + Loc::T("kill.default"),
            Controller->SeatColor(0), now);
        director->KillFeed.Add(Controller->SeatName(3) + " · " + Loc::T("kill.fell_out"), {0.62f, 0.72f, 0.86f, 1.0f},
                               now);
        for (int seat : {1, 2}) {
            TankView* view = World->Tank(seat);
            ASSERT_NE(view, nullptr);
            director->Popper.Hit(seat, 25 * seat + 8, Controller->SeatColor(0), false, false, view->TagAnchor(),
                                 now - 0.3f);
        }
        director->Popper.SetSub(1, Loc::F("feel.pop.crit_overkill", 12), FeelDirector::CritColor,
                                World->Tank(1)->TagAnchor(), now - 0.3f);
        director->Threats.Mark(3, now + 5.0f);
        FeelSettings::SetQuips(QuipMode::On);
        for (int64_t version = 1; version < 40 && !director->Quips.At(0).Live; ++version) {
            director->Quips.Say(1, true, QuipTrigger::Kill, version, 3, 80, World->Tank(1)->TagAnchor(),
                                Controller->SeatColor(1), now - 0.5f);
        }
    }

    /// Ends the battle with the seats placed in seat order and closes the round in the chronicle.
    void EndRound() {
        EndInSeatOrder();
        MatchChronicle::CloseRound(*Controller->State());
        Frames(2);
    }

    /// A report with an MVP, two awards and a set's front page, as the ceremony shows it.
    void PrepareCeremony() {
        RoundReport report;
        report.RoundNo = 2;
        for (int seat = 0; seat < 4; ++seat) {
            report.Names.push_back(Controller->SeatName(seat));
            report.Colors.push_back(Controller->SeatColor(seat));
        }
        report.Headline = HeadlineText();
        report.Grudge = Loc::F("award.ui.nemesis", report.Names[2], report.Names[0], Loc::T("award.ui.nemesis_ko"));
        report.MvpSeat = 0;
        report.MvpLine = Loc::F("award.mvp_line", 184, 2, 37);
        report.SetFinal = true;
        report.SetMvpSeat = 0;
        report.SetHeadline = Loc::FNamed("headline.series_champ",
                                         {{"a", LocArg(report.Names[0])}, {"d", LocArg(412)}, {"k", LocArg(4)}});
        AwardCeremony::Prepare(report, false);
    }

    std::string HeadlineText() const {
        return Loc::FNamed("headline.push_off.0", {{"a", LocArg(Controller->SeatName(2))},
                                                   {"b", LocArg(Josa::EulReul(Controller->SeatName(3)))}});
    }

    void Picture(const std::string& scene, const std::function<void()>& draw) {
        DrawPicture("feel_" + scene, draw);
        EXPECT_TRUE(Loc::MissingKeys().empty()) << scene << ": " << *Loc::MissingKeys().begin();
    }

    /// In a daily challenge the goals' badge stands under the seat list: the banner and the kill feed keep clear of
    /// it and of each other.
    void CalloutsBesideTheDailyGoals() {
        DailyHud::ResetForTests();
        StartBattle(20261229);
        ASSERT_FALSE(HasFatalFailure());
        FillFeeds();
        ASSERT_FALSE(HasFatalFailure());
        FeelDirector* director = FeelDirector::Current();
        ASSERT_NE(director, nullptr);
        // Measured inside the pass, where the canvas is the picture's.
        std::optional<Rect> badge;
        Rect banner;
        Rect feed;
        Picture("callouts_daily", [&] {
            Hud->Draw();
            badge = DailyHud::Bounds(Controller->Config().ChallengeDay, Controller->Shown().get());
            banner = CalloutLayer::BannerRect(*Controller, *director);
            feed = CalloutLayer::KillFeedRect(*Controller, director->KillFeed);
        });
        DailyHud::ResetForTests();
        ASSERT_TRUE(badge.has_value());
        ASSERT_GT(banner.Width, 0.0f);
        ASSERT_GT(feed.Height, 0.0f);
        EXPECT_FALSE(banner.Overlaps(*badge));
        EXPECT_FALSE(feed.Overlaps(*badge));
        EXPECT_FALSE(feed.Overlaps(banner));
    }

    std::shared_ptr<MatchSet> Match;
    std::unique_ptr<ShopScreen> Shop;
};

// The banner, also while it slides in, stays under the HUD's top band: the turn chips and the forecast.
TEST_P(FeelPictures, CalloutsAndFeelOptions) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    FillFeeds();
    ASSERT_FALSE(HasFatalFailure());
    FeelDirector* director = FeelDirector::Current();
    ASSERT_NE(director, nullptr);
    Rect banner;
    float topBand = 0.0f;
    Picture("callouts", [&] {
        Hud->Draw();
        banner = CalloutLayer::BannerRect(*Controller, *director);
        topBand = BattleHud::TopBandBottom(*Controller);
    });
    ASSERT_GT(banner.Width, 0.0f);
    EXPECT_GE(banner.Y - 24.0f, topBand) << "the banner's slide starts under the chips and the forecast";
    Controller->SetPaused(true);
    Picture("options", [this] { Hud->Draw(); });
}

TEST_P(FeelPictures, CalloutsBesideTheDailyGoals) {
    CalloutsBesideTheDailyGoals();
}

TEST_P(FeelPictures, CeremonyAndRibbon) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    EndRound();
    ASSERT_TRUE(Hud->ShowingResult());
    PrepareCeremony();
    // The first draw starts the ceremony; each card fades in over a quarter of a second.
    Picture("card_start", [this] { Hud->Draw(); });
    EXPECT_TRUE(AwardCeremony::Showing());
    Seconds(0.4f);
    Picture("card_mvp", [this] { Hud->Draw(); });
    AwardCeremony::Next();
    Seconds(0.4f);
    Picture("card_series", [this] { Hud->Draw(); });
    AwardCeremony::Next();
    EXPECT_FALSE(AwardCeremony::Showing());
    Picture("ribbon", [this] { Hud->Draw(); });
}

TEST_P(FeelPictures, ShopRecap) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    EndRound();
    Match->RecordRound(Controller->State().get());
    ASSERT_TRUE(Match->LastPayouts.has_value());
    Shop = std::make_unique<ShopScreen>(*App, *Match);
    Picture("shop_recap", [this] { Shop->Draw(); });
    ShopJuice::OnBuy(0, 850, true);
    Picture("shop_bought", [this] { Shop->Draw(); });
}

TEST_P(FeelPictures, SteadyFeelFramesAllocateNothing) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    FillFeeds();
    EndRound();
    Match->RecordRound(Controller->State().get());
    Shop = std::make_unique<ShopScreen>(*App, *Match);
    PrepareCeremony();
    auto target = std::make_shared<RenderTexture>(_width, _height);
    const auto frames = [&](const std::function<void()>& draw) {
        Subscription callback = Gui::AddCallback(10, [&draw] {
            UiSkin::Begin();
            draw();
            UiSkin::End();
        });
        const auto pass = [&] {
            Time::BeginFrame();
            RenderTexture::SetActive(target.get());
            GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(_width, _height), {});
            RenderTexture::SetActive(nullptr);
        };
        // Past the card's entrance: a steady frame is one that looks like the last.
        for (int i = 0; i < 20; ++i) {
            pass();
        }
        const auto before = AllocationCounter::MainThreadBytes();
        for (int i = 0; i < 3; ++i) {
            pass();
        }
        return AllocationCounter::MainThreadBytes() - before;
    };
    FeelDirector* director = FeelDirector::Current();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(frames([&] { CalloutLayer::DrawScreenFx(director->ScreenFx); }), 0u);
    EXPECT_EQ(frames([] { AwardCeremony::DrawIfActive(false, 0.0f); }), 0u) << "card";
    AwardCeremony::Next();
    AwardCeremony::Next();
    EXPECT_EQ(frames([] { AwardCeremony::DrawIfActive(false, 0.0f); }), 0u) << "ribbon";
    EXPECT_EQ(frames([this] { RoundRecap::DrawShopHeader(Match.get(), 0, UiSkin::Width()); }), 0u) << "recap";
    EXPECT_EQ(frames([] { FeelOptionsPanel::Draw(); }), 0u) << "options";
    EXPECT_EQ(frames([this] { CalloutLayer::Draw(*Controller); }), 0u) << "callouts";
}

// Screens too narrow for the side panel: the feel options lie in a row under the pause menu's buttons.
class FeelPicturesNarrow : public FeelPictures {};

TEST_P(FeelPicturesNarrow, CompactFeelOptions) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    Controller->SetPaused(true);
    Picture("options_compact", [this] { Hud->Draw(); });
}

// A canvas of 900 x 720: the banner cannot narrow clear of the unfolded goals and rests under them.
TEST_P(FeelPicturesNarrow, CalloutsBesideTheDailyGoals) {
    CalloutsBesideTheDailyGoals();
}

// A 16:9 screen at interface scale 2 (a canvas of 900 x 506): the row comes down beside the paused battle's sound
// corner and starts right of it.
TEST_P(FeelPicturesNarrow, CompactFeelOptionsBesideTheSoundCorner) {
    _width = 1920;
    _height = 1080;
    Platform::SetSafe({0, 0, 1920.0f, 1080.0f});
    UiSkin::SetUserScale(2.0f);
    Scene::Create("Audio").Add<TarvikAudio>();
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    Controller->SetPaused(true);
    Picture("options_compact_scale2", [this] { Hud->Draw(); });
    EXPECT_NEAR(UiSkin::Width(), 900.0f, 1.0f);
    UiSkin::SetUserScale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, FeelPicturesNarrow,
                         ::testing::Values(test::PictureScreen{"en", 1280, 1024},
                                           test::PictureScreen{"ko", 1280, 1024}));

INSTANTIATE_TEST_SUITE_P(Screens, FeelPictures, test::AllPictureScreens());
INSTANTIATE_TEST_SUITE_P(PhoneBrowser, FeelPictures, test::PhoneBrowserScreens());

}  // namespace
}  // namespace tarvik
