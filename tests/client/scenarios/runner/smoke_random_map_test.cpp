#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "client/scenarios/smoke_runner.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/state/tank_state.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/terrain/terrain_cell.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik::test {
namespace {

// Column (0, 0) holds the upper island's top at layer 12 and, below a gap, solid cells up to `lowerTop`.
std::unique_ptr<BattleState> TwoIslands(int lowerTop) {
    auto s = std::make_unique<BattleState>();
    auto map = std::make_shared<CompiledMap>();
    map->Bounds.Radius = 3;
    map->Bounds.MinLayer = 0;
    map->Bounds.MaxLayer = 20;
    s->Map = map;
    for (int layer = 10; layer <= 12; ++layer) {
        s->Terrain.Set({0, 0, layer}, TerrainCell("soil", 10));
    }
    for (int layer = 0; layer <= lowerTop; ++layer) {
        s->Terrain.Set({0, 0, layer}, TerrainCell("soil", 10));
    }
    return s;
}

TEST(SmokeRandomMap, ALowerIslandLiesFourLayersBelowWithRoomForTheTank) {
    // The tank is two layers tall: a lower top at 8 has only layer 9 free beneath the upper island.
    EXPECT_FALSE(SmokeRunner::HasLowerIsland(*TwoIslands(8), {0, 0, 12})) << "no headroom under the upper island";
    EXPECT_TRUE(SmokeRunner::HasLowerIsland(*TwoIslands(7), {0, 0, 12})) << "top 7, free 8 and 9";
    // Only the tank's own support: nothing beneath it.
    auto alone = std::make_unique<BattleState>();
    auto map = std::make_shared<CompiledMap>();
    map->Bounds.MaxLayer = 20;
    alone->Map = map;
    alone->Terrain.Set({0, 0, 12}, TerrainCell("soil", 10));
    EXPECT_FALSE(SmokeRunner::HasLowerIsland(*alone, {0, 0, 12}));
}

TEST(SmokeRandomMap, SupportSpreadIsTheGapBetweenTheLowestAndHighestTank) {
    const auto tanksAt = [](std::initializer_list<int> layers) {
        std::vector<TankState> tanks;
        for (const int layer : layers) {
            TankState& tank = tanks.emplace_back();
            tank.Support = {0, 0, layer};
        }
        return tanks;
    };
    // The elevation check needs more than 1: supports at 5 and 6 fail it, a spread of 2 passes.
    EXPECT_EQ(SmokeRunner::SupportSpread(tanksAt({5, 6, 6, 5})), 1);
    EXPECT_EQ(SmokeRunner::SupportSpread(tanksAt({7, 5, 6})), 2);
    EXPECT_EQ(SmokeRunner::SupportSpread(tanksAt({9})), 0);
    EXPECT_EQ(SmokeRunner::SupportSpread({}), 0) << "no tanks, no spread";
}

TEST(SmokeRandomMap, ColumnTopRangeTakesEachColumnsHighestCell) {
    TerrainGrid grid;
    EXPECT_EQ(SmokeRunner::ColumnTopRange(grid), std::make_pair(0, 0));
    grid.Set({0, 0, 2}, TerrainCell("soil", 10));
    grid.Set({0, 0, 5}, TerrainCell("soil", 10));
    grid.Set({1, 0, 8}, TerrainCell("soil", 10));
    grid.Set({1, 0, 3}, TerrainCell("soil", 10));
    grid.Set({2, -1, 7}, TerrainCell("soil", 10));
    // Tops 5, 8 and 7: a span of exactly 3 layers, which the hills check refuses.
    EXPECT_EQ(SmokeRunner::ColumnTopRange(grid), std::make_pair(5, 8));
}

TEST(SmokeRandomMap, MoveStepsTryLowerDirectionsFirstAndDownBeforeLevelAndUp) {
    const CellKey from{2, -1, 6};
    const std::vector<CellKey> steps = SmokeRunner::MoveSteps(from);
    ASSERT_EQ(steps.size(), 18u);
    const HexCoord first = HexCoord{2, -1}.Neighbor(0);
    EXPECT_EQ(steps[0], (CellKey{first.Q, first.R, 5}));
    EXPECT_EQ(steps[1], (CellKey{first.Q, first.R, 6}));
    EXPECT_EQ(steps[2], (CellKey{first.Q, first.R, 7}));
    const HexCoord last = HexCoord{2, -1}.Neighbor(5);
    EXPECT_EQ(steps[15], (CellKey{last.Q, last.R, 5}));
}

}  // namespace
}  // namespace tarvik::test
