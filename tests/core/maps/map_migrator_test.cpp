/*
 * Checks the step from schema 1 to schema 2 for both forms of a map, the editable source and the
 * compiled map. Each gains the version number and the default environment and keeps its other
 * data. Input that is already schema 2 comes back unchanged, so migrating twice does no harm.
 */
#include "core/maps/map_migrator.h"

#include <gtest/gtest.h>

#include "core/maps/compiled_map.h"
#include "core/maps/map_compiler.h"
#include "core/maps/map_source_json.h"
#include "map_test_sources.h"

namespace tarvik {
namespace {

using MapTestSources::Flat;

TEST(MapMigratorTest, DefaultEnvironmentAllowsEveryHazardButFlood) {
    MapEnvironment first = MapMigrator::DefaultEnvironment();
    EXPECT_EQ(first.Allowed, (std::vector<std::string>{"rain", "lightning", "wildfire", "windstorm", "quake", "fog"}));
    EXPECT_FALSE(first.SeaBase.has_value());
    EXPECT_EQ(first.FloodMax, 0);
    EXPECT_FALSE(first.DefaultMode.has_value());
    // Changes one returned environment and asks for another: each call must give a fresh value,
    // not a shared one.
    first.Zones.emplace_back();
    EXPECT_TRUE(MapMigrator::DefaultEnvironment().Zones.empty());
}

TEST(MapMigratorTest, SourcesGainTheDefaultEnvironmentAndNothingElse) {
    MapSource src = Flat(1);
    src.Geometry.TankHeightLayers = 3;
    src.Camera.Preset = "close";
    src.Patches[0].TopMaterial = "rock";
    // Carries a cell but neither op nor material. Migration copies such an override as it is;
    // judging it is left to the compiler.
    MapOverride edit;
    edit.Cell = {1, 1, 2};
    src.Overrides = {edit};
    src.Spawns = {MapSpawn{0, {2, 0, 2}, 45}};
    MapSource migrated = MapMigrator::V1ToV2(src);
    EXPECT_EQ(migrated.SchemaVersion, 2);
    ASSERT_TRUE(migrated.Environment.has_value());
    EXPECT_EQ(migrated.Environment->Allowed.size(), 6u);
    EXPECT_FALSE(migrated.Players.has_value());
    EXPECT_FALSE(migrated.Water.has_value());
    // Apart from the version and the environment, the written form is the input's.
    MapSource expected = src;
    expected.SchemaVersion = 2;
    expected.Environment = MapMigrator::DefaultEnvironment();
    // Comparing the written JSON covers the fields the writer emits in one go, so a field lost in
    // the copy shows up without being named here.
    EXPECT_EQ(MapSourceJson::Write(migrated), MapSourceJson::Write(expected));

    src.Players = MapPlayers(2, 4);
    EXPECT_EQ(MapMigrator::V1ToV2(src).Players->Max, 4);

    // A schema-2 source comes back as it was, without an environment added.
    MapSource v2 = Flat(2);
    EXPECT_EQ(MapSourceJson::Write(MapMigrator::V1ToV2(v2)), MapSourceJson::Write(v2));
}

TEST(MapMigratorTest, CompiledMapsGetAClonedTerrain) {
    MapSource src = Flat(1);
    src.Spawns = {MapSpawn{1, {2, 0, 2}, 0}, MapSpawn{0, {-2, 0, 2}, 0}};
    std::shared_ptr<const CompiledMap> map = MapCompiler::Compile(src).Map;
    ASSERT_NE(map, nullptr);
    std::shared_ptr<const CompiledMap> migrated = MapMigrator::V1ToV2(map);
    // Pointers are compared: a schema 1 map must yield a new object, since the input is shared and
    // const.
    ASSERT_NE(migrated, map);
    EXPECT_EQ(migrated->SchemaVersion, 2);
    EXPECT_EQ(migrated->Slug, "flat");
    EXPECT_EQ(migrated->Environment->Allowed.size(), 6u);
    ASSERT_EQ(migrated->Spawns.size(), 2u);
    EXPECT_EQ(migrated->Spawns[0].Seat, 0);
    EXPECT_TRUE(migrated->Terrain.ContentEquals(&map->Terrain));
    // Equal content alone would also hold for shared storage. Removing a cell from the migrated
    // grid and finding it still solid in the original proves that the terrain was cloned.
    const_cast<CompiledMap&>(*migrated).Terrain.Remove({0, 0, 2});
    EXPECT_TRUE(map->Terrain.IsSolid({0, 0, 2}));
    EXPECT_EQ(migrated->Overlay.Count(), 0);
    EXPECT_EQ(migrated->Objects.Count(), 0);

    // For a schema 2 map the very same pointer comes back, with no copy made.
    EXPECT_EQ(MapMigrator::V1ToV2(migrated), migrated);
}

}  // namespace
}  // namespace tarvik
