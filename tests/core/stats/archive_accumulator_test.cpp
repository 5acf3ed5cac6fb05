/*
 * Feeds hand-built battle states and event lists to the accumulator and checks the per-seat
 * counters it leaves in its summary. Most tests send events through the fixture's Apply, which
 * wraps them in an action of one seat, passes it on with the shared starting state, and then read
 * the result through Seat. The accumulator remembers hit points, shields and totals from one
 * action to the next, so the order of calls within a test matters. Tests driven by a table build a
 * new accumulator for each row to keep rows apart. EndRound closes a round: it judges survival,
 * wins and awards, then clears the round's counters.
 */
#include "core/battle/stats/archive_accumulator.h"

#include <gtest/gtest.h>

#include "stats_fixture.h"

namespace tarvik {
namespace {

using stats_test::Ev;
using stats_test::MakeAction;
using stats_test::MakeRow;
using stats_test::MakeState;
using stats_test::MakeTeams;
using stats_test::Snap;

using Codes = std::vector<std::string>;

/// Four tanks in a row, one hex apart, and an accumulator for them.
class ArchiveAccumulatorTest : public ::testing::Test {
protected:
    // The state passed on is `before` each time, and the events do not change it. A test that
    // wants an action to leave new hit points behind gives them as snapshots in `after`.
    void Apply(int32_t seat, const std::vector<EffectEvent>& events, const std::vector<TankSnapshot>& after = {}) {
        const auto action = MakeAction(seat, events, after);
        accumulator.Apply(before.get(), action.get());
    }

    // The pointer from FindSeat is dereferenced unchecked, so ask for seats the summary already
    // holds. The result refers into the summary, so a reference kept from one Apply shows the
    // counts of the next.
    SeatSummary& Seat(int32_t seat) { return *accumulator.Summary.FindSeat(seat); }

