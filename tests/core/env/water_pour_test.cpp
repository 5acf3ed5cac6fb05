/*
 * Checks where WaterPour::Compute puts a number of water units poured from one cell, in which
 * order, and how many it reports as lost. The arguments after the bounds are the sea cells, the
 * excluded cells, the source cell, the units, the visit limit and the cap on water. The grids
 * passed in stay as they are: the result is a plan, so later calls in a test start from the same
 * terrain and overlay.
 */
#include "core/env/water/water_pour.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/terrain/overlay_grid.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {
namespace {

const TerrainCell Rock("rock", 60);
// Passed both for no sea cells and for no excluded cells.
const std::unordered_set<CellKey> None;
constexpr int32_t NoCap = std::numeric_limits<int32_t>::max();

MapBounds Bounds(int radius, int minLayer, int maxLayer) {
    MapBounds bounds;
    bounds.Radius = radius;
    bounds.MinLayer = minLayer;
    bounds.MaxLayer = maxLayer;
    return bounds;
}

/// Solid layers 0 and 1 over the whole disc, with a one-cell pit at (0, 0, 1).
TerrainGrid FlatWithPit(int radius) {
    TerrainGrid grid;
    for (int q = -radius; q <= radius; ++q) {
        for (int r = -radius; r <= radius; ++r) {
            // The two loops span a rhombus in axial coordinates; the length check cuts it down to
            // the disc.
            if (HexCoord(q, r).Length() <= radius) {
                grid.Set({q, r, 0}, Rock);
                grid.Set({q, r, 1}, Rock);
            }
        }
    }
    grid.Remove({0, 0, 1});
    return grid;
}

TEST(WaterPourTest, FillsAPitThenRisesAsASheetInHeapOrder) {
    TerrainGrid grid = FlatWithPit(3);
    OverlayGrid overlay;
    auto plan = WaterPour::Compute(grid, overlay, Bounds(3, 0, 6), None, None, {0, 0, 5}, 3, 256, NoCap);
    // The first unit falls into the pit. With the pit full, the next rests above it on layer 2,
    // level with the open ground, and the third spreads sideways. Among cells of one layer the
    // lowest Q goes first, then the lowest R, so (-1, 0) comes before (-1, 1).
    const std::vector<CellKey> expected{{0, 0, 1}, {0, 0, 2}, {-1, 0, 2}};
    EXPECT_EQ(plan.Cells, expected);
    EXPECT_EQ(plan.Lost, 0);
}

TEST(WaterPourTest, NewWaterRisesOnTopOfStandingWaterAndNeverEntersLeaves) {
    TerrainGrid grid = FlatWithPit(3);
    OverlayGrid overlay;
    overlay.Set({0, 0, 1}, OverlayCell::WaterUnit());
    overlay.Set({-1, 0, 2}, OverlayCell(OverlayKind::Foliage, 5, 1));
    auto plan = WaterPour::Compute(grid, overlay, Bounds(3, 0, 6), None, None, {0, 0, 5}, 2, 256, NoCap);
    // The unit already in the pit counts as filled, so pouring begins on layer 2. Leaves hold (-1,
    // 0, 2), which passes the turn to (-1, 1, 2).
    const std::vector<CellKey> expected{{0, 0, 2}, {-1, 1, 2}};
    EXPECT_EQ(plan.Cells, expected);

    // A source cell that itself holds leaves takes nothing, so both units are lost.
    auto onLeaves = WaterPour::Compute(grid, overlay, Bounds(3, 0, 6), None, None, {-1, 0, 2}, 2, 256, NoCap);
    EXPECT_TRUE(onLeaves.Cells.empty());
    EXPECT_EQ(onLeaves.Lost, 2);
}

TEST(WaterPourTest, OverflowsAStaircaseFourTimesAndLosesTheRest) {
    // Columns q = 0, -1, ... -6 on r = 0, each one layer lower than the last: every basin holds one unit and
    // spills to the lowest-Q neighbour, which is the next step down.
    TerrainGrid grid;
    for (int step = 0; step <= 6; ++step) {
        // The column of a step is solid up to layer 12 - step, so water rests at 13 - step: layer
        // 13 on the first and 9 on the fifth.
        for (int layer = 0; layer <= 12 - step; ++layer) {
            grid.Set({-step, 0, layer}, Rock);
        }
    }
    OverlayGrid overlay;
    auto plan = WaterPour::Compute(grid, overlay, Bounds(7, 0, 15), None, None, {0, 0, 14}, 10, 256, NoCap);
    // Five cells are the first basin plus four overflows. Two lower steps are still free, so it is
    // the overflow limit that ends the pour and loses the other 5 of 10 units.
    const std::vector<CellKey> expected{{0, 0, 13}, {-1, 0, 12}, {-2, 0, 11}, {-3, 0, 10}, {-4, 0, 9}};
    EXPECT_EQ(plan.Cells, expected);
    EXPECT_EQ(plan.Lost, 5);
}

TEST(WaterPourTest, LosesWaterToTheSeaTheVoidTheCapAndTheVisitLimit) {
    TerrainGrid grid = FlatWithPit(3);
    const MapBounds bounds = Bounds(3, 0, 6);
    OverlayGrid overlay;
    // The sea cell lies between the source on layer 5 and the ground, so all four units end in the
    // sea.
    const std::unordered_set<CellKey> sea{{0, 0, 3}};
    EXPECT_EQ(WaterPour::Compute(grid, overlay, bounds, sea, None, {0, 0, 5}, 4, 256, NoCap).Lost, 4);

    TerrainGrid pillar;
    pillar.Set({0, 0, 0}, Rock);
    // One unit rests on the pillar. The next would spill to a neighbour with no ground below, so
    // it and the third are lost.
    auto offEdge = WaterPour::Compute(pillar, overlay, bounds, None, None, {0, 0, 3}, 3, 256, NoCap);
    EXPECT_EQ(offEdge.Cells, std::vector<CellKey>{CellKey(0, 0, 1)});
    EXPECT_EQ(offEdge.Lost, 2);

    OverlayGrid full;
    // This unit lies away from the pour but still counts towards the cap of 1, which leaves no
    // room.
    full.Set({3, 0, 2}, OverlayCell::WaterUnit());
    EXPECT_TRUE(WaterPour::Compute(grid, full, bounds, None, None, {0, 0, 5}, 3, 256, 1).Cells.empty());
    EXPECT_EQ(WaterPour::Compute(grid, overlay, bounds, None, None, {0, 0, 5}, 3, 1, NoCap).Cells.size(), 1u);

    // Sources outside the bounds place nothing: column 4 is beyond radius 3, and layer 7 is above
    // MaxLayer 6.
    EXPECT_TRUE(WaterPour::Compute(grid, overlay, bounds, None, None, {4, 0, 5}, 3, 256, NoCap).Cells.empty());
    EXPECT_TRUE(WaterPour::Compute(grid, overlay, bounds, None, None, {0, 0, 7}, 3, 256, NoCap).Cells.empty());
    EXPECT_EQ(WaterPour::Compute(grid, overlay, bounds, None, None, {0, 0, 5}, 0, 256, NoCap).Lost, 0);
}

TEST(WaterPourTest, ExcludedWaterIsPouredAgainAndTheRoomWrapsIn32Bits) {
    TerrainGrid grid = FlatWithPit(3);
    const MapBounds bounds = Bounds(3, 0, 6);
    OverlayGrid overlay;
    overlay.Set({0, 0, 1}, OverlayCell::WaterUnit());
    overlay.Set({0, 0, 2}, OverlayCell::WaterUnit());
    // Excluded water is treated as lifted out, so the same two units settle back into the same
    // cells. It is both subtracted as water and added back as excluded, so the room stays at the
    // cap and does not wrap.
    const std::unordered_set<CellKey> body{{0, 0, 1}, {0, 0, 2}};
    auto settled = WaterPour::Compute(grid, overlay, bounds, None, body, {0, 0, 1}, 2, 256, NoCap);
    EXPECT_EQ(settled.Cells, (std::vector<CellKey>{{0, 0, 1}, {0, 0, 2}}));

    // The largest cap plus excluded cells that hold no water wraps below zero: there is no room at all.
    OverlayGrid dry;
    // No water lies here, so nothing offsets the extra cell: 2147483647 + 1 becomes -2147483648.
    const std::unordered_set<CellKey> emptyExcluded{{2, 0, 4}};
    EXPECT_TRUE(WaterPour::Compute(grid, dry, bounds, None, emptyExcluded, {0, 0, 5}, 2, 256, NoCap).Cells.empty());
}

}  // namespace
}  // namespace tarvik
