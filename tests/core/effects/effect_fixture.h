#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/ruleset.h"
#include "core/terrain/material_catalog.h"
#include "support/effect_events.h"

namespace tarvik {

/// A flat island of soil (layers 0 to groundTop on every column within the radius) with tanks placed by the test,
/// under the first ruleset with a small material catalogue; optionally with an environment.
class EffectFixture {
public:
    std::shared_ptr<Ruleset> Rules;
    std::shared_ptr<BattleState> State;
    std::unique_ptr<EffectContext> Ctx;
    /// The state's map, still writable for the test.
    std::shared_ptr<CompiledMap> Map;

    explicit EffectFixture(bool withEnv = false, int32_t radius = 3, int32_t groundTop = 2) {
        Rules = Ruleset::CreateDefault();
        std::vector<MaterialDef> materials{MaterialDef("soil", 30), MaterialDef("rock", 60), MaterialDef("metal", 120),
                                           MaterialDef("bedrock", -1), MaterialDef("wood", 40)};
        MaterialDef gravel("gravel", 20);
        gravel.Granular = true;
        materials.push_back(gravel);
        MaterialDef glass("glass", 10);
        glass.Brittle = true;
        glass.BrittleDamage = 5;
        materials.push_back(glass);
        MaterialDef moss("moss", 30);
        moss.CushionPct = 50;
        materials.push_back(moss);
        Rules->Materials = std::make_shared<MaterialCatalog>(std::move(materials));
        Map = std::make_shared<CompiledMap>();
        Map->Bounds.Radius = radius;
        Map->Bounds.MinLayer = 0;
        Map->Bounds.MaxLayer = 12;
        State = std::make_shared<BattleState>();
        State->Map = Map;
        for (int32_t q = -radius; q <= radius; ++q) {
            for (int32_t r = -radius; r <= radius; ++r) {
                if (HexCoord::Distance(0, 0, q, r) > radius) {
                    continue;
                }
                for (int32_t layer = 0; layer <= groundTop; ++layer) {
                    State->Terrain.Set({q, r, layer}, TerrainCell("soil", 30));
                }
            }
        }
        if (withEnv) {
            Rules->Environment = EnvironmentRules::CreateDefault();
            State->Env = std::make_shared<EnvState>();
        }
        NewContext();
    }

    /// A fresh context over the state, as a resolution would start one; seat 0 acts.
    void NewContext() {
        Ctx = std::make_unique<EffectContext>(*State, *Rules);
        Ctx->ActorSeat = 0;
        Ctx->CommandSeat = 0;
        Ctx->SourceSeat = 0;
    }

    /// Appends the next seat's tank on the support; call before any effect runs.
    TankState& AddTank(const CellKey& support, int32_t hp = 100) {
        TankState tank;
        tank.Seat = static_cast<int32_t>(State->Tanks.size());
        tank.Support = support;
        tank.Hp = hp;
        State->Tanks.push_back(tank);
        return State->Tanks.back();
    }

    TankState& Tank(int32_t seat) { return *State->Tank(seat); }

    /// Empties a column from the layer up to the top.
    void Clear(int32_t q, int32_t r, int32_t fromLayer) {
        for (int32_t layer = fromLayer; layer <= 12; ++layer) {
            State->Terrain.Remove({q, r, layer});
        }
    }

    [[nodiscard]] std::vector<std::string> Kinds() const { return test::EventKinds(Ctx->Events); }

    /// The first event of the kind, or null.
    [[nodiscard]] const EffectEvent* Find(std::string_view kind) const {
        for (const EffectEvent& event : Ctx->Events) {
            if (event.Kind == kind) {
                return &event;
            }
        }
        return nullptr;
    }
};

using KindList = std::vector<std::string>;

}  // namespace tarvik
