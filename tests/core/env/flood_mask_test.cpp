/*
 * Checks which cells FloodMask::Compute marks as sea for a given terrain, bounds, level and set of
 * zones. The sea comes in from outside and moves through open cells up to and including the level,
 * so an enclosed hollow stays dry until there is a way in. Every call works the mask out anew,
 * which is why a test that changes the grid has to compute again.
 */
#include "core/env/sea/flood_mask.h"

#include <gtest/gtest.h>

#include "core/hex/hex_coord.h"
#include "core/maps/map_bounds.h"
#include "core/maps/map_environment.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {
namespace {

const TerrainCell Rock("rock", 60);

/// A closed cave at (0, 0, 1): floor, roof and six walls, in otherwise open air.
TerrainGrid Cave() {
    TerrainGrid grid;
    grid.Set({0, 0, 0}, Rock);
    grid.Set({0, 0, 2}, Rock);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        // Walls stand on layer 1 only, so (1, 0, 2) beside the roof is open and floods at level 2.
        // It touches the cave cell only across an edge, and the cave must stay dry, so water
        // passes through faces alone.
        HexCoord wall = HexCoord(0, 0).Neighbor(d);
        grid.Set({wall.Q, wall.R, 1}, Rock);
    }
    return grid;
}

MapBounds Bounds(int radius, int minLayer, int maxLayer) {
    MapBounds bounds;
    bounds.Radius = radius;
    bounds.MinLayer = minLayer;
    bounds.MaxLayer = maxLayer;
    return bounds;
}

TEST(FloodMaskTest, ClosedCaveStaysDryUntilAWallOpens) {
    TerrainGrid grid = Cave();
    const MapBounds bounds = Bounds(3, 0, 4);
    auto mask = FloodMask::Compute(grid, bounds, 2, nullptr);
    EXPECT_FALSE(mask.contains({0, 0, 1}));
    EXPECT_FALSE(mask.contains({0, 0, 0})) << "solid cells are never sea";
    EXPECT_TRUE(mask.contains({2, 0, 1}));
    EXPECT_TRUE(mask.contains({0, 0, 3}) == false) << "above the level";
    // Layer 2 equals the level and still floods.
    EXPECT_TRUE(mask.contains({1, 1, 2}));

    grid.Remove({1, 0, 1});
    mask = FloodMask::Compute(grid, bounds, 2, nullptr);
    EXPECT_TRUE(mask.contains({0, 0, 1}));
    EXPECT_TRUE(mask.contains({1, 0, 1}));
}

TEST(FloodMaskTest, NoSeaOrALevelBelowTheFloorIsDryAndHighLevelsStopAtTheTop) {
    TerrainGrid grid;
    const MapBounds bounds = Bounds(1, 2, 4);
    EXPECT_TRUE(FloodMask::Compute(grid, bounds, FloodMask::NoSea, nullptr).empty());
    EXPECT_TRUE(FloodMask::Compute(grid, bounds, 1, nullptr).empty());
    // The largest int has to be cut down to MaxLayer. Radius 1 gives 7 columns and layers 2 to 4
    // give 3 cells each, so 21 cells flood.
    auto mask = FloodMask::Compute(grid, bounds, 2147483647, nullptr);
    EXPECT_EQ(mask.size(), 7u * 3u);
    EXPECT_TRUE(mask.contains({0, 0, 4}));
    EXPECT_FALSE(mask.contains({0, 0, 5}));
    EXPECT_FALSE(mask.contains({2, 0, 2})) << "outside the radius";
}

TEST(FloodMaskTest, NoFloodZoneStaysDryAndBlocksTheWay) {
    TerrainGrid grid = Cave();
    // Opens the same wall that lets the sea in when there is no zone, so only the zone can keep
    // the cave dry.
    grid.Remove({1, 0, 1});
    MapEnvironment env;
    MapZone zone;
    zone.Kind = std::string(MapZone::NoFlood);
    zone.CenterQ = 1;
    zone.CenterR = 0;
    env.Zones.push_back(zone);
    MapZone otherKind = zone;
    otherKind.Kind = std::string(MapZone::FireBreak);
    otherKind.CenterQ = -2;
    env.Zones.push_back(otherKind);

    auto mask = FloodMask::Compute(grid, Bounds(3, 0, 4), 2, &env);
    EXPECT_FALSE(mask.contains({1, 0, 1}));
    EXPECT_FALSE(mask.contains({1, 0, 2}));
    EXPECT_FALSE(mask.contains({0, 0, 1})) << "the only way in lies in the zone";
    EXPECT_TRUE(mask.contains({-2, 0, 1})) << "other zone kinds flood";
    // Excluded takes no layer: a noFlood zone closes the column at any height. Without an
    // environment nothing is excluded.
    EXPECT_TRUE(FloodMask::Excluded(&env, 1, 0));
    EXPECT_FALSE(FloodMask::Excluded(nullptr, 1, 0));
}

}  // namespace
}  // namespace tarvik
