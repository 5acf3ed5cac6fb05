/*
 * Lifts schema-1 maps to schema 2, in source or compiled form, by copying their fields into a
 * fresh value and adding a default environment. Fields are carried over one by one, so a field not
 * named here ends up with its default.
 */
#include "core/maps/map_migrator.h"

#include <string>
#include <utility>

#include "core/maps/compiled_map.h"

namespace tarvik {

namespace MapMigrator {

MapEnvironment DefaultEnvironment() {
    MapEnvironment environment;
    for (std::string_view hazard : HazardNames::All) {
        if (hazard != HazardNames::Flood) {
            environment.Allowed.emplace_back(hazard);
        }
    }
    return environment;
}

MapSource V1ToV2(MapSource src) {
    // Version 0 or below is converted like version 1.
    if (src.SchemaVersion > 1) {
        return src;
    }
    MapSource migrated;
    migrated.SchemaVersion = 2;
    migrated.Slug = std::move(src.Slug);
    migrated.Bounds = src.Bounds;
    migrated.Geometry = src.Geometry;
    migrated.Camera = std::move(src.Camera);
    migrated.Players = src.Players;
    migrated.Environment = DefaultEnvironment();
    migrated.Patches = std::move(src.Patches);
    migrated.Overrides = std::move(src.Overrides);
    migrated.Spawns = std::move(src.Spawns);
    return migrated;
}

// The map must not be null. Objects, overlay and water sources are not carried over.
std::shared_ptr<const CompiledMap> V1ToV2(std::shared_ptr<const CompiledMap> map) {
    if (map->SchemaVersion >= 2) {
        return map;
    }
    auto migrated = std::make_shared<CompiledMap>();
    migrated->SchemaVersion = 2;
    migrated->Slug = map->Slug;
    migrated->Bounds = map->Bounds;
    migrated->Geometry = map->Geometry;
    migrated->Camera = map->Camera;
    migrated->Players = map->Players;
    // Cloned so that the new map's terrain is separate from the shared original.
    migrated->Terrain = map->Terrain.Clone();
    migrated->Environment = DefaultEnvironment();
    migrated->Spawns = map->Spawns;
    return migrated;
}

}  // namespace MapMigrator
}  // namespace tarvik
