#pragma once

#include "core/maps/map_issue.h"

namespace tarvik {

class MaterialCatalog;
struct CompiledMap;
struct EnvironmentRules;
struct MapObject;
struct ObjectDef;
struct MapLimits;
struct MapSource;
struct OverlayCell;

/// Compiles the schema-2 content of a source (objects, scatter, bushes, pools, environment, water sources) into a
/// map whose terrain and spawns already exist. Every step runs and reports; none stops early.
namespace MapCompilerV2 {

void Build(const MapSource& src, CompiledMap& map, const MaterialCatalog& materials, const MapLimits& limits,
           MapValidationReport& report);

/// Places one overlay cell, or reports why it cannot go at c.
void PlaceOverlay(CompiledMap& map, const CellKey& c, const OverlayCell& cell, MapValidationReport& report);

/// Builds one object's body cells into the terrain and a tree's leaves into the overlay.
void PlaceObject(CompiledMap& map, const MapObject& object, const ObjectDef& def, const MaterialCatalog& materials,
                 const EnvironmentRules& rules, MapValidationReport& report);

/// Places the pool cells and, on a map free of errors, tests that they stay put.
void Pools(const MapSource& src, CompiledMap& map, const MapLimits& limits, MapValidationReport& report);

}  // namespace MapCompilerV2
}  // namespace tarvik
