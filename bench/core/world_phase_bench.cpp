/*
 * Times one world phase on a stormy island with trees, fires, local weather and tanks.
 * StormyIsland builds the map and the state by hand, once; WorldPhaseRun then clones that state
 * for each iteration, runs the phase on the clone and throws it away. Cloning and clean-up are
 * kept out of the timing, so the figure covers the phase alone.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/forecast/forecast_system.h"
#include "core/env/world_phase/world_phase.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

constexpr int32_t Radius = 17;
constexpr int32_t Sea = 3;

/// Eight seats in chaos weather on an island of about 10,000 cells in a sea: a hex of radius 17, fourteen layers of
/// rock and soil with a shore sloping into the water, trees with foliage, bushes, fires and local weather, well past
/// the first damaging world phase.
std::shared_ptr<BattleState> StormyIsland(const Ruleset& rules) {
    auto map = std::make_shared<CompiledMap>();
    map->SchemaVersion = 2;
    map->Bounds.Radius = Radius + 2;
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
    state->Env = std::make_shared<EnvState>();
    EnvState& env = *state->Env;
    env.Mode = WeatherMode::Chaos;
    env.SeaLevel = Sea;
    env.SeaBase = Sea;
    env.FloodMax = Sea + 3;
    env.PhaseNo = 6;
    env.BaseWindMax = rules.WindMax;
    env.WindMaxNow = rules.WindMax;
    env.Forecast = {Sky::Storm, Sky::HeatWave, Sky::Windstorm};
    // Shares ownership with the map but points at its Environment member, so the map stays alive
    // as long as this pointer is held.
    env.MapEnv = std::shared_ptr<const MapEnvironment>(map, &*map->Environment);
    int32_t objectId = 1;
    for (int32_t q = -Radius; q <= Radius; ++q) {
        for (int32_t r = -Radius; r <= Radius; ++r) {
            const int32_t length = HexCoord(q, r).Length();
            if (length > Radius) {
                continue;
            }
            // Flat at layer 13 up to length 12, then two layers lower per step: length 14 gives 13
            // - 2 * 2 = 9, and the rim at length 17 gives 3, level with the sea.
            const int32_t top = length > Radius - 5 ? 13 - (length - (Radius - 5)) * 2 : 13;
            for (int32_t layer = 0; layer <= top; ++layer) {
                state->Terrain.Set({q, r, layer}, layer < 6 ? TerrainCell("rock", 60) : TerrainCell("soil", 30));
            }
            // Comparing the remainder with zero works for negative sums too, so the pattern runs
            // on across the origin. The rim, whose top equals Sea, gets no trees, but such a
            // column can still get a bush.
            if ((q * 7 + r * 13) % 29 == 0 && top > Sea) {
                MapObject tree;
                tree.Id = objectId++;
                tree.Type = "tree.m";
                tree.Base = {q, r, top + 1};
                tree.Height = 2;
                env.Objects.Add(tree);
                // The tree fills top + 1 and top + 2, so its foliage sits right above it; on flat
                // ground that is layer 16, the map's MaxLayer. The tree's id links the two.
                env.Overlay.Set({q, r, top + 3}, {OverlayKind::Foliage, 2, tree.Id});
            } else if ((q * 5 + r * 3) % 23 == 0) {
                env.Overlay.Set({q, r, top + 1}, {OverlayKind::Bush, 1, 0});
            }
            if ((q * 11 + r * 17) % 61 == 0) {
                env.Fire.Set({q, r, top}, FireCell(2, FireKind::Material, -1));
            }
        }
    }
    // Ids up to objectId - 1 are taken, so the next free one is handed over here.
    env.NextObjectId = objectId;
    for (int32_t i = 0; i < 2; ++i) {
        auto weather = std::make_shared<LocalWeather>();
        weather->Id = env.NextLocalId++;
        weather->Kind = i == 0 ? "cloud" : "tornado";
        weather->Center = {-3 * i, 3 * i, 14};
        weather->Radius = 2;
        weather->PhasesLeft = 5;
        env.Local.push_back(weather);
    }
    for (int32_t seat = 0; seat < 8; ++seat) {
        TankState tank;
        tank.Seat = seat;
        // Reaches run from 4 to 11, inside the flat part, so layer 13 is the top solid cell under
        // each tank. Seats 6 and 7 reuse directions 0 and 1 but stand farther out, at 10 and 11.
        const int32_t reach = 4 + seat;
        tank.Support = {HexCoord::DirQ[seat % 6] * reach, HexCoord::DirR[seat % 6] * reach, 13};
        tank.Hp = 100;
        state->Tanks.push_back(tank);
    }
    state->WindX = 14;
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
        // The context was built on *copy, so it goes first. The clock is resumed afterwards
        // because the next pass begins by pausing it, and the end of the loop expects it to run.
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
