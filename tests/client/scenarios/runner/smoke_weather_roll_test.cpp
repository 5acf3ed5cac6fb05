#include <memory>

#include <gtest/gtest.h>

#include "client/scenarios/smoke_runner.h"
#include "core/battle/state/battle_state.h"
#include "core/env/state/env_state.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/map_object.h"
#include "core/terrain/terrain_cell.h"

namespace tarvik::test {
namespace {

// A boulder on layer 3 of column (0, 0) on a map of radius `radius`, every other column filled to `ground`.
std::unique_ptr<BattleState> BoulderOn(int ground, int radius) {
    auto s = std::make_unique<BattleState>();
    auto map = std::make_shared<CompiledMap>();
    map->Bounds.Radius = radius;
    map->Bounds.MinLayer = 0;
    map->Bounds.MaxLayer = 8;
    s->Map = map;
    s->Env = std::make_shared<EnvState>();
    for (int q = -radius; q <= radius; ++q) {
        for (int r = -radius; r <= radius; ++r) {
            const int top = q == 0 && r == 0 ? 2 : ground;
            for (int layer = 0; layer <= top; ++layer) {
                s->Terrain.Set({q, r, layer}, TerrainCell("soil", 10));
            }
        }
    }
    MapObject boulder;
    boulder.Id = 1;
    boulder.Type = "boulder";
    boulder.Base = {0, 0, 3};
    boulder.Height = 1;
    s->Env->Objects.Add(boulder);
    return s;
}

TEST(SmokeWeatherCanRoll, NeedsOpenGroundMoreThanOneLayerDown) {
    EXPECT_TRUE(SmokeRunner::WxCanRoll(*BoulderOn(1, 3)));   // the neighbours' ground is a step below its foot
    EXPECT_FALSE(SmokeRunner::WxCanRoll(*BoulderOn(2, 3)));  // level with its foot: one layer below it
    EXPECT_FALSE(SmokeRunner::WxCanRoll(*BoulderOn(0, 0)));  // every neighbour lies outside the map
}

TEST(SmokeWeatherCanRoll, IgnoresBrokenBoulders) {
    std::unique_ptr<BattleState> s = BoulderOn(0, 3);
    s->Env->Objects.All().front()->State = std::string(ObjectStates::Destroyed);
    EXPECT_FALSE(SmokeRunner::WxCanRoll(*s));
}

}  // namespace
}  // namespace tarvik::test
