// The feel director's answers to presented events: damage numbers and labels, crits and the kill feed, shields,
// near misses, callouts, quips, grades and the per-action reset.
#include "client/services/archive/chronicle_data.h"
#include "client/services/archive/match_chronicle.h"
#include "client/services/feel/callout_texts.h"
#include "client/services/feel/impact_grader.h"
#include "client/services/texts/texts.h"
#include "client/world/fx/damage_popper.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/scene/world_space.h"
#include "director_fixture.h"
#include "host/system/phone_services.h"
#include "host/system/platform.h"

namespace tarvik::test {
namespace {

using FeelReactions = DirectorTest;

TEST_F(FeelReactions, AKillingHitShowsItsOverkillAndTheKillFeedNamesBothSeats) {
    struct Case {
        int Hp;
        std::string Crit;
    };
    // The overkill is the damage beyond the health the tank had before the action. From 5 points a
    // hit of 30 leaves 25 over, and the label carries that number. From 30 points it leaves
    // nothing over, and the label stays bare.
    for (const Case& c : {Case{5, "CRITICAL +25"}, Case{30, "CRITICAL!"}}) {
        Start();
        StepSession();
        // The health is set in the state before the action, because that is what the damage is
        // measured against. It has to be in place before Begin and PresentAll show the hit.
        Before().Tank(1)->Hp = c.Hp;
        Begin(Action(0, {Ev("TankDamaged", 1).Amount(30).Detail("direct"), Ev("TankEliminated", 1)}),
              FireCommand(0, "standard", 0, 450, 60));
        PresentAll();
        const DamagePopper::Stack* stack = Director->Popper.StackOf(1);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->Total, 30) << c.Hp;
        EXPECT_EQ(stack->Sub.value_or(""), c.Crit);
        EXPECT_EQ(stack->SubColor, FeelDirector::CritColor);
        // The health shown stops at zero: 5 points less 30 damage must not read as -25.
        EXPECT_EQ(Director->HpOf(1), 0);
        ASSERT_EQ(Director->KillFeed.Count(), 1);
        EXPECT_EQ(Director->KillFeed.Line(0).Text,
                  Texts::SeatName(0, false) + " \u25B6 " + Texts::SeatName(1, true) + " \u00B7 Destroyed");
        // The round's first kill is called out when its event is shown, and the dying AI seat has its last word.
        EXPECT_EQ(Callouts, std::vector<CalloutKind>{CalloutKind::FirstKill});
        EXPECT_TRUE(Director->Quips.At(0).Live);
        EXPECT_EQ(Director->Quips.At(0).Seat, 1);

        // The frame's events are graded once: a kill grades at least 3 and holds playback.
        Frames(1);
        // PresentAll only shows the events; the grade is expected after a frame has run, which is
        // why this check follows Frames(1).
        EXPECT_EQ(Grades.size(), 1u);
        EXPECT_GE(Grades.back(), 3);
        EXPECT_GT(Director->ScreenFx.Vignette, 0.0f);
        // The second case starts a battle of its own, and the signals noted in the first must not
        // count towards it: the check for exactly one grade would otherwise find two.
        Stop();
        Grades.clear();
        Callouts.clear();
    }
}

TEST_F(FeelReactions, TheSkyTakesTheKillOfATankThatFellOffTheWorldWithoutACritLabel) {
    Start();
    StepSession();
    // Seat 0 acts, yet both events carry the source -1, which names no seat. The kill must
    // therefore go to the sky and not to the seat whose action it is.
    Begin(
        Action(0, {Ev("TankDamaged", 1).Amount(40).Source(-1), Ev("TankEliminated", 1).Detail("fell_out").Source(-1)}),
        FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    const DamagePopper::Stack* stack = Director->Popper.StackOf(1);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Total, 40);
    // The number itself is still shown, but a kill that no seat made earns no critical label
    // beneath it.
    EXPECT_FALSE(stack->Sub.has_value());
    ASSERT_EQ(Director->KillFeed.Count(), 1);
    const KillFeedLog::Entry& line = Director->KillFeed.Line(0);
    EXPECT_EQ(line.Text, "The sky \u25B6 " + Texts::SeatName(1, true) + " \u00B7 " +
                             CalloutTexts::Cause("fell_out", std::string_view()));
    // The line takes the colour kept for nature's damage, so it also looks different from a kill
    // by a seat.
    EXPECT_EQ(line.Color, DamagePopper::NatureColor);
}

TEST_F(FeelReactions, FirstBloodIsCalledOnlyForTheRoundsFirstKill) {
    MatchChronicle::ResetForTests();
    // Three seats are needed: seat 1 dies first, and seat 2 is left to be the later victim.
    Start({SeatKind::Human, SeatKind::AiNormal, SeatKind::AiNormal});
    MatchChronicle::Attach(Session, World);
    // Attaching the chronicle must leave the same director current, or the checks below would
    // listen to the wrong one.
    ASSERT_EQ(FeelDirector::Current(), Director);
    StepSession();
    const FireCommand fire(0, "standard", 0, 450, 60);
    std::shared_ptr<ResolveResult> first = Action(0, {Ev("TankDamaged", 1).Amount(100), Ev("TankEliminated", 1)});
    Begin(first, fire);
    PresentAll();
    EXPECT_EQ(Callouts, std::vector<CalloutKind>{CalloutKind::FirstKill});
    // The chronicle records the action after the feel has read the round.
    MatchChronicle::OnAccepted(*first, fire);
    ASSERT_NE(MatchChronicle::Round(), nullptr);
    // This is the condition the second half rests on. Only with a kill on the round's record does
    // the silence after the next kill show that the director read that record.
    ASSERT_GT(MatchChronicle::Round()->TotalKills, 0);

    Callouts.clear();
    Begin(Action(0, {Ev("TankDamaged", 2).Amount(100), Ev("TankEliminated", 2)}, 12), fire);
    PresentAll();
    EXPECT_TRUE(Callouts.empty());
    MatchChronicle::ResetForTests();
}

// Seat 0 acts in each case. Plain damage to itself is an own hit and repeats the amount, while a
// fall of the same seat for the same 12 points gets no label. Fire and burn share one label and
// colour, whether or not a source is given, and acid gets none.
TEST_F(FeelReactions, DamageLabelsTellHazardsAndOwnGoalsApart) {
    struct Case {
        EffectEvent Hit;
        std::optional<std::string> Sub;
        Color SubColor;
    };
    const Color burn{1.0f, 0.55f, 0.25f, 1.0f};
    const std::vector<Case> cases{
        {Ev("TankDamaged", 0).Amount(12), "Own hit -12", FeelDirector::OverkillColor},
        {Ev("TankDamaged", 0).Amount(12).Detail("fall"), std::nullopt, {}},
        {Ev("TankDamaged", 1).Amount(8).Detail("fire").Source(1), "Burn", burn},
        {Ev("TankDamaged", 1).Amount(8).Detail("burn"), "Burn", burn},
        {Ev("TankDamaged", 1).Amount(8).Detail("acid"), std::nullopt, {}},
    };
    Start();
    StepSession();
    // Raised before each use, so the five cases run as separate actions with the versions 21 to
    // 25.
    int version = 20;
    for (const Case& c : cases) {
        Begin(Action(0, {c.Hit}, ++version), FireCommand(0, "standard", 0, 450, 60));
        PresentAll();
        const DamagePopper::Stack* stack = Director->Popper.StackOf(c.Hit.Seat);
        ASSERT_NE(stack, nullptr);
        EXPECT_TRUE(stack->Live);
        // The whole optional is compared, so a case without a label fails if any text appears,
        // even an empty one.
        EXPECT_EQ(stack->Sub, c.Sub) << c.Hit.ToString();
        // The colour matters only where there is a label; the rows without one leave it at its
        // default.
        if (c.Sub.has_value()) {
            EXPECT_EQ(stack->SubColor, c.SubColor) << c.Hit.ToString();
        }
    }
}

// The points left are followed from event to event within one action. The first absorption finds
// no points on record and names only the loss. Raising 40 and absorbing 15 leaves 25, and the next
// 30 is more than that, so the shield reads as broken.
TEST_F(FeelReactions, ShieldLabelsFollowThePointsLeft) {
    Start();
    StepSession();
    Before().Tank(1)->ShieldHp = 0;
    // The order of these events is the point of the test: each label depends on the points the
    // events before it have left.
    Begin(Action(0, {Ev("ShieldAbsorbed", 1).Amount(10), Ev("ShieldRaised", 1).Amount(40),
                     Ev("ShieldAbsorbed", 1).Amount(15), Ev("ShieldAbsorbed", 1).Amount(30)}),
          FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    std::vector<std::string> labels;
    for (int i = 0; i < Director->Popper.LabelCount(); ++i) {
        // Labels that are not live are passed over. The texts are then compared in order, so the
        // labels must also stand in the order their events were shown. Raising the shield adds no
        // label of its own.
        if (Director->Popper.LabelAt(i).Live) {
            labels.push_back(Director->Popper.LabelAt(i).Text);
            EXPECT_EQ(Director->Popper.LabelAt(i).Color, FeelDirector::ShieldColor);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Shield -10", "Shield -15 · 25 left", "Shield broken -30"}));
}

TEST_F(FeelReactions, ASeatIsNearlyMissedOncePerAction) {
    Start();
    StepSession();
    const CellKey beside(2, 0, 1);
    // Both blasts strike the same cell beside seat 1 at the same tick, so anything counted per
    // blast instead of per seat would come out as two.
    Begin(Action(0, {Ev("Exploded").At(beside).Amount(1).Tick(10), Ev("Exploded").At(beside).Amount(1).Tick(10)}),
          FireCommand(0, "standard", 0, 450, 60));
    // The near miss is already found when the action begins, by looking ahead through its events.
    // The signal and the callout checked below come only with the presentation.
    ASSERT_EQ(Director->Scan().NearMisses.size(), 1u);
    PresentAll();
    EXPECT_EQ(NearMisses, std::vector<int>{1});
    EXPECT_EQ(Callouts, std::vector<CalloutKind>{CalloutKind::NearMiss});
    // Two blasts on one cell are remembered as a single shot.
    ASSERT_EQ(Director->LastShots.Count(0), 1);
    EXPECT_EQ(Director->LastShots.Cell(0, 0), beside);
}

TEST_F(FeelReactions, ADisasterComboWithoutATitleStillShowsItsBanner) {
    Start();
    StepSession();
    // Two interactions arrive in one action, but one callout is expected, and its text comes from
    // the first of them.
    Begin(Action(0,
                 {Ev("DisasterInteraction").Detail("wind_fire"), Ev("DisasterInteraction").Detail("stacked_disaster")}),
          FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    EXPECT_EQ(Callouts, std::vector<CalloutKind>{CalloutKind::DisasterCombo});
    // No frame runs in this test, so the feed is ticked by hand before its current banner is read.
    Director->Callouts.Tick(static_cast<float>(Time::UnscaledNow()));
    const CalloutFeed::Entry* banner = Director->Callouts.Current();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Title, "");
    EXPECT_EQ(banner->Sub, "Disaster combo: Firestorm!");
    EXPECT_EQ(banner->Color, FeelDirector::ComboColor);
    // A disaster combo holds playback by itself, without any blast or damage in the action.
    EXPECT_GT(World->HitStopUntil, static_cast<float>(Time::UnscaledNow()));
}

TEST_F(FeelReactions, AReplayCutShortDropsItsNumbersAndARestartClearsEverything) {
    Start();
    StepSession();
    Begin(Action(0, {Ev("TankDamaged", 1).Amount(12), Ev("TankDamaged", 1).Amount(5)}),
          FireCommand(0, "standard", 0, 450, 60));
    // Only the first of the two events is shown, so the next Begin finds this action unfinished
    // and cuts it short.
    Present(0);
    ASSERT_TRUE(Director->Popper.StackOf(1)->Live);
    Begin(Action(0, {Ev("TankDamaged", 1).Amount(3)}, 12), FireCommand(0, "standard", 0, 450, 60));
    // The stack can still be looked up after it is dropped; what tells a dropped one is that it is
    // no longer live.
    EXPECT_FALSE(Director->Popper.StackOf(1)->Live);

    PresentAll();
    // Neither action kills a tank, so a line is added by hand to give the restart something to
    // clear.
    Director->KillFeed.Add("line", Color::White(), 0.0f);
    Session->Restart(9);
    EXPECT_FALSE(Director->ActionLive());
    EXPECT_FALSE(Director->Popper.StackOf(1)->Live);
    EXPECT_EQ(Director->KillFeed.Count(), 0);
}

// Ten points still raise the flag and eleven do not. The third tank has little health and stands
// on the rim, so it is only its death that keeps both answers false. The first case also leaves a
// flag and a rocking tank behind, which the later ones must take away.
TEST_F(FeelReactions, AnActionsEndShowsTheWhiteFlagOfANearlyDeadTankAndRocksOneOnALedge) {
    Start();
    StepSession();
    struct Case {
        int Hp;
        bool Alive;
        CellKey Support;
        bool Flag;
        bool Teeter;
    };
    // (6, 0) on the rim of the island has three open sides; (5, 0) has none.
    const std::vector<Case> cases{
        {10, true, {6, 0, 1}, true, true},
        {11, true, {5, 0, 1}, false, false},
        {5, false, {6, 0, 1}, false, false},
    };
    int version = 30;
    for (const Case& c : cases) {
        // The tank is changed in the session's current state, since flag and rocking are judged by
        // how the tank stands once the action is over.
        TankState& tank = *Session->State()->Tank(1);
        tank.Hp = c.Hp;
        tank.Alive = c.Alive;
        tank.Support = c.Support;
        // An action without events is over within the single frame that follows, which is all this
        // test needs to reach its end.
        Begin(Action(0, {}, ++version), FireCommand(0, "standard", 0, 450, 60));
        Frames(1);
        ASSERT_FALSE(Director->ActionLive());
        TankJuice* juice = Director->Juice(1);
        ASSERT_NE(juice, nullptr);
        const SceneObject* flag = juice->Flag();
        // A flag that was never made and one that is switched off count the same: neither can be
        // seen.
        EXPECT_EQ(flag != nullptr && flag->ActiveSelf(), c.Flag) << c.Hp << " " << c.Alive;
        EXPECT_EQ(juice->Teetering(), c.Teeter) << c.Support.Q;
    }
}

// An AI seat's action runs at double speed if it hurts nobody, at 1.5 if it hurts another AI seat
// and at normal speed if it hurts the human. The human's own action is not sped up even when it
// does nothing.
TEST_F(FeelReactions, AiOnlyActionsPlayFasterUnlessAHumanIsHurt) {
    Start({SeatKind::Human, SeatKind::AiNormal, SeatKind::AiNormal});
    StepSession();
    struct Case {
        int Actor;
        std::vector<EffectEvent> Events;
        float Scale;
    };
    const std::vector<Case> cases{
        {1, {}, 2.0f},
        {1, {Ev("TankDamaged", 2).Amount(10)}, 1.5f},
        {1, {Ev("TankDamaged", 0).Amount(10)}, 1.0f},
        {0, {}, 1.0f},
    };
    for (const Case& c : cases) {
        // Nothing is presented here: the speed is settled as the action begins, from the whole
        // list of events, so that playback runs at it from the start.
        Begin(Action(c.Actor, c.Events), FireCommand(c.Actor, "standard", 0, 450, 60));
        EXPECT_FLOAT_EQ(Director->FastForward(), c.Scale) << c.Actor << " " << c.Events.size();
    }
}

TEST_F(FeelReactions, AHeavyShotKicksTheHullByItsWeightAndTheIntensity) {
    FeelSettings::SetIntensity(2);
    Start();
    StepSession();
    // Seat 1 also fires within seat 0's action. Its kick must follow the weapon named in its own
    // event, not the one in the command.
    Begin(Action(0, {Ev("Fired", 0).Detail("nova_core"), Ev("Fired", 1).Detail("standard")}),
          FireCommand(0, "nova_core", 0, 450, 60));
    PresentAll();
    ASSERT_NE(Director->Juice(0), nullptr);
    // No frame has run since the shots, so the speeds are still those of the kick itself. The
    // factor 1.4 is common to both tanks and the middle one differs by weapon: -9 x 1.8 x 1.4 is
    // -22.68 here, against -16.38 for the standard shot.
    EXPECT_FLOAT_EQ(Director->Juice(0)->RecoilSpeed(), -9.0f * 1.8f * 1.4f);
    EXPECT_FLOAT_EQ(Director->Juice(1)->RecoilSpeed(), -9.0f * 1.3f * 1.4f);
}

}  // namespace
}  // namespace tarvik::test

namespace tarvik::test {
namespace {

TEST_F(FeelReactions, AFramesImpactsAreGradedOnceAtItsLargestBlast) {
    Start();
    StepSession();
    std::vector<glm::vec3> places;
    // The fixture's list holds only the grades, so a second subscription notes where each was
    // placed.
    Subscription graded = FeelSignals::ImpactGraded().Subscribe([&](int, glm::vec3 at) { places.push_back(at); });
    const float s = FeelSettings::Strength();
    // Radius 2, 10 cells and 30 damage score 19: grade 2, placed at the first of the two largest blasts.
    std::vector<EffectEvent> events{Ev("Exploded").At({0, 0, 1}).Amount(1), Ev("Exploded").At({2, 0, 1}).Amount(2),
                                    Ev("Exploded").At({-2, 0, 1}).Amount(2), Ev("TankDamaged", 1).Amount(30)};
    events.insert(events.end(), 10, Ev("CellRemoved"));
    Begin(Action(0, events), FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    Frames(1);
    ASSERT_EQ(Grades, std::vector<int>{2});
    EXPECT_EQ(places.back(), WorldSpace::TopFace(World->Layout(), {2, 0, 1}));
    EXPECT_NEAR(Director->HitStopSpent(), 0.04f * s, 1e-6f);
    EXPECT_GT(World->HitStopUntil, static_cast<float>(Time::UnscaledNow()));
    CameraPunch* punch = CameraPunch::Ensure(Rig);
    EXPECT_GT(punch->Current(), 0.0f);
    // A grade of 2 holds playback and punches the camera, but does not darken the screen.
    EXPECT_EQ(Director->ScreenFx.Vignette, 0.0f);

    // Damage and falling cells without a blast, a direct hit or a kill are not graded.
    Begin(Action(0, {Ev("TankDamaged", 1).Amount(30), Ev("CellRemoved"), Ev("TankFell", 1).Amount(3)}, 12),
          FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    Frames(1);
    // The count is still the one from the first action.
    EXPECT_EQ(Grades.size(), 1u);

    // With camera shake off a grade 4 neither shakes nor punches, but still holds playback, darkens and flashes.
    FxQuality::CameraShake = false;
    // The punch of the first action may not have died down yet; it is cleared so that a zero below
    // can only mean that the new grade added none.
    punch->Clear();
    Begin(Action(0, {Ev("Exploded").At({0, 0, 1}).Amount(20)}, 13), FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    Frames(1);
    // The switch is shared by the whole program, so it is put back before any check, and later
    // tests find camera shake on.
    FxQuality::CameraShake = true;
    EXPECT_EQ(Grades.back(), 4);
    EXPECT_EQ(punch->Current(), 0.0f);
    // The time spent is counted anew for each action: it is 0.16 x s and not 0.2 x s, which it
    // would be with the first action's 0.04 added.
    EXPECT_NEAR(Director->HitStopSpent(), 0.16f * s, 1e-6f);
    EXPECT_GE(Director->ScreenFx.Vignette, 0.7f * std::min(s, 1.0f));
    EXPECT_GT(Director->ScreenFx.Flash, 0.0f);
}

TEST_F(FeelReactions, AnActionsHitStopEndsAtItsBudget) {
    Start();
    StepSession();
    const float s = FeelSettings::Strength();
    // Two full grants must leave less than a third one needs. At strength 1 they take 0.32 of the
    // 0.4 s, so the third gets 0.08 instead of 0.16. Below a strength of about 0.83 three full
    // grants would fit, and nothing would be trimmed.
    ASSERT_GT(s * 0.16f * 2.0f, 0.4f - s * 0.16f) << "the third grade must be trimmed";
    // Four grade-4 blasts, each in a frame of its own.
    std::vector<EffectEvent> blasts;
    for (int tick = 10; tick <= 40; tick += 10) {
        blasts.push_back(Ev("Exploded").At({0, 0, 1}).Amount(20).Tick(tick));
    }
    // This runs as a real playback and not through PresentAll, which would show the four blasts
    // together and have them graded as one.
    Play(Action(0, blasts), std::make_shared<FireCommand>(0, "standard", 0, 450, 60));
    std::vector<float> grants;
    float spent = 0.0f;
    // The limit of 600 frames ends the test even if playback never does.
    for (int i = 0; i < 600 && World->IsPlaying(); ++i) {
        Frames(1);
        // The director reports a running sum, so a grant is seen as its rise since the last one
        // noted. A grade that adds nothing leaves no entry, hence three grants for four grades.
        if (Director->ActionLive() && Director->HitStopSpent() > spent) {
            grants.push_back(Director->HitStopSpent() - spent);
            spent = Director->HitStopSpent();
        }
    }
    EXPECT_EQ(Grades, (std::vector<int>{4, 4, 4, 4}));
    // The third grant is trimmed to what is left; the fourth grade adds nothing.
    ASSERT_EQ(grants.size(), 3u);
    EXPECT_NEAR(grants[0], 0.16f * s, 1e-5f);
    EXPECT_NEAR(grants[1], 0.16f * s, 1e-5f);
    EXPECT_NEAR(spent, ImpactGrader::MaxHitStopPerAction, 1e-5f);
}

/// A phone that notes every vibration.
class BuzzingPhone final : public PhoneServices {
public:
    // The length of each vibration in milliseconds, in the order they came.
    std::vector<int> Pulses;
    void Vibrate(int milliseconds) override { Pulses.push_back(milliseconds); }
    void Share(std::string_view, std::string_view) override {}
    bool StoreSecret(std::string_view, std::string_view) override { return false; }
    std::optional<std::string> LoadSecret(std::string_view) override { return std::nullopt; }
    void DeleteSecret(std::string_view) override {}
    bool InstallPackage(std::string_view) override { return false; }
};

TEST_F(FeelReactions, TheLocalPlayerFeelsAVolleyOnceAndItsDirectHitsOnce) {
    BuzzingPhone phone;
    // The platform is handed the address of a local object, so it must be withdrawn before the
    // test returns.
    Platform::SetPhone(&phone);
    Start();
    StepSession();
    const std::vector<EffectEvent> volley{Ev("Fired", 0).Detail("standard"), Ev("Fired", 0).Detail("standard"),
                                          Ev("TankDamaged", 1).Amount(10).Detail("direct"),
                                          Ev("TankDamaged", 1).Amount(10).Detail("direct")};
    Begin(Action(0, volley), FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    // Two shots give one pulse of 20 and two direct hits one of 65: each kind is felt once per
    // action, however many events it has.
    EXPECT_EQ(phone.Pulses, (std::vector<int>{20, 65}));
    // An AI seat's shot at an AI seat is nobody's to feel.
    Begin(Action(1, {Ev("Fired", 1).Detail("nova_core")}, 12), FireCommand(1, "nova_core", 0, 450, 60));
    PresentAll();
    EXPECT_EQ(phone.Pulses.size(), 2u);

    // The same volley that was felt above is played again, so the setting alone can account for
    // the silence.
    FeelSettings::SetHaptics(false);
    Begin(Action(0, volley, 13), FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    EXPECT_EQ(phone.Pulses.size(), 2u);
    Platform::SetPhone(nullptr);
}

}  // namespace
}  // namespace tarvik::test
