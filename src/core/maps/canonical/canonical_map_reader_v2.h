#pragma once

#include <string_view>

namespace tarvik {

class JsonFields;
class JsonObject;
struct CompiledMap;

/// Format detection and the members that format 2 adds.
namespace CanonicalMapReaderV2 {

/// The text begins exactly as the writer begins format 2: {"format":2, with no white space or byte order mark.
/// Only such a text is read with the fourteen-material catalogue.
[[nodiscard]] bool IsV2(std::string_view json);
/// Reads overlays, objects and the environment into the map; field problems go to f.
void ReadBody(JsonFields& f, const JsonObject& root, CompiledMap& map);

}  // namespace CanonicalMapReaderV2
}  // namespace tarvik
