/*
 * Turns a map source into a compiled map in a fixed order: header check, patches expanded into a
 * terrain grid, single-cell overrides on that grid, then an extra build step for schema 2. The
 * steps write to one shared report, and Compile tests it between them, so a later step starts only
 * while the report is still valid. Within a step, checking goes on after most errors, so one run
 * can list several problems. The map reaches the result only at the very end.
 */
#include "core/maps/map_compiler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_compiler_v2.h"
#include "core/maps/map_limits.h"
#include "core/maps/map_source.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {

namespace {

// Serves the error messages, which must be built even when the source left the field unset.
std::string Text(const std::optional<std::string>& value) {
    return value.value_or("");
}

// False for an unset id as well, so a true result also permits dereferencing the optional.
bool Known(const MaterialCatalog& materials, const std::optional<std::string>& id) {
    return id.has_value() && materials.Contains(*id);
}

// The size test of one patch, in 64 bits: a layer range of the full 32-bit span must not wrap into a small count.
bool PatchTooLarge(const MapPatch& patch, const MapLimits& limits) {
    // The radius may be twice MaxRadius because a disk centred on the rim of a map needs that much
    // to reach the opposite rim: with a limit of 10, a radius of 20 passes and 21 fails. Top equal
    // to Bottom is a valid patch of one layer.
    return patch.Radius < 0 || int64_t{patch.Radius} > 2 * int64_t{limits.MaxRadius} || patch.Top < patch.Bottom ||
           int64_t{patch.Top} - int64_t{patch.Bottom} + 1 > limits.MaxLayers;
}

// Expands one patch that passed its checks; false when the cell limit stopped the expansion.
bool ExpandPatch(const MapPatch& patch, const std::string& prefix, const MapBounds& bounds,
                 const MaterialCatalog& materials, const MapLimits& limits, TerrainGrid& grid,
                 MapValidationReport& report) {
    const int64_t radius = patch.Radius;
    int64_t outside = 0;
    std::optional<CellKey> firstOutside;
    // Centres far outside any map must not wrap: columns and layers are stepped in 64 bits and a cell is only
    // formed where its coordinates fit. Every cell beyond the 32-bit range is outside the bounds.
    for (int64_t dq = -radius; dq <= radius; ++dq) {
        for (int64_t dr = -radius; dr <= radius; ++dr) {
            // Keeps the offsets within hex distance radius of the centre. For radius 1, (1, 1) is
            // dropped because its sum is 2, as is (-1, -1), which leaves 7 of the 9 pairs.
            if (std::max({std::abs(dq), std::abs(dr), std::abs(dq + dr)}) > radius) {
                continue;
            }
            const int64_t q = int64_t{patch.CenterQ} + dq;
            const int64_t r = int64_t{patch.CenterR} + dr;
            const bool columnFits = q >= INT32_MIN && q <= INT32_MAX && r >= INT32_MIN && r <= INT32_MAX;
            // With Top at INT32_MAX a 32-bit counter could never pass it, and the loop would not
            // end.
            for (int64_t layer = patch.Bottom; layer <= patch.Top; ++layer) {
                // The default key is only a placeholder: the test of columnFits below keeps it
                // from being used as a cell.
                const CellKey cell =
                    columnFits ? CellKey(static_cast<int32_t>(q), static_cast<int32_t>(r), static_cast<int32_t>(layer))
                               : CellKey{};
                if (columnFits && BoundsMath::Contains(bounds, cell)) {
                    // Only the patch's own Top layer gets TopMaterial. For layers 0..3, layers 0
                    // to 2 use Material and 3 uses TopMaterial; if the bounds end at layer 2, no
                    // cell gets TopMaterial.
                    const bool top = layer == patch.Top && patch.TopMaterial.has_value();
                    grid.Set(cell, materials.NewCell(top ? *patch.TopMaterial : *patch.Material));
                    // The grid is shared by the patches, so cells from earlier ones count too.
                    // Exactly MaxCells is accepted; the cell that exceeds it is already in the
                    // grid when expansion stops.
                    if (static_cast<int64_t>(grid.Count()) > limits.MaxCells) {
                        report.Error(MapIssueCodes::CellLimit, cell,
                                     "Expanded cell count exceeds " + std::to_string(limits.MaxCells));
                        return false;
                    }
                } else {
                    ++outside;
                    if (!firstOutside.has_value()) {
                        // Beyond the 32-bit range the cell is named by its wrapped coordinates.
                        firstOutside =
                            CellKey(static_cast<int32_t>(static_cast<uint32_t>(q)),
                                    static_cast<int32_t>(static_cast<uint32_t>(r)), static_cast<int32_t>(layer));
                    }
                }
            }
        }
    }
    // One error per patch gives the total and the first outside cell in loop order, instead of one
    // error per cell. The result is still true, so later patches are expanded and checked too.
    if (outside > 0) {
        report.Error(MapIssueCodes::OutOfBounds, firstOutside,
                     prefix + ": " + std::to_string(outside) + " cell(s) outside bounds");
    }
    return true;
}

}  // namespace

