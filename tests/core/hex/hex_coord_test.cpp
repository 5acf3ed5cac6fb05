#include "core/hex/hex_coord.h"

#include <gtest/gtest.h>

#include "core/hex/cell_key.h"
#include "core/hex/chunk_key.h"
#include "core/hex/hex_layout.h"

namespace tarvik {
namespace {

TEST(HexCoordTest, RoundsHalvesAwayFromZeroAndFixesTheLargestError) {
    struct Case {
        double Fq, Fr;
        HexCoord Expected;
    };
    const Case cases[] = {
        {0.5, 0, {1, 0}},   {-0.5, 0, {-1, 0}}, {0.5, 0.5, {1, 0}}, {-0.5, -0.5, {-1, 0}},
        {0.4, 0.4, {0, 1}}, {0, 0.5, {0, 1}},   {0.5, -0.5, {1, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexCoord::Round(c.Fq, c.Fr), c.Expected) << c.Fq << "," << c.Fr;
    }
}

TEST(HexCoordTest, DistancesAndDirections) {
    EXPECT_EQ(HexCoord::Distance({0, 0}, {2, -1}), 2);
    EXPECT_EQ(HexCoord::Distance({0, 0}, {1, 1}), 2);
    EXPECT_EQ(HexCoord(-3, 1).Length(), 3);
    EXPECT_EQ(HexCoord::DirectionTo({0, 0}, {0, 0}), -1);
    EXPECT_EQ(HexCoord::DirectionTo({0, 0}, {0, -1}), 2);
    EXPECT_THROW((void)HexCoord().Neighbor(6), std::out_of_range);
}

TEST(HexLayoutTest, EveryColumnCentreMapsBackToItsColumn) {
    HexLayout layout(100, 30);
    for (int q = -20; q <= 20; ++q) {
        for (int r = -20; r <= 20; ++r) {
            EXPECT_EQ(layout.WorldToHex(layout.CenterX(q, r), layout.CenterZ(r)), HexCoord(q, r));
        }
    }
    EXPECT_EQ(layout.LayerAt(-3.0), -1);
    EXPECT_EQ(layout.LayerAt(30.0), 1);
    EXPECT_THROW(HexLayout(0, 30), std::invalid_argument);
}

TEST(ChunkKeyTest, FloorsTowardsMinusInfinityAndListsDistinctChunks) {
    EXPECT_EQ(ChunkKey::FromCell({-1, 8, -1}), ChunkKey(-1, 1, -1));
    EXPECT_EQ(ChunkKey::FromCell({7, 7, 3}), ChunkKey(0, 0, 0));
    EXPECT_EQ(ChunkKey::FromCell({-9, -8, -5}), ChunkKey(-2, -1, -2));
    EXPECT_EQ(ChunkKey::ChunksToRefresh({3, 3, 1}).size(), 1u);
    auto corner = ChunkKey::ChunksToRefresh({0, 0, 0});
    EXPECT_GT(corner.size(), 1u);
    EXPECT_TRUE(std::is_sorted(corner.begin(), corner.end()));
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
