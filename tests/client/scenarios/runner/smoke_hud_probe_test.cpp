/*
 * Checks SmokeHudProbe, which compares what the HUD shows during a replay with the state before
 * the shot. The first tests call its static rules on hand-built results and states: when a shot
 * lands, whom it hits and which field differs first. The later ones submit a command in a real
 * battle, run the probe's routines on a host component and read what it wrote into a SmokeReport.
 * Order matters there: the state is kept before the command is submitted, and the mid-flight and
 * pause checks come before the skip.
 */
#include "client/scenarios/smoke_hud_probe.h"

#include <memory>

#include <gtest/gtest.h>

#include "client/app/battle/battle_fixture.h"
#include "client/scenarios/smoke_report.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/tank_state.h"

namespace tarvik::test {
namespace {

// A seat of -1 marks an event that names no tank, such as an explosion.
EffectEvent Event(std::string kind, int tick, int seat = -1) {
    EffectEvent e;
    e.Kind = std::move(kind);
    e.Tick = tick;
    e.Seat = seat;
    return e;
}

// Builds an accepted result; the end ticks become trajectories in the given order, which matters
// because the impact rule falls back on the first one.
ResolveResult Result(std::vector<EffectEvent> events, const std::vector<int>& endTicks = {}) {
    ResolveResult r;
    r.Accepted = true;
    r.Event = std::make_shared<ActionResolved>();
    for (EffectEvent& e : events) {
        r.Event->OrderedEffects.push_back(std::move(e));
    }
    for (int end : endTicks) {
        ProjectileTrace trace;
        trace.EndTick = end;
        r.Trajectories.push_back(trace);
    }
    return r;
}

std::unique_ptr<BattleState> ThreeTanks() {
    auto state = std::make_unique<BattleState>();
    for (int seat = 0; seat < 3; ++seat) {
        TankState tank;
        tank.Seat = seat;
        tank.Hp = 100;
        state->Tanks.push_back(tank);
    }
    return state;
}

TEST(SmokeHudProbeRulesTest, ImpactTickTargetAndDamageComeFromTheEvents) {
    // Launches are not impacts, so the Fired at tick 4 is passed over and the explosion at 40 wins
    // over the trajectory's end at 90.
    EXPECT_EQ(SmokeHudProbe::ImpactTick(Result({Event("Fired", 0), Event("Fired", 4), Event("Exploded", 40)}, {90})),
              40);
    EXPECT_EQ(SmokeHudProbe::ImpactTick(Result({Event("Fired", 0), Event("Fired", 5)}, {77, 12})), 77)
        << "only launches after tick 0: the first trajectory's end";
    // With no later event and no trajectory to go by, the impact tick is 1 rather than 0.
    EXPECT_EQ(SmokeHudProbe::ImpactTick(Result({Event("TurnPassed", 0)})), 1);

    auto before = ThreeTanks();
    const ResolveResult selfHit =
        Result({Event("Exploded", 30), Event("TankDamaged", 30, 0), Event("TankDamaged", 30, 2)});
    EXPECT_EQ(SmokeHudProbe::TargetSeat(selfHit, 0, *before), 0) << "the first damaged seat, even the shooter";
    EXPECT_TRUE(SmokeHudProbe::Damages(selfHit, 2));
    EXPECT_FALSE(SmokeHudProbe::Damages(selfHit, 1));

    const ResolveResult miss = Result({Event("Exploded", 30)});
    // Seat 1 is the shooter. With seat 0 dead the search moves on to seat 2, and once that is dead
    // too it falls back to the shooter.
    before->Tanks[0].Alive = false;
    EXPECT_EQ(SmokeHudProbe::TargetSeat(miss, 1, *before), 2) << "the first living other seat";
    before->Tanks[2].Alive = false;
    EXPECT_EQ(SmokeHudProbe::TargetSeat(miss, 1, *before), 1) << "nobody else: the shooter";
}

TEST(SmokeHudProbeRulesTest, TheFirstDifferenceFromThePreShotStateIsNamed) {
    auto before = ThreeTanks();
    before->TurnNo = 4;
    before->CurrentSeat = 1;
    before->WindX = 3;
    auto shown = ThreeTanks();
    shown->TurnNo = 4;
    shown->CurrentSeat = 1;
    shown->WindX = 3;
    EXPECT_EQ(SmokeHudProbe::PreImpactMismatch(*shown, *before), std::nullopt);

    // Differences pile up from the lowest rank to the highest and none is undone, so each new
    // message shows that its field is compared before those already changed. The order is turn,
    // seat, wind, phase, then the tanks by seat: seat 1's hit points come ahead of seat 2's death.
    shown->Tanks[2].Alive = false;
    EXPECT_EQ(SmokeHudProbe::PreImpactMismatch(*shown, *before), "seat 2 alive changed");
    shown->Tanks[1].Hp = 60;
    EXPECT_EQ(SmokeHudProbe::PreImpactMismatch(*shown, *before), "seat 1 hp 60 != pre 100");
    shown->Phase = "Ended";
    EXPECT_EQ(SmokeHudProbe::PreImpactMismatch(*shown, *before), "phase Ended");
    shown->WindZ = -1;
    EXPECT_EQ(SmokeHudProbe::PreImpactMismatch(*shown, *before), "wind changed");
    shown->CurrentSeat = 0;
    EXPECT_EQ(SmokeHudProbe::PreImpactMismatch(*shown, *before), "seat 0 != pre 1");
    shown->TurnNo = 5;
    EXPECT_EQ(SmokeHudProbe::PreImpactMismatch(*shown, *before), "turn 5 != pre 4") << "only the turn is reported";
}

/// Runs the probe's routines.
class ProbeHost final : public Behaviour {};

class SmokeHudProbeTest : public BattleTest {
protected:
    // Ticks the battle until the routine ends, or gives up after 600 ticks by default so that a
    // stuck routine fails instead of hanging. The closing assertion leaves this helper, not the
    // calling test.
    void Run(Routine routine, int limit = 60 * 10) {
        RoutineHandle handle = Host->StartRoutine(std::move(routine));
        for (int i = 0; i < limit && handle.Running(); ++i) {
            Tick();
        }
        ASSERT_FALSE(handle.Running());
    }

