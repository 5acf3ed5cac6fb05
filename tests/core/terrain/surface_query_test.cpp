/*
 * Tests the geometric questions asked of the terrain: which cells lie in bounds, where something
 * can stand, how much air is above a cell, which faces are open, and whether a step between
 * neighbouring columns is possible. Cells are written as {q, r, layer}, and a support is the solid
 * cell stood upon, so the air counted starts one layer above it. Several tests use the ends of the
 * integer range, where 32-bit sums would wrap or a layer-by-layer walk would take far too long.
 */
#include "core/terrain/surface_query.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/terrain/move_geometry.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {
namespace {

struct Bounds {
    int32_t Radius = 6;
    int32_t MinLayer = 0;
    int32_t MaxLayer = 12;
};

// Fills one column with soil from the first layer to the last, both included. Nothing is set when
// from is above to.
void Fill(TerrainGrid& grid, int32_t q, int32_t r, int32_t from, int32_t to) {
    for (int32_t layer = from; layer <= to; ++layer) {
        grid.Set({q, r, layer}, TerrainCell("soil", 30));
    }
}

TEST(BoundsMathTest, RadiusAndLayers) {
    const Bounds bounds;
    // The distance also takes q + r into account: {6, -6} sums to 0 and lies on the rim at 6,
    // while {6, 1} sums to 7 and falls outside.
    EXPECT_TRUE(BoundsMath::Contains(bounds, {6, -6, 0}));
    EXPECT_FALSE(BoundsMath::Contains(bounds, {6, 1, 0}));
    EXPECT_FALSE(BoundsMath::Contains(bounds, {0, 0, 13}));
    EXPECT_FALSE(BoundsMath::Contains(bounds, {0, 0, -1}));
    // Far-away columns must not wrap back inside.
    EXPECT_FALSE(BoundsMath::ContainsColumn(bounds, INT_MIN, INT_MIN));
    // In 32 bits INT_MAX + INT_MAX would wrap to -2, and INT_MIN + INT_MIN above would wrap to 0,
    // both of which look close to the centre.
    EXPECT_FALSE(BoundsMath::ContainsColumn(bounds, INT_MAX, INT_MAX));
}

class SurfaceQueryTest : public ::testing::Test {
protected:
    // Column (0, 0) has solid layers 0 to 3, a gap of two at 4 and 5, then solid layers 6 and 7.
    // The expected numbers in the tests of this fixture follow from that shape.
    SurfaceQueryTest() {
        Fill(grid, 0, 0, 0, 3);
        Fill(grid, 0, 0, 6, 7);
    }
    TerrainGrid grid;
    Bounds bounds;
};

TEST_F(SurfaceQueryTest, TopFacesAndStandableSupports) {
    EXPECT_EQ(SurfaceQuery::TopFaces(grid, bounds, 0, 0), (std::vector<int32_t>{3, 7}));
    EXPECT_EQ(SurfaceQuery::StandableSupports(grid, bounds, 0, 0, 2), (std::vector<CellKey>{{0, 0, 3}, {0, 0, 7}}));
    // The gap above layer 3 holds two cells, so a height of 3 leaves layer 7 as the only place to
    // stand.
    EXPECT_EQ(SurfaceQuery::StandableSupports(grid, bounds, 0, 0, 3), (std::vector<CellKey>{{0, 0, 7}}));
    EXPECT_TRUE(SurfaceQuery::TopFaces(grid, bounds, 1, 0).empty());
    // The cell above the top bound layer counts like any other.
    Bounds low{.Radius = 6, .MinLayer = 0, .MaxLayer = 6};
    // Layer 6 is inside these bounds but covered by the solid layer 7 just outside them, so it is
    // no top face.
    EXPECT_EQ(SurfaceQuery::TopFaces(grid, low, 0, 0), (std::vector<int32_t>{3}));
    // Bounds from outside may span the whole integer range; the scan stays as short as the terrain.
    Bounds huge{.Radius = INT_MAX, .MinLayer = INT_MIN, .MaxLayer = INT_MAX};
    EXPECT_EQ(SurfaceQuery::TopFaces(grid, huge, 0, 0), (std::vector<int32_t>{3, 7}));
}

TEST_F(SurfaceQueryTest, Headroom) {
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {0, 0, 7}, 5), 5);
    // A negative limit gives 0 and not a negative count.
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {0, 0, 7}, -1), 0);
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {0, 0, 3}, 5), 2);
    // Layer 7 + INT_MAX does not fit in 32 bits, so the end of the range must not be worked out in
    // that width.
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {0, 0, 7}, INT_MAX), INT_MAX);
    EXPECT_TRUE(SurfaceQuery::HasHeadroom(grid, {0, 0, 3}, 2));
    EXPECT_FALSE(SurfaceQuery::HasHeadroom(grid, {0, 0, 3}, 3));
    // Layers 4 and 5 are free and 6 is the third cell looked at. With a count of 2 the search ends
    // before it and finds no blocker.
    EXPECT_EQ(SurfaceQuery::HeadroomBlocker(grid, {0, 0, 3}, 3), CellKey(0, 0, 6));
    EXPECT_EQ(SurfaceQuery::HeadroomBlocker(grid, {0, 0, 3}, 2), std::nullopt);
    EXPECT_EQ(SurfaceQuery::HeadroomBlocker(grid, {0, 0, -5}, INT_MAX), CellKey(0, 0, 0));
    EXPECT_TRUE(SurfaceQuery::IsStandable(grid, {0, 0, 7}, 2));
    // Layer 8 is air and cannot carry anything. Layer 2 fails for the other reason: the solid
    // layer 3 lies directly on it.
    EXPECT_FALSE(SurfaceQuery::IsStandable(grid, {0, 0, 8}, 2));
    EXPECT_FALSE(SurfaceQuery::IsStandable(grid, {0, 0, 2}, 1));
}

