/*
 * Hands made-up actions to a ChronicleRecorder and checks what it adds to a ChronicleData. Record
 * goes through the action's events, looks up hit points, positions and teams in the state before,
 * and takes final hit points and survival from the state after when one is given. Results pile up
 * in the data from call to call, so a revenge needs the earlier hit recorded into the same object.
 * The last test covers ChronicleData by itself: adding a round to a set and finding a seat's
 * nemesis.
 */
#include <gtest/gtest.h>

#include "chronicle_fixture.h"
#include "client/services/archive/chronicle_data.h"
#include "client/services/archive/chronicle_recorder.h"

namespace tarvik {
namespace {

using test::Action;
using test::Ev;

// Hit points have to be followed within the action. Read afresh from the state before, the second
// hit would still see 10 left and add no overkill, giving 20 instead of 25.
TEST(ChronicleRecorder, DamageCountsOverkillAndRevenge) {
    auto before = test::Tanks(3);
    before->Tanks[1].Hp = 10;
    ChronicleData d(3);
    ChronicleRecorder recorder;
    // Seat 0 hits seat 1 for 30 with 10 hit points left, then again for 5: 20 + 5 beyond the last hit point.
    ActionResolved hit = Action(0, {Ev("Fired", 0), Ev("TankDamaged", 1, 30, "direct"), Ev("TankDamaged", 1, 5)});
    recorder.Record(&d, &hit, before.get(), nullptr);
    EXPECT_EQ(d.Seats[0].DamageDealt, 35);
    EXPECT_EQ(d.Seats[0].Overkill, 25);
    EXPECT_EQ(d.Seats[0].Hits, 2);
    EXPECT_EQ(d.Seats[0].ShotsFired, 1);
    // Test tanks stand 4 columns apart, so seat 0 to seat 1 is 4 hexes.
    EXPECT_EQ(d.Seats[0].LongestHit, 4);
    EXPECT_EQ(d.Seats[1].DamageTaken, 35);
    // Indexed by the victim, while Damage below takes the source first and the victim second. The
    // revenge further down rests on this entry.
    EXPECT_EQ(d.LastDamagedBy[1], 0);
    EXPECT_EQ(d.Damage[0][1], 35);

    // Seat 1 knocks out seat 0, who damaged it last: a revenge.
    ActionResolved revenge = Action(1, {Ev("TankEliminated", 0, 0, "hp")});
    recorder.Record(&d, &revenge, before.get(), nullptr);
    EXPECT_EQ(d.Seats[1].Kills, 1);
    EXPECT_EQ(d.Seats[1].KillsHp, 1);
    EXPECT_EQ(d.Seats[1].Revenges, 1);
    EXPECT_EQ(d.Seats[0].Deaths, 1);
    EXPECT_EQ(d.KillsOf[1][0], 1);
    EXPECT_EQ(d.TotalKills, 1);
    EXPECT_EQ(d.FirstKillSeat, 1);
    // One per recorded action, however many events it holds.
    EXPECT_EQ(d.Actions, 2);
}

TEST(ChronicleRecorder, TeamMatesNatureAndSelf) {
    // Seats 0 and 1 share team 0; seat 2 is the lone opponent.
    auto before = test::Tanks(3, {0, 0, 1});
    ChronicleData d(3);
    ChronicleRecorder recorder;
    // The burn carries source -1, so its 7 points go to nature although seat 0 acts. The last
    // event names no source, falls to the actor and so is a self-out.
    ActionResolved a = Action(0, {Ev("TankDamaged", 1, 50), Ev("TankEliminated", 1, 0, "hp"),
                                  Ev("TankDamaged", 2, 7, "burn", -1), Ev("TankEliminated", 0, 0, "hp")});
    recorder.Record(&d, &a, before.get(), nullptr);
    // The team mate's damage is taken but not dealt, and its knock-out is nobody's kill.
    EXPECT_EQ(d.Seats[1].DamageTaken, 50);
    EXPECT_EQ(d.Seats[0].DamageDealt, 0);
    EXPECT_EQ(d.Seats[0].Kills, 0);
    EXPECT_EQ(d.Seats[1].Deaths, 1);
    EXPECT_EQ(d.TotalKills, 0);
    EXPECT_EQ(d.NatureDamage, 7);
    EXPECT_EQ(d.Seats[0].SelfOuts, 1);
    // A seat that gives up is out, but has not knocked itself out.
    ActionResolved giveUp = Action(2, {Ev("Surrendered", 2), Ev("TankEliminated", 2, 0, "surrender")});
    recorder.Record(&d, &giveUp, before.get(), nullptr);
    EXPECT_EQ(d.Seats[2].Deaths, 1);
    EXPECT_EQ(d.Seats[2].SelfOuts, 0);
    // Nor is a surrender put down to nature.
    EXPECT_EQ(d.NatureKills, 0);
    // Damage to the team mate still counts in the moment, the team kill does not: 50 / 10.
    EXPECT_EQ(d.Seats[0].BestMoment, 5);
}

// A push fall takes an earlier TankPushed or TankSlid of the same tank within the action, and an
// elimination by falling whose source is not the victim. In the last case source 1 overrides actor
// 0, so seat 1 is its own source and the count stays 0.
TEST(ChronicleRecorder, PushFallsNeedAPushAndAnotherSource) {
    struct Case {
        const char* Name;
        std::vector<EffectEvent> Events;
        int PushFalls;
    };
    const Case cases[] = {
        {"pushed then fell out", {Ev("TankPushed", 1), Ev("TankEliminated", 1, 0, "fell_out")}, 1},
        {"slid then no landing", {Ev("TankSlid", 1), Ev("TankEliminated", 1, 0, "no_landing")}, 1},
        {"fell out unpushed", {Ev("TankEliminated", 1, 0, "fell_out")}, 0},
        {"credited to itself", {Ev("TankPushed", 1), Ev("TankEliminated", 1, 0, "fell_out", 1)}, 0},
    };
    // Data and recorder are new for each case, so no count carries into the next one.
    for (const Case& c : cases) {
        auto before = test::Tanks(2);
        ChronicleData d(2);
        ChronicleRecorder recorder;
        ActionResolved a = Action(0, c.Events);
        recorder.Record(&d, &a, before.get(), nullptr);
        EXPECT_EQ(d.PushFalls, c.PushFalls) << c.Name;
    }
}

// The score is damage / 10, plus 1 per destroyed cell, plus 25 for this kill. The 120 damage
// counts in full, though the tank had only 100 hit points.
TEST(ChronicleRecorder, MomentScoreAndFinish) {
    auto before = test::Tanks(2);
    auto after = test::Tanks(2);
    after->Tanks[1].Alive = false;
    after->Tanks[1].Hp = 0;
    after->Tanks[0].Hp = 64;
    after->Phase = "Ended";
    std::vector<EffectEvent> events = {Ev("TankDamaged", 1, 120, "direct")};
    for (int i = 0; i < 5; ++i) {
        // The -1 is the event's seat, not its source, so the cells still count for actor 0.
        events.push_back(Ev("CellRemoved", -1));
    }
    events.push_back(Ev("TankEliminated", 1, 0, "hp"));
    ActionResolved a = Action(0, events);
    ChronicleData d(2);
    ChronicleRecorder recorder;
    recorder.Record(&d, &a, before.get(), after.get());
    EXPECT_EQ(d.Seats[0].BestMoment, 42);  // 12 + 5 + 25
    EXPECT_EQ(d.BestMomentSeat, 0);
    EXPECT_EQ(d.Seats[0].CellsDestroyed, 5);
    // Comes from the state after, not from the events: nothing in the action takes 36 points off
    // seat 0.
    EXPECT_EQ(d.Seats[0].FinalHp, 64);
    EXPECT_TRUE(d.Seats[0].Alive);
    EXPECT_EQ(d.Seats[1].FinalHp, 0);
    EXPECT_FALSE(d.Seats[1].Alive);
}

// Only seats 0 and 1 exist here. The first call still counts as an action although its actor 7 has
// no entry; the calls with a null action or null data do nothing, so Actions ends at 1.
TEST(ChronicleRecorder, SeatsOutsideTheDataChangeNothing) {
    ChronicleData d(2);
    ChronicleRecorder recorder;
    ActionResolved a = Action(7, {Ev("TankDamaged", 9, 40), Ev("TankEliminated", 5), Ev("Fired", 12)});
    recorder.Record(&d, &a, nullptr, nullptr);
    recorder.Record(&d, nullptr, nullptr, nullptr);
    recorder.Record(nullptr, &a, nullptr, nullptr);
    EXPECT_EQ(d.Actions, 1);
    EXPECT_EQ(d.TotalKills, 0);
    // The 40 points to seat 9 are dropped rather than put down to nature.
    EXPECT_EQ(d.NatureDamage, 0);
}

TEST(ChronicleData, AddAndNemesis) {
    ChronicleData set(3);
    ChronicleData round(3);
    round.Seats[0].LongestHit = 7;
    round.Seats[0].DamageDealt = 30;
    round.Seats[0].FinalHp = 12;
    round.Damage[0][2] = 39;
    round.Damage[1][2] = 40;
    round.BestMomentSeat = 1;
    round.BestMomentScore = 9;
    round.FirstKillSeat = 2;
    // Adding the same round twice tells the rules apart: DamageDealt sums to 60, LongestHit keeps
    // the larger 7, and FinalHp takes the round's 12 rather than 24. FirstKillSeat is not carried
    // into the set.
    set.Add(round);
    set.Add(round);
    EXPECT_EQ(set.Seats[0].DamageDealt, 60);
    EXPECT_EQ(set.Seats[0].LongestHit, 7);
    EXPECT_EQ(set.Seats[0].FinalHp, 12);
    EXPECT_EQ(set.BestMomentSeat, 1);
    EXPECT_EQ(set.FirstKillSeat, -1);
    // 39 damage alone does not make a nemesis, 40 does; a kill always does and weighs 100.
    EXPECT_EQ(round.Nemesis(2), 1);
    // Seat 0 now weighs at least 100 against seat 1's 40.
    round.KillsOf[0][2] = 1;
    EXPECT_EQ(round.Nemesis(2), 0);
    // Nobody hurt or knocked out seat 0, and -1 stands for no nemesis.
    EXPECT_EQ(round.Nemesis(0), -1);
    EXPECT_EQ(round.Of(3), nullptr);
    // A count of 0 is raised to one seat.
    EXPECT_EQ(ChronicleData(0).SeatCount, 1);
}

}  // namespace
}  // namespace tarvik
