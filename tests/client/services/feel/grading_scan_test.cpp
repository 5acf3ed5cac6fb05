// Impact grading and the replay pre-scan: pure rules, no scene.
#include <memory>

#include <gtest/gtest.h>

#include "client/services/feel/impact_grader.h"
#include "client/services/feel/replay_scan.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/contracts/game_command.h"
#include "feel_fixture.h"

namespace tarvik::feel_test {
namespace {

TEST(ImpactGrader, ScoresGradeAtTheirBoundaries) {
    struct Case {
        float Score;
        int Grade;
    };
    // Each threshold belongs to the higher grade, so the cases sit just below and exactly on 8, 25
    // and 60.
    for (const Case c : {Case{7.99f, 1}, {8.0f, 2}, {24.99f, 2}, {25.0f, 3}, {59.99f, 3}, {60.0f, 4}}) {
        EXPECT_EQ(ImpactGrader::Grade(c.Score), c.Grade) << c.Score;
    }
    // Damage counts in tenths, not by whole-number division.
    EXPECT_FLOAT_EQ(ImpactGrader::Score(10, 30, 2, 0, 0), 19.0f);
    // Damage 25 gives 2.5 and the 3 gives the other 1.5. Whole-number division would yield 3.5.
    EXPECT_FLOAT_EQ(ImpactGrader::Score(0, 25, 0, 3, 0), 4.0f);
    // One in the last place is enough for grade 3 by itself, and three reach grade 4.
    EXPECT_EQ(ImpactGrader::Grade(ImpactGrader::Score(0, 0, 0, 0, 1)), 3);
    EXPECT_EQ(ImpactGrader::Grade(ImpactGrader::Score(0, 0, 0, 0, 3)), 4);
}

TEST(ImpactGrader, DirectHitsLiftSmallStopsAndPushesButNeverAPullBack) {
    EXPECT_FLOAT_EQ(ImpactGrader::HitStopOf(1), 0.0f);
    // A direct hit sets a minimum and adds nothing: grade 1 rises from 0 to 0.06, while grade 3
    // keeps its larger 0.09.
    EXPECT_FLOAT_EQ(ImpactGrader::HitStopOf(1, true), 0.06f);
    EXPECT_FLOAT_EQ(ImpactGrader::HitStopOf(3, true), 0.09f);
    EXPECT_FLOAT_EQ(ImpactGrader::PunchOf(2, true), 0.06f);
    EXPECT_FLOAT_EQ(ImpactGrader::PunchOf(3, true), 0.08f);
    // Grade 4 pulls the camera back with a negative value. Applying the minimum here would turn
    // -0.15 into a push of 0.06.
    EXPECT_FLOAT_EQ(ImpactGrader::PunchOf(4, true), -0.15f);
    // Grades outside 1..3 take the strongest row.
    EXPECT_FLOAT_EQ(ImpactGrader::ShakeOf(0), 0.22f);
    EXPECT_FLOAT_EQ(ImpactGrader::ShakeOf(9), 0.22f);
}

/// A resolved action of seat 0 with the events, traces ending at the ticks, and a state that has or has not ended.
ResolveResult Result(const std::vector<EffectEvent>& events, const std::vector<std::pair<int, int>>& traces = {},
                     bool ended = false) {
    ResolveResult r;
    r.Accepted = true;
    // The event sits behind a shared pointer, so its effects keep their addresses when the result
    // is returned. The air brake test needs that, since it identifies a fall by address.
    r.Event = std::make_shared<ActionResolved>(MakeAction(0, events));
    r.State = MakeState({CellKey(0, 0, 1), CellKey(3, 0, 1)});
    if (ended) {
        r.State->Phase = "Ended";
    }
    for (const auto& [id, endTick] : traces) {
        ProjectileTrace trace;
        trace.ProjectileId = id;
        trace.EndTick = endTick;
        r.Trajectories.push_back(trace);
    }
    return r;
}

// The blast belongs to the action part unless the caller changes its Stage afterwards; the radius
// travels in Amount.
EffectEvent Blast(int tick, CellKey cell, int radius) {
    EffectEvent e = Ev("Exploded").Tick(tick).Amount(radius);
    e.Cell = cell;
    return e;
}

// Pass -1 as the projectile for a kill that no projectile is tied to.
EffectEvent Kill(int seat, int tick, int projectile) {
    EffectEvent e = Ev("TankEliminated", seat).Tick(tick);
    e.ProjectileId = projectile;
    return e;
}

TEST(ReplayScan, LethalTicksComeOnlyFromShotsOfTheActionPart) {
    const FireCommand fire(0, "standard", 0, 450, 60);
    const PassCommand pass(0);
    // The WorldPhaseStarted marker splits the list. Seat 2 dies after it, at tick 90, so it counts
    // as a kill but leaves both lethal ticks at 30.
    ResolveResult r = Result({Ev("TankDamaged", 1).Tick(30).Amount(40), Kill(1, 30, 7), Ev("WorldPhaseStarted").World(),
                              Ev("TankEliminated", 2).World().Tick(90)});
    ReplayScan scan;
    scan.Scan(&r, &fire, nullptr);
    EXPECT_TRUE(scan.IsFlight);
    EXPECT_EQ(scan.Kills, 2);
    EXPECT_TRUE(scan.Dies(1));
    EXPECT_TRUE(scan.Dies(2));
    EXPECT_TRUE(scan.Damaged(1));
    EXPECT_EQ(scan.TotalDamage, 40);
    EXPECT_EQ(scan.FirstLethalTick, 30);
    EXPECT_EQ(scan.LastLethalTick, 30);
    EXPECT_EQ(scan.LastLethalProjectileId, 7);
    EXPECT_EQ(scan.LastLethalSeat, 1);
    // World-phase ticks do not lengthen the action part.
    EXPECT_EQ(scan.LastTick, 30);

    // The same scan object is used again on the same events. A pass fires no shot, so the kills
    // remain but the lethal fields must return to -1 and not keep the 30 from before.
    scan.Scan(&r, &pass, nullptr);
    EXPECT_FALSE(scan.IsFlight);
    EXPECT_EQ(scan.Kills, 2);
    EXPECT_EQ(scan.FirstLethalTick, -1);
    EXPECT_EQ(scan.LastLethalSeat, -1);

    // Seats out of range are answered with false.
    EXPECT_FALSE(scan.Dies(64));
    EXPECT_FALSE(scan.Damaged(-1));
    // A null result clears the scan, so no data of the previous action can be read by mistake.
    scan.Scan(nullptr, &fire, nullptr);
    EXPECT_EQ(scan.Actor, -1);
    EXPECT_EQ(scan.Kills, 0);
}

TEST(ReplayScan, KeepsTwentyFourExplosionsOfTheActionPartOnly) {
    std::vector<EffectEvent> events;
    events.reserve(26);
    // The 25 blasts share five cells, which shows that repeated cells are not merged.
    for (int i = 0; i < 25; ++i) {
        events.push_back(Blast(i, CellKey(i % 5, 0, 1), 1));
    }
    events.push_back(Blast(40, CellKey(0, 0, 1), 2));
    // The stage alone puts this blast in the world part; no marker event precedes it.
    events.back().Stage = "world";
    ResolveResult r = Result(events);
    const FireCommand fire(0, "standard", 0, 450, 60);
    ReplayScan scan;
    scan.Scan(&r, &fire, nullptr);
    ASSERT_EQ(scan.Impacts.size(), 24u);
    EXPECT_EQ(scan.Impacts.back().Tick, 23);
    EXPECT_FALSE(scan.Impacts.front().Telegraphed);
    // The blast at tick 24 no longer fits the list but still extends the action, whereas the world
    // blast at 40 does not.
    EXPECT_EQ(scan.LastTick, 24);
}

TEST(ReplayScan, AnAirBrakeCatchesAFallAtMostFourEventsBack) {
    // The gap is the distance in list positions from the fall to the air brake, so gap - 1 filler
    // events go between: none for 1, three for 4.
    auto actionWithGap = [](int gap) {
        std::vector<EffectEvent> events{Ev("TankFell", 1).Amount(5).To(CellKey(3, 0, 1))};
        for (int i = 1; i < gap; ++i) {
            events.push_back(Ev("CellRemoved"));
        }
        events.push_back(Ev("ItemConsumed", 1).Detail("airbrake"));
        return Result(events);
    };
    const FireCommand fire(0, "standard", 0, 450, 60);
    for (const auto& [gap, caught] : {std::pair{1, true}, {4, true}, {5, false}}) {
        ResolveResult r = actionWithGap(gap);
        ReplayScan scan;
        scan.Scan(&r, &fire, nullptr);
        EXPECT_EQ(scan.IsChuteFall(r.Event->OrderedEffects.front()), caught) << gap;
        // Identity, not equality: a copy of the event is not the fall.
        EffectEvent copy = r.Event->OrderedEffects.front();
        EXPECT_FALSE(scan.IsChuteFall(copy));
    }
}

TEST(ReplayScan, AFinaleWithoutAProjectileFocusesOnTheLastTraceBeforeTheKill) {
    const FireCommand fire(0, "standard", 0, 450, 60);
    // The kill at tick 50 names no projectile. Trace 4 ends at 55, too late to have caused it, so
    // trace 3 and its end tick 40 are taken.
    ResolveResult r = Result({Kill(1, 50, -1)}, {{3, 40}, {4, 55}}, true);
    ReplayScan scan;
    scan.Scan(&r, &fire, nullptr);
    EXPECT_TRUE(scan.Finale);
    EXPECT_EQ(scan.LastLethalProjectileId, 3);
    EXPECT_EQ(scan.FinaleFocusTick, 40);
    // A trace can outlast the last event: 55 against 50.
    EXPECT_EQ(scan.LastTick, 55);

    // The battle goes on here, so the kill is no finale, and the focus tick of the earlier scan is
    // cleared.
    ResolveResult running = Result({Kill(1, 50, 4)}, {{3, 40}, {4, 55}}, false);
    scan.Scan(&running, &fire, nullptr);
    EXPECT_FALSE(scan.Finale);
    EXPECT_EQ(scan.FinaleFocusTick, -1);
}

}  // namespace
}  // namespace tarvik::feel_test
