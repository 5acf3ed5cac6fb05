#pragma once

#include <optional>
#include <unordered_set>

#include "core/hex/cell_key.h"

namespace tarvik {

class MapValidationReport;
class MaterialCatalog;
struct CompiledMap;
struct MapLimits;
struct MapSpawn;

/// The checks and warnings of schema-2 maps: what a spawn stands on and under, rods, bedrock, fire and flood.
namespace MapValidatorEnv {

/// The fourteen-material catalogue the checks look materials up in, whatever catalogue the caller compiled with.
[[nodiscard]] const MaterialCatalog& V2();

/// A support that cannot hold a tank, and foliage in the tank's cells; for a solid support only.
void CheckSpawn(const CompiledMap& map, const MapSpawn& spawn, MapValidationReport& report);
/// Rod cells that are not metal.
void CheckObjects(const CompiledMap& map, MapValidationReport& report);
/// Bedrock a tank can stand on, fire risk, trees and rods near spawns, and flood reaching a spawn.
void AddWarnings(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report);
/// The cells the sea fills at its highest flood; none without a sea.
[[nodiscard]] std::optional<std::unordered_set<CellKey>> FloodCells(const CompiledMap& map);

}  // namespace MapValidatorEnv
}  // namespace tarvik