    // GoogleTest makes a new fixture object for each test, so a test may change tanks, teams or
    // the whole state without affecting another.
    std::shared_ptr<BattleState> before = MakeRow(4);
    // The seat count matches the row of four. The accumulator is not seeded with the state's hit
    // points here.
    ArchiveAccumulator accumulator{4};
};

TEST_F(ArchiveAccumulatorTest, StartsWithItsSeatsOrAdoptsASummary) {
    ASSERT_EQ(accumulator.Summary.Seats.size(), 4u);
    EXPECT_EQ(accumulator.Summary.Seats[3].Seat, 3);
    // -1 means no hit points are known. It is the answer for a seat that has not been seeded and
    // for seats outside the range, such as 4 and -1.
    EXPECT_EQ(accumulator.HpBefore(0), -1);
    EXPECT_EQ(accumulator.HpBefore(4), -1);
    EXPECT_EQ(accumulator.HpBefore(-1), -1);
    before->Tanks[2].Hp = 37;
    accumulator.SeedFrom(before.get());
    // The null calls come after the seeding on purpose: the 37 stored for seat 2 must survive
    // them.
    accumulator.SeedFrom(nullptr);
    accumulator.TrackHp(nullptr);
    EXPECT_EQ(accumulator.HpBefore(2), 37);

    // An adopted summary is kept as it stands: it holds seat 5 alone, and the seat count of 2 adds
    // no further seats. Without a summary the count decides, and a negative count gives no seats.
    ArchiveSummary kept;
    kept.SeatFor(5).Kills = 3;
    ArchiveAccumulator adopted(&kept, 2);
    ASSERT_EQ(adopted.Summary.Seats.size(), 1u);
    EXPECT_EQ(adopted.Summary.Seats[0].Kills, 3);
    EXPECT_EQ(adopted.HpBefore(1), -1);
    EXPECT_EQ(ArchiveAccumulator(nullptr, 3).Summary.Seats.size(), 3u);
    EXPECT_TRUE(ArchiveAccumulator(-2).Summary.Seats.empty());
}

TEST_F(ArchiveAccumulatorTest, IgnoresMissingInputAndSeatlessActions) {
    // Both events would leave a trace if they were counted: a shot and a shell for seat 0, and 30
    // damage taken by seat 1.
    const std::vector<EffectEvent> events = {Ev("Fired", 0).Detail("shell"), Ev("TankDamaged", 1).Amount(30)};
    const auto seatless = MakeAction(-1, events);
    accumulator.Apply(before.get(), seatless.get());
    accumulator.Apply(nullptr, MakeAction(0, events).get());
    accumulator.Apply(before.get(), nullptr);
    // Seat 0 is named as the winner, yet without a state not even a played round may be counted.
    accumulator.EndRound(nullptr, 0, -1, false);
    for (const SeatSummary& seat : accumulator.Summary.Seats) {
        EXPECT_EQ(seat.Shots, 0);
        EXPECT_EQ(seat.DamageTaken, 0);
        EXPECT_EQ(seat.RoundsPlayed, 0);
        EXPECT_TRUE(seat.Shells.empty());
    }
}

TEST_F(ArchiveAccumulatorTest, TheFirstCommandShotPicksTheShell) {
    Apply(0, {Ev("Fired", 0).Detail("mortar").WorldPhase(), Ev("Fired", 0).Detail("cannon"),
              Ev("Fired", 0).Detail("split"), Ev("TankDamaged", 1).Amount(10), Ev("TankDamaged", 1).Amount(10),
              Ev("TankDamaged", 2).Amount(5)});
    SeatSummary& actor = Seat(0);
    ASSERT_EQ(actor.Shells.size(), 1u);
    // The mortar comes first but belongs to the world phase, so the cannon is the first shot of
    // the command. The later split is no shell of its own and does not raise the cannon's Fired.
    EXPECT_EQ(actor.Shells[0].WeaponId, "cannon");
    EXPECT_EQ(actor.Shells[0].Fired, 1);
    // Hits counts the seats struck in an action, not the damage events: three events on seats 1, 1
    // and 2 give 2.
    EXPECT_EQ(actor.Shells[0].Hits, 2);
    // Cannon and split both count as shots of the seat; the mortar of the world phase does not.
    EXPECT_EQ(actor.Shots, 2);
    EXPECT_EQ(actor.RoundShots, 2);
    EXPECT_EQ(actor.DamageDealt, 25);

    // Without a command shot the seat still counts, the shell summaries don't.
    Apply(1, {Ev("Fired", 1), Ev("TankDamaged", 0).Amount(10), Ev("TankPushed", 0), Ev("TankFell", 0).Amount(2),
              Ev("TankEliminated", 0).Detail("hp")});
    // This Fired event has no detail, so there is no weapon to file the hit, push, fall and kill
    // under.
    EXPECT_TRUE(Seat(1).Shells.empty());
    EXPECT_EQ(Seat(1).Shots, 1);
    EXPECT_EQ(Seat(1).DamageDealt, 10);
    EXPECT_EQ(Seat(1).Kills, 1);
}

TEST_F(ArchiveAccumulatorTest, DamageIsCreditedByKindOfTarget) {
    // For seat 0 this makes seat 1 an ally and seats 2 and 3 enemies. An event without a source is
    // credited to the acting seat; Source(1) moves the credit to seat 1 and Source(-1) gives it to
    // nobody.
    MakeTeams(*before, {0, 0, 1, 1});
    Apply(0, {Ev("TankDamaged", 2).Amount(8).WorldPhase(), Ev("TankDamaged", 0).Amount(6),
              Ev("TankDamaged", 1).Amount(4), Ev("TankDamaged", 3).Amount(7).Detail("fire"),
              Ev("TankDamaged", 3).Amount(9).Detail("fall").Source(1), Ev("TankDamaged", 2).Amount(3).Source(-1)});
    SeatSummary& actor = Seat(0);
    // 8 from the world phase and 3 without a creditor: the victim's count includes damage that no
    // seat is credited with.
    EXPECT_EQ(Seat(2).DamageTaken, 11);
    EXPECT_EQ(Seat(2).RoundDamageTaken, 11);
    EXPECT_EQ(Seat(0).DamageTaken, 6);
    EXPECT_EQ(actor.RoundSelfDamage, 6);
    EXPECT_EQ(actor.RoundAllyDamage, 4);
    // Damage to enemies alone counts as dealt, so the 6 on itself and the 4 on its ally stay out
    // and the 7 on seat 3 remains.
    EXPECT_EQ(actor.DamageDealt, 7);
    EXPECT_EQ(actor.RoundDamageDealt, 7);
    EXPECT_EQ(actor.FireDamage, 7);
    // Fire and fall both count as use of the environment: 7 for seat 0 here, and 9 for seat 1
    // below, which is the source of the fall.
    EXPECT_EQ(actor.RoundEnvUse, 7);
    EXPECT_EQ(Seat(1).DamageDealt, 9);
    EXPECT_EQ(Seat(1).RoundEnvUse, 9);
    // The last credited hit decides: seat 0 hit seat 3 first, then seat 1. Neither hit on seat 2
    // had a creditor, so its field keeps -1.
    EXPECT_EQ(Seat(3).LastDamagedBy, 1);
    EXPECT_EQ(Seat(2).LastDamagedBy, -1);
    // Own damage of every kind counts in the moment, whoever the target: (6 + 4 + 7) / 10.
    EXPECT_EQ(actor.RoundBestMoment, 1);
}

TEST_F(ArchiveAccumulatorTest, HitDistancesAndOverkill) {
    before = MakeState({{0, 0, 0}, {4, 0, 3}, {2, 0, 0}, {7, 0, 0}});
    before->Tanks[1].Hp = 50;
    Apply(0,
          {Ev("Fired", 0).Detail("cannon"), Ev("TankDamaged", 1).Amount(30), Ev("TankDamaged", 1).Amount(30),
           Ev("TankDamaged", 3).Amount(5).Detail("crush"), Ev("TankDamaged", 2).Amount(90)},
          {Snap(0, 100), Snap(1, 0, false), Snap(2, 10), Snap(3, 95)});
    SeatSummary& actor = Seat(0);
    // Two hits of 30 on 50 hit points: 0 and then 10 over; 90 on 100 is none.
    EXPECT_EQ(actor.RoundOverkillSum, 10);
    // Against the hit points before the action, neither hit on seat 1 nor the one on seat 2 was an overkill.
    EXPECT_EQ(actor.OverkillBest, 0);
    EXPECT_EQ(actor.OverkillHits, 0);
    // The round's longest hit skips crush damage and counts columns; the match's counts every own hit on an enemy,
    // to the body: seat 3's support lies 7 hexes off and a layer below the actor's body.
    EXPECT_EQ(actor.RoundLongestHit, 4);
    EXPECT_EQ(actor.LongestHit, 7 + 1);
    EXPECT_EQ(actor.Shells[0].Hits, 3);
    EXPECT_EQ(Seat(1).FinalHp, 0);
    // Seat 2's snapshot after the action said 10, and that replaces what was known before.
    EXPECT_EQ(accumulator.HpBefore(2), 10);

    // The next action compares with the hit points stored after the last one, not with the state's.
    Apply(0, {Ev("Fired", 0).Detail("cannon"), Ev("TankDamaged", 2).Amount(55)});
    // 55 damage on the stored 10 hit points is 45 over.
    EXPECT_EQ(actor.OverkillBest, 45);
    EXPECT_EQ(actor.OverkillHits, 1);
    // The round's sum does not grow, because it goes by the state, where seat 2 still has 100 hit
    // points and 55 leaves nothing over.
    EXPECT_EQ(actor.RoundOverkillSum, 10);
    // Seat 2 was already struck in the first action and counts again: a seat is counted once per
    // action, not once per match.
    EXPECT_EQ(actor.Shells[0].Hits, 4);
}

TEST_F(ArchiveAccumulatorTest, EliminationsByKind) {
    MakeTeams(*before, {0, 1, 1, 0});
    // Set by hand so that the elimination of seat 2 below is a revenge.
    Seat(0).LastDamagedBy = 2;
    Apply(0, {Ev("Fired", 0).Detail("cannon"), Ev("TankEliminated", 1).Detail("fell_out"),
              Ev("TankEliminated", 2).Detail("hp"), Ev("TankEliminated", 3).Detail("hp"),
              Ev("TankEliminated", 0).Detail("surrender")});
    SeatSummary& actor = Seat(0);
    // Seats 1 and 2 are enemies. Seat 3 is on the actor's team and seat 0 is the actor, so neither
    // is a kill.
    EXPECT_EQ(actor.Kills, 2);
    EXPECT_EQ(actor.RoundKills, 2);
    EXPECT_EQ(actor.FallKills, 1);
    EXPECT_EQ(actor.RoundFallKills, 1);
    EXPECT_EQ(actor.EnvironmentKills, 1);
    // The one kill by falling out is worth 30 here; no damage event adds to it.
    EXPECT_EQ(actor.RoundEnvUse, 30);
    EXPECT_EQ(actor.RoundRevenges, 1);
    EXPECT_EQ(actor.Shells[0].Kills, 2);
    // Giving up counts as an own elimination for the round but not for the match. Seat 1's own
    // elimination by lost hit points, further down, does raise the match's count.
    EXPECT_EQ(actor.SelfOuts, 0);
    EXPECT_EQ(actor.RoundSelfOuts, 1);
    EXPECT_TRUE(actor.Surrendered);
    EXPECT_EQ(actor.MultiKillBest, 2);
    EXPECT_EQ(actor.MultiKills, 1);
    EXPECT_EQ(actor.Triples, 0);
    // The flag describes the later kill: the fall of seat 1 came first, the plain one of seat 2
    // after it.
    EXPECT_FALSE(accumulator.Summary.FinalKillWasEnvironment);

    Apply(1, {Ev("TankEliminated", 1).Detail("hp")});
    EXPECT_EQ(Seat(1).SelfOuts, 1);
    EXPECT_FALSE(Seat(1).Surrendered);
}

TEST_F(ArchiveAccumulatorTest, EnvironmentKills) {
    struct Case {
        std::vector<EffectEvent> events;
        bool environment;
    };
    // The rows try one reason at a time: the way the tank went out, the kind of damage before it,
    // a charge that went off, and a kill credited to someone other than the actor. In the drown
    // row the last damage is a blast, so the earlier drowning no longer matters. A detonation
    // counts when it names the acting seat 0, not seat 2.
    const std::vector<Case> cases = {
        {{Ev("TankEliminated", 1).Detail("hp")}, false},
        {{Ev("TankEliminated", 1).Detail("no_landing")}, true},
        {{Ev("TankDamaged", 1).Amount(100).Detail("burn"), Ev("TankEliminated", 1).Detail("hp")}, true},
        {{Ev("TankDamaged", 1).Amount(100).Detail("crush"), Ev("TankEliminated", 1).Detail("hp")}, true},
        {{Ev("TankDamaged", 1).Amount(1).Detail("drown"), Ev("TankDamaged", 1).Amount(99).Detail("blast"),
          Ev("TankEliminated", 1).Detail("hp")},
         false},
        {{Ev("ChargeDetonated", 0), Ev("TankEliminated", 1).Detail("hp")}, true},
        {{Ev("ChargeDetonated", 2), Ev("TankEliminated", 1).Detail("hp")}, false},
        {{Ev("TankEliminated", 1).Detail("hp").Source(2)}, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // The flag and the kill counts have to start clean for each row.
        ArchiveAccumulator fresh(4);
        const auto action = MakeAction(0, cases[i].events);
        fresh.Apply(before.get(), action.get());
        EXPECT_EQ(fresh.Summary.FinalKillWasEnvironment, cases[i].environment) << i;
        // The elimination must stay the last event of its row, since its source names the seat
        // whose count is read. No source means the acting seat 0.
        const int32_t killer = cases[i].events.back().SourceSeat.value_or(0);
        EXPECT_EQ(fresh.Summary.FindSeat(killer)->EnvironmentKills, cases[i].environment ? 1 : 0) << i;
    }
    // A kill credited to another seat is an environment kill and no multi-kill of the actor's.
    Apply(0, {Ev("TankEliminated", 1).Detail("hp").Source(2), Ev("TankEliminated", 3).Detail("hp").Source(2)});
    EXPECT_EQ(Seat(2).Kills, 2);
    EXPECT_EQ(Seat(0).MultiKillBest, 0);
}

TEST_F(ArchiveAccumulatorTest, BestMomentAndMultiKills) {
    // The three kills in one action further down need a fifth tank, as seat 3 goes out in the
    // first action. The accumulator is replaced too, because the fixture's was made for four
    // seats.
    before = MakeRow(5);
    accumulator = ArchiveAccumulator(5);
    Apply(0, {Ev("TankDamaged", 1).Amount(25), Ev("CellRemoved"), Ev("CellRemoved"), Ev("CellMoved"),
              Ev("TankFell", 2).Amount(3), Ev("TankFell", 0).Amount(8), Ev("TankEliminated", 3).Detail("hp")});
    EXPECT_EQ(Seat(0).RoundBestMoment, 32);
    Apply(0, {Ev("TankDamaged", 1).Amount(19)});
    // The best moment is a maximum over actions, not a sum, so a weaker action leaves it alone.
    EXPECT_EQ(Seat(0).RoundBestMoment, 32);
    Apply(0, {Ev("TankEliminated", 1).Detail("hp"), Ev("TankEliminated", 2).Detail("hp"),
              Ev("TankEliminated", 4).Detail("hp")});
    // Three kills at 25 each beat the 32 from before.
    EXPECT_EQ(Seat(0).RoundBestMoment, 75);
    // Kills are grouped by action: one in the first and three in the last make a best of 3, not 4.
    // The triple also counts as one multi-kill.
    EXPECT_EQ(Seat(0).MultiKillBest, 3);
    EXPECT_EQ(Seat(0).MultiKills, 1);
    EXPECT_EQ(Seat(0).Triples, 1);
}

TEST_F(ArchiveAccumulatorTest, TerrainWorkAndTheShellsEffects) {
    // Seats 1 and 3 share one supporting cell and are enemies of seat 0; seat 2 is its ally and
    // stands on the cell that gets pierced. Removing the drilled cell therefore takes the support
    // of two enemies, and removing the pierced one takes that of none.
    before->Tanks[1].Support = {5, 5, 2};
    before->Tanks[3].Support = {5, 5, 2};
    before->Tanks[2].Support = {6, 6, 2};
    MakeTeams(*before, {0, 1, 0, 1});
    Apply(0, {Ev("Fired", 0).Detail("drill"),
              Ev("CellRemoved").Detail("drilled").At({5, 5, 2}),
              Ev("CellRemoved").Detail("pierced").At({6, 6, 2}),
              Ev("CellRemoved").Source(1).At({5, 5, 2}),
              Ev("CellRemoved").WorldPhase().At({5, 5, 2}),
              Ev("CellRemoved").Detail("blast"),
              Ev("CellAdded"),
              Ev("CellMoved"),
              Ev("CellDamaged"),
              Ev("CellTransformed"),
              Ev("CellTransmuted"),
              Ev("GranularMoved"),
              Ev("BoulderRolled"),
              Ev("CellDamaged").Source(1),
              Ev("WaterPoured").Amount(4),
              Ev("WaterPoured").Amount(9).WorldPhase(),
              Ev("TankPushed", 1),
              Ev("TankRelocated", 2),
              Ev("TankPushed", 3),
              Ev("TankRelocated", 3).Source(1),
              Ev("TankFell", 1),
              Ev("TankFell", 3).Source(1),
              Ev("TankFell", 2),
              Ev("StatusApplied", 3).Detail("jam"),
              Ev("StatusApplied", 1).Detail("jam"),
              Ev("StatusApplied", 3).Detail("smoke"),
              Ev("StatusApplied", 2).Detail("jam")});
    const SeatSummary& actor = Seat(0);
    // Drilled, pierced and blasted cells count. The removal by seat 1 goes to seat 1, and the one
    // of the world phase to nobody here.
    EXPECT_EQ(actor.CellsDestroyed, 3);
    EXPECT_EQ(actor.RoundCellsDestroyed, 3);
    EXPECT_EQ(Seat(1).RoundCellsDestroyed, 1);
    EXPECT_EQ(actor.CellsCreated, 1);
    EXPECT_EQ(actor.CollapseCells, 1);
    EXPECT_EQ(actor.WaterCells, 4);
    const ShellSummary& shell = actor.Shells[0];
    EXPECT_EQ(shell.Penetrated, 2);
    // 3 removed + 1 added + 2 moved + 3 changed + 2 settled + 2 rolled.
    EXPECT_EQ(shell.CellsChanged, 13);
    EXPECT_EQ(shell.WaterCells, 4);
    // The pushes of seats 1 and 3 count. Seat 2 is an ally, and seat 3's relocation was the work
    // of seat 1. The falls below are sorted the same way, which leaves seat 1's.
    EXPECT_EQ(shell.EnemyMoved, 2);
    EXPECT_EQ(shell.EnemyFell, 1);
    // Seats are listed in the order of their first status. Seat 3's second status adds nothing,
    // and the ally on seat 2 is left out.
    EXPECT_EQ(shell.StatusSeats, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(shell.StatusTargets, 2);
    // The drilled cell held two enemies; the world's and seat 1's removals do not count.
    EXPECT_EQ(shell.SupportRemoved, 2);
    // 3 removed and 1 moved cells in the moment.
    EXPECT_EQ(actor.RoundBestMoment, 4);

    // The list of seats lasts across actions, so a new status on seat 1 does not enter it twice.
    // The second drill updates the same shell entry, which is why `shell` can still be read.
    Apply(0, {Ev("Fired", 0).Detail("drill"), Ev("StatusApplied", 1).Detail("jam")});
    EXPECT_EQ(shell.StatusSeats, (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(shell.Fired, 2);
}

TEST_F(ArchiveAccumulatorTest, ShieldsAreTracedToTheirRaiser) {
    Apply(0, {Ev("Fired", 0).Detail("shield_shell"), Ev("ShieldRaised", 2).Detail("shield_shell"),
              Ev("ShieldRaised", 2).Detail("shield_shell"), Ev("ShieldRaised", 3).Detail("hexshield")});
    ASSERT_NE(Seat(0).FindShell("shield_shell"), nullptr);
    // Seat 2 is listed once although its shield was raised twice. Seat 3's shield came from
    // something else and is not put down to this shell.
    EXPECT_EQ(Seat(0).FindShell("shield_shell")->ShieldProtectedSeats, (std::vector<int32_t>{2}));

    Apply(1, {Ev("ShieldAbsorbed", 2).Amount(12), Ev("ShieldAbsorbed", 3).Amount(5)});
    EXPECT_EQ(Seat(2).ShieldAbsorbedTaken, 12);
    EXPECT_EQ(Seat(2).RoundShieldAbsorbedTaken, 12);
    EXPECT_EQ(Seat(3).ShieldAbsorbedTaken, 5);
    // Only the 12 absorbed on seat 2 reach the shell; the 5 on seat 3 count for the wearer alone.
    EXPECT_EQ(Seat(0).FindShell("shield_shell")->ShieldAbsorbed, 12);

    // A shield seen on a tank before the action is traced to the seat the tank names, once seat 1 has a shell.
    before->Tanks[3].ShieldHp = 10;
    before->Tanks[3].ShieldSourceSeat = 1;
    // Seat 1 has fired nothing and raised no shield, so its entry must be made here; FindShell
    // gives null for a seat without one.
    Seat(1).ShellFor("shield_shell");
    // In the world phase only the round's count grows.
    Apply(2, {Ev("ShieldAbsorbed", 3).Amount(6).WorldPhase()});
    EXPECT_EQ(Seat(1).FindShell("shield_shell")->ShieldAbsorbed, 0);
    EXPECT_EQ(Seat(3).ShieldAbsorbedTaken, 5);
    // 5 from the earlier action and 6 from the world phase.
    EXPECT_EQ(Seat(3).RoundShieldAbsorbedTaken, 11);
    Apply(2, {Ev("ShieldAbsorbed", 3).Amount(7)});
    EXPECT_EQ(Seat(1).FindShell("shield_shell")->ShieldAbsorbed, 7);
    EXPECT_EQ(Seat(0).FindShell("shield_shell")->ShieldAbsorbed, 12);

    // The protected tank is dead when the round closes, so the shell earns no survival. The list
    // of protected seats is emptied all the same, ready for the next round.
    before->Tanks[2].Alive = false;
    accumulator.EndRound(before.get(), -1, -1, false);
    EXPECT_FALSE(Seat(0).FindShell("shield_shell")->SurvivedWithProtected);
    EXPECT_TRUE(Seat(0).FindShell("shield_shell")->ShieldProtectedSeats.empty());
}

TEST_F(ArchiveAccumulatorTest, ProtectedSeatAliveAtTheEnd) {
    // Raising a shield is enough to create the shell entry, without a Fired event. The second
    // shield names seat 2 as its source in an action of seat 0, and it is filed under neither of
    // them.
    Apply(0, {Ev("ShieldRaised", 0).Detail("shield_shell"), Ev("ShieldRaised", 1).Detail("shield_shell").Source(2)});
    EXPECT_EQ(Seat(0).FindShell("shield_shell")->ShieldProtectedSeats, (std::vector<int32_t>{0}));
    EXPECT_EQ(Seat(2).FindShell("shield_shell"), nullptr);
    accumulator.EndRound(before.get(), 0, -1, false);
    EXPECT_TRUE(Seat(0).FindShell("shield_shell")->SurvivedWithProtected);
}

TEST_F(ArchiveAccumulatorTest, DisastersSeenAffectedAndReused) {
    // A dead tank sees no disasters and survives none, as the empty lists for seat 3 show.
    before->Tanks[3].Alive = false;
    Apply(0, {Ev("LocalWeatherAdded").Detail("7:cloud"), Ev("LocalWeatherAdded").Detail("fog"),
              Ev("WeatherChanged").Detail("heatwave").WorldPhase(), Ev("QuakeStruck").WorldPhase(),
              Ev("LocalWeatherAdded").Detail("3:meteor"), Ev("WeatherChanged").Detail("clear"),
              Ev("TankDamaged", 1).Amount(5).Detail("shock"), Ev("TankDamaged", 2).Amount(5).WorldPhase(),
              Ev("StatusApplied", 1).Detail("blind"), Ev("TankFell", 2).WorldPhase(), Ev("TankFell", 1),
              Ev("TankDamaged", 2).Amount(3).Detail("crush"), Ev("TankDamaged", 2).Amount(3).Detail("fall"),
              Ev("TankDamaged", 0).Amount(2).Detail("drown")});
    // Codes stand in the order they were first seen. A cloud gives rain and a heatwave gives
    // wildfire; the meteor and the clear weather give no code.
    const Codes seen = {"rain", "fog", "wildfire", "quake"};
    EXPECT_EQ(Seat(0).DisastersSeen, seen);
    EXPECT_EQ(Seat(2).DisastersSeen, seen);
    EXPECT_TRUE(Seat(3).DisastersSeen.empty());
    EXPECT_EQ(Seat(1).DisastersAffected, (Codes{"lightning", "fog"}));
    // The damage and the fall of the world phase name no cause and are put down to rain. The crush
    // adds landslide, while damage by a fall adds nothing to the victim's list.
    EXPECT_EQ(Seat(2).DisastersAffected, (Codes{"rain", "landslide"}));
    EXPECT_EQ(Seat(0).DisastersAffected, (Codes{"flood"}));
    // Shock counts whatever the action saw; the crush needs a landslide; fall and falls take the first of the
    // priority list that the action saw; damage to oneself is no reuse.
    EXPECT_EQ(Seat(0).DisastersReused, (Codes{"lightning", "quake"}));

    // Closing the round turns what a living seat has seen into what it has survived.
    accumulator.EndRound(before.get(), -1, -1, false);
    EXPECT_EQ(Seat(0).DisastersSurvived, seen);
    EXPECT_TRUE(Seat(3).DisastersSurvived.empty());
}

TEST_F(ArchiveAccumulatorTest, DisasterCodesOfEvents) {
    struct Case {
        EffectEvent event;
        // Empty when the event stands for no disaster; the seen list must then stay empty as well.
        std::optional<std::string> code;
    };
    // For local weather the text up to the first colon is dropped and no more: "2:smoke" gives
    // smoke, but "a:b:smoke" leaves "b:smoke", which matches nothing. A detail without a colon is
    // taken whole.
    const std::vector<Case> cases = {
        {Ev("WeatherChanged").Detail("rain"), "rain"},
        {Ev("WeatherChanged").Detail("downpour"), "rain"},
        {Ev("WeatherChanged").Detail("fog"), "fog"},
        {Ev("WeatherChanged").Detail("storm"), "lightning"},
        {Ev("WeatherChanged").Detail("drystorm"), "lightning"},
        {Ev("WeatherChanged").Detail("windstorm"), "tornado"},
        {Ev("WeatherChanged"), std::nullopt},
        {Ev("HazardTicked").Detail("fire"), "wildfire"},
        {Ev("HazardTicked").Detail("acid"), std::nullopt},
        {Ev("Mudslide"), "landslide"},
        {Ev("LightningStruck"), "lightning"},
        {Ev("LightningChained"), "lightning"},
        {Ev("SeaLevelChanged"), "flood"},
        {Ev("WaterPoured"), "flood"},
        {Ev("WaterSpilled"), "flood"},
        {Ev("TidalWave"), "tide"},
        {Ev("FireIgnited"), "wildfire"},
        {Ev("FireSpread"), "wildfire"},
        {Ev("LocalWeatherAdded").Detail("a:b:smoke"), std::nullopt},
        {Ev("LocalWeatherAdded").Detail("x:tornado"), "tornado"},
        {Ev("LocalWeatherAdded").Detail("dirtcloud"), "dirtcloud"},
        {Ev("LocalWeatherAdded").Detail("1:flood"), "flood"},
        {Ev("LocalWeatherAdded").Detail("2:lightning"), "lightning"},
        {Ev("LocalWeatherAdded").Detail("2:quake"), "quake"},
        {Ev("LocalWeatherAdded").Detail("2:smoke"), "smoke"},
        {Ev("LocalWeatherAdded"), std::nullopt},
        {Ev("Exploded"), std::nullopt},
    };
    for (const Case& c : cases) {
        ArchiveAccumulator fresh(1);
        const auto action = MakeAction(0, {c.event});
        fresh.Apply(before.get(), action.get());
        const Codes& seen = fresh.Summary.FindSeat(0)->DisastersSeen;
        EXPECT_EQ(seen, c.code.has_value() ? Codes{*c.code} : Codes{})
            << *c.event.Kind << " " << c.event.Detail.value_or("");
    }
}

TEST_F(ArchiveAccumulatorTest, DamageDisasterCodesAndReuse) {
    struct Case {
        std::string detail;
        std::vector<EffectEvent> seen;
        // What the damaged seat 1 is marked with; `reused` is what the acting seat 0 gets for the
        // same damage.
        std::optional<std::string> affected;
        std::optional<std::string> reused;
    };
    // Most kinds of damage name their disaster whatever else happened. Crush and buried mark the
    // victim too, but are a reuse only if the same action saw a landslide or a dirt cloud. A fall
    // marks no victim and reuses what the action saw: flood ranks before tide, although the tidal
    // wave came first.
    const std::vector<Case> cases = {
        {"drown", {}, "flood", "flood"},
        {"arc", {}, "lightning", "lightning"},
        {"lightning", {}, "lightning", "lightning"},
        {"quake", {}, "quake", "quake"},
        {"burn", {}, "wildfire", "wildfire"},
        {"fire", {}, "wildfire", "wildfire"},
        {"tornado", {}, "tornado", "tornado"},
        {"rockfall", {}, "landslide", "landslide"},
        {"crush", {}, "landslide", std::nullopt},
        {"crush", {Ev("Mudslide")}, "landslide", "landslide"},
        {"buried", {}, "dirtcloud", std::nullopt},
        {"buried", {Ev("LocalWeatherAdded").Detail("dirtcloud")}, "dirtcloud", "dirtcloud"},
        {"fall", {Ev("TidalWave"), Ev("SeaLevelChanged")}, std::nullopt, "flood"},
        {"fall", {}, std::nullopt, std::nullopt},
        {"blast", {Ev("QuakeStruck")}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        ArchiveAccumulator fresh(4);
        std::vector<EffectEvent> events = c.seen;
        events.push_back(Ev("TankDamaged", 1).Amount(1).Detail(c.detail));
        const auto action = MakeAction(0, events);
        fresh.Apply(before.get(), action.get());
        const Codes expectAffected = c.affected.has_value() ? Codes{*c.affected} : Codes{};
        const Codes expectReused = c.reused.has_value() ? Codes{*c.reused} : Codes{};
        EXPECT_EQ(fresh.Summary.FindSeat(1)->DisastersAffected, expectAffected) << c.detail;
        EXPECT_EQ(fresh.Summary.FindSeat(0)->DisastersReused, expectReused) << c.detail;
    }
    // Pushes, relocations and cliff kills reuse the first disaster of the priority list.
    Apply(0, {Ev("TidalWave"), Ev("WaterSpilled"), Ev("LocalWeatherAdded").Detail("9:tornado"),
              Ev("TankEliminated", 1).Detail("fell_out")});
    // The tornado is chosen although it was the last of the three to appear.
    EXPECT_EQ(Seat(0).DisastersReused, (Codes{"tornado"}));
    // Only disasters of the current action can be reused. If the tornado of the action before
    // still counted, it would be chosen again and tide would not be added.
    Apply(0, {Ev("TidalWave"), Ev("TankEliminated", 1).Detail("hp"), Ev("TankRelocated", 2)});
    EXPECT_EQ(Seat(0).DisastersReused, (Codes{"tornado", "tide"}));
}

TEST_F(ArchiveAccumulatorTest, RescuesTricksAndNearMisses) {
    // Seat 2 stands where the explosion will be and takes no damage, which makes a near miss. Seat
    // 1 is nine columns away from it and is hit by other means.
    before = MakeState({{0, 0, 0}, {12, 0, 0}, {3, 0, 0}, {-3, 0, 0}});
    Apply(0, {Ev("Glided", 2), Ev("ItemConsumed", 3).Detail("airbrake"), Ev("ItemConsumed", 3).Detail("fuelcell"),
              Ev("Glided", 2).WorldPhase(), Ev("TankDamaged", 1).Amount(5), Ev("Exploded").At({3, 0, 0}).Amount(0)});
    // The glide of the world phase adds no second save. For seat 3 the airbrake counts and the
    // fuel cell does not.
    EXPECT_EQ(Seat(2).RoundParachuteSaves, 1);
    EXPECT_EQ(Seat(3).RoundParachuteSaves, 1);
    EXPECT_EQ(Seat(0).RoundTrickBonus, 75);
    EXPECT_EQ(Seat(2).RoundNearMisses, 1);
    EXPECT_EQ(Seat(1).RoundNearMisses, 0);
    EXPECT_EQ(Seat(0).RoundNearMisses, 0);
}

TEST_F(ArchiveAccumulatorTest, EndRoundCountsRoundsAndSurvivals) {
    // These values frame the limit for low hit points: 5 counts and 6 does not. Seat 2 is lower
    // still but dead, so it has not survived, though its final hit points are recorded.
    before->Tanks[0].Hp = 5;
    before->Tanks[1].Hp = 6;
    before->Tanks[2].Hp = 3;
    before->Tanks[2].Alive = false;
    accumulator.EndRound(before.get(), 1, -1, false);
    EXPECT_EQ(Seat(0).LowHpSurvived, 1);
    EXPECT_EQ(Seat(1).LowHpSurvived, 0);
    EXPECT_EQ(Seat(2).LowHpSurvived, 0);
    EXPECT_EQ(Seat(2).FinalHp, 3);
    for (int32_t seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(Seat(seat).RoundsPlayed, 1);
        EXPECT_EQ(Seat(seat).RoundsWon, seat == 1 ? 1 : 0);
    }

    MakeTeams(*before, {0, 1, 1, 0});
    // With the last argument true the winning team decides and the winning seat is ignored: seats
    // 1 and 2 win and seat 0 does not. Seat 2 shares the win although its tank is dead.
    accumulator.EndRound(before.get(), 0, 1, true);
    EXPECT_EQ(Seat(0).RoundsWon, 0);
    EXPECT_EQ(Seat(1).RoundsWon, 2);
    EXPECT_EQ(Seat(2).RoundsWon, 1);
    EXPECT_EQ(Seat(3).RoundsWon, 0);
    // Team play with -1 as the team has no winner, even though a seat is named.
    accumulator.EndRound(before.get(), 1, -1, true);
    EXPECT_EQ(Seat(1).RoundsWon, 2);
}

TEST_F(ArchiveAccumulatorTest, AwardsAreGivenAndRoundCountersReset) {
    // Made for two seats while the state has four tanks; the missing seats must be added in seat
    // order.
    ArchiveAccumulator small(2);
    before->Tanks[1].Support = {9, 0, 0};
    const auto action = MakeAction(0, {Ev("Fired", 0).Detail("cannon"), Ev("TankDamaged", 1).Amount(30),
                                       Ev("Exploded").At({3, 0, 0}), Ev("Glided", 3)});
    small.Apply(before.get(), action.get());
    // Set by hand so that the reset to -1 at the end of the round can be seen.
    small.Summary.FindSeat(0)->LastDamagedBy = 1;
    small.EndRound(before.get(), 0, -1, false);
    ASSERT_EQ(small.Summary.Seats.size(), 4u);
    EXPECT_EQ(small.Summary.Seats[2].Seat, 2);
    EXPECT_EQ(small.Summary.Seats[3].Seat, 3);
    // Seat 0 is the most valuable; the near miss and the glide each win their award.
    EXPECT_EQ(small.Summary.FindSeat(2)->TrophiesWon, (Codes{"near"}));
    EXPECT_EQ(small.Summary.FindSeat(3)->TrophiesWon, (Codes{"chute"}));
    const SeatSummary& first = *small.Summary.FindSeat(0);
    // Totals of the match stay, while the round's counters go back to zero. Awards must be given
    // before that reset, because they are judged by those counters: the near miss won its award
    // and is gone afterwards.
    EXPECT_EQ(first.DamageDealt, 30);
    EXPECT_EQ(first.Shots, 1);
    EXPECT_EQ(first.RoundDamageDealt, 0);
    EXPECT_EQ(first.RoundShots, 0);
    EXPECT_EQ(first.RoundLongestHit, 0);
    EXPECT_EQ(first.RoundBestMoment, 0);
    EXPECT_EQ(first.RoundTrickBonus, 0);
    EXPECT_EQ(first.LastDamagedBy, -1);
    EXPECT_EQ(small.Summary.FindSeat(1)->RoundDamageTaken, 0);
    EXPECT_EQ(small.Summary.FindSeat(2)->RoundNearMisses, 0);

    // With no seat at all there is nothing to judge and nothing to reset.
    ArchiveAccumulator empty(0);
    BattleState none;
    empty.EndRound(&none, -1, -1, false);
    EXPECT_TRUE(empty.Summary.Seats.empty());
}

}  // namespace
}  // namespace tarvik
