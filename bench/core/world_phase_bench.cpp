#include <benchmark/benchmark.h>

#include <memory>

#include "chaos_island.h"
#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/forecast/forecast_system.h"
#include "core/env/world_phase/world_phase.h"
#include "core/hex/hex_coord.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

/// Eight seats well into a stormy match on the chaos land of radius 17, past the first damaging world phase.
std::shared_ptr<BattleState> StormyIsland(const Ruleset& rules) {
    std::shared_ptr<BattleState> state = ChaosLand(rules, 17);
    AdvanceToStorm(*state, rules);
    for (int32_t seat = 0; seat < 8; ++seat) {
        TankState tank;
        tank.Seat = seat;
        const int32_t reach = 4 + seat;
        tank.Support = {HexCoord::DirQ[seat % 6] * reach, HexCoord::DirR[seat % 6] * reach, ChaosPlateau};
        tank.Hp = 100;
        state->Tanks.push_back(tank);
    }
    return state;
}

void WorldPhaseRun(benchmark::State& bench) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> island = StormyIsland(*rules);
    size_t events = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        std::shared_ptr<BattleState> copy = island->Clone();
        auto ctx = std::make_unique<EffectContext>(*copy, *rules);
        ctx->CommandSeat = 0;
        ctx->ActorSeat = 0;
        ctx->SourceSeat = 0;
        bench.ResumeTiming();
        benchmark::DoNotOptimize(WorldPhase::Run(*ctx, 40));
        events = ctx->Events.size();
        bench.PauseTiming();
        ctx.reset();
        copy.reset();
        bench.ResumeTiming();
    }
    bench.counters["cells"] = island->Terrain.Count();
    bench.counters["events"] = static_cast<double>(events);
}
BENCHMARK(WorldPhaseRun)->Name("WorldPhase")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvik
