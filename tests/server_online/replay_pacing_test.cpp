#include "server/replay_pacing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/battle/resolver/resolve_result.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"

namespace tarvik::test {
namespace {

struct Ev {
    std::string Kind;
    int32_t Tick = 0;
    bool World = false;
};

ResolveResult Resolved(const std::string& command, const std::vector<Ev>& events, int32_t traceEnd = -1,
                       bool ended = false) {
    ResolveResult result;
    result.Accepted = true;
    result.Event = std::make_shared<ActionResolved>();
    result.Event->CommandType = command;
    result.Event->PhaseAfter = std::string(ended ? PhaseNames::Ended : PhaseNames::Aim);
    for (const Ev& ev : events) {
        EffectEvent& e = result.Event->OrderedEffects.emplace_back();
        e.Kind = ev.Kind;
        e.Tick = ev.Tick;
        if (ev.Kind == "Moved") {
            e.Cell = CellKey(0, 0, 1);
            e.ToCell = CellKey(1, 0, 1);
        }
        if (ev.World) {
            e.Stage = "world";
        }
    }
    if (traceEnd >= 0) {
        ProjectileTrace& trace = result.Trajectories.emplace_back();
        trace.EndTick = traceEnd;
    }
    return result;
}

// The playback time the stand-in waits for before the next turn's clock, against the client's own pacing: aim 0.2,
// hop 0.3, flight at 30 ticks a second up to 5 s, hit-stop up to 0.4, tidal wave hold 2, kill cam up to 2.5, water
// 0.8 or 0.6 for a world segment the rules time at nothing, a 0.15 step per later tick, hold 0.6 or 1.35.
TEST(ReplayPacing, FollowsTheActionPlayersSegments) {
    Ruleset rules;
    rules.Environment = EnvironmentRules::CreateDefault();
    struct Case {
        const char* Name;
        ResolveResult Result;
        double Seconds;
    };
    const std::vector<Case> cases = {
        {"a pass holds", Resolved("Pass", {{"TurnStarted", 0}}), 0.6},
        {"a surrender that ends the battle holds as any other action",
         Resolved("Surrender", {{"TankSurrendered", 0}}, -1, true), 0.6},
        {"a move hops", Resolved("Move", {{"Moved", 0}, {"Moved", 1}, {"FuelSpent", 1}}), 0.6 + 0.6},
        // The turn start after the world phase has later ticks; they are stepped, not flown.
        {"a shot flies its own segment only",
         Resolved("Fire",
                  {{"Fired", 0},
                   {"ProjectileEnded", 60},
                   {"WaterPoured", 75, true},
                   {"TurnStarted", 101},
                   {"WindChanged", 101},
                   {"TurnStarted", 116}},
                  75),
         0.2 + 2.5 + 0.4 + 0.8 + 0.15 + 0.6},
        {"a world segment without timed kinds", Resolved("Pass", {{"Passed", 0}, {"WorldPhaseStarted", 15, true}}),
         0.6 + 0.6},
        {"a long ending shot with a tidal wave and a kill",
         Resolved("Fire", {{"Fired", 0}, {"TidalWave", 200}, {"TankEliminated", 600}}, 600, true),
         0.2 + 5.0 + 0.4 + 2.0 + 2.5 + 1.35},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ReplaySeconds(c.Result, rules), c.Seconds, 1e-5) << c.Name;
    }
}

}  // namespace
}  // namespace tarvik::test