namespace MapCompiler {

MapCompileResult Compile(const MapSource& src) {
    // Built on the first call and reused by later ones.
    static const MaterialCatalog defaults = MaterialCatalog::CreateDefault();
    return Compile(src, defaults, MapLimits::CreateDefault());
}

// May return the caller's own catalog by reference, so that catalog must outlive the use of the
// result. A schema 2 source whose catalog lacks bedrock gets the built-in one instead, and the
// given catalog is then ignored entirely.
const MaterialCatalog& MaterialsFor(const MapSource& src, const MaterialCatalog& materials) {
    if (src.SchemaVersion < 2 || materials.Contains("bedrock")) {
        return materials;
    }
    static const MaterialCatalog fourteen = MaterialCatalog::CreateV2();
    return fourteen;
}

MapCompileResult Compile(const MapSource& src, const MaterialCatalog& materialsGiven, const MapLimits& limits) {
    MapCompileResult result;
    MapValidationReport& report = result.Report;
    const MaterialCatalog& materials = MaterialsFor(src, materialsGiven);

    CheckHeader(src, limits, report);
    if (!report.IsValid()) {
        return result;
    }
    // Held locally until all steps have passed, so every early return leaves result.Map null with
    // the reasons in the report.
    auto map = std::make_shared<CompiledMap>();
    if (!ExpandPatches(src, materials, limits, map->Terrain, report)) {
        return result;
    }
    ApplyOverrides(src, materials, map->Terrain, report);
    if (!report.IsValid()) {
        return result;
    }

    map->SchemaVersion = src.SchemaVersion;
    map->Slug = src.Slug;
    map->Bounds = src.Bounds;
    map->Geometry = src.Geometry;
    map->Camera = src.Camera;
    if (src.Players.has_value()) {
        map->Players = MapPlayers(src.Players->Min, src.Players->Max);
    }
    map->Spawns = src.Spawns;
    // Stable, so spawns that share a seat keep their source order: seats 2, 1, 2 become 1, 2, 2
    // with the two 2s in their original order. A plain sort could order them differently between
    // standard libraries.
    std::stable_sort(map->Spawns.begin(), map->Spawns.end(),
                     [](const MapSpawn& a, const MapSpawn& b) { return a.Seat < b.Seat; });

    if (src.SchemaVersion > 1) {
        // Runs last because it receives the map itself, with terrain, bounds and sorted spawns
        // already filled in. The header check lets only versions 1 and 2 through, so this is
        // version 2.
        MapCompilerV2::Build(src, *map, materials, limits, report);
        if (!report.IsValid()) {
            return result;
        }
    }
    result.Map = std::move(map);
    return result;
}

// The groups of checks are independent, so a bad version does not hide bad bounds or geometry.
void CheckHeader(const MapSource& src, const MapLimits& limits, MapValidationReport& report) {
    if (src.SchemaVersion != 1 && src.SchemaVersion != 2) {
        report.Error(MapIssueCodes::SchemaVersion, std::nullopt,
                     "Unsupported schemaVersion " + std::to_string(src.SchemaVersion));
    }
    const MapBounds& bounds = src.Bounds;
    // Radius 0 is valid and means the single column at (0, 0).
    if (bounds.Radius < 0 || bounds.Radius > limits.MaxRadius) {
        report.Error(MapIssueCodes::BoundsLimit, std::nullopt,
                     "Bounds radius must be 0.." + std::to_string(limits.MaxRadius));
    }
    // LayerCount is 64-bit, so the widest layer range counts as 2^32 layers, not as 0.
    if (bounds.MaxLayer < bounds.MinLayer || bounds.LayerCount() > limits.MaxLayers) {
        report.Error(MapIssueCodes::BoundsLimit, std::nullopt,
                     "Layer range must contain 1.." + std::to_string(limits.MaxLayers) + " layers");
    }
    const MapGeometry& geometry = src.Geometry;
    if (!(geometry.RadiusUnits >= 1 && geometry.LayerHeightUnits >= 1 && geometry.TankHeightLayers >= 1 &&
          geometry.TankHeightLayers <= limits.MaxTankHeight)) {
        report.Error(MapIssueCodes::GeometryInvalid, std::nullopt, "Geometry values out of range");
    }
}

// Patches apply in source order, so where two overlap the later one decides the cell. A patch that
// fails a check is skipped and the rest still run; only the cell limit ends the loop early.
bool ExpandPatches(const MapSource& src, const MaterialCatalog& materials, const MapLimits& limits, TerrainGrid& grid,
                   MapValidationReport& report) {
    for (size_t i = 0; i < src.Patches.size(); ++i) {
        const MapPatch& patch = src.Patches[i];
        const std::string prefix = "Patch #" + std::to_string(i);
        if (patch.Shape != MapPatch::HexDisk) {
            report.Error(MapIssueCodes::UnknownShape, std::nullopt,
                         prefix + ": unknown shape '" + Text(patch.Shape) + "'");
            continue;
        }
        const bool materialKnown = Known(materials, patch.Material);
        if (!materialKnown || (patch.TopMaterial.has_value() && !materials.Contains(*patch.TopMaterial))) {
            // If Material is known, the test above can only have failed on TopMaterial, so that
            // optional is set here.
            const std::string name = materialKnown ? *patch.TopMaterial : Text(patch.Material);
            report.Error(MapIssueCodes::UnknownMaterial, std::nullopt,
                         fmt::format("{}: unknown material '{}'", prefix, name));
            continue;
        }
        // Must precede the expansion: cells outside the bounds never enter the grid, so the cell
        // limit alone would not stop a huge patch lying outside the map.
        if (PatchTooLarge(patch, limits)) {
            report.Error(MapIssueCodes::BoundsLimit, CellKey(patch.CenterQ, patch.CenterR, patch.Bottom),
                         prefix + ": shape too large or inverted");
            continue;
        }
        if (!ExpandPatch(patch, prefix, src.Bounds, materials, limits, grid, report)) {
            return false;
        }
    }
    return report.IsValid();
}

void ApplyOverrides(const MapSource& src, const MaterialCatalog& materials, TerrainGrid& grid,
                    MapValidationReport& report) {
    std::unordered_set<CellKey> seen;
    for (const MapOverride& edit : src.Overrides) {
        const CellKey cell = edit.Cell;
        // A cell is marked as seen before its other checks, so a second override is a duplicate
        // even if the first was rejected. As each cell is edited at most once, the order of
        // overrides does not affect the final terrain.
        if (!seen.insert(cell).second) {
            report.Error(MapIssueCodes::DuplicateOverride, cell, "Override for this cell appears more than once");
            continue;
        }
        if (!BoundsMath::Contains(src.Bounds, cell)) {
            report.Error(MapIssueCodes::OutOfBounds, cell, "Override cell outside bounds");
            continue;
        }
        const bool solid = grid.IsSolid(cell);
        // Handled before the material check, since removing needs no material.
        if (edit.Op == MapOverride::OpRemove) {
            if (!solid) {
                report.Warn(MapIssueCodes::OverrideNoop, cell, "Remove on an empty cell");
            }
            grid.Remove(cell);
            continue;
        }
        const bool add = edit.Op == MapOverride::OpAdd;
        const bool replace = edit.Op == MapOverride::OpReplace;
        if (!add && !replace && edit.Op != MapOverride::OpSet) {
            report.Error(MapIssueCodes::UnknownOp, cell, "Unknown override op '" + Text(edit.Op) + "'");
            continue;
        }
        if (!Known(materials, edit.Material)) {
            report.Error(MapIssueCodes::UnknownMaterial, cell, "Unknown material '" + Text(edit.Material) + "'");
            continue;
        }
        // Add only warns on a solid cell and goes on to overwrite it, while replace on an empty
        // cell is skipped below. Set writes in both cases without a warning.
        if (add && solid) {
            report.Warn(MapIssueCodes::OverrideNoop, cell, "Add on an existing cell replaces it");
        }
        if (replace && !solid) {
            report.Warn(MapIssueCodes::OverrideNoop, cell, "Replace on an empty cell is ignored");
            continue;
        }
        grid.Set(cell, materials.NewCell(*edit.Material));
    }
}

}  // namespace MapCompiler
}  // namespace tarvik
