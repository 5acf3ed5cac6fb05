// The feel overlays and the round's ceremony over a real four-seat battle, in English and Korean at 1280 x 720,
// 1920 x 1080 and a phone's 844 x 390: callout banner, kill feed, speech bubbles, damage numbers and threat marks;
// the feel options beside or under the pause menu; the award cards and the headline ribbon over the results; and
// the shop's round recap. Pictures go to build/test-pictures/hud/ for a person to look at; the checks catch
// rectangles that leave the screen and texts missing from the tables.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "client/app/game_app.h"
#include "client/archive/award_ceremony.h"
#include "client/archive/josa.h"
#include "client/archive/match_chronicle.h"
#include "client/archive/round_recap.h"
#include "client/audio/tarvik_audio.h"
#include "client/feel/feel_director.h"
#include "client/feel/feel_settings.h"
#include "client/ui/hud/battle_hud.h"
#include "client/ui/hud/callout_layer.h"
#include "client/ui/hud/feel_options_panel.h"
#include "client/ui/hud/shop_juice.h"
#include "client/ui/screens/shop_screen.h"
#include "client/world/scene/name_tag_layout.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/economy/combat_ledger.h"
#include "core/contracts/match_result.h"
#include "host/gui/gui.h"
#include "host/gui/gui_renderer.h"
#include "host/gui/gui_runner.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/shading/light.h"
#include "host/system/allocation_counter.h"
#include "host/system/platform.h"
#include "hud_fixture.h"
#include "support/ui_picture_fixture.h"

namespace tarvik {
namespace {

using Screen = std::tuple<const char*, int, int>;

// Each test runs once per language and screen size. StartBattle() comes first, since the other
// helpers use its controller and world; FillFeeds(), EndRound() and PrepareCeremony() then set the
// scene and Picture() draws it. An ASSERT inside a helper leaves only that helper, which is why
// the tests ask HasFatalFailure() before they go on.
class FeelPictures : public test::HudTest, public ::testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        HudTest::SetUp();
        auto [code, width, height] = GetParam();
        _code = code;
        _width = width;
        _height = height;
        test::BeginPictureScreen(code, width, height);
        App = &Scene::Create("TarvikApp").Add<GameApp>();
        // The flag is static and would hide the application's GUI in later tests too, so
        // TearDown() lowers it again.
        GameApp::HideGui = true;
        // The chronicle and the ceremony are static as well: a round or a card left by one test
        // would show up in the next one's pictures.
        MatchChronicle::ResetForTests();
        AwardCeremony::Cancel();
    }

    void TearDown() override {
        GameApp::HideGui = false;
        AwardCeremony::Cancel();
        // The shop is built on *App and *Match and the HUD on *App and *Controller, so both go
        // before what they refer to.
        Shop.reset();
        Hud.reset();
        Platform::Reset();
        HudTest::TearDown();
        MatchChronicle::ResetForTests();
    }

    /// Four seats of a two-round set on a map with weather; the AI seats wait.
    void StartBattle() {
        auto config = std::make_shared<MatchConfig>();
        config->Map = ResourceMap("sky-archipelago-wild-s");
        ASSERT_NE(config->Map, nullptr);
        config->PlayerCount = 4;
        // PlayerCount is 4, so only the first four kinds take a seat; the others just fill the
        // list.
        config->Seats = {SeatKind::Human,    SeatKind::AiNormal, SeatKind::AiEasy,   SeatKind::AiHard,
                         SeatKind::AiNormal, SeatKind::AiNormal, SeatKind::AiNormal, SeatKind::AiNormal};
        config->SpawnMode = SpawnMode::MapSpawns;
        config->FirstSeat = 0;
        // A fixed seed lets pictures from different runs be compared.
        config->FixedSeed = 20261203;
        config->Rounds = 2;
        config->EconomyMode = "payroll";
        config->PassDevicePrompt = false;
        Match = std::make_shared<MatchSet>(config, 1);
        auto setup = std::make_shared<BattleSetup>(Match->CreateRoundSetup(5));
        Session = std::make_shared<BattleSession>(Match, setup);
        Session->AiSuspended = true;
        World = &BattleWorld::Create(*Session->State(), Session->Rules, *Rig);
        Controller = std::make_unique<BattleController>(Session, *World, 77u, 0);
        Hud = std::make_unique<BattleHud>(*App, *Controller);
        Seconds(1.0f);
    }

