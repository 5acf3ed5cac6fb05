#include "chaos_island.h"

#include <algorithm>

#include "core/battle/economy/seat_inventory.h"
#include "core/battle/state/battle_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

constexpr int32_t IslandRadius = 17;

void PlantTree(EnvState& env, const HexCoord& column, int32_t top, int32_t id) {
    MapObject tree;
    tree.Id = id;
    tree.Type = "tree.m";
    tree.Base = {column.Q, column.R, top + 1};
    tree.Height = 2;
    env.Objects.Add(tree);
    for (int32_t d = 0; d < 6; ++d) {
        const HexCoord leaf = column.Neighbor(d);
        env.Overlay.Set({leaf.Q, leaf.R, top + 3}, {OverlayKind::Foliage, 2, id});
    }
}

}  // namespace

std::shared_ptr<BattleState> ChaosLand(const Ruleset& rules, int32_t radius) {
    auto map = std::make_shared<CompiledMap>();
    map->SchemaVersion = 2;
    map->Bounds.Radius = radius + 2;
    map->Bounds.MaxLayer = 16;
    map->Environment = MapEnvironment();
    map->Environment->SeaBase = ChaosSea;
    map->Environment->FloodMax = ChaosSea + 3;

    auto state = std::make_shared<BattleState>();
    state->Map = map;
    state->RulesetId = rules.RulesetId;
    state->Seed = 0x5EED;
    state->Env = std::make_shared<EnvState>();
    EnvState& env = *state->Env;
    env.Mode = WeatherMode::Chaos;
    env.SeaLevel = ChaosSea;
    env.SeaBase = ChaosSea;
    env.FloodMax = ChaosSea + 3;
    env.Sky = Sky::Storm;
    env.DisasterBalance = DisasterBalance();
    env.MapEnv = std::shared_ptr<const MapEnvironment>(map, &*map->Environment);

    const int32_t shore = std::max(1, radius / 4);
    int32_t objectId = 1;
    for (int32_t q = -radius; q <= radius; ++q) {
        for (int32_t r = -radius; r <= radius; ++r) {
            const int32_t length = HexCoord(q, r).Length();
            if (length > radius) {
                continue;
            }
            const int32_t slope =
                length > radius - shore ? (length - (radius - shore)) * (ChaosPlateau - 1) / shore : 0;
            const int32_t top = ChaosPlateau - slope;
            for (int32_t layer = 0; layer <= top; ++layer) {
                state->Terrain.Set({q, r, layer}, layer < 6 ? TerrainCell("rock", 60) : TerrainCell("soil", 30));
            }
            if ((q * 7 + r * 13) % 29 == 0 && top > ChaosSea) {
                PlantTree(env, HexCoord(q, r), top, objectId++);
            } else if ((q * 5 + r * 3) % 23 == 0) {
                env.Overlay.Set({q, r, top + 1}, {OverlayKind::Bush, 1, 0});
            }
            if ((q * 11 + r * 17) % 61 == 0) {
                env.Fire.Set({q, r, top}, FireCell(2, FireKind::Material, -1));
                env.FireTimes[{q, r, top}] = FireTiming(3, 7);
            }
            for (int32_t layer = top + 1; layer <= ChaosSea; ++layer) {
                env.Overlay.Set({q, r, layer}, OverlayCell::WaterUnit());
            }
        }
    }
    env.NextObjectId = objectId;
    return state;
}

void AdvanceToStorm(BattleState& state, const Ruleset& rules) {
    state.LapNo = 8;
    state.TurnNo = 40;
    state.Version = 77;
    state.WindX = 14;
    EnvState& env = *state.Env;
    env.PhaseNo = 6;
    env.BaseWindMax = rules.WindMax;
    env.WindMaxNow = rules.WindMax;
    env.Forecast = {Sky::Storm, Sky::HeatWave, Sky::Windstorm};
    for (int32_t i = 0; i < 2; ++i) {
        auto weather = std::make_shared<LocalWeather>();
        weather->Id = env.NextLocalId++;
        weather->Kind = i == 0 ? "cloud" : "tornado";
        weather->Center = {-2 * i, 2 * i, ChaosPlateau + 1};
        weather->Radius = 2;
        weather->PhasesLeft = 5;
        env.Local.push_back(weather);
    }
}

std::shared_ptr<BattleState> ChaosIsland(const Ruleset& rules) {
    std::shared_ptr<BattleState> state = ChaosLand(rules, IslandRadius);
    EnvState& env = *state->Env;
    for (int32_t i = 0; i < 4; ++i) {
        env.Pending.push_back(
            std::make_shared<ForecastItem>(ForecastItem{"strikeZone", {i, -i, ChaosPlateau - 1}, 2, 0}));
        auto weather = std::make_shared<LocalWeather>();
        weather->Id = env.NextLocalId++;
        weather->Kind = i % 2 == 0 ? "cloud" : "tornado";
        weather->Center = {-i, i, ChaosPlateau - 1};
        weather->Radius = 2;
        env.Local.push_back(weather);
    }

    const SeatInventory inventory = SeatInventory::FromLoadout(rules);
    for (int32_t seat = 0; seat < 8; ++seat) {
        TankState tank;
        tank.Seat = seat;
        const int32_t reach = 4 + seat;
        tank.Support = {HexCoord::DirQ[seat % 6] * reach, HexCoord::DirR[seat % 6] * reach, ChaosPlateau};
        tank.Hp = 100;
        inventory.ApplyTo(tank, rules);
        state->Tanks.push_back(tank);
        env.Status[seat]["smoke"] = StatusEntry(1, 2);
        env.Seen[seat][(seat + 1) % 8] = tank.Support;
    }
    for (int32_t i = 0; i < 3; ++i) {
        auto hazard = std::make_shared<HazardState>();
        hazard->Id = state->NextHazardId++;
        hazard->Cell = {i, 0, ChaosPlateau - 2};
        state->Hazards.push_back(hazard);
        auto charge = std::make_shared<PendingCharge>();
        charge->Id = state->NextChargeId++;
        charge->HostCell = {0, i, ChaosPlateau - 3};
        state->Charges.push_back(charge);
    }
    return state;
}

}  // namespace tarvik
