/*
 * Turns a source's objects, scatter and water into solid terrain cells for bodies and overlay
 * cells for bushes, leaves and pools. Scatter is expanded against the bare map first; the merged
 * list is then sorted and placed, so ids follow the sorted order, and water comes last to be
 * tested against the finished bodies. The steps share one map and one report: a failed check adds
 * an error and later steps go on, so a map with errors may hold partly built objects.
 */
#include "core/maps/map_compiler_v2.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/maps/compiled_map.h"
#include "core/maps/map_limits.h"
#include "core/maps/map_scatter_expander.h"
#include "core/maps/map_source.h"
#include "core/maps/map_water_check.h"
#include "core/rules/environment_rules.h"
#include "core/rules/object_catalog.h"
#include "core/rules/object_def.h"
#include "core/rules/object_shapes.h"
#include "core/rules/object_types.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_catalog.h"
#include "core/text/utf16.h"

namespace tarvik {

namespace {

constexpr std::string_view Bush = "bush";
constexpr std::string_view Rod = "rod";

std::string Text(const std::optional<std::string>& value) {
    return value.value_or("");
}

// Base cell in CellKey order, then type in the ordinal order of UTF-16 units (an absent type first).
bool PlacementOrder(const MapObjectSpec& a, const MapObjectSpec& b) {
    int byBase = a.Base.CompareTo(b.Base);
    if (byBase != 0) {
        return byBase < 0;
    }
    if (!a.Type.has_value() || !b.Type.has_value()) {
        return !a.Type.has_value() && b.Type.has_value();
    }
    return Utf16::CompareOrdinal(*a.Type, *b.Type) < 0;
}

// Each scatter is expanded with the objects of earlier scatters already in the list, so it keeps
// its clearance from them and the order of src.Scatter matters.
std::vector<MapObjectSpec> ExpandScatter(const MapSource& src, const CompiledMap& map,
                                         const MaterialCatalog& materials) {
    std::vector<MapObjectSpec> placed = src.Objects;
    // Pools and bushes are not in the overlay yet, so the map alone would show their cells as
    // free; this set keeps scattered bodies and canopies off them.
    std::unordered_set<CellKey> blocked;
    if (src.Water.has_value()) {
        blocked.insert(src.Water->Pools.begin(), src.Water->Pools.end());
    }
    for (const MapObjectSpec& spec : src.Objects) {
        if (spec.Type == Bush) {
            blocked.insert(spec.Base);
        }
    }
    for (const MapScatter& scatter : src.Scatter) {
        std::vector<MapObjectSpec> added = MapScatterExpander::Expand(scatter, map, placed, materials, &blocked);
        placed.insert(placed.end(), added.begin(), added.end());
    }
    // Entries with equal base and type keep their list order, so the ids handed out later are well
    // defined.
    std::stable_sort(placed.begin(), placed.end(), PlacementOrder);
    return placed;
}

// Counts attempts: an object whose height or placement fails is still included, while bushes and
// unknown types are not.
struct Tally {
    int32_t Trees = 0;
    int32_t Rods = 0;
};

// Ids start at 1 and have no gaps, because bushes and unknown types take none. Sorted as bush,
// rod, unknown, tree, the rod gets id 1 and the tree id 2.
Tally PlaceObjects(const std::vector<MapObjectSpec>& placed, CompiledMap& map, const MaterialCatalog& materials,
                   const EnvironmentRules& rules, MapValidationReport& report) {
    static const std::shared_ptr<const ObjectCatalog> catalog = ObjectCatalog::CreateDefault();
    Tally tally;
    int32_t nextId = 1;
    for (const MapObjectSpec& spec : placed) {
        const ObjectDef* def = spec.Type.has_value() ? catalog->TryGet(*spec.Type) : nullptr;
        if (def == nullptr) {
            report.Error(MapIssueCodes::UnknownObject, spec.Base, "Unknown object type '" + Text(spec.Type) + "'");
            continue;
        }
        const std::string& type = *spec.Type;
        if (type == Bush) {
            // A bush is an overlay cell with 0 where a leaf carries its tree's id, and it does not
            // count towards MaxObjects.
            MapCompilerV2::PlaceOverlay(map, spec.Base, OverlayCell(OverlayKind::Bush, rules.BushHp, 0), report);
            continue;
        }
        if (ObjectTypes::IsTree(type)) {
            ++tally.Trees;
        } else if (type == Rod) {
            ++tally.Rods;
        }
        // A stated height counts for rods alone, and only when positive; a tree with Height 9
        // still gets the catalogue height.
        const int32_t height = type == Rod && spec.Height > 0 ? spec.Height : def->Height;
        // The object is still placed and stored after this error, so its overlaps and missing
        // support show up in the same run.
        if (height < def->MinHeight || height > def->MaxHeight) {
            report.Error(
                MapIssueCodes::BadField, spec.Base,
                type + " height must be " + std::to_string(def->MinHeight) + ".." + std::to_string(def->MaxHeight));
        }
        MapObject object;
        object.Id = nextId;
        object.Type = type;
        object.Base = spec.Base;
        object.Variant = spec.Variant;
        object.Height = height;
        MapCompilerV2::PlaceObject(map, object, *def, materials, rules, report);
        map.Objects.Add(std::move(object));
        ++nextId;
    }
    return tally;
}

// The limits are inclusive and tested separately, so one map can report all three. At radius 9 the
// tree limit is 81 / 4 = 20, and 21 trees are an error.
void CheckObjectLimits(const CompiledMap& map, const Tally& tally, const MapLimits& limits,
                       MapValidationReport& report) {
    if (map.Objects.Count() > limits.MaxObjects) {
        report.Error(MapIssueCodes::ObjectLimit, std::nullopt,
                     "More than " + std::to_string(limits.MaxObjects) + " objects");
    }
    const int32_t maxTrees = MapLimits::MaxTrees(map.Bounds.Radius);
    if (tally.Trees > maxTrees) {
        report.Error(MapIssueCodes::ObjectLimit, std::nullopt, "More than " + std::to_string(maxTrees) + " trees");
    }
    if (tally.Rods > limits.MaxRods) {
        report.Error(MapIssueCodes::ObjectLimit, std::nullopt, "More than " + std::to_string(limits.MaxRods) + " rods");
    }
}

// FloodMax is tested only when there is a sea. With MinLayer -2 and a span limit of 6, FloodMax 4
// passes and 5 is an error.
void CopyEnvironment(const MapSource& src, CompiledMap& map, const MapLimits& limits, MapValidationReport& report) {
    if (!src.Environment.has_value()) {
        map.Environment.reset();
        return;
    }
    map.Environment = src.Environment->Clone();
    // In 64 bits: a flood level near the 32-bit limit must not wrap into a small span.
    if (map.Environment->SeaBase.has_value() &&
        int64_t{map.Environment->FloodMax} - int64_t{map.Bounds.MinLayer} > limits.MaxFloodSpan) {
        report.Error(MapIssueCodes::FloodRange, std::nullopt,
                     "floodMax - minLayer exceeds " + std::to_string(limits.MaxFloodSpan));
    }
}

// src.Water must be present. Object bodies are terrain by now, so a source inside a trunk is
// refused; the overlay is not consulted, so a source may share a cell with a pool.
void AcceptWaterSources(const MapSource& src, CompiledMap& map, MapValidationReport& report) {
    for (const MapWaterSource& source : src.Water->Sources) {
        if (!BoundsMath::Contains(map.Bounds, source.Cell) || map.Terrain.IsSolid(source.Cell)) {
            report.Error(MapIssueCodes::WaterInSolid, source.Cell, "Water source must be an empty in-bounds cell");
        } else {
            map.WaterSources.push_back(source);
        }
    }
}

}  // namespace

namespace MapCompilerV2 {

void Build(const MapSource& src, CompiledMap& map, const MaterialCatalog& materials, const MapLimits& limits,
           MapValidationReport& report) {
    static const std::shared_ptr<const EnvironmentRules> defaults = EnvironmentRules::CreateDefault();
    const EnvironmentRules& rules = *defaults;
    const std::vector<MapObjectSpec> placed = ExpandScatter(src, map, materials);
    const Tally tally = PlaceObjects(placed, map, materials, rules, report);
    CheckObjectLimits(map, tally, limits, report);
    CopyEnvironment(src, map, limits, report);
    if (src.Water.has_value()) {
        Pools(src, map, limits, report);
        AcceptWaterSources(src, map, report);
    }
    // Tested last because bushes, leaves and pool cells all add to this count.
    if (map.Overlay.Count() > limits.MaxOverlayCells) {
        report.Error(MapIssueCodes::ObjectLimit, std::nullopt,
                     "More than " + std::to_string(limits.MaxOverlayCells) + " overlay cells");
    }
}

// The checks run in this order and the first that fails gives the one error. An occupied cell
// keeps its first content, so a pool on a bush loses to the bush.
void PlaceOverlay(CompiledMap& map, const CellKey& c, const OverlayCell& cell, MapValidationReport& report) {
    if (!BoundsMath::Contains(map.Bounds, c)) {
        report.Error(MapIssueCodes::OutOfBounds, c, "Overlay outside bounds");
    } else if (map.Terrain.IsSolid(c)) {
        report.Error(MapIssueCodes::OverlayOnSolid, c, "Overlay on a solid cell");
    } else if (map.Overlay.TryGet(c).has_value()) {
        report.Error(MapIssueCodes::ObjectOverlap, c, "Overlay cell used twice");
    } else {
        map.Overlay.Set(c, cell);
    }
}

void PlaceObject(CompiledMap& map, const MapObject& object, const ObjectDef& def, const MaterialCatalog& materials,
                 const EnvironmentRules& rules, MapValidationReport& report) {
    const std::string label = object.Type + " #" + std::to_string(object.Id);
    const bool tree = ObjectTypes::IsTree(object.Type);
    // Bodies placed earlier are terrain and count as support. A missing support does not stop the
    // build.
    if (!map.Terrain.IsSolid(object.Base.Up(-1))) {
        report.Error(tree ? MapIssueCodes::TreeNoSupport : MapIssueCodes::GranularUnsupported, object.Base,
                     label + " has no solid support below its base");
    }
    int32_t durability = 1;
    if (def.Durability > 0) {
        durability = def.Durability;
    } else if (const MaterialDef* material = materials.TryGet(def.Material)) {
        durability = material->Durability;
    }
    // The body stops at the first cell that leaves the bounds, so even an absurd height ends within the map.
    for (int32_t k = 0; k < object.Height; ++k) {
        const CellKey cell = object.Base.Up(k);
        if (!BoundsMath::Contains(map.Bounds, cell)) {
            report.Error(MapIssueCodes::OutOfBounds, cell, label + " leaves the bounds");
            return;
        }
        // Leaves of earlier trees block a body too. On failure at k = 2, cells 0 and 1 stay in the
        // terrain and no canopy grows.
        if (map.Terrain.IsSolid(cell) || map.Overlay.TryGet(cell).has_value()) {
            report.Error(MapIssueCodes::ObjectOverlap, cell, label + " overlaps another cell");
            return;
        }
        map.Terrain.Set(cell, TerrainCell(*def.Material, durability, object.Id));
    }
    if (!tree) {
        return;
    }
    // A leaf that does not fit is left out, and the tree gets one warning however many are lost.
    bool clipped = false;
    for (const CellKey& leaf : ObjectShapes::Canopy(object.Type, object.Base, object.Height)) {
        if (BoundsMath::Contains(map.Bounds, leaf) && !map.Terrain.IsSolid(leaf) &&
            !map.Overlay.TryGet(leaf).has_value()) {
            map.Overlay.Set(leaf, OverlayCell(OverlayKind::Foliage, rules.FoliageHp, object.Id));
        } else {
            clipped = true;
        }
    }
    if (clipped) {
        report.Warn(MapIssueCodes::CanopyClipped, object.Base, "Canopy of " + label + " is clipped");
    }
}

// The counter takes in each cell handed to PlaceOverlay, even one it refuses, so a cell listed
// twice counts twice. In-bounds solid cells are sorted out first to get their own code; cells
// outside the bounds are left to PlaceOverlay.
void Pools(const MapSource& src, CompiledMap& map, const MapLimits& /*limits*/, MapValidationReport& report) {
    int64_t placed = 0;
    for (const CellKey& cell : src.Water->Pools) {
        if (BoundsMath::Contains(map.Bounds, cell) && map.Terrain.IsSolid(cell)) {
            report.Error(MapIssueCodes::WaterInSolid, cell, "Pool cell inside a solid");
            continue;
        }
        PlaceOverlay(map, cell, OverlayCell::WaterUnit(), report);
        ++placed;
    }
    const int32_t limit = MapLimits::MaxInitialWater(map.Bounds.Radius);
    if (placed > limit) {
        report.Error(MapIssueCodes::ObjectLimit, std::nullopt, "More than " + std::to_string(limit) + " pool cells");
    }
    // Errors from earlier steps count here too: the terrain may then hold unfinished bodies, so
    // the settling test is skipped.
    if (placed == 0 || !report.IsValid()) {
        return;
    }
    if (std::optional<CellKey> moved = MapWaterCheck::FirstUnstable(map)) {
        report.Warn(MapIssueCodes::WaterUnstable, moved, "Pools move when they settle");
    }
}

}  // namespace MapCompilerV2
}  // namespace tarvik
