#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "chaos_island.h"
#include "core/ai/ai_planner.h"
#include "core/ai/ai_profile.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

/// Eight seats well into a stormy match on the chaos land of the given radius, each with nothing standing on its
/// cells, and a strike zone announced away from the seat to play.
std::shared_ptr<BattleState> StormySeats(const Ruleset& rules, int32_t radius) {
    std::shared_ptr<BattleState> state = ChaosLand(rules, radius);
    AdvanceToStorm(*state, rules);
    EnvState& env = *state->Env;
    const int32_t shore = std::max(1, radius / 4);
    const int32_t reachStep = std::max(1, (radius - shore) / 8);
    for (int32_t seat = 0; seat < 8; ++seat) {
        TankState tank;
        tank.Seat = seat;
        const int32_t reach = 2 + reachStep * (seat % 4) + (seat / 4);
        tank.Support = {HexCoord::DirQ[seat % 6] * reach, HexCoord::DirR[seat % 6] * reach, ChaosPlateau};
        tank.Hp = 100;
        tank.Fuel = 10;
        state->Tanks.push_back(tank);
        for (int32_t up = 1; up <= 4; ++up) {
            state->Terrain.Remove(tank.Support.Up(up));
            env.Overlay.Remove(tank.Support.Up(up));
        }
        env.Fire.Remove(tank.Support);
    }
    auto zone = std::make_shared<ForecastItem>();
    zone->Kind = "strikeZone";
    zone->Center = state->Tanks[3].Support;
    zone->Radius = 1;
    env.Pending.push_back(zone);
    return state;
}

/// The hard AI's whole plan for seat 0: 120 candidate shots, each resolved on a copy of the state.
void HardPlan(benchmark::State& bench) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> island = StormySeats(*rules, static_cast<int32_t>(bench.range(0)));
    AiProfile profile = AiProfile::Hard();
    // The same 120 candidates at every size, so that the sizes compare; the profile itself caps big maps at 60.
    profile.MaxCandidatesLargeMap = 0;
    uint64_t seed = 1;
    std::string plan;
    for (auto _ : bench) {
        std::unique_ptr<GameCommand> command = AiPlanner::Plan(island, *rules, profile, seed, -1);
        benchmark::DoNotOptimize(command);
        if (plan.empty()) {
            plan = std::string(CommandTypeName(command->Type()));
        }
    }
    bench.counters["cells"] = island->Terrain.Count();
    bench.SetLabel(plan);
}
BENCHMARK(HardPlan)->Name("HardPlan")->Arg(17)->Arg(5)->Arg(38)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
