#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/maps/validation/map_load_result.h"

namespace tarvik {

/// Loads one map file of the resources by slug, or validates a map text.
namespace MapLibrary {

inline constexpr std::string_view DefaultSlug = "three-islands";
/// The resource folder of the map files.
inline constexpr std::string_view Folder = "Maps";

/// The map file "Maps/<slug>.json", validated and compiled. False with a localised error when the file is
/// missing (a slug that is not a plain file name counts as missing) or the map cannot be played.
bool TryLoad(std::string_view slug, std::optional<MapLoadResult>& load, std::optional<std::string>& error);
/// Validates and compiles a map text; true when the map can be played, else false with a localised error.
bool TryLoadJson(std::string_view json, std::optional<MapLoadResult>& load, std::optional<std::string>& error);

}  // namespace MapLibrary
}  // namespace tarvik
