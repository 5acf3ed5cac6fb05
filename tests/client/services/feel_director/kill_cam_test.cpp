// The feel's timed work: the kill cam round the lethal moment, its budget, the finale's letterbox and banner, the
// winners' celebration, landings and warning rings.
#include "client/services/feel/tank_juice.h"
#include "core/contracts/match_result.h"
#include "director_fixture.h"

namespace tarvik::test {
namespace {

class KillCam : public DirectorTest {
protected:
    /// Seat 0 shoots seat 1 dead at tick 60; the flight runs on to tick 90.
    void Shoot(bool ending) {
        StepSession();
        if (ending) {
            EndMatch(0);
        }
        Play(Action(0, {Ev("TankEliminated", 1).Tick(60).Projectile(1), Ev("TurnPassed", 0).Tick(90)}),
             std::make_shared<FireCommand>(0, "standard", 0, 450, 60));
    }
    void EndMatch(int winner) {
        BattleState& state = *Session->State();
        state.Phase = "Ended";
        auto result = std::make_shared<MatchResult>();
        result->WinnerSeat = winner;
        state.Result = result;
    }

    struct Sample {
        float Tick;
        bool On;
        float Scale;
        float Letterbox;
        int FinaleProjectile;
    };
    /// Frames until the playback ends, noting after each the tick its update saw and what the kill cam did.
    std::vector<Sample> Watch() {
        std::vector<Sample> samples;
        float seen = World->ReplayTick();
        for (int i = 0; i < 60 * 20 && World->IsPlaying(); ++i) {
            Frames(1);
            samples.push_back({seen, Director->KillCamOn(), World->ReplayScale, Director->ScreenFx.LetterboxTarget,
                               Director->FinaleProjectileId()});
            seen = World->ReplayTick();
        }
        Frames(2);
        return samples;
    }
};

TEST_F(KillCam, SlowsPlaybackFromJustBeforeTheLethalTickToJustAfter) {
    struct Case {
        int Intensity;
        float Scale;
    };
    for (const Case c : {Case{1, 0.3f}, Case{0, 0.5f}}) {
        FeelSettings::SetIntensity(c.Intensity);
        Start();
        Shoot(false);
        int onFrames = 0;
        for (const Sample& s : Watch()) {
            // 30 ticks a second at normal speed: 0.6 s before tick 60 is tick 42, 0.4 s after it tick 72.
            const bool window = s.Tick >= 42.0f && s.Tick <= 72.0f;
            EXPECT_EQ(s.On, window) << "tick " << s.Tick;
            EXPECT_FLOAT_EQ(s.Scale, s.On ? c.Scale : 1.0f) << "tick " << s.Tick;
            EXPECT_EQ(s.Letterbox, 0.0f);
            EXPECT_EQ(s.FinaleProjectile, -1);
            onFrames += s.On ? 1 : 0;
        }
        EXPECT_GT(onFrames, 0);
        EXPECT_EQ(KillCams, (std::vector<bool>{true, false}));
        EXPECT_FLOAT_EQ(World->ReplayScale, 1.0f);
        EXPECT_FLOAT_EQ(FeelSignals::ReplayScale(), 1.0f);
        Stop();
        KillCams.clear();
    }
}

TEST_F(KillCam, TheFinaleLetterboxesNamesTheWinnerAndSpendsAtMostItsBudget) {
    Start();
    Shoot(true);
    bool sawOn = false;
    float lastOnTick = -1.0f;
    for (const Sample& s : Watch()) {
        if (s.On) {
            sawOn = true;
            lastOnTick = s.Tick;
            EXPECT_FLOAT_EQ(s.Scale, 0.2f);
            EXPECT_EQ(s.Letterbox, 1.0f);
            EXPECT_EQ(s.FinaleProjectile, 1);
        }
        EXPECT_LE(Director->KillCamExtra(), FeelDirector::MaxKillCamExtra + 0.8f * Step);
    }
    ASSERT_TRUE(sawOn);
    // At a fifth of the speed the window would cost 4 s; the budget of 2.5 s ends it early.
    EXPECT_LT(lastOnTick, 72.0f);
    EXPECT_EQ(KillCams, (std::vector<bool>{true, false}));
    ASSERT_EQ(std::count(Callouts.begin(), Callouts.end(), CalloutKind::Finale), 1);
    // The winner, alive at the end, spins its turret.
    ASSERT_NE(Director->Juice(0), nullptr);
    EXPECT_GT(Director->Juice(0)->SpinLeft(), 0.0f);
}

TEST_F(KillCam, AnAiWinnerSpeaksItsVictoryLineAndSpinsAFullTurn) {
    Start();
    StepSession();
    EndMatch(1);
    Play(Action(1, {}), std::make_shared<PassCommand>(1));
    for (int i = 0; i < 120 && World->IsPlaying(); ++i) {
        Frames(1);
    }
    Frames(1);
    EXPECT_EQ(Quotes, std::vector<int>{1});
    TankJuice* juice = Director->Juice(1);
    ASSERT_NE(juice, nullptr);
    EXPECT_GT(juice->SpinLeft(), 0.0f);
    Frames(60);
    EXPECT_EQ(juice->SpinLeft(), 0.0f);
}

using FeelTimers = DirectorTest;

TEST_F(FeelTimers, ADyingTankThatFallsOffTheWorldIsFollowedForAMoment) {
    Start();
    StepSession();
    int frames = 0;
    int fellAt = -1;
    Subscription onFall = FeelSignals::TankFall().Subscribe([&](int, int layers, bool) {
        EXPECT_EQ(layers, 0);
        fellAt = frames;
    });
    // It is eliminated only near the end of a long flight, so that nothing but the plunge slows the start.
    Play(Action(0, {Ev("TankFell", 1).Tick(6), Ev("TankEliminated", 1).Detail("fell_out").Tick(290)}),
         std::make_shared<FireCommand>(0, "standard", 0, 450, 60));
    std::vector<bool> on;
    for (; frames < 150; ++frames) {
        Frames(1);
        on.push_back(Director->KillCamOn());
    }
    ASSERT_GE(fellAt, 0);
    // The frames whose unscaled time lies within 1.2 s after the frame of the fall.
    const int follow = static_cast<int>(std::lround(FeelDirector::PlungeSeconds / Step)) - 1;
    for (int i = fellAt + 1; i < static_cast<int>(on.size()); ++i) {
        EXPECT_EQ(on[static_cast<size_t>(i)], i <= fellAt + follow) << i - fellAt;
    }
}

TEST_F(FeelTimers, ACloseLandingIsCalledOutWhenTheTankLandsNotWhenItFalls) {
    Start();
    StepSession();
    std::vector<int> landed;
    int frames = 0;
    int fellAt = -1;
    bool braked = false;
    Subscription onLand = FeelSignals::TankLanded().Subscribe([&](int seat, int, bool) { landed.push_back(seat); });
    Subscription onFall = FeelSignals::TankFall().Subscribe([&](int, int, bool chute) {
        fellAt = frames;
        braked = chute;
    });
    Play(Action(0, {Ev("TankFell", 1).Amount(4).At(CellKey(3, 0, 5)).To(CellKey(3, 0, 1)).Tick(6),
                    Ev("ItemConsumed", 1).Detail("airbrake").Tick(6), Ev("TurnPassed", 0).Tick(150)}),
         std::make_shared<FireCommand>(0, "standard", 0, 450, 60));
    while (landed.empty() && frames < 600) {
        Frames(1);
        ++frames;
        if (landed.empty()) {
            EXPECT_EQ(std::count(Callouts.begin(), Callouts.end(), CalloutKind::CloseLanding), 0) << frames;
        }
    }
    ASSERT_EQ(landed, std::vector<int>{1});
    EXPECT_EQ(std::count(Callouts.begin(), Callouts.end(), CalloutKind::CloseLanding), 1);
    // A braked fall of four layers lands 1.6 x 0.48 s of playback after it was shown (counted from the frame that
    // showed it, one more than the updates that ran the timer down).
    EXPECT_TRUE(braked);
    ASSERT_GE(fellAt, 0);
    EXPECT_NEAR(static_cast<float>(frames - fellAt) * Step, 1.6f * 0.48f + Step, Step);
}

TEST_F(FeelTimers, WarningRingsComeAtMostASecondAheadAndSixToAnAction) {
    Start();
    StepSession();
    std::vector<int> threatened;
    Subscription sub = FeelSignals::ThreatStarted().Subscribe([&](int seat, CellKey) { threatened.push_back(seat); });
    // Six shells land by seat 1, a seventh by seat 0; the first is 1.5 s away.
    std::vector<EffectEvent> events;
    events.reserve(7);
    for (int i = 0; i < 6; ++i) {
        events.push_back(Ev("Exploded").At(CellKey(3, -1, 1)).Amount(1).Tick(45 + 3 * i));
    }
    events.push_back(Ev("Exploded").At(CellKey(-3, 1, 1)).Amount(1).Tick(66));
    Play(Action(0, events), std::make_shared<FireCommand>(0, "standard", 0, 450, 60));
    Frames(10);
    EXPECT_FALSE(Director->Scan().Impacts.front().Telegraphed);
    bool warned = false;
    for (int i = 0; i < 60 * 4 && World->IsPlaying(); ++i) {
        Frames(1);
        const float tick = World->ReplayTick();
        if (tick >= 0.0f && tick < 45.0f && Director->Scan().Impacts.front().Telegraphed) {
            // Announced no more than a second (30 ticks) ahead, and the tank beside it is marked till then.
            EXPECT_GE(tick, 45.0f - 30.0f - 1.0f);
            EXPECT_TRUE(Director->Threats.IsThreatened(1, static_cast<float>(Time::UnscaledNow())));
            warned = true;
        }
    }
    EXPECT_TRUE(warned);
    EXPECT_TRUE(Director->Scan().Impacts.empty() || Director->Scan().Impacts.back().Telegraphed);
    EXPECT_EQ(threatened, std::vector<int>{1});
}

}  // namespace
}  // namespace tarvik::test
