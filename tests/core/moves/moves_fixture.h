#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/disaster_balance.h"
#include "core/rules/environment_damage_rules.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/material_catalog.h"

namespace tarvik::testing {

/// A small island for move, item and status tests: radius 4, layers 0 to 12, tanks two layers tall, the
/// second-generation materials, and hand-placed columns. The environment, weather rules and disaster balance are
/// switched on one by one.
class MovesWorld {
public:
    MovesWorld() {
        rules = Ruleset::CreateDefault();
        rules->Materials = std::make_shared<MaterialCatalog>(MaterialCatalog::CreateV2());
        auto map = std::make_shared<CompiledMap>();
        map->Bounds.Radius = 4;
        map->Bounds.MinLayer = 0;
        map->Bounds.MaxLayer = 12;
        state = std::make_shared<BattleState>();
        state->Map = map;
    }

    /// Fills the column from layer 0 up to top with the material.
    void Column(int32_t q, int32_t r, int32_t top, std::string_view material = "rock") {
        for (int32_t layer = 0; layer <= top; ++layer) {
            state->Terrain.Set({q, r, layer}, TerrainCell(material, rules->Materials->TryGet(material)->Durability));
        }
    }

    /// Rock at layer 0 under every column of the map.
    void Plateau() {
        for (int32_t q = -4; q <= 4; ++q) {
            for (int32_t r = -4; r <= 4; ++r) {
                if (HexCoord::Distance(q, r, 0, 0) <= 4) {
                    Column(q, r, 0);
                }
            }
        }
    }

    /// A tank for the next seat, alive with full hit points and the given fuel.
    TankState& AddTank(const CellKey& support, int32_t fuel = 10) {
        TankState& tank = state->Tanks.emplace_back();
        tank.Seat = static_cast<int32_t>(state->Tanks.size()) - 1;
        tank.Support = support;
        tank.Hp = rules->MaxHp;
        tank.Fuel = fuel;
        return tank;
    }

    void WithEnvironment() {
        rules->Environment = EnvironmentRules::CreateDefault();
        state->Env = std::make_shared<EnvState>();
    }

    void WithWeatherV3() {
        WithEnvironment();
        rules->Environment->V3 = WeatherV3Rules::CreateDefault();
        rules->EnvironmentDamage = std::make_shared<EnvironmentDamageRules>();
    }

    void WithDisasterBalance() { rules->DisasterBalance = std::make_shared<DisasterBalance>(); }

    void Teams(std::vector<int32_t> teamOf) {
        state->Mode = MatchMode::Teams;
        state->TeamOf = std::make_shared<const std::vector<int32_t>>(std::move(teamOf));
    }

    EffectContext& Context() {
        if (ctx == nullptr) {
            ctx = std::make_unique<EffectContext>(*state, *rules);
        }
        return *ctx;
    }

    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        if (ctx != nullptr) {
            for (const EffectEvent& event : ctx->Events) {
                kinds.push_back(event.Kind.value_or(""));
            }
        }
        return kinds;
    }

    std::shared_ptr<Ruleset> rules;
    std::shared_ptr<BattleState> state;
    std::unique_ptr<EffectContext> ctx;
};

}  // namespace tarvik::testing
