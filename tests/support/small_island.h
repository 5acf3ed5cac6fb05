#pragma once

#include <cstdint>
#include <memory>

#include "core/battle/state/battle_state.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik::test {

/// A small island under the default rules: hexes of radius 100 and layers 30 high (scene radius 1 and 0.3), tanks
/// two layers tall, map radius 6 and layers 0 to 12. The ground is one layer of soil (layer 0) over every column
/// within radius 4. Tests add tanks, cells and an environment as they need.
struct SmallIsland {
    SmallIsland() {
        Rules = Ruleset::CreateDefault();
        auto map = std::make_shared<CompiledMap>();
        map->Bounds = MapBounds{6, 0, 12};
        map->Geometry = MapGeometry{100, 30, 2};
        State = std::make_shared<BattleState>();
        State->Map = map;
        for (int32_t q = -4; q <= 4; ++q) {
            for (int32_t r = -4; r <= 4; ++r) {
                if (HexCoord(q, r).Length() <= 4) {
                    State->Terrain.Set({q, r, 0}, TerrainCell("soil", 30));
                }
            }
        }
    }

    /// A tank of 100 hit points in the next seat, standing on the cell.
    TankState& AddTank(int32_t q, int32_t r, int32_t layer) {
        TankState tank;
        tank.Seat = static_cast<int32_t>(State->Tanks.size());
        tank.Support = {q, r, layer};
        tank.Hp = 100;
        State->Tanks.push_back(tank);
        return State->Tanks.back();
    }

    /// An environment with default rules and no weather.
    EnvState& AddEnv() {
        Rules->Environment = EnvironmentRules::CreateDefault();
        State->Env = std::make_shared<EnvState>();
        return *State->Env;
    }

    std::shared_ptr<Ruleset> Rules;
    std::shared_ptr<BattleState> State;
};

}  // namespace tarvik::test
