#pragma once

#include <memory>

#include "core/maps/map_environment.h"
#include "core/maps/map_source.h"

namespace tarvik {

struct CompiledMap;

/// The environment of schema-1 maps, and the conversion of schema-1 maps to schema 2 with that environment.
namespace MapMigrator {

/// No sea, no flood, every hazard but "flood", no default mode, no zones; a new value on every call.
[[nodiscard]] MapEnvironment DefaultEnvironment();

/// A schema-2 (or later) source is returned as given; a schema-1 source becomes schema 2 with the default
/// environment and otherwise the same values, without objects, scatter or water.
[[nodiscard]] MapSource V1ToV2(MapSource src);

/// A schema-2 (or later) map is returned as given (the same object); a schema-1 map becomes a new schema-2 map
/// with a cloned terrain, the same records and spawns, and the default environment.
[[nodiscard]] std::shared_ptr<const CompiledMap> V1ToV2(std::shared_ptr<const CompiledMap> map);

}  // namespace MapMigrator
}  // namespace tarvik
