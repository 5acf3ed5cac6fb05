/*
 * Builds the battle that the hazard tests start from and gives them short helpers to change it and
 * read its events. SetUp makes the rules, then the map, then a state that uses both; tests may
 * call it again for a clean start. Kinds and OfKind read through ctx, so Context() has to be
 * called first.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_catalog.h"
#include "support/effect_events.h"

namespace tarvik {

/// A flat island of radius 4 (layers 0 to 8) with a floor of rock at layer 0, two tanks of height 2 and an
/// environment; each test lays the cells it needs on top.
class HazardTest : public ::testing::Test {
protected:
    void SetUp() override {
        rules = Ruleset::CreateDefault();
        MaterialDef turf("turf", 20);
        turf.IgniteHeat = 2;
        turf.BurnPhases = 1;
        turf.BurnsTo = "soil";
        MaterialDef wood("wood", 35);
        wood.IgniteHeat = 3;
        wood.BurnPhases = 3;
        wood.BurnsTo = "ash";
        MaterialDef straw("straw", 10);
        // No BurnPhases or BurnsTo here: the fire tests rely on straw burning for one phase and
        // leaving nothing.
        straw.IgniteHeat = 1;
        MaterialDef metal("metal", 120);
        metal.Conductivity = 2;
        MaterialDef ore("ore", 80);
        ore.Conductivity = 1;
        MaterialDef sand("sand", 15);
        // Registered as "clay", the name a test must use to place it.
        MaterialDef mud("clay", 30);
        mud.MudCapable = true;
        rules->Materials = std::make_shared<MaterialCatalog>(
            std::vector<MaterialDef>{MaterialDef("rock", 60), MaterialDef("soil", 30), MaterialDef("ash", 10),
                                     MaterialDef("bedrock", -1), turf, wood, straw, metal, ore, sand, mud});
        rules->Environment = EnvironmentRules::CreateDefault();
        auto map = std::make_shared<CompiledMap>();
        map->Bounds.Radius = 4;
        map->Bounds.MinLayer = 0;
        map->Bounds.MaxLayer = 8;
        map->Geometry.TankHeightLayers = 2;
        state = std::make_shared<BattleState>();
        state->Map = map;
        // Fixed, so seeded rolls repeat from run to run.
        state->Seed = 0x1234abcdull;
        state->Env = std::make_shared<EnvState>();
        for (int32_t q = -4; q <= 4; ++q) {
            for (int32_t r = -4; r <= 4; ++r) {
                // The loops cover a 9 by 9 rhombus; this keeps the 61 cells within radius 4.
                if (HexCoord::Distance(0, 0, q, r) <= 4) {
                    state->Terrain.Set({q, r, 0}, TerrainCell("rock", 60));
                }
            }
        }
        for (int32_t seat = 0; seat < 2; ++seat) {
            TankState tank;
            tank.Seat = seat;
            // Tanks are stored in seat order, so Tanks[seat] works, and they start six hexes
            // apart.
            tank.Support = {seat == 0 ? -3 : 3, 0, 0};
            tank.Hp = 100;
            state->Tanks.push_back(tank);
        }
    }

    /// A fresh context over the state as it now is.
    EffectContext& Context() {
        // Destroys the previous context, and with it the events that earlier OfKind results and
        // references point to.
        ctx = std::make_unique<EffectContext>(*state, *rules);
        return *ctx;
    }

    // Needs the Environment made by SetUp, and is lost when SetUp runs again.
    void UseWeatherV3() { rules->Environment->V3 = std::make_shared<WeatherV3Rules>(); }

    void Put(const CellKey& k, const std::string& material) { test::PutMaterial(*state, *rules, k, material); }

    std::vector<std::string> Kinds() const { return test::EventKinds(ctx->Events); }

    std::vector<const EffectEvent*> OfKind(std::string_view kind) const {
        return test::EventsOfKind(ctx->Events, kind);
    }

    std::shared_ptr<Ruleset> rules;
    std::shared_ptr<BattleState> state;
    std::unique_ptr<EffectContext> ctx;
};

}  // namespace tarvik
