/*
 * Builds a small island of three layers in code, with no map file, and puts a terrain view, shared
 * particles and a battle state on it. Tests create their weather views on top of these members,
 * change State to describe the weather and count the particles that result. The scene owns the
 * terrain view and the particles, so the raw pointers hold only while the scene does.
 */
#pragma once

#include <cstdlib>
#include <memory>

#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_layout.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_grid.h"
#include "host/render/renderers/particle_system.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik::test {

/// A small island under the weather views: a terrain view with a disc of turf columns, shared particles and a
/// battle state on the same terrain with an environment.
class WeatherWorldTest : public HostTest {
protected:
    static constexpr int IslandRadius = 3;

    void SetUp() override {
        HostTest::SetUp();
        FxQuality::Reset();
        FxQuality::SetLevel(FxQualityLevel::High);
        auto map = std::make_shared<CompiledMap>();
        map->Bounds = {.Radius = 5, .MinLayer = 0, .MaxLayer = 12};
        for (int q = -IslandRadius; q <= IslandRadius; ++q) {
            for (int r = -IslandRadius; r <= IslandRadius; ++r) {
                // The sum is twice the hex distance from the centre, which cuts the square loop
                // down to a hexagon: (3, -3) gives 6 and is kept, (2, 2) gives 8 and is left out.
                if (std::abs(q) + std::abs(r) + std::abs(q + r) <= 2 * IslandRadius) {
                    for (int layer = 0; layer <= 2; ++layer) {
                        map->Terrain.Set({q, r, layer}, TerrainCell(layer == 2 ? "turf" : "soil", 20));
                    }
                }
            }
        }
        _map = map;
        State.Map = map;
        // A separate copy, so a test can dig into the state's terrain without changing the map's.
        State.Terrain = map->Terrain.Clone();
        State.Env = std::make_shared<EnvState>();
        Terrain = &Scene::Create("Terrain").Add<TerrainView>();
        Terrain->Init(map->Terrain, map->CreateLayout(), MaterialCatalog::CreateV2(), false, 6.0f);
        Particles = &Scene::Create("Particles").Add<ParticleFx>();
    }
    void TearDown() override {
        FxQuality::Reset();
        HostTest::TearDown();
    }

    [[nodiscard]] int Live(ParticleStyle style) const { return Particles->System(style)->ParticleCount(); }
    void ClearParticles() { Particles->ClearAll(); }

    BattleState State;
    TerrainView* Terrain = nullptr;
    ParticleFx* Particles = nullptr;

private:
    std::shared_ptr<CompiledMap> _map;
};

}  // namespace tarvik::test
