#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/environment_damage_rules.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/material_catalog.h"

namespace tarvik::testing {

/// A small island for the AI: hexes of radius 100, layers 30 high, tanks two layers tall, map radius 6 and layers 0
/// to 12, the second-generation materials. Tests lay the ground they need (Plateau, Column, Line), then add tanks and
/// switch on the environment and the later weather rules one by one.
class AiWorld {
public:
    AiWorld() {
        rules = Ruleset::CreateDefault();
        rules->Materials = std::make_shared<MaterialCatalog>(MaterialCatalog::CreateV2());
        auto map = std::make_shared<CompiledMap>();
        map->Bounds = MapBounds{6, 0, 12};
        map->Geometry = MapGeometry{100, 30, 2};
        state = std::make_shared<BattleState>();
        state->Map = map;
        state->Seed = 0xA1;
    }

    void Cell(const CellKey& cell, std::string_view material = "rock") {
        state->Terrain.Set(cell, TerrainCell(material, rules->Materials->TryGet(material)->Durability));
    }

    /// Fills the column from layer 0 up to top.
    void Column(int32_t q, int32_t r, int32_t top, std::string_view material = "rock") {
        for (int32_t layer = 0; layer <= top; ++layer) {
            Cell({q, r, layer}, material);
        }
    }

    /// One layer of rock under every column within the radius.
    void Plateau(int32_t radius = 5) {
        for (int32_t q = -radius; q <= radius; ++q) {
            for (int32_t r = -radius; r <= radius; ++r) {
                if (HexCoord::Distance(q, r, 0, 0) <= radius) {
                    Column(q, r, 0);
                }
            }
        }
    }

    TankState& AddTank(const CellKey& support, int32_t hp = 100) {
        TankState& tank = state->Tanks.emplace_back();
        tank.Seat = static_cast<int32_t>(state->Tanks.size()) - 1;
        tank.Support = support;
        tank.Hp = hp;
        tank.Fuel = 10;
        return tank;
    }

    EnvState& WithEnvironment() {
        rules->Environment = EnvironmentRules::CreateDefault();
        state->Env = std::make_shared<EnvState>();
        return *state->Env;
    }

    EnvState& WithWeatherV3() {
        WithEnvironment();
        rules->Environment->V3 = WeatherV3Rules::CreateDefault();
        rules->EnvironmentDamage = std::make_shared<EnvironmentDamageRules>();
        return *state->Env;
    }

    void Teams(std::vector<int32_t> teamOf) {
        state->Mode = MatchMode::Teams;
        state->TeamOf = std::make_shared<const std::vector<int32_t>>(std::move(teamOf));
    }

    /// Announces a hazard for the next world phase.
    ForecastItem& Announce(std::string_view kind, const CellKey& centre, int32_t radius = 0, int32_t value = 0) {
        auto item = std::make_shared<ForecastItem>();
        item->Kind = std::string(kind);
        item->Center = centre;
        item->Radius = radius;
        item->Value = value;
        state->Env->Pending.push_back(item);
        return *item;
    }

    std::shared_ptr<Ruleset> rules;
    std::shared_ptr<BattleState> state;
};

}  // namespace tarvik::testing
