#pragma once

#include <string_view>

#include "core/hex/cell_key.h"
#include "core/maps/map_compile_result.h"
#include "core/maps/validation/map_load_result.h"

namespace tarvik {

class MaterialCatalog;
struct CompiledMap;
struct MapLimits;
struct MapSource;

/// Decides whether a map can be played: compiles it, then checks what the compiler does not (terrain size,
/// spawns, players range, and for schema 2 the environment). Maps without errors also get fairness and danger
/// warnings. Never throws for a well-formed source: every finding is an issue.
namespace MapValidator {

/// With the four-material catalogue and the default limits.
[[nodiscard]] MapLoadResult ValidateJson(std::string_view json);
/// A text beyond MaxSourceBytes UTF-8 bytes is refused unread; parse errors stop before compiling.
[[nodiscard]] MapLoadResult ValidateJson(std::string_view json, const MaterialCatalog& materials,
                                         const MapLimits& limits);
/// With the four-material catalogue and the default limits.
[[nodiscard]] MapCompileResult Validate(const MapSource& src);
/// The compiler's result, with the validation issues added to its report; the map stays as compiled.
[[nodiscard]] MapCompileResult Validate(const MapSource& src, const MaterialCatalog& materials,
                                        const MapLimits& limits);

/// The spawn, overlap and players checks, then (when they found no error) the warnings.
void CheckSpawns(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report);
/// The number of directions, 0 to 6, in which a tank on support has a legal first step.
[[nodiscard]] int CountEscapes(const CompiledMap& map, const CellKey& support);

}  // namespace MapValidator
}  // namespace tarvik
