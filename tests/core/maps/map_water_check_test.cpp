#include "core/maps/map_water_check.h"

#include <gtest/gtest.h>

#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_compiler.h"
#include "map_test_sources.h"

namespace tarvik {
namespace {

using MapTestSources::Flat;

MapOverride Edit(CellKey cell, std::string op, std::optional<std::string> material) {
    MapOverride edit;
    edit.Cell = cell;
    edit.Op = std::move(op);
    edit.Material = std::move(material);
    return edit;
}

// The warning a source's pools get: the cell it names, or none when they stay put.
std::optional<CellKey> Unstable(const MapSource& src) {
    MapCompileResult result = MapCompiler::Compile(src);
    EXPECT_TRUE(result.Report.IsValid()) << result.Report.Errors.at(0).ToString();
    for (const MapIssue& warning : result.Report.Warnings) {
        if (warning.Code == "WATER_UNSTABLE") {
            EXPECT_EQ(warning.Message, "Pools move when they settle");
            return warning.Cell;
        }
    }
    if (result.Map != nullptr) {
        EXPECT_EQ(MapWaterCheck::FirstUnstable(*result.Map), std::nullopt);
    }
    return std::nullopt;
}

MapSource WithPools(std::vector<CellKey> pools) {
    MapSource src = Flat(2);
    src.Water = MapWater{};
    src.Water->Pools = std::move(pools);
    return src;
}

TEST(MapWaterCheckTest, PoolsThatStayPut) {
    EXPECT_EQ(Unstable(WithPools({{0, 0, 3}})), std::nullopt);

    // Two cells side by side, walled in at their layer.
    MapSource walled = WithPools({{0, 0, 3}, {1, 0, 3}});
    for (HexCoord wall : {HexCoord(-1, 0), HexCoord(-1, 1), HexCoord(0, -1), HexCoord(1, -1), HexCoord(2, -1),
                          HexCoord(2, 0), HexCoord(1, 1), HexCoord(0, 1)}) {
        walled.Overrides.push_back(Edit({wall.Q, wall.R, 3}, "add", "rock"));
    }
    EXPECT_EQ(Unstable(walled), std::nullopt);

    EXPECT_EQ(Unstable(Flat(2)), std::nullopt);
}

TEST(MapWaterCheckTest, PoolsThatMove) {
    // Water above an empty cell settles on the ground below it.
    EXPECT_EQ(Unstable(WithPools({{2, 0, 4}})), CellKey(2, 0, 3));

    // On an open floor the second unit takes the free cell that comes first in layer, q, r order.
    EXPECT_EQ(Unstable(WithPools({{0, 0, 3}, {1, 0, 3}})), CellKey(-1, 0, 3));

    // Above a column empty to the floor of the map the water is lost: the pool itself is named.
    MapSource shaft = WithPools({{0, 0, 3}});
    for (int layer = 0; layer <= 2; ++layer) {
        shaft.Overrides.push_back(Edit({0, 0, layer}, "remove", std::nullopt));
    }
    EXPECT_EQ(Unstable(shaft), CellKey(0, 0, 3));

    // A body in the sea loses its water and is named by its lowest cell.
    MapSource sea = WithPools({{1, 0, 4}, {1, 0, 3}});
    sea.Environment = MapEnvironment{};
    sea.Environment->SeaBase = 4;
    sea.Environment->FloodMax = 4;
    EXPECT_EQ(Unstable(sea), CellKey(1, 0, 3));
}

}  // namespace
}  // namespace tarvik