    /// The director's feeds filled as in the middle of a lively action.
    void FillFeeds() {
        FeelDirector* director = FeelDirector::Current();
        ASSERT_NE(director, nullptr);
        // The layer skips a director of another world, so filling the wrong one would give a
        // picture without callouts and no error.
        ASSERT_EQ(director->World(), World);
        const float now = static_cast<float>(Time::UnscaledNow());
        director->Callouts.Push(
            CalloutKind::DoubleKill, Loc::T("callout.double_kill.title"),
            Loc::FNamed("callout.double_kill.sub", {{"name", LocArg(Controller->SeatName(0))}, {"n", LocArg(2)}}),
            {1.0f, 0.74f, 0.22f, 1.0f}, 5);
        // Ticking half a second in the past makes the banner that much older, so the picture does
        // not catch it at its very first moment.
        director->Callouts.Tick(now - 0.5f);
        director->KillFeed.Add(
            Controller->SeatName(0) + " ✕ " + Controller->SeatName(2) + " · " + Loc::T("kill.default"),
            Controller->SeatColor(0), now);
        director->KillFeed.Add(Controller->SeatName(3) + " · " + Loc::T("kill.fell_out"), {0.62f, 0.72f, 0.86f, 1.0f},
                               now);
        for (int seat : {1, 2}) {
            TankView* view = World->Tank(seat);
            ASSERT_NE(view, nullptr);
            // Seat 1 gets 33 and seat 2 gets 58, so the two numbers can be told apart in the
            // picture.
            director->Popper.Hit(seat, 25 * seat + 8, Controller->SeatColor(0), false, false, view->TagAnchor(),
                                 now - 0.3f);
        }
        // Comes after the loop, so that seat 1 already has the number this label belongs to.
        director->Popper.SetSub(1, Loc::F("feel.pop.crit_overkill", 12), FeelDirector::CritColor,
                                World->Tank(1)->TagAnchor(), now - 0.3f);
        // The mark ends five seconds from now, which leaves time for the picture's own frames.
        director->Threats.Mark(3, now + 5.0f);
        FeelSettings::SetQuips(QuipMode::On);
        // A seat does not speak at every call, so versions 1 to 39 are tried until the first quip
        // slot is live.
        for (int64_t version = 1; version < 40 && !director->Quips.At(0).Live; ++version) {
            director->Quips.Say(1, true, QuipTrigger::Kill, version, 3, 80, World->Tank(1)->TagAnchor(),
                                Controller->SeatColor(1), now - 0.5f);
        }
    }

    /// Ends the battle with the seats placed in seat order and closes the round in the chronicle.
    void EndRound() {
        BattleState& state = *Controller->State();
        auto result = std::make_shared<MatchResult>();
        result->WinnerSeat = 0;
        result->Reason = "elimination";
        for (int seat = 0; seat < state.PlayerCount(); ++seat) {
            // Four seats get about 0.6, 0.4, 0.2 and 0 points, in seat order.
            result->Placements.push_back(
                {.Seat = seat, .Team = seat, .Placement = seat + 1, .Points = 0.6 - 0.2 * seat});
        }
        state.Tanks[1].Alive = false;
        state.Tanks[1].Hp = 0;
        state.Result = result;
        state.Phase = std::string(PhaseNames::Ended);
        // The result and the ended phase are written first, because the chronicle closes the round
        // from this state. The frames after it let the HUD bring up the results.
        MatchChronicle::CloseRound(state);
        Frames(2);
    }

    /// A report with an MVP, two awards and a set's front page, as the ceremony shows it.
    void PrepareCeremony() {
        // Written by hand and not taken from the chronicle, so the cards show the same figures
        // whatever the battle did.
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
        // The Korean object particle depends on whether the name ends in a consonant or a vowel,
        // so the name goes through EulReul() before it fills the sentence.
        return Loc::FNamed("headline.push_off.0", {{"a", LocArg(Controller->SeatName(2))},
                                                   {"b", LocArg(Josa::EulReul(Controller->SeatName(3)))}});
    }

    // Renders the world and then the GUI into one target and saves the pixels. The picture is
    // written before the layout checks, so a scene that fails them still leaves an image to look
    // at.
    void Picture(const std::string& scene, const std::function<void()>& draw) {
        Frames(1);
        Controller->Update(Step);
        auto target = std::make_shared<RenderTexture>(_width, _height);
        tarvik::Camera* camera = Rig->Camera();
        camera->Target = target;
        camera->Render();
        Subscription callback = Gui::AddCallback(10, [&draw] {
            UiSkin::Begin();
            draw();
            UiSkin::End();
        });
        // Begun once for both passes, so anything timed stands at the same point in each.
        Time::BeginFrame();
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                World->Tags->Update(camera, World->Tanks());
            }
            RenderTexture::SetActive(target.get());
            GuiRunner::RunFrame({}, glm::vec2(-100.0f), glm::vec2(_width, _height), {});
            // Only the second pass reaches the target; drawing both would blend translucent panels
            // over themselves.
            if (pass == 1) {
                ASSERT_TRUE(GuiRenderer::Draw(GuiRunner::DrawList(), glm::vec2(_width, _height)))
                    << GuiRenderer::LastError();
            }
        }
        Texture pixels(_width, _height);
        // Reads from the active target, so it has to happen before the target is released below.
        pixels.ReadPixels(0, 0, _width, _height, 0, 0);
        RenderTexture::SetActive(nullptr);
        // Without this the frames that follow would go on rendering into the finished picture.
        camera->Target = nullptr;
        test::WriteTestPicture("hud", test::PictureFile("feel_" + scene, _code, {_width, _height}),
                               pixels.EncodeToPng());
        Rect first;
        // Receives the offending rectangle, so that the message can tell where it lies.
        EXPECT_EQ(UiSkin::CountOffscreen(1.0f, first), 0)
            << scene << ": " << first.X << "," << first.Y << " " << first.Width << "x" << first.Height;
        // The message is put together only when the check fails, so begin() is not taken from an
        // empty collection.
        EXPECT_TRUE(Loc::MissingKeys().empty()) << scene << ": " << *Loc::MissingKeys().begin();
    }

    GameApp* App = nullptr;
    std::shared_ptr<MatchSet> Match;
    std::unique_ptr<BattleHud> Hud;
    std::unique_ptr<ShopScreen> Shop;
    std::string _code;
    int _width = 0;
    int _height = 0;
};

