/*
 * Checks what schema 2 adds to a map: materials, overlay foliage, objects and the sea. The spawn
 * and object checks raise errors and run while the validator is still gathering them; the warnings
 * run only if no error was found. Material properties come from one shared catalogue, not from the
 * one the caller compiled with. The warnings make one pass over the columns for bedrock and fire,
 * then one over the spawns for nearby objects and flood.
 */
#include "core/maps/validation/map_validator_env.h"

#include <fmt/format.h>
#include <algorithm>
#include <string_view>

#include "core/env/sea/flood_mask.h"
#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_issue.h"
#include "core/maps/map_limits.h"
#include "core/rules/object_types.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/surface_query.h"

namespace tarvik::MapValidatorEnv {

namespace {

constexpr std::string_view Metal = "metal";
constexpr std::string_view Bedrock = "bedrock";
/// Hexes within which a falling tree or a struck rod reaches a spawn.
constexpr int32_t ObjectReach = 2;
/// Materials that catch fire at this heat or less count as easy to ignite.
constexpr int32_t EasyIgniteHeat = 2;

// Returns null both for an empty cell and for a material the V2 catalogue does not know, so
// callers must test the result.
const MaterialDef* MaterialOf(const CompiledMap& map, const CellKey& key) {
    std::optional<TerrainCell> cell = map.Terrain.TryGet(key);
    return cell.has_value() ? V2().TryGet(cell->MaterialId) : nullptr;
}

bool IgnitesEasily(const CompiledMap& map, const CellKey& top) {
    const MaterialDef* material = MaterialOf(map, top);
    if (material != nullptr && material->Flammable() && material->IgniteHeat <= EasyIgniteHeat) {
        return true;
    }
    // Foliage directly on top counts whatever the ground is made of, so leafy cover makes even a
    // top that cannot burn count as easy.
    return map.Overlay.IsLeafy(top.Up(1));
}

/// Bedrock a tank can stand on, then the share of tops that ignite easily, over the exposed tops in scan order.
void WarnTops(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report) {
    const MapBounds& bounds = map.Bounds;
    int64_t exposed = 0;
    int64_t easy = 0;
    bool bedrockWarned = false;
    // Walks the whole square of q and r and skips columns outside the bounds. The 64-bit counters
    // let the loop step past the largest int32_t radius without overflow.
    for (int64_t q = -int64_t{bounds.Radius}; q <= bounds.Radius; ++q) {
        for (int64_t r = -int64_t{bounds.Radius}; r <= bounds.Radius; ++r) {
            const auto cq = static_cast<int32_t>(q);
            const auto cr = static_cast<int32_t>(r);
            if (!BoundsMath::ContainsColumn(bounds, cq, cr)) {
                continue;
            }
            // Searching down from MaxLayer finds the top of the column. Empty columns are skipped
            // and so do not dilute the fire share.
            std::optional<int32_t> layer =
                SurfaceQuery::FirstSolidAtOrBelow(map.Terrain, cq, cr, bounds.MaxLayer, bounds.MinLayer);
            if (!layer.has_value()) {
                continue;
            }
            const CellKey top(cq, cr, *layer);
            ++exposed;
            if (IgnitesEasily(map, top)) {
                ++easy;
            }
            // The flag limits the warning to the first standable bedrock top in scan order. TryGet
            // is dereferenced unchecked because the search above has just found this cell solid.
            if (!bedrockWarned && map.Terrain.TryGet(top)->MaterialId == Bedrock &&
                SurfaceQuery::IsStandable(map.Terrain, top, map.TankHeight())) {
                report.Warn(MapIssueCodes::BedrockExposed, top, "A tank can stand on bedrock");
                bedrockWarned = true;
            }
        }
    }
    // Multiplying out avoids the rounding of an integer division. The comparison is strict: with
    // FireRiskPct 30 and 100 exposed tops, 30 easy ones pass and 31 warn.
    if (exposed > 0 && easy * 100 > exposed * limits.FireRiskPct) {
        report.Warn(MapIssueCodes::FireRisk, std::nullopt,
                    fmt::format("{} of {} exposed tops ignite easily", easy, exposed));
    }
}

void WarnNearSpawns(const CompiledMap& map, MapValidationReport& report) {
    // Computed once before the loop because the flood is the same for all spawns.
    const std::optional<std::unordered_set<CellKey>> flood = FloodCells(map);
    for (const MapSpawn& spawn : map.Spawns) {
        for (const MapObject* object : map.Objects.All()) {
            // Measured between columns, so an object far above or below the spawn still counts.
            // Each object within reach gives its own warning.
            int64_t distance = HexCoord::Distance64(object->Base.Q, object->Base.R, spawn.Support.Q, spawn.Support.R);
            if (distance > ObjectReach) {
                continue;
            }
            if (ObjectTypes::IsTree(object->Type)) {
                report.Warn(MapIssueCodes::SpawnNearTree, spawn.Support,
                            fmt::format("Tree #{} can fall on seat {}", object->Id, spawn.Seat));
            } else if (object->Type == ObjectTypes::Rod) {
                report.Warn(MapIssueCodes::RodNearSpawn, spawn.Support,
                            fmt::format("Rod #{} is close to seat {}", object->Id, spawn.Seat));
            }
        }
        // Tests the lowest cell the tank occupies, since the support itself is solid.
        if (flood.has_value() && flood->contains(spawn.Support.Up(1))) {
            report.Warn(MapIssueCodes::SpawnInFlood, spawn.Support,
                        fmt::format("Flood can reach seat {} spawn", spawn.Seat));
        }
    }
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the reference and the
// definitions looked up through it stay valid.
const MaterialCatalog& V2() {
    static const MaterialCatalog catalog = MaterialCatalog::CreateV2();
    return catalog;
}

void CheckSpawn(const CompiledMap& map, const MapSpawn& spawn, MapValidationReport& report) {
    std::optional<TerrainCell> support = map.Terrain.TryGet(spawn.Support);
    if (!support.has_value()) {
        return;
    }
    const MaterialDef* material = V2().TryGet(support->MaterialId);
    // An unknown material counts as firm here, because there is no definition to read its
    // properties from.
    const bool loose = material != nullptr && (material->Slippery || material->Granular);
    // A support that belongs to an object, carries an overlay in its own cell or is loose is
    // refused. However many of these hold, they give a single error.
    if (support->ObjectId != 0 || map.Overlay.TryGet(spawn.Support).has_value() || loose) {
        report.Error(
            MapIssueCodes::SpawnBadSupport, spawn.Support,
            fmt::format("Seat {} spawn support cannot hold a tank ({})", spawn.Seat, support->MaterialId.Name()));
    }
    // The headroom check in CheckSpawnCell is given the terrain only, so foliage is looked up
    // here, with one error for each leafy cell.
    for (int32_t k = 1; k <= map.TankHeight(); ++k) {
        const CellKey above = spawn.Support.Up(k);
        if (map.Overlay.IsLeafy(above)) {
            report.Error(MapIssueCodes::SpawnHeadroomBlocked, above,
                         fmt::format("Foliage above seat {} spawn", spawn.Seat));
        }
    }
}

void CheckObjects(const CompiledMap& map, MapValidationReport& report) {
    for (const MapObject* object : map.Objects.All()) {
        if (object->Type != ObjectTypes::Rod) {
            continue;
        }
        // Covers Height cells from Base upwards: a rod of height 3 is checked at Base, Base + 1
        // and Base + 2. Cells with no terrain are passed over.
        for (int32_t k = 0; k < object->Height; ++k) {
            const CellKey cell = object->Base.Up(k);
            std::optional<TerrainCell> terrain = map.Terrain.TryGet(cell);
            if (terrain.has_value() && !(terrain->MaterialId == Metal)) {
                report.Error(MapIssueCodes::RodNotMetal, cell, fmt::format("Rod #{} cell is not metal", object->Id));
            }
        }
    }
}

void AddWarnings(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report) {
    WarnTops(map, limits, report);
    WarnNearSpawns(map, report);
}

std::optional<std::unordered_set<CellKey>> FloodCells(const CompiledMap& map) {
    if (!map.Environment.has_value() || !map.Environment->SeaBase.has_value()) {
        return std::nullopt;
    }
    // A FloodMax below the sea's base cannot lower the water: a base of 4 and a FloodMax of 2 give
    // level 4.
    const int32_t level = std::max(*map.Environment->SeaBase, map.Environment->FloodMax);
    return FloodMask::Compute(map.Terrain, map.Bounds, level, &*map.Environment);
}

}  // namespace tarvik::MapValidatorEnv