    void SetUp() override {
        BattleTest::SetUp();
        Host = &Scene::Create("Probe host").Add<ProbeHost>();
    }

    // Set in SetUp, so Run may not be called before it; the pointer does not own the component.
    ProbeHost* Host = nullptr;
};

TEST_F(SmokeHudProbeTest, TheHudHoldsThePreShotStateUntilTheShellLandsAndSkipLandsOnTheResult) {
    Start(Config(SeatKind::Human, SeatKind::Human));
    ASSERT_TRUE(TickUntilSeat(0));
    SmokeReport report;
    SmokeHudProbe probe(report, *Controller);

    // Taken before the submit and held to the end, as the yardstick for every comparison below.
    std::shared_ptr<const BattleState> before = Controller->State();
    // Plain shells only: what the planner picks among the specials changes whenever a weapon is added, and a special
    // may end the match, which this test is not about.
    AiProfile profile = AiProfile::Hard();
    profile.UseSpecialWeapons = false;
    std::unique_ptr<GameCommand> plan = Session->Battle().PlanAi(profile, 20261203, -1);
    // Points into the command that plan owns, so plan has to outlive the later RecordFlight call.
    auto* fire = dynamic_cast<FireCommand*>(plan.get());
    ASSERT_NE(fire, nullptr) << "the planner fires across open ground";
    ResolveResult result = Session->Submit(*fire);
    ASSERT_TRUE(result.Accepted);
    ASSERT_TRUE(World->IsPlaying());

    Run(probe.WaitMidFlight(result));
    ASSERT_TRUE(World->IsPlaying()) << "the shell is still in the air at half its flight";
    // Half the impact tick in whole ticks, but at least 1: an impact at 41 asks for 20, and one at
    // 1 asks for 1 instead of 0.
    EXPECT_GE(World->ReplayTick(), static_cast<float>(std::max(1, SmokeHudProbe::ImpactTick(result) / 2)));
    EXPECT_TRUE(probe.CheckPreImpact(*before, "mid-flight"));
    probe.RecordFlight(result, *fire, *before);
    EXPECT_EQ(report.flightShooterSeat, 0);
    EXPECT_EQ(report.flightTargetSeat, SmokeHudProbe::TargetSeat(result, 0, *before));
    EXPECT_EQ(report.flightHudHp, report.flightPreShotHp);
    EXPECT_EQ(report.flightHudTurn, report.flightPreShotTurn);
    // The battle itself is already one turn further while the HUD still shows the old turn; that
    // gap is what the probe watches.
    EXPECT_EQ(report.flightAuthTurn, report.flightPreShotTurn + 1);
    EXPECT_EQ(report.flightImpactTick, SmokeHudProbe::ImpactTick(result));
    EXPECT_GT(report.flightShellPx, 0.0f);

    Run(probe.PauseCheck(before));
    EXPECT_EQ(report.pauseCheck, "ok");
    EXPECT_FLOAT_EQ(Time::Scale(), 1.0f) << "unpaused afterwards";
    EXPECT_FALSE(Session->Paused);

    probe.SkipCheck();
    EXPECT_EQ(report.skipCheck, "ok");
    EXPECT_FALSE(World->IsPlaying());
    probe.CheckAfterReplay("turn 1");
    EXPECT_TRUE(report.hudFailures.empty());

    // Fails on purpose: after the skip the HUD is on turn 2 while the kept state is on turn 1. It
    // shows that the check can fail and that it records the reason.
    EXPECT_FALSE(probe.CheckPreImpact(*before, "after"));
    ASSERT_EQ(report.hudFailures.size(), 1u);
    EXPECT_EQ(report.hudFailures[0], "after: turn 2 != pre 1");
    EXPECT_EQ(report.hudChecks, 3) << "mid-flight, paused and after";
}

TEST_F(SmokeHudProbeTest, APauseThatOutlastsTheReplayIsReported) {
    Start(Config(SeatKind::Human, SeatKind::Human));
    ASSERT_TRUE(TickUntilSeat(0));
    SmokeReport report;
    SmokeHudProbe probe(report, *Controller);
    std::shared_ptr<const BattleState> before = Controller->State();
    ASSERT_TRUE(Session->Submit(PassCommand(0)).Accepted);
    // Ends the replay before the pause begins, so PauseCheck finds nothing playing. It has to
    // report that and still leave the session unpaused.
    World->Skip();
    Run(probe.PauseCheck(before));
    EXPECT_EQ(report.pauseCheck, "replay ended while paused");
    EXPECT_FALSE(Session->Paused);
}

}  // namespace
}  // namespace tarvik::test