TEST_F(SurfaceQueryTest, HeadroomFarBelowTheTerrainIsCountedWithoutWalkingIt) {
    // The air below the lowest solid layer is counted in one step: these would otherwise walk 2^31 cells.
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {0, 0, INT_MIN}, INT_MAX), INT_MAX);
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {1, 0, INT_MIN}, INT_MAX), INT_MAX);
    EXPECT_EQ(SurfaceQuery::HeadroomBlocker(grid, {0, 0, INT_MIN}, INT_MAX), std::nullopt);  // reaches layer -1
    // One layer higher than the call above, the range ends at INT_MIN + 1 + INT_MAX = 0 and so
    // just touches the lowest solid cell.
    EXPECT_EQ(SurfaceQuery::HeadroomBlocker(grid, {0, 0, INT_MIN + 1}, INT_MAX), CellKey(0, 0, 0));
    EXPECT_EQ(SurfaceQuery::HeadroomBlocker(grid, {1, 0, INT_MIN}, INT_MAX), std::nullopt);
    // Near the terrain the count still stops at the first solid cell or at maxCount.
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {0, 0, -10}, 20), 9);
    // From -10 the free layers are -9 to -1, nine in all, so this limit is used up exactly where
    // the terrain begins.
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {0, 0, -10}, 9), 9);
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {0, 0, -10}, 4), 4);
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {0, 0, -1}, 3), 0);
    // An empty grid has no lowest solid layer to measure from, and the full limit must still come
    // back.
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(TerrainGrid(), {0, 0, INT_MIN}, 7), 7);
}

TEST_F(SurfaceQueryTest, FirstSolidAtOrBelow) {
    EXPECT_EQ(SurfaceQuery::FirstSolidAtOrBelow(grid, 0, 0, 5, 0), 3);
    EXPECT_EQ(SurfaceQuery::FirstSolidAtOrBelow(grid, 0, 0, 100, 0), 7);
    EXPECT_EQ(SurfaceQuery::FirstSolidAtOrBelow(grid, 0, 0, 0, 0), 0);
    // The start lies below the lower limit, so the range is empty. In the next check the range is
    // 5 down to 4, which is all gap.
    EXPECT_EQ(SurfaceQuery::FirstSolidAtOrBelow(grid, 0, 0, -1, 0), std::nullopt);
    EXPECT_EQ(SurfaceQuery::FirstSolidAtOrBelow(grid, 0, 0, 5, 4), std::nullopt);
    EXPECT_EQ(SurfaceQuery::FirstSolidAtOrBelow(grid, 0, 0, INT_MAX, INT_MIN), 7);
    EXPECT_EQ(SurfaceQuery::FirstSolidAtOrBelow(grid, 3, 3, INT_MAX, INT_MIN), std::nullopt);
}

TEST_F(SurfaceQueryTest, ExposedFaces) {
    TerrainGrid lone;
    lone.Set({0, 0, 0}, TerrainCell("soil", 30));
    // One bit for each of the eight faces: six sides, top and bottom. 255 means that all of them
    // are open.
    EXPECT_EQ(static_cast<uint32_t>(SurfaceQuery::ExposedFaces(lone, {0, 0, 0})), 255u);
    // The cell asked about is air, and air has no faces even when it borders a solid cell.
    EXPECT_EQ(SurfaceQuery::ExposedFaces(lone, {0, 0, 1}), CellFaces::None);

    lone.Set({0, 0, 1}, TerrainCell("soil", 30));
    lone.Set({0, -1, 0}, TerrainCell("soil", 30));  // direction 2
    const CellFaces faces = SurfaceQuery::ExposedFaces(lone, {0, 0, 0});
    EXPECT_FALSE(HasFace(faces, CellFaces::Top));
    EXPECT_TRUE(HasFace(faces, CellFaces::Bottom));
    EXPECT_FALSE(HasFace(faces, CellFaces::Side2));
    EXPECT_EQ(faces, CellFaces::Side0 | CellFaces::Side1 | CellFaces::Side3 | CellFaces::Side4 | CellFaces::Side5 |
                         CellFaces::Bottom);
}

TEST(MoveGeometryTest, ReasonsInTheirOrder) {
    TerrainGrid grid;
    Fill(grid, 0, 0, 0, 2);
    Fill(grid, 1, 0, 0, 3);   // a climb of one
    Fill(grid, 0, 1, 0, 5);   // a climb of three
    Fill(grid, -1, 0, 0, 1);  // a step down, then blocked just above: headroom 1
    grid.Set({-1, 0, 3}, TerrainCell("soil", 30));
    Fill(grid, 6, 0, 0, 3);
    Fill(grid, 7, 0, 0, 3);
    const Bounds bounds;
    // The last two arguments are the largest climb and the largest drop, both 2 here.
    auto step = [&](CellKey from, CellKey to, int32_t tankHeight = 2) {
        return MoveGeometry::CheckStep(grid, bounds, from, to, tankHeight, 2, 2);
    };
    // Layer 3 of this column is also air, so the answer shows that adjacency is tested before
    // support. The next target is unsupported as well.
    EXPECT_EQ(step({0, 0, 2}, {0, 0, 3}), MoveGeometry::NotAdjacent);
    EXPECT_EQ(step({0, 0, 2}, {2, 0, 2}), MoveGeometry::NotAdjacent);
    // The target is solid and at the same height, so the radius of 6 is all that stops this step.
    EXPECT_EQ(step({6, 0, 3}, {7, 0, 3}), MoveGeometry::OutOfBounds);
    EXPECT_EQ(step({0, 0, 2}, {1, -1, 2}), MoveGeometry::NoSupport);
    EXPECT_EQ(step({0, 0, 2}, {0, 1, 5}), MoveGeometry::TooSteep);
    EXPECT_EQ(step({0, 0, 2}, {-1, 0, 1}), MoveGeometry::NoHeadroom);
    EXPECT_EQ(step({0, 0, 2}, {1, 0, 3}), std::nullopt);
    // The step that failed just above at height 2 goes through with a height of zero or less.
    EXPECT_EQ(step({0, 0, 2}, {-1, 0, 1}, 0), std::nullopt);
    EXPECT_EQ(step({0, 0, 2}, {-1, 0, 1}, -3), std::nullopt);
    // The same climb of one that passed above fails once the climb limit is 0.
    EXPECT_EQ(MoveGeometry::CheckStep(grid, bounds, {0, 0, 2}, {1, 0, 3}, 2, 0, 2), MoveGeometry::TooSteep);
}

TEST(MoveGeometryTest, StepDownNeedsAirAboveTheLedgeInTheLowerColumn) {
    TerrainGrid grid;
    Fill(grid, 0, 0, 0, 5);
    Fill(grid, 1, 0, 0, 3);
    grid.Set({1, 0, 6}, TerrainCell("soil", 30));
    const Bounds bounds;
    // Layers 4 and 5 are free, so the landing place itself has room enough. The step fails on the
    // way there: while still at ledge height 5, a body two high needs layers 6 and 7 of the lower
    // column, and 6 is solid.
    EXPECT_EQ(SurfaceQuery::FreeHeadroom(grid, {1, 0, 3}, 2), 2);
    EXPECT_EQ(MoveGeometry::CheckStep(grid, bounds, {0, 0, 5}, {1, 0, 3}, 2, 2, 2), MoveGeometry::PassageBlocked);
    // Climbing back needs air in the starting column up to the new height.
    EXPECT_EQ(MoveGeometry::CheckStep(grid, bounds, {1, 0, 3}, {0, 0, 5}, 2, 2, 2), MoveGeometry::PassageBlocked);
    grid.Remove({1, 0, 6});
    EXPECT_EQ(MoveGeometry::CheckStep(grid, bounds, {0, 0, 5}, {1, 0, 3}, 2, 2, 2), std::nullopt);
    // Layer differences count in 64 bits: a climb of 2^31 + 3 layers does not wrap into a small one.
    EXPECT_EQ(MoveGeometry::CheckStep(grid, bounds, {0, 0, INT_MIN}, {1, 0, 3}, 2, INT_MAX, INT_MAX),
              MoveGeometry::TooSteep);
}

}  // namespace
}  // namespace tarvik
