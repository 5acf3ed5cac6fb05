#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/ai/ai_planner.h"
#include "core/ai/ai_profile.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

constexpr int32_t Sea = 3;
constexpr int32_t Plateau = 12;

/// Eight seats in chaos weather on a hex island of the given radius in a sea: thirteen layers of rock and soil with a
/// shore sloping into the water, trees with foliage, bushes, a few fires, a cloud and a tornado, and a strike zone
/// announced away from the seat to play. Radius 5 gives about 1,000 cells, 17 about 10,000 and 38 about 50,000.
std::shared_ptr<BattleState> ChaosIsland(const Ruleset& rules, int32_t radius) {
    auto map = std::make_shared<CompiledMap>();
    map->SchemaVersion = 2;
    map->Bounds.Radius = radius + 2;
    map->Bounds.MaxLayer = 16;
    map->Environment = MapEnvironment();
    map->Environment->SeaBase = Sea;
    map->Environment->FloodMax = Sea + 3;

    auto state = std::make_shared<BattleState>();
    state->Map = map;
    state->RulesetId = rules.RulesetId;
    state->Seed = 0x5EED;
    state->LapNo = 8;
    state->TurnNo = 40;
    state->Version = 77;
    state->Env = std::make_shared<EnvState>();
    EnvState& env = *state->Env;
    env.Mode = WeatherMode::Chaos;
    env.SeaLevel = Sea;
    env.SeaBase = Sea;
    env.FloodMax = Sea + 3;
    env.PhaseNo = 6;
    env.BaseWindMax = rules.WindMax;
    env.WindMaxNow = rules.WindMax;
    env.Sky = Sky::Storm;
    env.Forecast = {Sky::Storm, Sky::HeatWave, Sky::Windstorm};
    env.MapEnv = std::shared_ptr<const MapEnvironment>(map, &*map->Environment);
    const int32_t shore = std::max(1, radius / 4);
    int32_t objectId = 1;
    for (int32_t q = -radius; q <= radius; ++q) {
        for (int32_t r = -radius; r <= radius; ++r) {
            const int32_t length = HexCoord(q, r).Length();
            if (length > radius) {
                continue;
            }
            const int32_t slope = length > radius - shore ? (length - (radius - shore)) * (Plateau - 1) / shore : 0;
            const int32_t top = Plateau - slope;
            for (int32_t layer = 0; layer <= top; ++layer) {
                state->Terrain.Set({q, r, layer}, layer < 6 ? TerrainCell("rock", 60) : TerrainCell("soil", 30));
            }
            if ((q * 7 + r * 13) % 29 == 0 && top > Sea) {
                MapObject tree;
                tree.Id = objectId++;
                tree.Type = "tree.m";
                tree.Base = {q, r, top + 1};
                tree.Height = 2;
                env.Objects.Add(tree);
                env.Overlay.Set({q, r, top + 3}, {OverlayKind::Foliage, 2, tree.Id});
            } else if ((q * 5 + r * 3) % 23 == 0) {
                env.Overlay.Set({q, r, top + 1}, {OverlayKind::Bush, 1, 0});
            }
            if ((q * 11 + r * 17) % 61 == 0) {
                env.Fire.Set({q, r, top}, FireCell(2, FireKind::Material, -1));
            }
        }
    }
    env.NextObjectId = objectId;
    for (int32_t i = 0; i < 2; ++i) {
        auto weather = std::make_shared<LocalWeather>();
        weather->Id = env.NextLocalId++;
        weather->Kind = i == 0 ? "cloud" : "tornado";
        weather->Center = {-2 * i, 2 * i, Plateau + 1};
        weather->Radius = 2;
        weather->PhasesLeft = 5;
        env.Local.push_back(weather);
    }
    const int32_t reachStep = std::max(1, (radius - shore) / 8);
    for (int32_t seat = 0; seat < 8; ++seat) {
        TankState tank;
        tank.Seat = seat;
        const int32_t reach = 2 + reachStep * (seat % 4) + (seat / 4);
        tank.Support = {HexCoord::DirQ[seat % 6] * reach, HexCoord::DirR[seat % 6] * reach, Plateau};
        tank.Hp = 100;
        tank.Fuel = 10;
        state->Tanks.push_back(tank);
        // Nothing stands on a tank's cells.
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
    state->WindX = 14;
    return state;
}

/// The hard AI's whole plan for seat 0: 120 candidate shots, each resolved on a copy of the state.
void HardPlan(benchmark::State& bench) {
    const std::shared_ptr<Ruleset> rules = Ruleset::CreateV13();
    const std::shared_ptr<BattleState> island = ChaosIsland(*rules, static_cast<int32_t>(bench.range(0)));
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
