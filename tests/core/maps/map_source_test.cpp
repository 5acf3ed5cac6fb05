/*
 * Pins the defaults of the map source records and the small calculations on them: layer counts,
 * zone coverage, deep copies, issue text and the figures a CompiledMap derives from its fields.
 * The records are built by hand, with no parser or compiler involved, so a failure here points at
 * the record itself. Some cases sit at the ends of the 32-bit range to show that sums are made
 * without wrapping.
 */
#include "core/maps/map_source.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/hex/hex_layout.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_issue.h"
#include "core/maps/map_limits.h"

namespace tarvik {
namespace {

TEST(MapSourceTest, NewRecordsHaveTheirDefaults) {
    MapSource src;
    EXPECT_EQ(src.SchemaVersion, 1);
    EXPECT_EQ(src.Slug, "");
    EXPECT_EQ(src.Bounds.Radius, 6);
    EXPECT_EQ(src.Bounds.MinLayer, 0);
    EXPECT_EQ(src.Bounds.MaxLayer, 12);
    // Both end layers count: 12 - 0 + 1 = 13.
    EXPECT_EQ(src.Bounds.LayerCount(), 13);
    EXPECT_EQ(src.Geometry.RadiusUnits, 100);
    EXPECT_EQ(src.Geometry.LayerHeightUnits, 30);
    EXPECT_EQ(src.Geometry.TankHeightLayers, 2);
    EXPECT_EQ(src.Camera.Focus, CellKey(0, 0, 0));
    EXPECT_EQ(src.Camera.Preset, "overview");
    EXPECT_FALSE(src.Players.has_value());
    EXPECT_FALSE(src.Water.has_value());
    EXPECT_FALSE(src.Environment.has_value());
    EXPECT_EQ(MapPatch{}.Shape, "hexDisk");
    EXPECT_EQ(MapPatch{}.Material, "soil");
    EXPECT_FALSE(MapPatch{}.TopMaterial.has_value());
    EXPECT_EQ(MapOverride{}.Op, "remove");
    EXPECT_EQ(MapScatter{}.Type, "tree");
    EXPECT_EQ(MapWaterSource{}.PerPhase, 4);
    EXPECT_EQ(MapWaterSource{}.MaxCells, 120);
    EXPECT_EQ(MapPlayers{}.Min, 2);
    EXPECT_EQ(MapPlayers(3, 5).Max, 5);
    // The full 32-bit range holds 2^32 layers, which does not fit in 32 bits, so LayerCount has to
    // widen before it subtracts.
    MapBounds widest{
        .Radius = 0, .MinLayer = std::numeric_limits<int32_t>::min(), .MaxLayer = std::numeric_limits<int32_t>::max()};
    EXPECT_EQ(widest.LayerCount(), int64_t{1} << 32);
}

TEST(MapSourceTest, ZonesCoverTheirColumnsAtEveryLayerByDefault) {
    // A new zone has radius 0 and covers its center column alone, with no limit on layers.
    MapZone zone;
    zone.CenterQ = 2;
    zone.CenterR = -1;
    EXPECT_TRUE(zone.Contains({2, -1, std::numeric_limits<int32_t>::min()}));
    EXPECT_TRUE(zone.Contains({2, -1, std::numeric_limits<int32_t>::max()}));
    EXPECT_FALSE(zone.ContainsColumn(3, -1));
    zone.Radius = 2;
    EXPECT_TRUE(zone.ContainsColumn(3, 0));  // max(|1|, |1|, |2|) = 2
    // The steps are 2 and 1, their sum 3, so the distance is 3 and lies outside radius 2.
    EXPECT_FALSE(zone.ContainsColumn(4, 0));
    zone.LayerFrom = 1;
    zone.LayerTo = 3;
    EXPECT_FALSE(zone.Contains({2, -1, 0}));
    // Layer 3 equals LayerTo and is inside: the upper end of the range is inclusive.
    EXPECT_TRUE(zone.Contains({2, -1, 3}));
    // A far column never wraps into the zone.
    MapZone wide;
    wide.Radius = std::numeric_limits<int32_t>::max();
    // The two coordinates add up to -2^32, which would wrap to 0 in 32 bits and look like no
    // distance at all.
    EXPECT_FALSE(wide.ContainsColumn(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()));
}

TEST(MapSourceTest, EnvironmentCloneIsDeep) {
    MapEnvironment environment;
    environment.Allowed = {"rain"};
    environment.Zones.emplace_back();
    environment.Zones[0].Kind = "noFlood";
    environment.Zones[0].Radius = 1;
    MapEnvironment copy = environment.Clone();
    EXPECT_FALSE(copy.SeaBase.has_value());
    // One change goes inside a zone and one to the list itself, so a copy that shared either would
    // alter the original.
    copy.Zones[0].Radius = 5;
    copy.Allowed.push_back("fog");
    EXPECT_EQ(environment.Zones[0].Radius, 1);
    EXPECT_EQ(environment.Allowed.size(), 1u);
}

TEST(MapIssueTest, TextAndReport) {
    EXPECT_EQ(MapIssue("OUT_OF_BOUNDS", CellKey(3, -1, 2), "Override cell outside bounds").ToString(),
              "OUT_OF_BOUNDS (3,-1,2): Override cell outside bounds");
    EXPECT_EQ(MapIssue("BOUNDS_LIMIT", std::nullopt, "Too big").ToString(), "BOUNDS_LIMIT: Too big");

    MapValidationReport report;
    // Warnings and errors are kept apart: a warning leaves the report valid and is not found by
    // HasError. Codes are compared with their exact case.
    report.Warn(MapIssueCodes::OverrideNoop, std::nullopt, "w");
    EXPECT_TRUE(report.IsValid());
    EXPECT_TRUE(report.HasWarning("OVERRIDE_NOOP"));
    EXPECT_FALSE(report.HasError("OVERRIDE_NOOP"));
    report.Error(MapIssueCodes::JsonInvalid, std::nullopt, "e");
    EXPECT_FALSE(report.IsValid());
    EXPECT_TRUE(report.HasError("JSON_INVALID"));
    EXPECT_FALSE(report.HasError("json_invalid"));
}

TEST(CompiledMapTest, DerivedMembersAndLimits) {
    CompiledMap map;
    EXPECT_FALSE(map.IsFormat2());
    EXPECT_EQ(map.Bounds.MaxLayer, 12);
    // Seat 2 appears twice on purpose. Without Players the maximum is the number of spawns, 3, not
    // the two distinct seats, and the minimum is 2.
    map.Spawns = {MapSpawn{0, {}, 0}, MapSpawn{2, {1, 0, 3}, 0}, MapSpawn{2, {}, 0}};
    EXPECT_EQ(map.MinPlayers(), 2);
    EXPECT_EQ(map.MaxPlayers(), 3);
    ASSERT_NE(map.SpawnForSeat(2), nullptr);
    // The first spawn listed for a seat wins; a seat with no spawn gives null, so callers must
    // check before they dereference.
    EXPECT_EQ(map.SpawnForSeat(2)->Support, CellKey(1, 0, 3));
    EXPECT_EQ(map.SpawnForSeat(1), nullptr);
    map.Players = MapPlayers(3, 4);
    EXPECT_EQ(map.MinPlayers(), 3);
    EXPECT_EQ(map.MaxPlayers(), 4);
    EXPECT_TRUE(map.InBounds({6, -6, 0}));
    // The distance is |6 + 1| = 7, over the radius of 6, while (6,-6) sums to 0 and lies at
    // exactly 6.
    EXPECT_FALSE(map.InBounds({6, 1, 0}));
    EXPECT_FALSE(map.InBounds({0, 0, 13}));
    map.Geometry.RadiusUnits = 80;
    EXPECT_EQ(map.CreateLayout().Radius(), 80);
    EXPECT_EQ(map.CreateLayout().LayerHeight(), 30);

    // Both results equal the radius squared over four: 100 / 4 = 25 and 36 / 4 = 9.
    EXPECT_EQ(MapLimits::MaxTrees(10), 25);
    EXPECT_EQ(MapLimits::MaxTrees(6), 9);
    // The water limit moves in steps, checked on both sides of each: between radius 8 and 9, and
    // between 14 and 15.
    EXPECT_EQ(MapLimits::MaxInitialWater(8), 600);
    EXPECT_EQ(MapLimits::MaxInitialWater(9), 1200);
    EXPECT_EQ(MapLimits::MaxInitialWater(14), 1200);
    EXPECT_EQ(MapLimits::MaxInitialWater(15), 2000);
    EXPECT_EQ(MapLimits::CreateDefault().MaxCells, 50000);
    EXPECT_EQ(MapLimits::CreateDefault().FireRiskPct, 40);
}

}  // namespace
}  // namespace tarvik
