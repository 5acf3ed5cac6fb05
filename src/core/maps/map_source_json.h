#pragma once

#include <string>
#include <string_view>

#include "core/maps/map_parse_result.h"

namespace tarvik {

/// The JSON text form of map sources. Reading never throws for bad content: every problem is an issue and the
/// reader goes on, so that one pass reports all it can see.
namespace MapSourceJson {

[[nodiscard]] MapParseResult Parse(std::string_view text);

/// Compact JSON in a fixed key order. Parsing the text of an error-free parse gives an equal source.
[[nodiscard]] std::string Write(const MapSource& src);

}  // namespace MapSourceJson
}  // namespace tarvik
