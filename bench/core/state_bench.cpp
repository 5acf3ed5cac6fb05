/*
 * Times a clone of the chaos island's battle state, which is built once outside the timed loop.
 * The cell, overlay and object counts come from the original, so the time can be set against the
 * amount of data.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "chaos_island.h"
#include "core/battle/state/battle_state.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

void StateClone(benchmark::State& bench) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> island = ChaosIsland(*rules);
    for (auto _ : bench) {
        std::shared_ptr<BattleState> copy = island->Clone();
        benchmark::DoNotOptimize(copy);
    }
    bench.counters["cells"] = island->Terrain.Count();
    bench.counters["overlays"] = island->Env->Overlay.Count();
    bench.counters["objects"] = island->Env->Objects.Count();
}
BENCHMARK(StateClone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvik
