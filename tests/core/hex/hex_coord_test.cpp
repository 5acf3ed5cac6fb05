/*
 * Pins the hex grid's arithmetic to worked values: coordinate rounding, distances and directions,
 * hashes and text, the mapping between cells and world positions, vectors, and the grouping of
 * cells into chunks. The tests share no state, so their order does not matter. The layout tests
 * send cells out to world positions and back again, while the chunk test goes from cells to chunk
 * keys. Many of the literals sit on edges such as ties, values below zero and 32-bit limits, where
 * a small change in the arithmetic gives another result.
 */
#include "core/hex/hex_coord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/contracts/errors.h"
#include "core/hex/cell_key.h"
#include "core/hex/chunk_key.h"
#include "core/hex/hex_layout.h"

namespace tarvik {
namespace {

// The third axis is s = -q - r, and the three rounded axes must sum to 0. For (0.4, 0.4), s is
// -0.8 and rounding gives 0, 0, -1; q and r tie for the largest error, and r is the one
// recomputed, giving (0, 1).
TEST(HexCoordTest, RoundsHalvesAwayFromZeroAndFixesTheLargestError) {
    struct Case {
        double Fq, Fr;
        HexCoord Expected;
    };
    const Case cases[] = {
        {0.5, 0, {1, 0}},   {-0.5, 0, {-1, 0}}, {0.5, 0.5, {1, 0}},   {-0.5, -0.5, {-1, 0}},
        {0.4, 0.4, {0, 1}}, {0, 0.5, {0, 1}},   {0.5, -0.5, {1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexCoord::Round(c.Fq, c.Fr), c.Expected) << c.Fq << "," << c.Fr;
    }
}

TEST(HexCoordTest, DistancesAndDirections) {
    EXPECT_EQ(HexCoord::Distance({0, 0}, {2, -1}), 2);
    // The third axis counts too: here it changes by -2, so the distance is 2 although q and r each
    // change by 1.
    EXPECT_EQ(HexCoord::Distance({0, 0}, {1, 1}), 2);
    EXPECT_EQ(HexCoord(-3, 1).Length(), 3);
    EXPECT_EQ(HexCoord::DirectionTo({0, 0}, {0, 0}), -1);
    EXPECT_EQ(HexCoord::DirectionTo({0, 0}, {0, -1}), 2);
    EXPECT_THROW((void)HexCoord().Neighbor(6), std::out_of_range);
    EXPECT_THROW((void)HexCoord::Direction(-1), std::out_of_range);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        HexCoord step = HexCoord::Direction(d);
        EXPECT_EQ(HexCoord::DirectionTo({3, -2}, HexCoord(3, -2) + step), d);
        // Directions are numbered around the hexagon, so the opposite of d is three further on,
        // modulo 6.
        EXPECT_EQ(HexCoord::Direction((d + 3) % 6) + step, HexCoord(0, 0));
    }
}

TEST(HexCoordTest, DistancesFarOutsideAnyMapSaturateInsteadOfWrapping) {
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(HexCoord::Distance(Min, 0, 0, 0), Max);
    EXPECT_EQ(HexCoord::Distance({Max, Max}, {Min, Min}), Max);
    EXPECT_EQ(HexCoord(Min, Min).Length(), Max);
    EXPECT_EQ(HexCoord(Min, Max).Length(), Max);
    EXPECT_EQ(HexCoord(-1'000'000'000, 1'000'000'000).Length(), 1'000'000'000);
    // Both q and r differ by 4294967295 and the third axis by their sum, 8589934590, which needs
    // 64 bits.
    EXPECT_EQ(HexCoord::Distance64(Min, Min, Max, Max), 8589934590);
    // Rounding a point beyond the integer range gives the nearest representable column, not undefined behaviour.
    EXPECT_EQ(HexCoord::Round(1e12, 0).Q, Max);
}

TEST(HexCoordTest, HashesAndText) {
    EXPECT_EQ(HexCoord(1, 2).GetHashCode(), 73856093 ^ (2 * 19349663));
    EXPECT_EQ(CellKey(1, -1, 2).GetHashCode(),
              static_cast<int32_t>(73856093u ^ static_cast<uint32_t>(-19349663) ^ (2u * 83492791u)));
    // Products wrap in 32 bits.
    EXPECT_EQ(CellKey(100, 0, 0).GetHashCode(), static_cast<int32_t>(100u * 73856093u));
    EXPECT_EQ(HexCoord(-4, 7).ToString(), "(-4,7)");
    EXPECT_EQ(CellKey(1, -2, 3).ToString(), "(1,-2,3)");
    EXPECT_EQ(ChunkKey(-1, 0, 2).ToString(), "chunk(-1,0,2)");
    EXPECT_EQ(CellKey(1, 2, 3).Up(-1), CellKey(1, 2, 2));
    EXPECT_TRUE(CellKey(1, 2, 3).SameColumn({1, 2, -9}));
    EXPECT_FALSE(CellKey(1, 2, 3).SameColumn({2, 1, 3}));
}

TEST(HexLayoutTest, EveryColumnCentreMapsBackToItsColumn) {
    HexLayout layout(100, 30);
    for (int q = -20; q <= 20; ++q) {
        for (int r = -20; r <= 20; ++r) {
            EXPECT_EQ(layout.WorldToHex(layout.CenterX(q, r), layout.CenterZ(r)), HexCoord(q, r));
        }
    }
    // Layers floor: -3 / 30 is -0.1, which truncation would put in layer 0. A height exactly on a
    // boundary, such as 30, belongs to the layer above it.
    EXPECT_EQ(layout.LayerAt(-3.0), -1);
    EXPECT_EQ(layout.LayerAt(30.0), 1);
    EXPECT_EQ(layout.WorldToHex(0, 0), HexCoord(0, 0));
    EXPECT_THROW(HexLayout(0, 30), ArgumentError);
    EXPECT_THROW(HexLayout(100, -1), ArgumentError);
}

TEST(HexLayoutTest, PositionsOfCells) {
    HexLayout layout(100, 30);
    EXPECT_DOUBLE_EQ(layout.Apothem(), 86.60254037844386);
    // Each step in r shifts a column by half a width, so (1, 2) lies 1 + 2/2 = 2 widths of 100 *
    // sqrt(3) along X.
    EXPECT_EQ(layout.CenterX(1, 2), 2 * (100 * HexLayout::Sqrt3));
    EXPECT_EQ(layout.CenterZ(-2), -300.0);
    // Layer 2 spans 60 to 90 at a layer height of 30, so its centre is at 75.
    EXPECT_EQ(layout.CellCenter({0, 0, 2}).Y, 75.0);
    EXPECT_EQ(layout.TopFaceCenter({0, 0, 2}).Y, 90.0);
    EXPECT_EQ(layout.CellBottomY(-1), -30.0);
    // The expected value has the layer number wrap in 32 bits: the maximum plus one becomes the
    // minimum before it is scaled.
    EXPECT_EQ(layout.CellTopY(std::numeric_limits<int32_t>::max()), 30.0 * std::numeric_limits<int32_t>::min());
    EXPECT_EQ(layout.LayerAt(-0.1 * 30), -1);
    EXPECT_EQ(layout.WorldToCell(layout.CellCenter({3, -5, 7})), CellKey(3, -5, 7));
}

TEST(Vec3Test, LengthsLerpAndText) {
    Vec3 v(3, 4, 12);
    EXPECT_EQ(v.Length(), 13.0);
    // Y is left out: 3 * 3 + 12 * 12 = 153.
    EXPECT_EQ(v.HorizontalLength(), std::sqrt(153.0));
    // The factor is not clamped to 1, so 1.5 extrapolates past the end point.
    EXPECT_EQ(Vec3::Lerp({0, 0, 0}, {10, 20, 30}, 1.5), Vec3(15, 30, 45));
    EXPECT_EQ((v - Vec3(1, 1, 1)) * 2.0, Vec3(4, 6, 22));
    // Text has at most two decimals, without trailing zeros; -0.004 rounds to zero and loses its
    // sign.
    EXPECT_EQ(Vec3(1.5, -0.004, 2.456).ToString(), "(1.5, 0, 2.46)");
}

TEST(ChunkKeyTest, FloorsTowardsMinusInfinityAndListsDistinctChunks) {
    EXPECT_EQ(ChunkKey::FromCell({-1, 8, -1}), ChunkKey(-1, 1, -1));
    EXPECT_EQ(ChunkKey::FromCell({7, 7, 3}), ChunkKey(0, 0, 0));
    // Chunks are 8 by 8 columns and 4 layers: -9 / 8 floors to -2, -8 / 8 is exactly -1, and -5 /
    // 4 floors to -2.
    EXPECT_EQ(ChunkKey::FromCell({-9, -8, -5}), ChunkKey(-2, -1, -2));
    EXPECT_EQ(ChunkKey::ChunksToRefresh({3, 3, 1}).size(), 1u);
    auto corner = ChunkKey::ChunksToRefresh({0, 0, 0});
    EXPECT_GT(corner.size(), 1u);
    EXPECT_TRUE(std::is_sorted(corner.begin(), corner.end()));
    // Looking at neighbours finds a repeated chunk only because the list is sorted.
    EXPECT_EQ(std::adjacent_find(corner.begin(), corner.end()), corner.end());
}

TEST(CellKeyTest, TextAndOrder) {
    EXPECT_EQ(CellKey(-3, 0, 12).ToString(), "(-3,0,12)");
    std::vector<CellKey> keys{{0, 1, 0}, {0, 0, 5}, {-1, 9, 9}};
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<CellKey>{{-1, 9, 9}, {0, 0, 5}, {0, 1, 0}}));
}

}  // namespace
}  // namespace tarvik
