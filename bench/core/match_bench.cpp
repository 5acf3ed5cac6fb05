#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "allocation_count.h"

#include "core/ai/ai_planner.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/battle_resolver.h"
#include "core/battle/resolver/resolve_result.h"
#include "core/battle/setup/battle_factory.h"
#include "core/battle/setup/battle_setup.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/game_command.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"

namespace tarvik {
namespace {

constexpr int32_t SeaLevel = 3;
constexpr int32_t Seats = 8;

/// An island map for eight seats in a sea: a hex of the given radius about eleven layers deep on average (rock
/// under soil), with a shore sloping into the water and the spawns on two rings; radius 17 gives about 10,000 cells.
std::shared_ptr<const CompiledMap> IslandMap(int32_t radius) {
    auto map = std::make_shared<CompiledMap>();
    map->SchemaVersion = 2;
    map->Bounds.Radius = radius + 2;
    map->Bounds.MinLayer = 0;
    map->Bounds.MaxLayer = 18;
    map->Geometry.TankHeightLayers = 2;
    map->Environment = MapEnvironment();
    map->Environment->SeaBase = SeaLevel;
    const int32_t shore = std::max(1, radius / 3);
    for (int32_t q = -radius; q <= radius; ++q) {
        for (int32_t r = -radius; r <= radius; ++r) {
            const int32_t length = HexCoord(q, r).Length();
            if (length > radius) {
                continue;
            }
            const int32_t slope = length > radius - shore ? (length - (radius - shore)) * 10 / shore : 0;
            const int32_t top = 12 - slope + ((q * 3 + r * 7) % 3 + 3) % 3 / 2;
            for (int32_t layer = 0; layer <= top; ++layer) {
                map->Terrain.Set({q, r, layer}, layer < 6 ? TerrainCell("rock", 60) : TerrainCell("soil", 30));
            }
        }
    }
    for (int32_t seat = 0; seat < Seats; ++seat) {
        const int32_t reach = seat < 6 ? std::max(2, radius * 2 / 3) : std::max(1, radius / 3);
        const int32_t dir = seat < 6 ? seat : (seat - 6) * 3;
        const HexCoord at(HexCoord::DirQ[dir] * reach, HexCoord::DirR[dir] * reach);
        int32_t top = 0;
        for (int32_t layer = map->Bounds.MaxLayer; layer >= 0; --layer) {
            if (map->Terrain.IsSolid(at.Q, at.R, layer)) {
                top = layer;
                break;
            }
        }
        map->Spawns.push_back(MapSpawn{.Seat = seat, .Support = {at.Q, at.R, top}, .YawDeg = 0});
    }
    return map;
}

/// The first state of an eight-seat free-for-all in chaos weather on the island.
std::shared_ptr<BattleState> ChaosMatch(const std::shared_ptr<const CompiledMap>& map, const Ruleset& rules,
                                        uint64_t seed) {
    BattleSetup setup = BattleSetup::FreeForAll(Seats, seed, 0);
    setup.Environment = EnvironmentConfig::With(WeatherMode::Chaos, false);
    return BattleFactory::Create(map, &rules, &setup);
}

/// A whole eight-seat match of the normal AI to its end, every action resolved with its state hash.
void EightSeatMatch(benchmark::State& bench) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<const CompiledMap> map = IslandMap(17);
    const AiProfile profile = AiProfile::Normal();
    int64_t actions = 0;
    int64_t ended = 0;
    int64_t matches = 0;
    uint64_t seed = 0x5EED;
    for (auto _ : bench) {
        std::shared_ptr<BattleState> state = ChaosMatch(map, *rules, seed);
        uint64_t aiSeed = seed ^ 0x9E3779B97F4A7C15ULL;
        for (int32_t action = 0; action < 2000 && !state->IsEnded(); ++action) {
            std::unique_ptr<GameCommand> command = AiPlanner::Plan(state, *rules, profile, aiSeed++, -1);
            ResolveResult result = BattleResolver::Resolve(state, command.get(), *rules);
            if (!result.Accepted) {
                PassCommand pass(state->CurrentSeat);
                result = BattleResolver::Resolve(state, &pass, *rules);
            }
            if (!result.Accepted) {
                bench.SkipWithError("a pass was refused");
                return;
            }
            benchmark::DoNotOptimize(result.Event->StateHash);
            state = result.State;
            ++actions;
        }
        ended += state->IsEnded() ? 1 : 0;
        ++matches;
        ++seed;
    }
    bench.counters["actions"] = static_cast<double>(actions) / static_cast<double>(matches);
    bench.counters["ended"] = static_cast<double>(ended) / static_cast<double>(matches);
}

BENCHMARK(EightSeatMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

/// What one AI turn churns: the plan of the seat to play (every candidate shot tried in simulation) and the real
/// resolution of its command, over the first actions of the eight-seat match. Counters per action: allocations
/// and bytes on average, and the largest count of one action.
void EightSeatPlanAllocations(benchmark::State& bench) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<const CompiledMap> map = IslandMap(17);
    const AiProfile profile = AiProfile::Normal();
    constexpr int32_t Actions = 48;
    int64_t count = 0;
    int64_t bytes = 0;
    int64_t most = 0;
    int64_t actions = 0;
    for (auto _ : bench) {
        std::shared_ptr<BattleState> state = ChaosMatch(map, *rules, 0x5EED);
        uint64_t aiSeed = 0x5EED ^ 0x9E3779B97F4A7C15ULL;
        for (int32_t action = 0; action < Actions && !state->IsEnded(); ++action) {
            const AllocationCount::Tally before = AllocationCount::Now();
            AllocationCount::SetCounting(true);
            std::unique_ptr<GameCommand> command = AiPlanner::Plan(state, *rules, profile, aiSeed++, -1);
            ResolveResult result = BattleResolver::Resolve(state, command.get(), *rules);
            AllocationCount::SetCounting(false);
            const AllocationCount::Tally after = AllocationCount::Now();
            if (!result.Accepted) {
                PassCommand pass(state->CurrentSeat);
                result = BattleResolver::Resolve(state, &pass, *rules);
            }
            if (!result.Accepted) {
                bench.SkipWithError("a pass was refused");
                return;
            }
            count += after.Count - before.Count;
            bytes += after.Bytes - before.Bytes;
            most = std::max(most, after.Count - before.Count);
            state = result.State;
            ++actions;
        }
    }
    bench.counters["allocs"] = static_cast<double>(count) / static_cast<double>(actions);
    bench.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(actions);
    bench.counters["most"] = static_cast<double>(most);
}

BENCHMARK(EightSeatPlanAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tarvik
