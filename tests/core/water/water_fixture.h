/*
 * Builds a small battle in memory and gives the water tests helpers to shape its ground, overlay
 * and weather. SetUp makes the map, state and environment anew for each test. The helpers write
 * straight into the state without going through a context; the code under test runs through
 * Context, and OfKind then reads the events that run left in ctx.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_catalog.h"
#include "support/effect_events.h"

namespace tarvik {

/// A schema-2 island of radius 4 (layers 0 to 12) with a rock floor at layer 0, two tanks of height 2 standing on
/// it and an environment without sea; each test shapes the rest.
class WaterTest : public ::testing::Test {
protected:
    static constexpr int32_t Radius = 4;

    void SetUp() override {
        rules = Ruleset::CreateDefault();
        MaterialDef clay("clay", 30);
        // Set before the catalogue is built, because the list there copies clay.
        clay.ErodePerPhase = 5;
        rules->Materials = std::make_shared<MaterialCatalog>(
            std::vector<MaterialDef>{MaterialDef("rock", 60), MaterialDef("soil", 30), MaterialDef("sand", 15),
                                     MaterialDef("turf", 20), MaterialDef("bedrock", -1), clay});
        rules->Environment = EnvironmentRules::CreateDefault();
        auto map = std::make_shared<CompiledMap>();
        map->SchemaVersion = 2;
        map->Bounds.Radius = Radius;
        map->Bounds.MinLayer = 0;
        map->Bounds.MaxLayer = 12;
        map->Geometry.TankHeightLayers = 2;
        state = std::make_shared<BattleState>();
        state->Map = map;
        state->Seed = 0x5eed5eedull;
        state->Env = std::make_shared<EnvState>();
        // Walks the 9 by 9 axial square and keeps the 61 columns within distance 4: (4, -4) stays,
        // (4, 4) is 8 away.
        for (int32_t q = -Radius; q <= Radius; ++q) {
            for (int32_t r = -Radius; r <= Radius; ++r) {
                if (HexCoord::Distance(0, 0, q, r) <= Radius) {
                    state->Terrain.Set({q, r, 0}, TerrainCell("rock", 60));
                }
            }
        }
        for (int32_t seat = 0; seat < 2; ++seat) {
            // Support is the ground cell, so each two-layer body starts at layer 1.
            AddTank({seat == 0 ? -3 : 3, 0, 0});
        }
    }

    EnvState& Env() { return *state->Env; }

    /// A fresh context over the state as it now is.
    EffectContext& Context() {
        // Replaces the previous context, so references from earlier calls and event pointers taken
        // from it die here. Anything set on it, such as a begun budget, is lost too.
        ctx = std::make_unique<EffectContext>(*state, *rules);
        return *ctx;
    }

    // Needs rules->Environment, so it can only be called once SetUp has created that.
    void UseWeatherV3() { rules->Environment->V3 = std::make_shared<WeatherV3Rules>(); }

    void AddTank(const CellKey& support) {
        TankState tank;
        // The seat is the index the tank is about to take in Tanks.
        tank.Seat = static_cast<int32_t>(state->Tanks.size());
        tank.Support = support;
        tank.Hp = 100;
        state->Tanks.push_back(tank);
    }

    void Put(const CellKey& k, const std::string& material) { test::PutMaterial(*state, *rules, k, material); }
    /// Solid rock from layer 1 up to top in every column of the map.
    void Raise(int32_t top) {
        for (int32_t q = -Radius; q <= Radius; ++q) {
            for (int32_t r = -Radius; r <= Radius; ++r) {
                // The distance test sits in the loop condition, so columns off the map get no pass
                // at all.
                for (int32_t layer = 1; layer <= top && HexCoord::Distance(0, 0, q, r) <= Radius; ++layer) {
                    Put({q, r, layer}, "rock");
                }
            }
        }
    }
    /// Rock walls on the rim columns from layer 1 up to top: the inside holds water.
    void Walls(int32_t top) {
        for (int32_t q = -Radius; q <= Radius; ++q) {
            for (int32_t r = -Radius; r <= Radius; ++r) {
                for (int32_t layer = 1; layer <= top && HexCoord::Distance(0, 0, q, r) == Radius; ++layer) {
                    Put({q, r, layer}, "rock");
                }
            }
        }
    }
    void Water(const CellKey& k) { Env().Overlay.Set(k, OverlayCell::WaterUnit()); }
    void Cloud(int32_t q, int32_t r, int32_t radius) {
        auto cloud = std::make_shared<LocalWeather>();
        cloud->Kind = std::string(LocalWeatherKinds::Cloud);
        cloud->Center = {q, r, 0};
        cloud->Radius = radius;
        Env().Local.push_back(cloud);
    }

    // Reads the latest context only and dereferences it unchecked, so Context must have been
    // called before.
    std::vector<const EffectEvent*> OfKind(std::string_view kind) const {
        return test::EventsOfKind(ctx->Events, kind);
    }

    std::vector<CellKey> WaterCells() const { return Sorted(OverlayKind::Water); }
    std::vector<CellKey> Sorted(OverlayKind kind) const {
        std::vector<CellKey> cells;
        // Keeps the order of SortedKeys, which lets tests compare against literal lists.
        for (const CellKey& k : state->Env->Overlay.SortedKeys()) {
            if (state->Env->Overlay.KindAt(k) == kind) {
                cells.push_back(k);
            }
        }
        return cells;
    }

    std::shared_ptr<Ruleset> rules;
    std::shared_ptr<BattleState> state;
    // Declared after state and rules, so it is destroyed before the objects it was built on.
    std::unique_ptr<EffectContext> ctx;
};

}  // namespace tarvik
