/*
 * Feeds hand-built resolve results to SmokeRunner::CamFocusAccepted and reads back the counters
 * and flags it keeps for the camera rules. One runner takes the whole sequence, so totals carry
 * over from call to call and the order of the calls matters. No battle is played: a result holds
 * just the state, effects and trajectory count that a step needs.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/scenarios/smoke_runner.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik::test {
namespace {

EffectEvent Effect(std::string kind, int seat, std::optional<std::string> stage = std::nullopt) {
    EffectEvent e;
    e.Kind = std::move(kind);
    e.Seat = seat;
    e.Stage = std::move(stage);
    return e;
}

// Trajectories are default-made, as the test relies on how many there are and not on their
// content. The phase is set only for a shot that ends the battle.
ResolveResult Shot(int nextSeat, bool ended, std::vector<EffectEvent> effects, int traces = 1) {
    ResolveResult r;
    r.Accepted = true;
    r.State = std::make_shared<BattleState>();
    r.State->CurrentSeat = nextSeat;
    if (ended) {
        r.State->Phase = "Ended";
    }
    r.Event = std::make_shared<ActionResolved>();
    for (EffectEvent& e : effects) {
        r.Event->OrderedEffects.push_back(std::move(e));
    }
    r.Trajectories.resize(static_cast<size_t>(traces));
    return r;
}

class SmokeCamFocusTest : public HostTest {
protected:
    // Each call adds another runner with fresh counters, so a test must call it once and keep the
    // reference.
    SmokeRunner& Runner() { return Scene::Create("TarvikSmoke").Add<SmokeRunner>("/nonexistent", "camfocus"); }
};

TEST_F(SmokeCamFocusTest, AcceptedShotsAreClassifiedForTheCameraRules) {
    SmokeRunner& runner = Runner();
    const FireCommand byZero(0, "standard", 0, 450, 60);

    runner.CamFocusAccepted(Shot(1, false, {Effect("TankDamaged", 1)}), byZero);
    EXPECT_EQ(runner._cfShots, 1);
    EXPECT_EQ(runner._cfShooter, 0);
    EXPECT_EQ(runner._cfNext, 1);
    EXPECT_FALSE(runner._cfExemptNow) << "hitting another tank keeps the shooter rule";
    EXPECT_TRUE(runner._cfWatching);

    runner.CamFocusAccepted(Shot(1, false, {Effect("TankPushed", 0)}), byZero);
    EXPECT_TRUE(runner._cfExemptNow) << "the shooter moved itself";
    runner.CamFocusAccepted(Shot(0, false, {}), byZero);
    EXPECT_TRUE(runner._cfExemptNow) << "the shooter acts again";
    // Shots two and three were exempt and the first was not.
    EXPECT_EQ(runner._cfExempt, 2);

    runner.CamFocusAccepted(Shot(2, false,
                                 {Effect("LightningStruck", 3, "world"), Effect("CellsBurned", 0, "world"),
                                  Effect("CellsBurned", 1, "world")},
                                 3),
                            byZero);
    // Three world effects in one shot raise this by one, so it counts shots, not effects. Of the
    // three, only the burnt cells of seat 0 count as the shooter's.
    EXPECT_EQ(runner._cfWorld, 1);
    EXPECT_EQ(runner._cfOwnerEvents, 1) << "only the shooter's world events that are not about a tank";
    EXPECT_EQ(runner._cfMulti, 1);

    runner.CamFocusAccepted(Shot(1, true, {Effect("TankEliminated", 1)}), byZero);
    EXPECT_EQ(runner._cfNext, -1) << "a battle-ending shot has no next turn to check";

    runner.CamFocusAccepted(Shot(1, false, {}), PassCommand(0));
    EXPECT_EQ(runner._cfShots, 5) << "a pass is counted as an action, not watched";
    // Five shots and one pass make six actions.
    EXPECT_EQ(runner._cfRoundActions, 6);
    EXPECT_FALSE(runner._cfWatching) << "the next command closes the watch";
    EXPECT_FALSE(runner._cfAwaitTurn);
}

}  // namespace
}  // namespace tarvik::test
