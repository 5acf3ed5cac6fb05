/*
 * Builds a small seeded battle that tests adjust through its public members before running weather
 * code on it. The constructor fills rules, map, terrain, tanks and environment, while the effect
 * context waits for the first Context() call. Events raised by the code under test gather in that
 * context, where Kinds() reads them back.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/effects/effect_context.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/rules/environment_rules.h"
#include "core/rules/ruleset.h"
#include "support/effect_events.h"

namespace tarvik::testing {

/// A small island: a disc of radius 3 of soil at layer 0 on a map of layers 0 to 6, two tanks standing on it, an
/// environment in random weather, and an effect context over it.
class WeatherFixture {
public:
    explicit WeatherFixture(int32_t radius = 3) {
        rules = Ruleset::CreateDefault();
        rules->Environment = EnvironmentRules::CreateDefault();
        auto map = std::make_shared<CompiledMap>();
        map->SchemaVersion = 2;
        map->Bounds.Radius = radius;
        map->Bounds.MinLayer = 0;
        map->Bounds.MaxLayer = 6;
        state = std::make_shared<BattleState>();
        state->Map = map;
        state->RulesetId = "rules-v1";
        state->Seed = 1234;
        for (int32_t q = -radius; q <= radius; ++q) {
            for (int32_t r = -radius; r <= radius; ++r) {
                // Trims the square q/r range to a hex disc: with radius 3 the corner (3, 3) is 6
                // steps out and gets no ground.
                if (HexCoord::Distance(0, 0, q, r) <= radius) {
                    state->Terrain.Set({q, r, 0}, TerrainCell("soil", 30));
                }
            }
        }
        for (int32_t seat = 0; seat < 2; ++seat) {
            TankState tank;
            tank.Seat = seat;
            tank.Support = {seat, 0, 0};
            tank.Hp = 100;
            state->Tanks.push_back(tank);
        }
        state->Env = std::make_shared<EnvState>();
        Env().Mode = WeatherMode::Random;
        Env().BaseWindMax = 10;
        Env().WindMaxNow = 10;
    }

    EnvState& Env() const { return *state->Env; }

    EffectContext& Context() {
        if (ctx == nullptr) {
            ctx = std::make_unique<EffectContext>(*state, *rules);
        }
        return *ctx;
    }

    // Needs an earlier Context() call, since ctx is null until then.
    std::vector<std::string> Kinds() const { return test::EventKinds(ctx->Events); }

    std::shared_ptr<Ruleset> rules;
    std::shared_ptr<BattleState> state;
    // Declared last so that it is destroyed first, before the state and rules it was built on.
    std::unique_ptr<EffectContext> ctx;
};

}  // namespace tarvik::testing
