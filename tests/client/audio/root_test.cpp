/*
 * Checks the audio root: which instance holds the services, which music mode and theme a battle
 * gets, and how the listener's pause and volume follow the application. The first tests use the
 * battle of the shared world fixture and call the root's static rules directly. The last fixture
 * stops that battle and puts the root on the camera rig, where it follows battles started by a
 * real application object, one frame after each change.
 */
#include "audio_world_fixture.h"
#include "client/app/game_app.h"
#include "client/audio/music_mode.h"
#include "client/audio/sound_panel.h"
#include "client/audio/tarvik_audio.h"
#include "client/ui/screens/controls_guide.h"
#include "client/ui/screens/title_screen.h"
#include "host/audio/audio.h"

namespace tarvik::test {
namespace {

using AudioRootTest = AudioWorldTest;

TEST_F(AudioRootTest, ASecondRootRemovesItselfAndTheFirstKeepsItsServices) {
    TarvikAudio& first = Scene::Create("Ears").Add<TarvikAudio>();
    TarvikAudio& second = Scene::Create("MoreEars").Add<TarvikAudio>();
    EXPECT_EQ(TarvikAudio::Instance(), &first);
    EXPECT_TRUE(first.Built());
    // The second root is refused as soon as it is added, before a frame has run.
    EXPECT_FALSE(second.Built());
    Frames(1);
    EXPECT_EQ(TarvikAudio::Instance(), &first);
    // Without an application object: no music, no battle, no corner button.
    EXPECT_EQ(first.Music().Mode(), MusicMode::Silent);
    EXPECT_EQ(first.Router().World(), nullptr);
    EXPECT_EQ(first.CornerScreenNow(), CornerScreen::None);
    // Without an application the mode is silent even though a battle is passed in.
    EXPECT_EQ(TarvikAudio::ModeOf(nullptr, Controller.get()), MusicMode::Silent);
    first.Object().Destroy();
    // The instance is checked after a frame, which lets the destruction take effect.
    Frames(1);
    EXPECT_EQ(TarvikAudio::Instance(), nullptr);
    EXPECT_FALSE(TarvikAudio::SoundPanelOpen());
}

TEST_F(AudioRootTest, LocalBattlesTakeTheirMusicThemeFromTheSetsRound) {
    const struct {
        int Round;
        int Theme;
    } cases[] = {{1, 0}, {2, 1}, {3, 0}, {4, 1}};
    // The battle's own round stays 1 while the set's round moves, so a result of 2, 3 or 4 can
    // only come from the set. Odd rounds take theme 0 and even rounds theme 1.
    ASSERT_EQ(Controller->State()->RoundNo, 1);
    for (const auto& c : cases) {
        Match->RoundNo = c.Round;
        EXPECT_EQ(TarvikAudio::RoundOf(Match.get(), *Controller), c.Round);
        EXPECT_EQ(TarvikAudio::ThemeForRound(TarvikAudio::RoundOf(Match.get(), *Controller)), c.Theme) << c.Round;
    }
    EXPECT_EQ(Controller->State()->RoundNo, 1);  // the hashed state is left alone
    // Without a set the round comes from the battle, here 1.
    EXPECT_EQ(TarvikAudio::RoundOf(nullptr, *Controller), 1);
}

TEST(AudioRootRulesTest, SlowMotionBendsOneShotsNoFurtherThanHalf) {
    // In slow motion the scale is held between 0.5 and 1: 0.3 is raised to 0.5, 0.7 passes
    // unchanged and 1.5 is cut to 1. Outside slow motion it is 1 whatever the speed.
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
    // An application without a battle gives the menu music, unlike no application at all, which
    // gives silence.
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
        // A static flag that outlives the test, so TearDown has to clear it.
        GameApp::HideGui = true;
        App->Title()->Intro().Skip();
        Root = &Rig->Object().Add<TarvikAudio>();
    }
    void TearDown() override {
        GameApp::HideGui = false;
        // The battle ends and a frame runs while the application and the root still exist, before
        // the base fixture takes the world down.
        App->EndBattle();
        Frames(1);
        AudioWorldTest::TearDown();
    }
    // Both point to components owned by their scene objects; the fixture does not delete them.
    GameApp* App = nullptr;
    TarvikAudio* Root = nullptr;
};

TEST_F(AudioRootAppTest, TheRootFollowsTheBattleAndThePanelLiftsThePause) {
    ASSERT_TRUE(App->MapReady()) << App->MapError;
    App->StartBattle(BattleMode::VsAi);
    ASSERT_NE(App->Battle(), nullptr);
    Frames(1);
    EXPECT_EQ(Root->Router().World(), App->World());
    EXPECT_FALSE(Audio::ListenerPaused());

    App->Battle()->SetPaused(true);
    Frames(1);
    EXPECT_TRUE(Audio::ListenerPaused());
    EXPECT_EQ(Root->CornerScreenNow(), CornerScreen::PausedBattle);
    // The battle stays paused throughout. The open panel only lifts the listener's pause, so the
    // player can hear the sounds being adjusted, and closing it brings the pause back.
    Root->Panel().Open(App->SharedBattle());
    EXPECT_TRUE(TarvikAudio::SoundPanelOpen());
    Frames(1);
    EXPECT_FALSE(Audio::ListenerPaused());
    Root->Panel().Close();
    Frames(1);
    EXPECT_TRUE(Audio::ListenerPaused());  // the player's pause was there first

    AudioPrefs::Set(AudioPrefs::Channel::Master, 0.6f);
    // Muting silences the listener but leaves the stored master level alone, so unmuting returns
    // to 0.6.
    AudioPrefs::SetMuted(true);
    Frames(1);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0.0f);
    AudioPrefs::SetMuted(false);
    Frames(1);
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0.6f);

    App->Battle()->SetPaused(false);
    // Requested just before the battle ends, so the zero counts below show that leftover requests
    // and voices are dropped with it.
    Root->Sfx().Play2D(SfxId::Clank, 1.0f, 1.0f, 0.5f);
    App->EndBattle();
    Frames(2);
    EXPECT_EQ(Root->Router().World(), nullptr);
    EXPECT_EQ(Root->Sfx().Requests().Pending(), 0);
    EXPECT_EQ(Root->Sfx().ActiveVoices(), 0);
    EXPECT_FALSE(Audio::ListenerPaused());
}

}  // namespace
}  // namespace tarvik::test
