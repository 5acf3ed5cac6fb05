#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "chaos_island.h"
#include "core/battle/state/battle_state.h"
#include "core/hex/vec3.h"
#include "core/projectiles/aim_trajectory.h"
#include "core/projectiles/launch_math.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

/// The preview of one aim, as the battle view asks for it on every frame of a drag: the shot with its effects on a
/// clone of the state. Seat 0 aims at seat 3 across the island, with each of a few common shells.
void AimPreview(benchmark::State& bench, const std::string& weaponId) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> island = ChaosIsland(*rules);
    const TankState& shooter = island->Tanks[0];
    const TankState& target = island->Tanks[3];
    int32_t yaw = LaunchMath::YawTowards(island->Layout(), shooter.Support.Q, shooter.Support.R, target.Support.Q,
                                         target.Support.R);
    size_t points = 0;
    for (auto _ : bench) {
        std::vector<Vec3> line = AimTrajectory::Build(*island, *rules, &island->Terrain, 0, weaponId, yaw, 450, 62);
        points = line.size();
        benchmark::DoNotOptimize(line);
    }
    bench.counters["points"] = static_cast<double>(points);
    bench.counters["cells"] = island->Terrain.Count();
}

BENCHMARK_CAPTURE(AimPreview, standard, std::string("standard"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AimPreview, split, std::string("split"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AimPreview, roller, std::string("roller"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AimPreview, skipper, std::string("skipper"))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarvik
