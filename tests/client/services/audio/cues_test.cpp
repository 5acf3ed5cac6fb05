/*
 * Steps BattleCues frame by frame and checks which sounds reach the Sfx and Music services of the
 * audio fixture. In each step the world or application advances first, then the cues read the
 * battle or shop and queue requests, and a flush starts them. A request's pitch or delay is
 * therefore read through Pending before the flush, while Played counts what has sounded. Signals
 * take a second path: FeelLink turns a raised signal straight into a sound, and the cues must not
 * repeat it. The later fixtures add a GameApp, so that the shop and the round number of a set come
 * into play.
 */
#include <cmath>

#include "audio_world_fixture.h"
#include "client/app/audio/battle_cues.h"
#include "client/app/game_app.h"
#include "client/app/screens/controls_guide.h"
#include "client/services/audio/feel_link.h"
#include "client/services/audio/sfx_synth.h"
#include "client/services/feel/callout_kind.h"
#include "client/services/feel/feel_signals.h"
#include "core/battle/economy/seat_wallet.h"
#include "core/battle/economy/set_economy.h"
#include "core/contracts/game_command.h"

namespace tarvik::test {
namespace {

/// Battle cues and the feel link over a human seat 0 and an AI seat 1.
class BattleCuesTest : public AudioWorldTest {
protected:
    void SetUp() override {
        AudioWorldTest::SetUp();
        MatchConfig config = Config(SeatKind::Human, SeatKind::AiNormal);
        // Seven seconds leave a quiet stretch before the last five, so the countdown is seen to
        // begin and not just to run.
        config.TurnSeconds = 7;
        Start(std::move(config));
        Router->Attach(World);
        Feel = std::make_unique<FeelLink>(*Sfx, *Music, *Router);
        Cues = std::make_unique<BattleCues>(*Sfx, *Music, *Feel);
        // The cues hold the battle weakly; the fixture owns it.
        Shared = std::shared_ptr<BattleController>(Controller.get(), [](BattleController*) {});
    }
    void TearDown() override {
        // The cues were built on the feel link, so they go before it, and both go before the base
        // fixture takes down the services they were given.
        Shared.reset();
        Cues.reset();
        Feel.reset();
        AudioWorldTest::TearDown();
    }

    /// One frame of the battle and the cues; the frame's sounds start.
    void Frame() {
        // The step comes first so that the cues judge the state this frame ends with.
        Tick();
        Cues->Update(nullptr, Shared);
        Sfx->Flush();
    }

    std::unique_ptr<FeelLink> Feel;
    std::unique_ptr<BattleCues> Cues;
    // A handle that owns nothing: its deleter is empty, so a reset expires weak references and
    // leaves the controller alive.
    std::shared_ptr<BattleController> Shared;
};

TEST_F(BattleCuesTest, TheLastFiveSecondsOfAHumanTurnTickOnceEach) {
    std::vector<int> ticks;
    std::vector<int> finals;
    for (int i = 0; i < 60 * 7 && Controller->CurrentSeat() == 0; ++i) {
        const int before = Played(SfxId::Tick);
        const int beforeFinal = Played(SfxId::TickFinal);
        Frame();
        // A higher count marks the frame that ticked. Rounding the time left up names its second:
        // 4.98 s reads as 5 and 0.98 s as 1.
        if (Played(SfxId::Tick) > before) {
            ticks.push_back(static_cast<int>(std::ceil(Cues->SecondsLeft())));
        }
        if (Played(SfxId::TickFinal) > beforeFinal) {
            finals.push_back(static_cast<int>(std::ceil(Cues->SecondsLeft())));
        }
    }
    // A second tick within one second would add a repeated entry and fail here. The final second
    // has its own sound, so 1 is missing from the first list.
    EXPECT_EQ(ticks, (std::vector<int>{5, 4, 3, 2}));
    EXPECT_EQ(finals, (std::vector<int>{1}));
    EXPECT_EQ(Played(SfxId::YourTurn), 1);
}

TEST_F(BattleCuesTest, AnAiTurnPlaysItsSeatsTwoNoteMotifAfterPlaybackEnds) {
    // Lets the human turn's own cue sound before the shot is fired.
    Frame();
    ASSERT_EQ(Played(SfxId::YourTurn), 1);
    Controller->Fire();
    ASSERT_TRUE(World->IsPlaying());
    std::vector<float> pitches;
    std::vector<int> frames;
    bool whilePlaying = false;
    for (int i = 0; i < 60 * 30 && pitches.size() < 2; ++i) {
        // The steps of Frame are written out because the chime has to be read between the update
        // that queues it and the flush that starts it.
        Tick();
        Cues->Update(nullptr, Shared);
        if (const std::optional<SfxRequests::Slot> chime = Pending(SfxId::Chime)) {
            pitches.push_back(chime->Pitch);
            frames.push_back(i);
            // Once true it stays true, so an early first note is not hidden by a later second one.
            whilePlaying = whilePlaying || World->IsPlaying();
        }
        Sfx->Flush();
    }
    EXPECT_FALSE(whilePlaying);
    EXPECT_EQ(Controller->CurrentSeat(), 1);
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_FLOAT_EQ(pitches[0], SfxSynth::Semitones(2.0f));
    EXPECT_FLOAT_EQ(pitches[1], SfxSynth::Semitones(9.0f));
    // 0.13 * 60 = 7.8, and a note starts on a whole frame, hence 8.
    EXPECT_EQ(frames[1] - frames[0], 8);  // 0.13 s later, at 60 frames a second
}

TEST(BattleCuesMotifTest, SeatsShareTheirMotifEveryEighthSeat) {
    // Rows repeat every eight seats: 14 - 8 = 6. A negative seat has to wrap as well, since plain
    // % gives -2 % 8 = -2, which is no valid index into SeatNotes.
    EXPECT_EQ(BattleCues::MotifRow(14), 6);
    EXPECT_EQ(BattleCues::MotifRow(6), 6);
    EXPECT_EQ(BattleCues::MotifRow(-2), 6);
    // The two notes lie seven apart, as do the 2 and 9 of seat 1 in the test above.
    EXPECT_EQ(BattleCues::SeatNotes[6][0], -3);
    EXPECT_EQ(BattleCues::SeatNotes[6][1], 4);
}

TEST_F(BattleCuesTest, TheEndStingPlaysOnceAfterTheBattleIsOver) {
    Frame();
    Session->Submit(SurrenderCommand(0));
    ASSERT_TRUE(Session->IsOver());
    // Ten seconds of frames leave room for a delayed sting and would expose a repeated one.
    for (int i = 0; i < 60 * 10; ++i) {
        Frame();
    }
    EXPECT_EQ(Played(SfxId::StingRoundWon), 1);
    // The cues get a null application here and so know of no set; the end counts as that of a
    // round.
    EXPECT_EQ(Played(SfxId::StingSetWon), 0);
}

TEST_F(BattleCuesTest, AShopSignalSoundsOnceAndTheLinkMapsFeelSignals) {
    Feel->Subscribe();
    // A near miss has no sting. The double kill below does, and it counts as played without a
    // flush.
    FeelSignals::Callout().Raise(CalloutKind::NearMiss, 0, 3);
    EXPECT_EQ(Played(SfxId::StingCallout), 0);
    FeelSignals::Callout().Raise(CalloutKind::DoubleKill, 0, 2);
    EXPECT_EQ(Played(SfxId::StingCallout), 1);
    FeelSignals::ShopBought().Raise(0, 650);
    // No flush runs in this test, so requests stay queued and their values can be read as the link
    // wrote them.
    EXPECT_FLOAT_EQ(Pending(SfxId::ShopCoins)->Pitch, 0.94f);
    EXPECT_FLOAT_EQ(Pending(SfxId::ShopCoins)->Gain, 1.2f);
    FeelSignals::TankLanded().Raise(0, 6, false);
    EXPECT_FLOAT_EQ(Pending(SfxId::LandThud)->Intensity, 3.0f);
    FeelSignals::TankFall().Raise(0, 2, true);
    EXPECT_FLOAT_EQ(Pending(SfxId::ChutePop)->Delay, 0.25f);
    FeelSignals::KillCam().Raise(true);
    EXPECT_TRUE(Music->KillCam);
    FeelSignals::KillCam().Raise(false);
    EXPECT_FALSE(Music->KillCam);
    Feel->Unsubscribe();
    // ShopDenied is raised here for the first time, so a pending request could only mean that the
    // link still listens.
    FeelSignals::ShopDenied().Raise(0, 10);
    EXPECT_FALSE(Pending(SfxId::ShopDenied).has_value());
}

}  // namespace
}  // namespace tarvik::test

namespace tarvik::test {
namespace {

/// The shop of a two-round set, opened by the application between rounds.
class ShopCuesTest : public BattleCuesTest {
protected:
    void SetUp() override {
        BattleCuesTest::SetUp();
        // The first-time controls guide would otherwise pause the launched battle.
        ControlsGuide::SetHiddenByPlayer(true);
        App = &Scene::Create("TarvikApp").Add<GameApp>();
        GameApp::HideGui = true;
        MatchConfig config = Config(SeatKind::Human, SeatKind::AiNormal);
        config.Rounds = 2;
        ASSERT_TRUE(App->Launch(config));
        ASSERT_NE(App->Match()->Economy(), nullptr);
        // Enough credits for the 100 and 200 that the purchases below take off.
        App->Match()->Economy()->Wallet(0)->Credits = 1000;
        // The economy closes its round from the battle's state before the shop opens.
        App->Match()->Economy()->EndRound(*App->Battle()->State());
        App->OpenShop();
        ASSERT_NE(App->Shop(), nullptr);
    }
    void TearDown() override {
        // HideGui is static and outlives the test, so it has to be put back.
        GameApp::HideGui = false;
        App->ExitToTitle();
        Frames(1);
        BattleCuesTest::TearDown();
    }
    /// A frame of the cues with no battle, as between rounds.
    void ShopFrame() {
        Frames(1);
        Cues->Update(App, nullptr);
        Sfx->Flush();
    }
    GameApp* App = nullptr;
};

TEST_F(ShopCuesTest, AShopSoundsItsStingOnceAndUnsignalledPurchasesRingCoins) {
    Feel->Subscribe();
    FeelSignals::ShopOpened().Raise(0);
    // The link plays the sting as the signal is raised, before the cues have looked at the shop.
    EXPECT_EQ(Played(SfxId::StingShop), 1);
    ShopFrame();  // within 0.5 s of the signal: no second sting
    EXPECT_EQ(Played(SfxId::StingShop), 1);
    EXPECT_EQ(Played(SfxId::ShopCoins), 0);

    FeelSignals::ShopBought().Raise(0, 100);
    // Signal and lower balance describe the same purchase: the cues see the credits fall from the
    // balance they know, but must leave the coins to the link.
    App->Match()->Economy()->Wallet(0)->Credits -= 100;
    ShopFrame();  // the signal already rang
    EXPECT_EQ(Played(SfxId::ShopCoins), 1);
    // Half a second of frames passes, so the next fall in credits is no longer taken for the
    // signalled purchase.
    for (int i = 0; i < 30; ++i) {
        ShopFrame();
    }
    // With no signal raised, the lower balance is the sole trace of this purchase.
    App->Match()->Economy()->Wallet(0)->Credits -= 200;
    ShopFrame();
    EXPECT_EQ(Played(SfxId::ShopCoins), 2);
}

TEST_F(ShopCuesTest, AShopOpenedWithoutItsSignalStillStings) {
    // 40 frames are about 0.67 s, past the 0.5 s in which a signal would hold the sting back; the
    // frames after the sting must not repeat it.
    for (int i = 0; i < 40; ++i) {
        ShopFrame();
    }
    EXPECT_EQ(Played(SfxId::StingShop), 1);
}

/// A two-round set launched by the application, its cues fed the application's own battle.
class SetCuesTest : public BattleCuesTest {
protected:
    void SetUp() override {
        BattleCuesTest::SetUp();
        ControlsGuide::SetHiddenByPlayer(true);
        App = &Scene::Create("TarvikApp").Add<GameApp>();
        GameApp::HideGui = true;
        MatchConfig config = Config(SeatKind::Human, SeatKind::AiNormal);
        config.Rounds = 2;
        ASSERT_TRUE(App->Launch(config));
        ASSERT_TRUE(App->Match()->IsSet());
    }
    void TearDown() override {
        GameApp::HideGui = false;
        App->ExitToTitle();
        Frames(1);
        BattleCuesTest::TearDown();
    }
    /// Ends the application's battle by a surrender and lets the cues watch it until a sting has played.
    void EndTheRound() {
        App->Battle()->Session().Submit(SurrenderCommand(0));
        ASSERT_TRUE(App->Battle()->Session().IsOver());
        // Either sting ends the loop, so the caller can tell which one was chosen. The limit of
        // five seconds turns a missing sting into a failed count instead of an endless loop.
        for (int i = 0; i < 60 * 5 && Played(SfxId::StingRoundWon) + Played(SfxId::StingSetWon) == 0; ++i) {
            Frames(1);
            Cues->Update(App, App->SharedBattle());
            Sfx->Flush();
        }
    }
    GameApp* App = nullptr;
};

TEST_F(SetCuesTest, TheFirstRoundOfASetEndsWithTheRoundSting) {
    EndTheRound();
    EXPECT_EQ(Played(SfxId::StingRoundWon), 1);
    EXPECT_EQ(Played(SfxId::StingSetWon), 0);
}

TEST_F(SetCuesTest, TheLastRoundOfASetEndsWithTheSetSting) {
    // Moves the set to round 2 of 2, so its last round can end without the first being played.
    App->Match()->RoundNo = 2;
    EndTheRound();
    EXPECT_EQ(Played(SfxId::StingSetWon), 1);
    EXPECT_EQ(Played(SfxId::StingRoundWon), 0);
}

}  // namespace
}  // namespace tarvik::test
