#pragma once

#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

class JsonWriter;
struct CompiledMap;

/// The members that format 2 of the canonical text adds: overlay kinds, object types, cells with their objects,
/// overlays, objects and the environment.
namespace CanonicalMapV2 {

/// Writes "overlayKinds" to "environment" into an open object; keys are the terrain keys in CellKey order.
void WriteBody(JsonWriter& w, const CompiledMap& map, const std::vector<CellKey>& keys);
/// Writes "environment" when the map has an environment or at least one water source.
void WriteEnvironment(JsonWriter& w, const CompiledMap& map);

}  // namespace CanonicalMapV2
}  // namespace tarvik
