// The feel director's answers to presented events: damage numbers and labels, crits and the kill feed, shields,
// near misses, callouts, quips, grades and the per-action reset.
#include "client/archive/chronicle_data.h"
#include "client/archive/match_chronicle.h"
#include "client/feel/damage_popper.h"
#include "client/ui/texts/texts.h"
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
    // Overkill is what the hit points could not take: 30 damage on 5 leaves 25 to show, while 30
    // on 30 leaves nothing, so the label drops its number.
    for (const Case& c : {Case{5, "CRITICAL +25"}, Case{30, "CRITICAL!"}}) {
        Start();
        StepSession();
        // Has to come before Begin(): the event carries only the damage, so the overkill can only
        // be told from what the tank had left before the action.
        Before().Tank(1)->Hp = c.Hp;
        Begin(Action(0, {Ev("TankDamaged", 1).Amount(30).Detail("direct"), Ev("TankEliminated", 1)}),
              FireCommand(0, "standard", 0, 450, 60));
        PresentAll();
        const DamagePopper::Stack* stack = Director->Popper.StackOf(1);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->Total, 30) << c.Hp;
        EXPECT_EQ(stack->Sub.value_or(""), c.Crit);
        EXPECT_EQ(stack->SubColor, FeelDirector::CritColor);
        // The shown hit points stop at zero and do not run down to -25 in the first case.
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
        EXPECT_EQ(Grades.size(), 1u);
        EXPECT_GE(Grades.back(), 3);
        EXPECT_GT(Director->ScreenFx.Vignette, 0.0f);
        // Both cases share the fixture's lists, so without clearing them the second case would
        // find two grades and two callouts.
        Stop();
        Grades.clear();
        Callouts.clear();
    }
}

TEST_F(FeelReactions, FirstBloodIsCalledOnlyForTheRoundsFirstKill) {
    // The chronicle is static: kills recorded by another test would make this round's first one
    // look like a later one.
    MatchChronicle::ResetForTests();
    Start({SeatKind::Human, SeatKind::AiNormal, SeatKind::AiNormal});
    MatchChronicle::Attach(Session, World);
    // The test reads callouts gathered from the fixture's own director, so that one has to be the
    // current one.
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
    // The recorded kill is the difference between the two halves of the test; without it the
    // second kill would count as the first again.
    ASSERT_GT(MatchChronicle::Round()->TotalKills, 0);

    Callouts.clear();
    Begin(Action(0, {Ev("TankDamaged", 2).Amount(100), Ev("TankEliminated", 2)}, 12), fire);
    PresentAll();
    EXPECT_TRUE(Callouts.empty());
    MatchChronicle::ResetForTests();
}

// Seat 0 fires in every case, so a hit on seat 0 is its own and a hit on seat 1 is not.
TEST_F(FeelReactions, DamageLabelsTellHazardsAndOwnGoalsApart) {
    struct Case {
        EffectEvent Hit;
        std::optional<std::string> Sub;
        Color SubColor;
    };
    const Color burn{1.0f, 0.55f, 0.25f, 1.0f};
    // The cause is weighed as well as the victim: seat 0 hurt with no cause given is an own hit,
    // but hurt by a fall it gets no label. Both "fire" and "burn" read as a burn, even when the
    // burning seat is its own source, and "acid" has no label.
    const std::vector<Case> cases{
        {Ev("TankDamaged", 0).Amount(12), "Own hit -12", FeelDirector::OverkillColor},
        {Ev("TankDamaged", 0).Amount(12).Detail("fall"), std::nullopt, {}},
        {Ev("TankDamaged", 1).Amount(8).Detail("fire").Source(1), "Burn", burn},
        {Ev("TankDamaged", 1).Amount(8).Detail("burn"), "Burn", burn},
        {Ev("TankDamaged", 1).Amount(8).Detail("acid"), std::nullopt, {}},
    };
    Start();
    StepSession();
    // Each case begins under a number of its own, 21 to 25.
    int version = 20;
    for (const Case& c : cases) {
        Begin(Action(0, {c.Hit}, ++version), FireCommand(0, "standard", 0, 450, 60));
        PresentAll();
        const DamagePopper::Stack* stack = Director->Popper.StackOf(c.Hit.Seat);
        ASSERT_NE(stack, nullptr);
        EXPECT_TRUE(stack->Live);
        EXPECT_EQ(stack->Sub, c.Sub) << c.Hit.ToString();
        // Where no label is expected the table leaves the color at its default, which says nothing
        // about the stack.
        if (c.Sub.has_value()) {
            EXPECT_EQ(stack->SubColor, c.SubColor) << c.Hit.ToString();
        }
    }
}

