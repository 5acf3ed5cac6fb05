#pragma once

#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/maps/map_source.h"

namespace tarvik {

class MaterialCatalog;
struct CompiledMap;

/// Turns a seeded object scatter into concrete object specs. Every draw is part of the map's bytes.
namespace MapScatterExpander {

/// Hex distance between columns (layers ignored) that a scattered object keeps from spawns and other objects.
inline constexpr int Clearance = 2;

/// Up to sc.Count specs on free ground within sc.Radius of its centre. placed holds the specs already accepted;
/// blocked (may be null) holds cells that must stay free. The catalogue is not consulted: ground materials
/// are compared by id.
[[nodiscard]] std::vector<MapObjectSpec> Expand(const MapScatter& sc, const CompiledMap& map,
                                                const std::vector<MapObjectSpec>& placed,
                                                const MaterialCatalog& materials,
                                                const std::unordered_set<CellKey>* blocked);
[[nodiscard]] std::vector<MapObjectSpec> Expand(const MapScatter& sc, const CompiledMap& map,
                                                const std::vector<MapObjectSpec>& placed,
                                                const MaterialCatalog& materials);

/// The column of c lies within Clearance of a spawn support, a placed base or an added base.
[[nodiscard]] bool Near(const CompiledMap& map, const std::vector<MapObjectSpec>& placed,
                        const std::vector<MapObjectSpec>& added, const CellKey& c);
/// The body column and the type's canopy are free and the canopy is inside the bounds.
[[nodiscard]] bool Fits(const CompiledMap& map, std::string_view type, const CellKey& baseCell, int height,
                        const std::unordered_set<CellKey>* blocked);
/// Solid, holding an overlay cell, or blocked.
[[nodiscard]] bool Taken(const CompiledMap& map, const CellKey& c, const std::unordered_set<CellKey>* blocked);

}  // namespace MapScatterExpander
}  // namespace tarvik
