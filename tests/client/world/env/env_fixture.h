// A small battle for the environment views: a map of a few columns, its battle state with an environment, a terrain
// view and the mirror on it, in an empty scene.
#pragma once

#include <memory>
#include <string_view>

#include "client/world/env/env_view.h"
#include "client/world/terrain/terrain_view.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/hazard_state.h"
#include "core/battle/state/pending_charge.h"
#include "core/env/state/env_state.h"
#include "core/hex/hex_layout.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_cell.h"
#include "host/scene/scene.h"
#include "support/host_fixture.h"

namespace tarvik::test {

class EnvTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto map = std::make_shared<CompiledMap>();
        map->Bounds.Radius = 4;
        map->Bounds.MinLayer = 0;
        map->Bounds.MaxLayer = 12;
        _map = map;
        State.Map = _map;
        State.Env = std::make_shared<EnvState>();
        State.Env->SeaLevel = EnvState::NoSea;
    }

    /// A solid cell in the battle state's terrain.
    void Solid(const CellKey& k, std::string_view material = "rock", int objectId = 0) {
        State.Terrain.Set(k, TerrainCell(material, 10, objectId));
    }
    /// A flat 3-layer platform of the columns within radius of (0, 0).
    void Ground(int radius, int top = 2) {
        for (int q = -radius; q <= radius; ++q) {
            for (int r = -radius; r <= radius; ++r) {
                if (std::abs(q) + std::abs(r) + std::abs(q + r) <= 2 * radius) {
                    for (int layer = 0; layer <= top; ++layer) {
                        Solid({q, r, layer}, layer == top ? "turf" : "soil");
                    }
                }
            }
        }
    }
    EnvState& Env() { return *State.Env; }
    [[nodiscard]] HexLayout Layout() const { return _map->CreateLayout(); }

    /// Makes the terrain view and the mirror and initialises both on the state.
    EnvView& Start() {
        SceneObject& world = Scene::Create("BattleWorld");
        Terrain = &Scene::Create("Terrain", &world).Add<TerrainView>();
        Terrain->Init(State.Terrain, Layout(), MaterialCatalog::CreateV2(), false, 3.0f);
        Mirror = &Scene::Create("Environment", &world).Add<EnvView>();
        Mirror->Init(State, *Terrain, nullptr, nullptr);
        return *Mirror;
    }

    static std::shared_ptr<HazardState> Hazard(const CellKey& cell) {
        auto hazard = std::make_shared<HazardState>();
        hazard->Cell = cell;
        return hazard;
    }
    static std::shared_ptr<PendingCharge> Charge(int id, const CellKey& host, int fuseTurn, int owner) {
        auto charge = std::make_shared<PendingCharge>();
        charge->Id = id;
        charge->HostCell = host;
        charge->FuseTurn = fuseTurn;
        charge->OwnerSeat = owner;
        return charge;
    }

    BattleState State;
    TerrainView* Terrain = nullptr;
    EnvView* Mirror = nullptr;

private:
    std::shared_ptr<const CompiledMap> _map;
};

}  // namespace tarvik::test