TEST_F(FeelReactions, ShieldLabelsFollowThePointsLeft) {
    Start();
    StepSession();
    Before().Tank(1)->ShieldHp = 0;
    // The running points decide the wording. The first 10 are absorbed with none on record, so
    // neither a remainder nor a break is told; 40 raised less 15 leaves 25; the last 30 exceed
    // those 25, so the shield breaks, and the label shows the whole 30.
    Begin(Action(0, {Ev("ShieldAbsorbed", 1).Amount(10), Ev("ShieldRaised", 1).Amount(40),
                     Ev("ShieldAbsorbed", 1).Amount(15), Ev("ShieldAbsorbed", 1).Amount(30)}),
          FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    std::vector<std::string> labels;
    for (int i = 0; i < Director->Popper.LabelCount(); ++i) {
        // The popper's slots are walked by index and may be out of use, so only live ones count;
        // the comparison below also fixes their order.
        if (Director->Popper.LabelAt(i).Live) {
            labels.push_back(Director->Popper.LabelAt(i).Text);
            EXPECT_EQ(Director->Popper.LabelAt(i).Color, FeelDirector::ShieldColor);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Shield -10", "Shield -15 · 25 left", "Shield broken -30"}));
}

// Two blasts on the same cell in the same tick make one near miss, one callout and one remembered
// shot.
TEST_F(FeelReactions, ASeatIsNearlyMissedOncePerAction) {
    Start();
    StepSession();
    const CellKey beside(2, 0, 1);
    Begin(Action(0, {Ev("Exploded").At(beside).Amount(1).Tick(10), Ev("Exploded").At(beside).Amount(1).Tick(10)}),
          FireCommand(0, "standard", 0, 450, 60));
    // The scan is complete once the action has begun, before any event is presented.
    ASSERT_EQ(Director->Scan().NearMisses.size(), 1u);
    PresentAll();
    EXPECT_EQ(NearMisses, std::vector<int>{1});
    EXPECT_EQ(Callouts, std::vector<CalloutKind>{CalloutKind::NearMiss});
    ASSERT_EQ(Director->LastShots.Count(0), 1);
    EXPECT_EQ(Director->LastShots.Cell(0, 0), beside);
}

TEST_F(FeelReactions, ADisasterComboWithoutATitleStillShowsItsBanner) {
    Start();
    StepSession();
    Begin(Action(0,
                 {Ev("DisasterInteraction").Detail("wind_fire"), Ev("DisasterInteraction").Detail("stacked_disaster")}),
          FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    // Two interactions are presented, yet only one callout comes of them.
    EXPECT_EQ(Callouts, std::vector<CalloutKind>{CalloutKind::DisasterCombo});
    // Ticked by hand to the present time, so that Current() is asked about a known moment.
    Director->Callouts.Tick(static_cast<float>(Time::UnscaledNow()));
    const CalloutFeed::Entry* banner = Director->Callouts.Current();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Title, "");
    EXPECT_EQ(banner->Sub, "Disaster combo: Firestorm!");
    EXPECT_EQ(banner->Color, FeelDirector::ComboColor);
    // The hit stop is kept as a moment on the unscaled clock, so one still running lies later than
    // now.
    EXPECT_GT(World->HitStopUntil, static_cast<float>(Time::UnscaledNow()));
}

TEST_F(FeelReactions, AReplayCutShortDropsItsNumbersAndARestartClearsEverything) {
    Start();
    StepSession();
    Begin(Action(0, {Ev("TankDamaged", 1).Amount(12), Ev("TankDamaged", 1).Amount(5)}),
          FireCommand(0, "standard", 0, 450, 60));
    // Shows only the first of the two hits, so the next Begin() cuts the action off with a number
    // still up.
    Present(0);
    ASSERT_TRUE(Director->Popper.StackOf(1)->Live);
    Begin(Action(0, {Ev("TankDamaged", 1).Amount(3)}, 12), FireCommand(0, "standard", 0, 450, 60));
    EXPECT_FALSE(Director->Popper.StackOf(1)->Live);

    PresentAll();
    // None of these actions kills, so a line is added by hand to give the restart something to
    // clear.
    Director->KillFeed.Add("line", Color::White(), 0.0f);
    Session->Restart(9);
    EXPECT_FALSE(Director->ActionLive());
    EXPECT_FALSE(Director->Popper.StackOf(1)->Live);
    EXPECT_EQ(Director->KillFeed.Count(), 0);
}

TEST_F(FeelReactions, AiOnlyActionsPlayFasterUnlessAHumanIsHurt) {
    Start({SeatKind::Human, SeatKind::AiNormal, SeatKind::AiNormal});
    StepSession();
    struct Case {
        int Actor;
        std::vector<EffectEvent> Events;
        float Scale;
    };
    // Seat 0 is the human. An AI turn without harm runs at double speed, one that hurts another AI
    // at 1.5, and one that hurts the human at normal speed, as does the human's own turn even with
    // no events.
    const std::vector<Case> cases{
        {1, {}, 2.0f},
        {1, {Ev("TankDamaged", 2).Amount(10)}, 1.5f},
        {1, {Ev("TankDamaged", 0).Amount(10)}, 1.0f},
        {0, {}, 1.0f},
    };
    for (const Case& c : cases) {
        Begin(Action(c.Actor, c.Events), FireCommand(c.Actor, "standard", 0, 450, 60));
        // Nothing has been presented yet: the speed follows from the whole action as soon as it
        // begins.
        EXPECT_FLOAT_EQ(Director->FastForward(), c.Scale) << c.Actor << " " << c.Events.size();
    }
}

TEST_F(FeelReactions, AHeavyShotKicksTheHullByItsWeightAndTheIntensity) {
    FeelSettings::SetIntensity(2);
    Start();
    StepSession();
    Begin(Action(0, {Ev("Fired", 0).Detail("nova_core"), Ev("Fired", 1).Detail("standard")}),
          FireCommand(0, "nova_core", 0, 450, 60));
    PresentAll();
    ASSERT_NE(Director->Juice(0), nullptr);
    // The factors 1.8 and 1.3 belong to the two weapons and the rest is common to both: -22.68 for
    // seat 0 and -16.38 for seat 1. The weight comes from each Fired event's detail, since seat 1
    // kicks as "standard" although the command names "nova_core".
    EXPECT_FLOAT_EQ(Director->Juice(0)->RecoilSpeed(), -9.0f * 1.8f * 1.4f);
    EXPECT_FLOAT_EQ(Director->Juice(1)->RecoilSpeed(), -9.0f * 1.3f * 1.4f);
}

}  // namespace
}  // namespace tarvik::test

namespace tarvik::test {
namespace {

/// A phone that notes every vibration.
class BuzzingPhone final : public PhoneServices {
public:
    // Lengths in milliseconds in the order they were asked for, so a test can check both count and
    // sequence.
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
    // The platform keeps a pointer to this local phone, so it has to be taken back before the test
    // returns. The checks in between are EXPECTs, which do not leave early.
    Platform::SetPhone(&phone);
    Start();
    StepSession();
    const std::vector<EffectEvent> volley{Ev("Fired", 0).Detail("standard"), Ev("Fired", 0).Detail("standard"),
                                          Ev("TankDamaged", 1).Amount(10).Detail("direct"),
                                          Ev("TankDamaged", 1).Amount(10).Detail("direct")};
    Begin(Action(0, volley), FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    // Two shots give a single pulse of 20 and two direct hits a single one of 65.
    EXPECT_EQ(phone.Pulses, (std::vector<int>{20, 65}));
    // An AI seat's shot at an AI seat is nobody's to feel.
    Begin(Action(1, {Ev("Fired", 1).Detail("nova_core")}, 12), FireCommand(1, "nova_core", 0, 450, 60));
    PresentAll();
    // The list is never cleared, so a size still at 2 means that no new pulse came.
    EXPECT_EQ(phone.Pulses.size(), 2u);

    FeelSettings::SetHaptics(false);
    // The same events that gave two pulses above, so the silence can only come from the setting.
    Begin(Action(0, volley, 13), FireCommand(0, "standard", 0, 450, 60));
    PresentAll();
    EXPECT_EQ(phone.Pulses.size(), 2u);
    Platform::SetPhone(nullptr);
}

}  // namespace
}  // namespace tarvik::test
