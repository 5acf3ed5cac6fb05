#include "audio_world_fixture.h"
#include "client/app/audio/sound_panel.h"
#include "client/app/audio/tarvik_audio.h"
#include "client/app/game_app.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/title_screen.h"
#include "client/app/updates/update_controller.h"
#include "client/net/api_client.h"
#include "client/net/api_error.h"
#include "client/services/audio/music_mode.h"
#include "client/services/feel/feel_settings.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/window.h"
#include "host/audio/audio.h"
#include "host/input/input_feed.h"
#include "host/system/allocation_counter.h"
#include "support/thread_stopwatch.h"

#include <chrono>
#include <thread>

namespace tarvik::test {
namespace {

using AudioRootTest = AudioWorldTest;

TEST_F(AudioRootTest, ASecondRootRemovesItselfAndTheFirstKeepsItsServices) {
    TarvikAudio& first = Scene::Create("Ears").Add<TarvikAudio>();
    TarvikAudio& second = Scene::Create("MoreEars").Add<TarvikAudio>();
    EXPECT_EQ(TarvikAudio::Instance(), &first);
    EXPECT_TRUE(first.Built());
    EXPECT_FALSE(second.Built());
    Frames(1);
    EXPECT_EQ(TarvikAudio::Instance(), &first);
    // Without an application object: no music, no battle, no corner button.
    EXPECT_EQ(first.Music().Mode(), MusicMode::Silent);
    EXPECT_EQ(first.Router().World(), nullptr);
    EXPECT_EQ(first.CornerScreenNow(), CornerScreen::None);
    EXPECT_EQ(TarvikAudio::ModeOf(nullptr, Controller.get()), MusicMode::Silent);
    first.Object().Destroy();
    Frames(1);
    EXPECT_EQ(TarvikAudio::Instance(), nullptr);
    EXPECT_FALSE(TarvikAudio::SoundPanelOpen());
}

TEST_F(AudioRootTest, LocalBattlesTakeTheirMusicThemeFromTheSetsRound) {
    const struct {
        int Round;
        int Theme;
    } cases[] = {{1, 0}, {2, 1}, {3, 0}, {4, 1}};
    ASSERT_EQ(Controller->State()->RoundNo, 1);
    for (const auto& c : cases) {
        Match->RoundNo = c.Round;
        EXPECT_EQ(TarvikAudio::RoundOf(Match.get(), *Controller), c.Round);
        EXPECT_EQ(TarvikAudio::ThemeForRound(TarvikAudio::RoundOf(Match.get(), *Controller)), c.Theme) << c.Round;
    }
    EXPECT_EQ(Controller->State()->RoundNo, 1);  // the hashed state is left alone
    EXPECT_EQ(TarvikAudio::RoundOf(nullptr, *Controller), 1);
}

TEST(AudioRootRulesTest, SlowMotionBendsOneShotsNoFurtherThanHalf) {
    EXPECT_FLOAT_EQ(TarvikAudio::PitchScaleFor(true, 0.3f), 0.5f);
    EXPECT_FLOAT_EQ(TarvikAudio::PitchScaleFor(true, 0.7f), 0.7f);
    EXPECT_FLOAT_EQ(TarvikAudio::PitchScaleFor(false, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(TarvikAudio::PitchScaleFor(true, 1.5f), 1.0f);
}

TEST_F(AudioRootTest, ModesFollowTheBattle) {
    EXPECT_EQ(TarvikAudio::ModeOf(nullptr, nullptr), MusicMode::Silent);
    Controller->Fire();
    ASSERT_TRUE(World->IsPlaying());
    // ModeOf needs an application object only to exist; the battle decides the rest.
    GameApp& app = Scene::Create("TarvikApp").Add<GameApp>();
    EXPECT_EQ(TarvikAudio::ModeOf(&app, Controller.get()), MusicMode::Flight);
    Settle();
    EXPECT_EQ(TarvikAudio::ModeOf(&app, Controller.get()), MusicMode::Aiming);
    EXPECT_EQ(TarvikAudio::ModeOf(&app, nullptr), MusicMode::Menu);
    Session->Submit(SurrenderCommand(Controller->CurrentSeat()));
    Settle();
    EXPECT_EQ(TarvikAudio::ModeOf(&app, Controller.get()), MusicMode::Result);
}

/// The root on the application's own camera, following the application's battles.
class AudioRootAppTest : public AudioWorldTest {
protected:
    void SetUp() override {
        AudioWorldTest::SetUp();
        Stop();
        // The first-time controls guide would pause the battle on its own.
        ControlsGuide::SetHiddenByPlayer(true);
        App = &Scene::Create("TarvikApp").Add<GameApp>();
        GameApp::HideGui = true;
        App->Title()->Intro().Skip();
        Root = &Rig->Object().Add<TarvikAudio>();
    }
    void TearDown() override {
        GameApp::HideGui = false;
        App->EndBattle();
        Frames(1);
        AudioWorldTest::TearDown();
    }
    GameApp* App = nullptr;
    TarvikAudio* Root = nullptr;
};

TEST_F(AudioRootAppTest, AnUpdateThatBlocksTheScreenHidesTheCorner) {
    Frames(1);
    ASSERT_EQ(Root->CornerScreenNow(), CornerScreen::Title);
    ASSERT_NE(App->Updates(), nullptr);
    ApiError refusal;
    refusal.Status = 426;
    ApiClient::UpgradeRequired().Raise(refusal);
    Frames(1);
    ASSERT_TRUE(App->Updates()->Blocking());
    EXPECT_EQ(Root->CornerScreenNow(), CornerScreen::None);
    App->Updates()->Dismiss();
    Frames(1);
}

TEST_F(AudioRootAppTest, TheRootFollowsTheBattleAndThePanelLiftsThePause) {
    ASSERT_TRUE(App->MapReady()) << App->MapError;
    App->StartBattle(BattleMode::VsAi);
    ASSERT_NE(App->Battle(), nullptr);
    Frames(1);
    EXPECT_EQ(Root->Router().World(), App->World());
    EXPECT_FALSE(Audio::ListenerPaused());
    EXPECT_EQ(Root->Music().WantedTheme(), 0);
    // The next round of the set: a new controller, and the theme of an even round.
    App->Match()->RoundNo = 2;
    App->StartRound(0);
    Frames(1);
    EXPECT_EQ(Root->Router().World(), App->World());
    EXPECT_EQ(Root->Music().WantedTheme(), 1);
    EXPECT_EQ(App->Battle()->State()->RoundNo, 1);

    App->Battle()->SetPaused(true);
    Frames(1);
    EXPECT_TRUE(Audio::ListenerPaused());
    EXPECT_EQ(Root->CornerScreenNow(), CornerScreen::PausedBattle);
    Root->Panel().Open(App->SharedBattle());
    EXPECT_TRUE(TarvikAudio::SoundPanelOpen());
    Frames(1);
    EXPECT_FALSE(Audio::ListenerPaused());
    Root->Panel().Close();
    Frames(1);
    EXPECT_TRUE(Audio::ListenerPaused());  // the player's pause was there first

    AudioPrefs::Set(AudioPrefs::Channel::Master, 0.6f);
    AudioPrefs::SetMuted(true);
    Frames(1);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0.0f);
    AudioPrefs::SetMuted(false);
    Frames(1);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0.6f);

    App->Battle()->SetPaused(false);
    Root->Sfx().Play2D(SfxId::Clank, 1.0f, 1.0f, 0.5f);
    App->EndBattle();
    Frames(2);
    EXPECT_EQ(Root->Router().World(), nullptr);
    EXPECT_EQ(Root->Sfx().Requests().Pending(), 0);
    EXPECT_EQ(Root->Sfx().ActiveVoices(), 0);
    EXPECT_FALSE(Audio::ListenerPaused());
}

TEST_F(AudioRootAppTest, TheOpenSoundPanelTakesF8ToF10FromTheFeelOptions) {
    ASSERT_TRUE(App->MapReady()) << App->MapError;
    App->StartBattle(BattleMode::VsAi);
    FeelSettings::ResetForTests();
    GameApp::HideGui = false;
    App->Battle()->SetPaused(true);
    Frames(1);
    const auto press = [this](Key key) {
        InputFeed::KeyChanged(key, true);
        Frames(1);
        InputFeed::KeyChanged(key, false);
        Frames(1);
    };
    // Over the pause menu the keys work the feel options.
    const int intensity = FeelSettings::Intensity();
    press(Key::F8);
    ASSERT_NE(FeelSettings::Intensity(), intensity);

    // With the sound panel open they work the panel alone.
    Root->Panel().Open(App->SharedBattle());
    const int openIntensity = FeelSettings::Intensity();
    const bool shake = FeelSettings::Shake();
    const QuipMode quips = FeelSettings::Quips();
    press(Key::F8);
    press(Key::F9);
    press(Key::F10);
    press(Key::F10);
    EXPECT_EQ(Root->Panel().Row(), 1);
    EXPECT_FLOAT_EQ(AudioPrefs::Get(AudioPrefs::Channel::Sfx), 0.95f);
    EXPECT_EQ(FeelSettings::Intensity(), openIntensity);
    EXPECT_EQ(FeelSettings::Shake(), shake);
    EXPECT_EQ(FeelSettings::Quips(), quips);
    Root->Panel().Close();
    FeelSettings::ResetForTests();
}

TEST_F(AudioRootAppTest, TheTitlesCornerButtonOpensThePanelWithAClick) {
    // Sounds play once their clips are built.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Root->Bank().Ready() && std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    GameApp::HideGui = false;
    InputFeed::SetWindowHeight(Window::Main()->Size().y);
    Frames(2);
    ASSERT_EQ(Root->CornerScreenNow(), CornerScreen::Title);
    const Rect corner = UiSkin::V(8.0f, 8.0f, 112.0f, 40.0f);
    const glm::vec2 p(corner.X + corner.Width / 2.0f, corner.Y + corner.Height / 2.0f);
    ASSERT_TRUE(UiSkin::IsOverUi(glm::vec2(p.x, static_cast<float>(Window::Main()->Size().y) - p.y)));
    InputFeed::PointerMoved(p);
    InputFeed::Button(PointerButton::Left, true, p);
    Frames(1);
    InputFeed::Button(PointerButton::Left, false, p);
    Frames(1);
    EXPECT_TRUE(Root->Panel().Visible);
    Frames(1);
    EXPECT_GE(Played(SfxId::UiClick), 1);
    // While the panel is open the corner button is gone and the panel takes the clicks.
    Root->Panel().Close();
    Frames(1);
    EXPECT_FALSE(Root->Panel().Visible);
}

TEST_F(AudioRootAppTest, ClipsArriveAFewAFrameWithinThePumpBudgetAndASteadyFrameAllocatesNothing) {
    App->StartBattle(BattleMode::VsAi);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The time the system kept the frame of the worst pump waiting for a processor.
    [[maybe_unused]] double descheduled = 0.0;
    std::string worstFrame;
    while ((!Root->Bank().Ready() || !Root->Music().ThemeReady(1)) && std::chrono::steady_clock::now() < deadline) {
        const double worst = Root->Bank().MaxPumpMs();
        const test::ThreadStopwatch stopwatch;
        Frames(1);
        if (Root->Bank().MaxPumpMs() > worst) {
            descheduled = stopwatch.DescheduledMs();
            worstFrame = stopwatch.Describe();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(Root->Bank().Ready());
    ASSERT_TRUE(Root->Music().ThemeReady(1));
    // At most four clips a frame, and a pump stops once 2 ms are spent.
    EXPECT_GE(Root->Bank().PumpFrames(), (Root->Bank().Total() + 3) / 4);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizers slow every copy several times over: time is measured on the optimised build only, and without
    // the time the system kept the frame waiting for a processor: a loaded machine gives it to others, and the pump
    // may wait for the bank's lock while the low-priority synthesis thread that holds it waits for one.
    EXPECT_LE(Root->Bank().MaxPumpMs() - descheduled, 6.0) << "the frame of the worst pump: " << worstFrame;
#endif
    EXPECT_GT(Root->Bank().BuildSeconds(), 0.0);

    Frames(30);
    const std::uint64_t before = AllocationCounter::MainThreadBytes();
    for (int i = 0; i < 10; ++i) {
        Root->Tick(1.0f / 60.0f);
        Root->LateTick();
    }
    EXPECT_EQ(AllocationCounter::MainThreadBytes(), before);
}

}  // namespace
}  // namespace tarvik::test
