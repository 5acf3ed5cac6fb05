#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/effects/trigger_site.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/disaster_balance.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/rules/weather_v3_rules.h"
#include "core/terrain/material_catalog.h"
#include "support/effect_events.h"

namespace tarvik {

/// A flat island of radius 4 (layers 0 to 8) with a floor of rock at layer 0 and two tanks of height 2, seat 0 at
/// (-3, 0) and seat 1 at (3, 0); no environment until a test asks for one. Each test lays the cells it needs.
class Effects2Test : public ::testing::Test {
protected:
    void SetUp() override {
        rules = Ruleset::CreateDefault();
        rules->Materials = std::make_shared<MaterialCatalog>(
            std::vector<MaterialDef>{MaterialDef("rock", 60), MaterialDef("soil", 30), MaterialDef("sand", 15),
                                     MaterialDef("metal", 120), MaterialDef("bedrock", -1)});
        map = std::make_shared<CompiledMap>();
        map->Bounds.Radius = 4;
        map->Bounds.MinLayer = 0;
        map->Bounds.MaxLayer = 8;
        map->Geometry.TankHeightLayers = 2;
        state = std::make_shared<BattleState>();
        state->Map = map;
        state->Seed = 0x5eed5eedull;
        for (int32_t q = -4; q <= 4; ++q) {
            for (int32_t r = -4; r <= 4; ++r) {
                if (HexCoord::Distance(0, 0, q, r) <= 4) {
                    state->Terrain.Set({q, r, 0}, TerrainCell("rock", 60));
                }
            }
        }
        AddTank({-3, 0, 0});
        AddTank({3, 0, 0});
    }

    void AddTank(const CellKey& support) {
        TankState tank;
        tank.Seat = static_cast<int32_t>(state->Tanks.size());
        tank.Support = support;
        tank.Hp = 100;
        state->Tanks.push_back(tank);
    }

    /// An environment with default rules; optionally the third-generation weather and a disaster balance.
    void UseEnv(bool v3, bool balance) {
        rules->Environment = EnvironmentRules::CreateDefault();
        if (v3) {
            rules->Environment->V3 = std::make_shared<WeatherV3Rules>();
        }
        state->Env = std::make_shared<EnvState>();
        if (balance) {
            DisasterBalance b;
            b.StackMultiplierPercent = 150;
            b.MaxStacks = 3;
            state->Env->DisasterBalance = b;
        }
    }

    /// A fresh context over the state as it now is; the command is seat 0's.
    EffectContext& Context() {
        ctx = std::make_unique<EffectContext>(*state, *rules);
        ctx->ActorSeat = 0;
        ctx->CommandSeat = 0;
        ctx->SourceSeat = 0;
        return *ctx;
    }

    void Put(const CellKey& k, const std::string& material) { test::PutMaterial(*state, *rules, k, material); }

    /// A site on the top face of the impact, shot by the owner.
    static TriggerSite Site(const CellKey& impact, int32_t owner, int32_t directSeat = -1, int32_t hexDir = 0) {
        TriggerSite site = TriggerSite::At(impact, impact.Up(1), directSeat);
        site.OwnerSeat = owner;
        site.HexDir = hexDir;
        site.Face = ContactFace::Top;
        return site;
    }

    std::vector<std::string> Kinds() const { return test::EventKinds(ctx->Events); }

    std::vector<const EffectEvent*> OfKind(std::string_view kind) const {
        return test::EventsOfKind(ctx->Events, kind);
    }

    std::shared_ptr<Ruleset> rules;
    /// The state's map, which a test may reshape before it makes a context.
    std::shared_ptr<CompiledMap> map;
    std::shared_ptr<BattleState> state;
    std::unique_ptr<EffectContext> ctx;
};

using KindList = std::vector<std::string>;

}  // namespace tarvik
