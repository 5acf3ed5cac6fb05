#pragma once

#include "core/maps/map_compile_result.h"

namespace tarvik {

class MaterialCatalog;
class TerrainGrid;
struct MapLimits;
struct MapSource;

/// Turns a map source into a compiled map. Every problem is a coded issue; compiling stops after the first
/// stage (header, patches, overrides, schema-2 content) that produced an error, and such a result has no map.
namespace MapCompiler {

/// With the four-material catalogue (schema 2 switches to the fourteen-material one) and the default limits.
[[nodiscard]] MapCompileResult Compile(const MapSource& src);
[[nodiscard]] MapCompileResult Compile(const MapSource& src, const MaterialCatalog& materials, const MapLimits& limits);

/// The catalogue a source compiles against: materials itself, unless the source is schema 2 or later and
/// materials lacks "bedrock", in which case the fourteen-material catalogue.
[[nodiscard]] const MaterialCatalog& MaterialsFor(const MapSource& src, const MaterialCatalog& materials);

/// Schema version, bounds and geometry against the limits; every test reports on its own.
void CheckHeader(const MapSource& src, const MapLimits& limits, MapValidationReport& report);
/// Fills the grid from the patches in order; false when the report holds an error afterwards.
[[nodiscard]] bool ExpandPatches(const MapSource& src, const MaterialCatalog& materials, const MapLimits& limits,
                                 TerrainGrid& grid, MapValidationReport& report);
/// Applies the single-cell edits in order.
void ApplyOverrides(const MapSource& src, const MaterialCatalog& materials, TerrainGrid& grid,
                    MapValidationReport& report);

}  // namespace MapCompiler
}  // namespace tarvik
