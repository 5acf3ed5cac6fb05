#pragma once

#include <memory>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/map_object.h"

namespace tarvik::testing {

/// A map of one column pair: soil at (0,0,0..2), rock at (1,0,0) and a tree trunk cell at (1,0,1).
inline std::shared_ptr<CompiledMap> TinyMap() {
    auto map = std::make_shared<CompiledMap>();
    map->Slug = "tiny";
    map->Geometry.TankHeightLayers = 2;
    for (int32_t layer = 0; layer < 3; ++layer) {
        map->Terrain.Set({0, 0, layer}, TerrainCell("soil", 30));
    }
    map->Terrain.Set({1, 0, 0}, TerrainCell("rock", -1));
    map->Terrain.Set({1, 0, 1}, TerrainCell("wood", 20, 1));
    return map;
}

/// Two tanks on the tiny map, the terrain a copy of the map's, no environment.
inline std::shared_ptr<BattleState> TwoTanks(const std::shared_ptr<const CompiledMap>& map = TinyMap()) {
    auto s = std::make_shared<BattleState>();
    s->Map = map;
    s->Terrain = map->Terrain.Clone();
    s->RulesetId = "rules-test";
    s->Seed = 12345678901234567890ull;
    s->RngCounter = 7;
    for (int32_t seat = 0; seat < 2; ++seat) {
        TankState tank;
        tank.Seat = seat;
        tank.Support = CellKey(seat, 0, 2 - seat);
        tank.Hp = 100 - seat * 10;
        tank.Fuel = 40;
        tank.YawDeg = 90 * seat;
        tank.Ammo = {{"dirt", 2}, {"standard", -1}};
        tank.Items = {{"fuelcell", 1}};
        s->Tanks.push_back(tank);
    }
    return s;
}

/// An environment with something in each of its grids, so that it is not pristine.
inline std::shared_ptr<EnvState> BusyEnv() {
    auto env = std::make_shared<EnvState>();
    env->Mode = WeatherMode::Random;
    env->BaseWindMax = 12;
    env->WindMaxNow = 12;
    env->WeatherCounter = 99;
    env->TailSky = Sky::Rain;
    env->TailLeft = 2;
    env->Overlay.Set({0, 0, 3}, OverlayCell(OverlayKind::Water, 0, 0));
    env->Overlay.Set({-1, 0, 1}, OverlayCell(OverlayKind::Foliage, 3, 1));
    env->Fire.Set({1, 0, 2}, FireCell(2, FireKind::Surface, 1));
    MapObject tree;
    tree.Id = 1;
    tree.Type = "tree.m";
    tree.Base = {1, 0, 1};
    tree.Variant = "birch";
    tree.Height = 3;
    env->Objects.Add(tree);
    return env;
}

}  // namespace tarvik::testing