TEST_P(FeelPictures, CalloutsAndFeelOptions) {
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    FillFeeds();
    ASSERT_FALSE(HasFatalFailure());
    Picture("callouts", [this] { Hud->Draw(); });
    // The feeds stay as they were filled; pausing is what brings up the menu with the feel
    // options.
    Controller->SetPaused(true);
    Picture("options", [this] { Hud->Draw(); });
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
    // Longer than the card's fade, so the picture shows it at full strength.
    Seconds(0.4f);
    Picture("card_mvp", [this] { Hud->Draw(); });
    // The prepared report makes two cards: the first Next() turns to the set's card, and the
    // second ends the ceremony and leaves the ribbon over the results.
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
    // Needs the result that EndRound() wrote into the state; the payouts it leaves in Match are
    // checked before the shop is built.
    Match->RecordRound(Controller->State().get());
    ASSERT_TRUE(Match->LastPayouts.has_value());
    Shop = std::make_unique<ShopScreen>(*App, *Match);
    Picture("shop_recap", [this] { Shop->Draw(); });
    // Called directly, without a press on anything in the shop, to picture how the screen answers
    // a purchase.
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
    // Returns the bytes the main thread allocated over three passes, after twenty to warm up. The
    // passes build the GUI but do not send it to the renderer, so only the panels' own work is
    // measured.
    const auto frames = [&](const std::function<void()>& draw) {
        Subscription callback = Gui::AddCallback(10, [&draw] {
            UiSkin::Begin();
            draw();
            UiSkin::End();
        });
        const auto pass = [&] {
            // Unlike in Picture(), every pass is a new frame, so the clock moves on and entrances
            // can finish during the warm-up.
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
    // The order matters: this call draws the card while the ceremony runs, and the same call draws
    // the ribbon once two Next() calls have ended it.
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

// A 16:9 screen at interface scale 2 (a canvas of 900 x 506): the row comes down beside the paused battle's sound
// corner and starts right of it.
TEST_P(FeelPicturesNarrow, CompactFeelOptionsBesideTheSoundCorner) {
    // Replaces the size given by the parameter, so both instances run at 1920 x 1080 and differ
    // only in language.
    _width = 1920;
    _height = 1080;
    // The safe area was set up for the parameter's size and has to follow the new one before the
    // HUD is built.
    Platform::SetSafe({0, 0, 1920.0f, 1080.0f});
    UiSkin::SetUserScale(2.0f);
    // Gives the paused battle the sound corner that the row has to keep clear of.
    Scene::Create("Audio").Add<TarvikAudio>();
    StartBattle();
    ASSERT_FALSE(HasFatalFailure());
    Controller->SetPaused(true);
    Picture("options_compact_scale2", [this] { Hud->Draw(); });
    // Confirms that the scale took effect; at another canvas width the picture would show a
    // different layout.
    EXPECT_NEAR(UiSkin::Width(), 900.0f, 1.0f);
    // The scale is static, so it is put back for the tests that follow.
    UiSkin::SetUserScale(1.0f);
}

// This suite has its own name, so only its two tests run at 1280 x 1024 and those of FeelPictures
// do not.
INSTANTIATE_TEST_SUITE_P(Screens, FeelPicturesNarrow,
                         ::testing::Values(Screen{"en", 1280, 1024}, Screen{"ko", 1280, 1024}));

// Two languages on three screens make six instances, so the four tests above run 24 times.
INSTANTIATE_TEST_SUITE_P(Screens, FeelPictures,
                         ::testing::Values(Screen{"en", 1280, 720}, Screen{"ko", 1280, 720}, Screen{"en", 1920, 1080},
                                           Screen{"ko", 1920, 1080}, Screen{"en", 844, 390}, Screen{"ko", 844, 390}));

}  // namespace
}  // namespace tarvik
