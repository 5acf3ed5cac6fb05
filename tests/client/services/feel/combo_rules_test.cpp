/*
 * Checks how the events of one action become callouts and how these are queued and worded.
 * ComboRules::Evaluate turns the events, with an optional state before, into hits that carry a
 * kind, a seat, a step number and a pointer to the triggering event. SourceCursor works out which
 * seat stands behind each event. CalloutFeed then shows pushed callouts one at a time by priority
 * as Tick advances the clock, and CalloutTexts maps kinds and knock-out causes to text keys. The
 * tests cover these pieces separately, so the feed is filled by hand rather than from evaluated
 * hits.
 */
#include <gtest/gtest.h>

#include "client/services/feel/callout_feed.h"
#include "client/services/feel/callout_texts.h"
#include "client/services/feel/combo_rules.h"
#include "client/services/feel/feel_fixture.h"

namespace tarvik {
namespace {

using feel_test::Ev;
using feel_test::MakeAction;
using feel_test::MakeState;

// Trigger in the returned hits points into ev.OrderedEffects, so the action must outlive them;
// tests that look at Trigger keep it in a named local. A null before switches off the rules that
// need positions or teams, and the default firstKillDone leaves the first kill still to be
// claimed.
std::vector<CalloutHit> Evaluate(const ActionResolved& ev, const BattleState* before, bool firstKillDone = false,
                                 const std::vector<int>* lastDamagedBy = nullptr) {
    std::vector<CalloutHit> hits;
    ComboRules::Evaluate(&ev, before, firstKillDone, lastDamagedBy, hits);
    return hits;
}

// Keeps the order of the hits, so comparing the result with a list also checks the order in which
// callouts are reported.
std::vector<CalloutKind> Kinds(const std::vector<CalloutHit>& hits) {
    std::vector<CalloutKind> kinds;
    kinds.reserve(hits.size());
    for (const CalloutHit& hit : hits) {
        kinds.push_back(hit.Kind);
    }
    return kinds;
}

// Tick 4 drops charge owner 2 and falls back to actor 0. Source(3) and World() hold only for their
// own event, which is why the sixth and the last event are 0 again.
TEST(SourceCursor, FollowsChargesCreditsAndTheWorld) {
    ActionResolved ev = MakeAction(
        0, {Ev("Exploded").Tick(3), Ev("ChargeDetonated", 2).Tick(3), Ev("TankDamaged", 1).Tick(3),
            Ev("TankDamaged", 1).Tick(4), Ev("TankDamaged", 1).Tick(4).Source(3), Ev("TankDamaged", 1).Tick(4),
            Ev("TankDamaged", 1).Tick(4).World(), Ev("TankDamaged", 1).Tick(4)});
    SourceCursor cursor(0);
    std::vector<int> sources;
    for (const EffectEvent& e : ev.OrderedEffects) {
        // Step carries the current run along, so it has to see each event once and in order.
        sources.push_back(cursor.Step(e));
    }
    // The charge's owner stays the source for the rest of its tick; a credited or world event starts a new run.
    EXPECT_EQ(sources, (std::vector<int>{0, 2, 2, 0, 3, 0, -1, 0}));
}

TEST(ComboRules, GroundCollapseOnTheFifteenthNonWorldCell) {
    // One below the limit, the limit itself, and well past it: 20 cells must still give a single
    // callout with step 15, not one for each further cell.
    for (int cells : {14, 15, 20}) {
        std::vector<EffectEvent> events;
        events.push_back(Ev("CellRemoved").World());  // world cells do not count
        for (int i = 0; i < cells; ++i) {
            // Removed and moved cells count towards the same total.
            events.push_back(Ev(i % 2 == 0 ? "CellRemoved" : "CellMoved"));
        }
        ActionResolved ev = MakeAction(0, events);
        std::vector<CalloutHit> hits = Evaluate(ev, nullptr);
        if (cells < 15) {
            EXPECT_TRUE(hits.empty()) << cells;
            continue;
        }
        ASSERT_EQ(hits.size(), 1u) << cells;
        EXPECT_EQ(hits[0].Kind, CalloutKind::GroundCollapse);
        EXPECT_EQ(hits[0].Step, 15);
        // The world cell takes index 0 and the counted cells start at 1, so the fifteenth sits at
        // index 15.
        EXPECT_EQ(hits[0].Trigger, &ev.OrderedEffects[15]);
    }
}

TEST(ComboRules, KillsAddUpAndGiveWayToTrickTags) {
    auto before = MakeState({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    ActionResolved two = MakeAction(0, {Ev("TankEliminated", 1), Ev("TankEliminated", 2)});
    // Without the state before there are no trick tags, so the plain kill callouts show: the first
    // kill on the first event, the double kill with step 2 on the second.
    std::vector<CalloutHit> hits = Evaluate(two, nullptr);
    EXPECT_EQ(Kinds(hits), (std::vector<CalloutKind>{CalloutKind::FirstKill, CalloutKind::DoubleKill}));
    EXPECT_EQ(hits[0].Trigger, &two.OrderedEffects[0]);
    EXPECT_EQ(hits[1].Step, 2);
    EXPECT_EQ(hits[1].Trigger, &two.OrderedEffects[1]);

    // With the state before, the trick tags see the same two kills: a multi-kill tag replaces the double kill.
    hits = Evaluate(two, before.get(), true);
    std::vector<CalloutKind> kinds = Kinds(hits);
    // Counts instead of an exact list leave open how many trick tags the two kills earn.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), CalloutKind::DoubleKill), 0);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), CalloutKind::FirstKill), 0);
    EXPECT_GE(std::count(kinds.begin(), kinds.end(), CalloutKind::TrickShot), 1);

    ActionResolved four = MakeAction(
        0, {Ev("TankEliminated", 1), Ev("TankEliminated", 2), Ev("TankEliminated", 3), Ev("TankEliminated", 4)});
    hits = Evaluate(four, nullptr, true);
    // Four kills give one callout only; no double kill is reported on the way there.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Kind, CalloutKind::Sweep);
    EXPECT_EQ(hits[0].Step, 4);
}

TEST(ComboRules, AlliesNatureAndFallKills) {
    auto before = MakeState({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    before->Mode = MatchMode::Teams;
    before->TeamOf = std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 0, 1});
    // Indexed by the victim: seat 2 was the last to damage seat 0, so seat 0 knocking out seat 2
    // is a revenge.
    std::vector<int> lastDamagedBy{2, -1, -1};
    // Seat 2 goes out twice, first by the world and then by a fall credited to actor 0, so that
    // one action covers both kinds of kill.
    ActionResolved ev = MakeAction(
        0, {Ev("TankEliminated", 1), Ev("TankEliminated", 2).World(), Ev("TankEliminated", 2).Detail("fell_out")});
    std::vector<CalloutHit> hits = Evaluate(ev, before.get(), false, &lastDamagedBy);
    // The ally's death counts for nothing; the world's kill names the victim and leaves the first kill open.
    std::vector<CalloutKind> kinds = Kinds(hits);
    // Compares only the first four kinds and ignores whatever follows. A shorter list would be
    // padded with the enum's zero value.
    kinds.resize(4);
    EXPECT_EQ(kinds, (std::vector<CalloutKind>{CalloutKind::NatureKill, CalloutKind::FirstKill, CalloutKind::FallKill,
                                               CalloutKind::Revenge}));
    EXPECT_EQ(hits[0].Seat, 2);
    // The first kill names the seat that made it, not the victim.
    EXPECT_EQ(hits[1].Seat, 0);
}

TEST(ComboRules, LongShotFromNineHexes) {
    // The limit is inclusive: 8 hexes give nothing, 9 and 12 do, and the step reports the real
    // distance.
    for (int distance : {8, 9, 12}) {
        auto before = MakeState({{0, 0, 0}, {distance, 0, 0}});
        ActionResolved ev = MakeAction(0, {Ev("Fired", 0).Detail("standard"), Ev("TankDamaged", 1).Amount(20)});
        // Without the state before no distance is known; with it the trick tag of the same shot takes over.
        EXPECT_TRUE(Evaluate(ev, nullptr).empty());
        std::vector<CalloutHit> hits = Evaluate(ev, before.get());
        if (distance < 9) {
            EXPECT_TRUE(hits.empty()) << distance;
            continue;
        }
        ASSERT_EQ(hits.size(), 1u) << distance;
        EXPECT_EQ(hits[0].Kind, CalloutKind::TrickShot);
        EXPECT_EQ(hits[0].Step, distance);
        // The callout hangs on the damage event, not on the shot at index 0.
        EXPECT_EQ(hits[0].Trigger, &ev.OrderedEffects[1]);
    }
}

TEST(ComboRules, SelfHitAndSelfOutShareOneTrigger) {
    ActionResolved hit = MakeAction(0, {Ev("TankDamaged", 0).Amount(17)});
    std::vector<CalloutHit> hits = Evaluate(hit, nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Kind, CalloutKind::SelfHit);
    EXPECT_EQ(hits[0].Step, 17);

    ActionResolved out = MakeAction(0, {Ev("TankDamaged", 0).Amount(17), Ev("TankEliminated", 0)});
    hits = Evaluate(out, nullptr);
    // The self-out replaces the self-hit of the same action and moves the trigger to the
    // elimination.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Kind, CalloutKind::SelfOut);
    EXPECT_EQ(hits[0].Trigger, &out.OrderedEffects[1]);

    // A surrender (or a forfeit for running out of time) takes the seat out by its own hand, yet is no own goal.
    ActionResolved gaveUp = MakeAction(0, {Ev("Surrendered", 0), Ev("TankEliminated", 0).Detail("surrender")});
    EXPECT_TRUE(Evaluate(gaveUp, nullptr).empty());
}

TEST(ComboRules, CloseLandingNeedsTheAirbrakeWithinFourEvents) {
    // Puts a fall of seat 1 at index 0, so the events passed in start at index 1. An airbrake at
    // index 4 is the fourth after the fall and still counts; at index 5 it comes too late.
    auto fall = [](std::vector<EffectEvent> after) {
        std::vector<EffectEvent> events{Ev("TankFell", 1).Amount(4).To({0, 0, 0})};
        events.insert(events.end(), after.begin(), after.end());
        return MakeAction(0, events);
    };
    // Used up by seat 1, the tank that falls.
    EffectEvent brake = Ev("ItemConsumed", 1).Detail("airbrake");
    EffectEvent other = Ev("Exploded", 2);
    struct Case {
        // Damage cancels the landing only when it strikes the falling tank before its airbrake;
        // damage to seat 2 in the same place does not.
        const char* Name;
        ActionResolved Ev;
        bool Landing;
    } cases[] = {
        {"at once", fall({brake}), true},
        {"fourth after", fall({other, other, other, brake}), true},
        {"fifth after", fall({other, other, other, other, brake}), false},
        {"hurt first", fall({Ev("TankDamaged", 1).Amount(3), brake}), false},
        {"another seat hurt", fall({Ev("TankDamaged", 2).Amount(3), brake}), true},
    };
    for (const Case& c : cases) {
        std::vector<CalloutHit> hits = Evaluate(c.Ev, nullptr);
        EXPECT_EQ(!hits.empty() && hits[0].Kind == CalloutKind::CloseLanding, c.Landing) << c.Name;
        if (!hits.empty()) {
            // The step is the amount of the fall, not the number of events up to the airbrake.
            EXPECT_EQ(hits[0].Step, 4) << c.Name;
        }
    }
    // A glide needs no airbrake event. Its step is the drop in layers, 9 - 4 = 5, and its seat is
    // the glider, not actor 0.
    ActionResolved glide = MakeAction(0, {Ev("Glided", 3).Cells({0, 0, 9}, {0, 0, 4})});
    std::vector<CalloutHit> hits = Evaluate(glide, nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Seat, 3);
    EXPECT_EQ(hits[0].Step, 5);
}

TEST(ComboRules, BurialOfAnEnemyAndTheDrillOut) {
    auto before = MakeState({{0, 0, 0}, {1, 0, 0}});
    // Seat 1 is buried twice but gives one callout. The escape is seat 0 firing the drill and then
    // losing its own buried status.
    ActionResolved ev = MakeAction(0, {Ev("StatusApplied", 1).Detail("buried"), Ev("StatusApplied", 1).Detail("buried"),
                                       Ev("Fired", 0).Detail("drill"), Ev("StatusExpired", 0).Detail("buried")});
    std::vector<CalloutHit> hits = Evaluate(ev, before.get(), true);
    EXPECT_EQ(Kinds(hits), (std::vector<CalloutKind>{CalloutKind::Burial, CalloutKind::DrillEscape}));
    // Without the state before, burials are not detected.
    EXPECT_EQ(Kinds(Evaluate(ev, nullptr)), (std::vector<CalloutKind>{CalloutKind::DrillEscape}));
}

// The queue holds three. After "d" is dropped and "e" replaces "a" it contains b (8), c (3) and e
// (5), which come out as b, e, c.
TEST(CalloutFeed, HighestPriorityFirstAndAFullQueueKeepsTheStrongest) {
    CalloutFeed feed;
    feed.Push(CalloutKind::FirstKill, "a", "", {}, 3);
    feed.Push(CalloutKind::Sweep, "b", "", {}, 8);
    feed.Push(CalloutKind::Burial, "c", "", {}, 3);
    // Push only queues; nothing is shown until Tick.
    EXPECT_EQ(feed.Current(), nullptr);
    feed.Push(CalloutKind::CloseLanding, "d", "", {}, 3);  // equal to the lowest queued: dropped
    EXPECT_EQ(feed.QueuedCount(), 3);
    feed.Push(CalloutKind::Revenge, "e", "", {}, 5);  // replaces the earliest lowest, "a"

    feed.Tick(10.0f);
    ASSERT_NE(feed.Current(), nullptr);
    EXPECT_EQ(feed.Current()->Title, "b");
    EXPECT_EQ(feed.Current()->Start, 10.0f);
    feed.Tick(11.39f);
    EXPECT_EQ(feed.Current()->Title, "b");  // stands for 1.4 s
    feed.Tick(11.41f);
    EXPECT_EQ(feed.Current()->Title, "e");
    EXPECT_EQ(feed.Current()->Start, 11.41f);
    // The time runs from each callout's own start: "e" began at 11.41 and ends at 12.81, so "c"
    // takes over here. It is over by 14.3 and leaves nothing to show.
    feed.Tick(12.82f);
    EXPECT_EQ(feed.Current()->Title, "c");
    feed.Tick(14.3f);
    EXPECT_EQ(feed.Current(), nullptr);
    feed.Push(CalloutKind::FirstKill, "f", "", {}, 3);
    feed.Push(CalloutKind::FirstKill, "g", "", {}, 3);
    // No Tick has run since the two pushes, so both are still queued and Clear has to empty the
    // queue as well as the current callout.
    feed.Clear();
    EXPECT_EQ(feed.Current(), nullptr);
    EXPECT_EQ(feed.QueuedCount(), 0);
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

TEST(CalloutTexts, KeysOfKindsAndCauses) {
    EXPECT_EQ(CalloutTexts::TitleKey(CalloutKind::FallKill), "callout.fall_kill.title");
    EXPECT_EQ(CalloutTexts::SubKey(CalloutKind::TrickShot), "callout.trick_shot.sub");
    // Not each kind has both texts: this one has neither key, Finale has a title only.
    EXPECT_EQ(CalloutTexts::TitleKey(CalloutKind::DisasterCombo), std::nullopt);
    EXPECT_EQ(CalloutTexts::SubKey(CalloutKind::DisasterCombo), std::nullopt);
    EXPECT_EQ(CalloutTexts::TitleKey(CalloutKind::Finale), "callout.finale.title");
    EXPECT_EQ(CalloutTexts::SubKey(CalloutKind::Finale), std::nullopt);
    // A value outside the named kinds gives no id and falls back to priority 1, so it is handled
    // without failing.
    EXPECT_EQ(CalloutTexts::Id(static_cast<CalloutKind>(40)), std::nullopt);
    EXPECT_EQ(ComboRules::Priority(static_cast<CalloutKind>(40)), 1);
    EXPECT_EQ(ComboRules::Priority(CalloutKind::Finale), 9);

    // The elimination's cause comes first and the last damage second. A fall wins over an earlier
    // burn; with "hp" the damage decides, and "direct" gets the default text.
    EXPECT_EQ(CalloutTexts::CauseKey("fell_out", "burn"), "kill.fell_out");
    EXPECT_EQ(CalloutTexts::CauseKey("no_landing", ""), "kill.no_landing");
    EXPECT_EQ(CalloutTexts::CauseKey("hp", "lightning"), "kill.lightning");
    EXPECT_EQ(CalloutTexts::CauseKey("hp", "direct"), "kill.default");
    // A seat that gave up was not destroyed by whatever hurt it last.
    EXPECT_EQ(CalloutTexts::CauseKey("surrender", "burn"), "hud.surrender");
}

}  // namespace
}  // namespace tarvik
