/*
 * Builds cell shapes around an off-origin centre and compares them with sizes, distances and
 * orders worked out by hand. Plain distance is the hex distance between columns plus the
 * difference in layers, and the nearest-first orders rest on it. The functions get all they need
 * as arguments, so no fixture is set up. The last test covers how a wind vector maps to one of six
 * hex directions.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/effects/effect_shapes.h"
#include "core/effects/hex_wind.h"
#include "core/rules/effect_def.h"

namespace tarvik {
namespace {

const CellKey Center(2, -1, 5);

TEST(EffectShapesTest, ShapeSizesAndLimits) {
    struct Case {
        const char* name;
        std::vector<CellKey> cells;
        size_t size;
    };
    // Diamond 2 has 5 cells in the centre column, 3 in each of the 6 columns at distance 1 and 1
    // in each of the 12 at distance 2: 5 + 18 + 12 = 35. A negative radius or a lower layer bound
    // above the upper one gives an empty list, not an error.
    const std::vector<Case> cases{
        {"diamond 0", EffectShapes::CellsWithin(Center, 0), 1},
        {"diamond 1", EffectShapes::CellsWithin(Center, 1), 9},
        {"diamond 2", EffectShapes::CellsWithin(Center, 2), 1 + 6 * 3 + 12 + 2 + 2},
        {"diamond -1", EffectShapes::CellsWithin(Center, -1), 0},
        {"prism", EffectShapes::PrismCells(Center, 1, -1, 2), size_t{7} * 4},
        {"prism upside down", EffectShapes::PrismCells(Center, 1, 2, 1), 0},
        {"prism negative", EffectShapes::PrismCells(Center, -1, 0, 0), 0},
        {"ring prism", EffectShapesExtra::RingPrismCells(Center, 2, 2, 0, 0), 12},
        {"flat lens", EffectShapesExtra::LensCells(Center, 2, 0), 19},
        {"upright lens", EffectShapesExtra::LensCells(Center, 0, 2), 5},
        {"lens 2 by 2", EffectShapesExtra::LensCells(Center, 2, 2), 19 + 2 * 7 + 2},
        {"line 0", EffectShapesExtra::LineCells(Center, 0, 0, 1, 0), 2},
        {"line 2", EffectShapesExtra::LineCells(Center, 2, 0, 0, 3), 5},
        {"line upside down", EffectShapesExtra::LineCells(Center, 2, 1, 0, 3), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cells.size(), c.size) << c.name;
        EXPECT_TRUE(std::is_sorted(c.cells.begin(), c.cells.end())) << c.name;
        // is_sorted accepts equal neighbours, so it takes the set to rule out duplicates.
        EXPECT_EQ(std::set<CellKey>(c.cells.begin(), c.cells.end()).size(), c.cells.size()) << c.name;
    }
    // An inner radius of 0 leaves no hole, so the ring is the full prism.
    EXPECT_EQ(EffectShapesExtra::RingPrismCells(Center, 2, 0, -1, 1), EffectShapes::PrismCells(Center, 2, -1, 1));
}

TEST(EffectShapesTest, LinesRunAcrossTheDirectionOfTravel) {
    // Travel along +X (direction 0): side one steps 2 then 1, side two steps 5 then 4.
    EXPECT_EQ(EffectShapesExtra::LineCells(CellKey(0, 0, 0), 2, 0, 0, 0),
              (std::vector<CellKey>{{-1, 2, 0}, {0, -1, 0}, {0, 0, 0}, {0, 1, 0}, {1, -2, 0}}));
    // Directions wrap modulo 6, so -1 means 5.
    EXPECT_EQ(EffectShapesExtra::LineCells(Center, 2, 0, 1, -1), EffectShapesExtra::LineCells(Center, 2, 0, 1, 5));
}

TEST(EffectShapesTest, OrderedVisitsNearestFirstWithCellKeyTies) {
    const EffectDef def = EffectDef::Explode(2, 40, 20);
    const std::vector<CellKey> cells = EffectShapes::Ordered(Center, def);
    ASSERT_EQ(cells.size(), EffectShapes::CellsWithin(Center, 2).size());
    EXPECT_EQ(cells.front(), Center);
    for (size_t i = 1; i < cells.size(); ++i) {
        const int32_t before = EffectShapes::Distance(Center, cells[i - 1]);
        const int32_t now = EffectShapes::Distance(Center, cells[i]);
        EXPECT_TRUE(before < now || (before == now && cells[i - 1] < cells[i])) << i;
    }
    // The six nearest after the centre, in CellKey order: (1,..), (2,-2), (2,-1,4), (2,-1,6), (2,0), (3,..).
    EXPECT_EQ(cells[1], CellKey(1, -1, 5));
    // cells[2] is (1, 0, 5), the other neighbour with Q = 1.
    EXPECT_EQ(cells[3], CellKey(2, -2, 5));
    EXPECT_EQ(cells[4], CellKey(2, -1, 4));
}

TEST(EffectShapesTest, LensDistanceScalesLayersToHexes) {
    // One layer counts as Radius / LayerRadius hexes, here 4 / 2 = 2, so two layers up is as far
    // as the rim at 4.
    EffectDef lens = EffectDef::LensBlast(4, 2, 10, 10);
    EXPECT_EQ(EffectShapes::ShapeDistance(lens, Center, Center.Up(2)), 4);
    EXPECT_EQ(EffectShapes::ShapeDistance(lens, Center, Center.Up(1)), 2);
    EXPECT_EQ(EffectShapes::ShapeDistance(lens, Center, CellKey(4, -1, 6)), (2 * 2 + 4 * 1) / 2);
    EXPECT_EQ(EffectShapes::ShapeReach(lens), 4);
    EXPECT_EQ(EffectShapes::ShapeReach(EffectDef::PrismCut(2, -3, 1, 10, 10)), 5);
    // A flat lens has no ratio to divide by; three layers then count as 3.
    lens.LayerRadius = 0;
    EXPECT_EQ(EffectShapes::ShapeDistance(lens, Center, Center.Up(3)), 3);
}

TEST(EffectShapesTest, FalloffYawDirectionsAndRings) {
    // The result is amount * (radius + 1 - distance) / (radius + 1), rounded down: 100 * 1 / 3 =
    // 33. In the last case the product is 6,000,000,000, which needs more than 32 bits.
    EXPECT_EQ(EffectShapes::Falloff(100, 0, 2), 100);
    EXPECT_EQ(EffectShapes::Falloff(100, 2, 2), 33);
    EXPECT_EQ(EffectShapes::Falloff(100, 3, 2), 0);
    EXPECT_EQ(EffectShapes::Falloff(0, 0, 2), 0);
    EXPECT_EQ(EffectShapes::Falloff(2000000000, 1, 3), 1500000000);

    // A full turn is 3600 and each direction spans 600, starting with 5 at yaw 0. Negative yaws
    // wrap upwards: -1 acts as 3599 and gives 4.
    const std::vector<std::pair<int32_t, int32_t>> yaws{{0, 5},    {599, 5},  {600, 0}, {1200, 1}, {1800, 2},
                                                        {2400, 3}, {3599, 4}, {-1, 4},  {3600, 5}, {-3600, 5}};
    for (const auto& [yaw, dir] : yaws) {
        EXPECT_EQ(EffectShapesExtra::HexDirOfYaw(yaw), dir) << yaw;
    }

    const std::vector<HexCoord> ring = EffectShapesExtra::Ring(HexCoord(1, 1), 1);
    ASSERT_EQ(ring.size(), 6u);
    for (int dir = 0; dir < 6; ++dir) {
        EXPECT_EQ(ring[dir], HexCoord(1, 1).Neighbor(dir)) << dir;
    }
    const std::vector<HexCoord> ring2 = EffectShapesExtra::Ring(HexCoord(0, 0), 2);
    ASSERT_EQ(ring2.size(), 12u);
    // The ring starts at the corner in direction 0 and first steps in direction 2.
    EXPECT_EQ(ring2[0], HexCoord(2, 0));
    EXPECT_EQ(ring2[1], HexCoord(2, -1));
    for (const HexCoord& c : ring2) {
        EXPECT_EQ(c.Length(), 2);
    }
    EXPECT_EQ(EffectShapesExtra::Ring(HexCoord(3, 4), 0), std::vector<HexCoord>{HexCoord(3, 4)});

    std::vector<CellKey> cells{{0, 0, 2}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}};
    EffectShapes::SortCentreOut(cells, CellKey(0, 0, 0));
    EXPECT_EQ(cells, (std::vector<CellKey>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 2}}));
}

TEST(HexWindTest, SectorsAndTies) {
    // No wind gives -1. Straight along z lies halfway between two directions, and the lower number
    // wins: 4 over 5, and 1 over 2.
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> cases{
        {0, 0, -1},  {1, 0, 0},  {0, 1, 4},
        {-1, 0, 3},  {0, -1, 1}, {1, -2, 1},
        {-1, -2, 2}, {1, 1, 5},  {2000000000, 2000000000, 5}};
    for (const auto& [x, z, sector] : cases) {
        EXPECT_EQ(HexWind::Sector(x, z), sector) << x << "," << z;
    }
    // Without a sector the index is the direction itself; otherwise they add up modulo 6: (4 + 3)
    // % 6 = 1.
    EXPECT_EQ(HexWind::Ordered(-1, 4), 4);
    EXPECT_EQ(HexWind::Ordered(4, 3), 1);
}

}  // namespace
}  // namespace tarvik
