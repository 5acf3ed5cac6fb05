/*
 * Exercises SmokeRunner without playing a match. One test feeds hand-built ResolveResults to
 * CountReplay and reads the running counters, the other starts the QuitCheck routine and watches
 * whether App::Quit gets through. The counters belong to the runner and are not reset between
 * calls, so the replay cases build on each other.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/scenarios/smoke_runner.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/game_command.h"
#include "host/app/app.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik::test {
namespace {

class SmokeFlowTest : public HostTest {
protected:
    SmokeRunner& MakeRunner(std::string scenario) {
        return Scene::Create("TarvikSmoke").Add<SmokeRunner>("/nonexistent", std::move(scenario));
    }
};

struct Effect {
    std::string Kind;
    std::string Stage;
    std::string Detail;
};

// Empty Stage and Detail strings are not copied, so the event keeps its default there, and a case
// can tell an effect with no stage from one staged "world" or "action".
ResolveResult Action(const std::vector<Effect>& effects) {
    ResolveResult result;
    result.Event = std::make_shared<ActionResolved>();
    for (const Effect& effect : effects) {
        EffectEvent& e = result.Event->OrderedEffects.emplace_back();
        e.Kind = effect.Kind;
        if (!effect.Stage.empty()) {
            e.Stage = effect.Stage;
        }
        if (!effect.Detail.empty()) {
            e.Detail = effect.Detail;
        }
    }
    return result;
}

TEST_F(SmokeFlowTest, ReplayCountsActionEffectsAfterAWorldPhaseAndTheWatchedKinds) {
    struct Case {
        const char* Name;
        std::vector<Effect> Effects;
        bool Interleaved;
    };
    const std::vector<Case> cases = {
        {"world effects only", {{"HazardTicked", "world", ""}, {"TankFell", "world", ""}}, false},
        {"world effects last",
         {{"Fired", "", ""}, {"ChargeDetonated", "action", ""}, {"HazardTicked", "world", ""}},
         false},
        {"a turn-start effect after the world phase", {{"HazardTicked", "world", ""}, {"Glided", "", ""}}, true},
        {"items by their detail",
         {{"ItemConsumed", "", "airbrake"}, {"ItemConsumed", "", "wingsail"}, {"ItemConsumed", "", "shield"}},
         false},
    };
    // One runner serves all four cases, so the totals below are sums: HazardTicked comes once in
    // each of the first three cases, which makes 3.
    SmokeRunner& runner = MakeRunner("replay");
    const PassCommand pass(0);
    int interleaved = 0;
    for (const Case& c : cases) {
        runner.CountReplay(Action(c.Effects), pass);
        // The expected total runs 0, 0, 1, 1: the third case adds one, and the fourth must leave
        // it alone.
        interleaved += c.Interleaved ? 1 : 0;
        EXPECT_EQ(runner._interleaved, interleaved) << c.Name;
    }
    EXPECT_EQ(runner._hazardTicks, 3);
    EXPECT_EQ(runner._charges, 1);
    EXPECT_EQ(runner._falls, 1);
    EXPECT_EQ(runner._glides, 1);
    EXPECT_EQ(runner._airbrakes, 1);
    EXPECT_EQ(runner._wingsails, 1) << "another item's detail counts nothing";
}

TEST_F(SmokeFlowTest, TheQuitVetoLastsOnlyAsLongAsTheQuitCheck) {
    SmokeRunner& runner = MakeRunner("quit");
    RoutineHandle check = runner.StartRoutine(runner.QuitCheck());
    ASSERT_TRUE(check.Running()) << "waits for the frames after the request";
    App::Quit(0);
    EXPECT_FALSE(App::QuitRequested()) << "vetoed while the check runs";
    EXPECT_TRUE(runner._quitRequested);

    // Abandoned at its wait: the veto goes with it.
    runner.StopRoutine(check);
    // The same call that was refused above now gets through, which shows that stopping the routine
    // early releases the veto too.
    App::Quit(0);
    EXPECT_TRUE(App::QuitRequested());
}

}  // namespace
}  // namespace tarvik::test
