/*
 * Takes a map from JSON text or a parsed source to a compiled map with a report of errors and
 * warnings. Text passes a size limit, then parsing, then compiling, and each stage that fails ends
 * the run with what was found so far. Once a compiled map exists, the cell limit and spawn checks
 * all add to the same report, so one run can list many errors. The warnings come last and depend
 * on that report being free of errors.
 */
#include "core/maps/validation/map_validator.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_compiler.h"
#include "core/maps/map_limits.h"
#include "core/maps/map_source_json.h"
#include "core/maps/validation/map_seat_checks.h"
#include "core/maps/validation/map_validator_env.h"
#include "core/terrain/bounds_math.h"
#include "core/terrain/material_catalog.h"
#include "core/terrain/move_geometry.h"
#include "core/terrain/surface_query.h"

namespace tarvik::MapValidator {

namespace {

// CountEscapes passes these limits to CheckStep and tries target layers from -1 to +1. Raising a
// limit alone would not make it try higher or lower targets.
constexpr int32_t MaxClimb = 1;
constexpr int32_t MaxDescend = 1;

// Compares the spawn only with earlier ones and stops at the first match, so each repeat is
// reported once, at the later spawn. Three spawns for seat 1 give two errors, one for the second
// and one for the third.
void CheckSeat(const CompiledMap& map, size_t index, const MapLimits& limits, MapValidationReport& report) {
    const MapSpawn& spawn = map.Spawns[index];
    if (spawn.Seat < 0 || spawn.Seat >= limits.MaxSeats) {
        report.Error(MapIssueCodes::BadField, spawn.Support, fmt::format("Seat {} out of range", spawn.Seat));
    }
    for (size_t earlier = 0; earlier < index; ++earlier) {
        if (map.Spawns[earlier].Seat == spawn.Seat) {
            report.Error(MapIssueCodes::DuplicateSeat, spawn.Support, fmt::format("Seat {} defined twice", spawn.Seat));
            break;
        }
    }
}

/// At most one of: outside the bounds, nothing to stand on, no room for the tank.
void CheckSpawnCell(const CompiledMap& map, const MapSpawn& spawn, MapValidationReport& report) {
    if (!BoundsMath::Contains(map.Bounds, spawn.Support)) {
        report.Error(MapIssueCodes::OutOfBounds, spawn.Support,
                     fmt::format("Spawn support of seat {} outside bounds", spawn.Seat));
        return;
    }
    if (!map.Terrain.IsSolid(spawn.Support)) {
        report.Error(MapIssueCodes::SpawnNoSupport, spawn.Support,
                     fmt::format("Spawn support of seat {} is empty", spawn.Seat));
        return;
    }
    // The issue is placed on the blocking cell, not on the support, so it points at what has to be
    // removed.
    if (std::optional<CellKey> blocker = SurfaceQuery::HeadroomBlocker(map.Terrain, spawn.Support, map.TankHeight())) {
        report.Error(MapIssueCodes::HeadroomBlocked, *blocker,
                     fmt::format("Headroom above seat {} spawn is blocked", spawn.Seat));
    }
}

void CheckSeatsPresent(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report) {
    if (map.Spawns.size() < 2) {
        report.Error(MapIssueCodes::SpawnMissing, std::nullopt, "At least two spawns are required");
    }
    // The error above already covers an empty list, and front() below needs at least one spawn.
    if (map.Spawns.empty()) {
        return;
    }
    int32_t highest = map.Spawns.front().Seat;
    for (const MapSpawn& spawn : map.Spawns) {
        highest = std::max(highest, spawn.Seat);
    }
    // Looks for holes below the highest seat in use: seats 0 and 3 give errors for 1 and 2. The
    // MaxSeats bound keeps an absurd seat number, which CheckSeat reports, from producing an error
    // for every number below it.
    for (int32_t seat = 0; seat <= highest && seat < limits.MaxSeats; ++seat) {
        bool present = std::any_of(map.Spawns.begin(), map.Spawns.end(),
                                   [seat](const MapSpawn& spawn) { return spawn.Seat == seat; });
        if (!present) {
            report.Error(MapIssueCodes::SpawnMissing, std::nullopt, fmt::format("Missing spawn for seat {}", seat));
        }
    }
}

void CheckOverlaps(const CompiledMap& map, MapValidationReport& report) {
    const std::vector<MapSpawn>& spawns = map.Spawns;
    for (size_t i = 0; i < spawns.size(); ++i) {
        for (size_t j = i + 1; j < spawns.size(); ++j) {
            const CellKey& a = spawns[i].Support;
            const CellKey& b = spawns[j].Support;
            // A tank fills the TankHeight cells above its support, so the upper support must lie
            // above all of them. With a height of 2, supports at layers 4 and 6 overlap because
            // layer 6 is inside the lower tank, while 4 and 7 do not. Widening before the
            // subtraction avoids overflow.
            if (a.SameColumn(b) && std::abs(int64_t{a.Layer} - int64_t{b.Layer}) <= map.TankHeight()) {
                report.Error(MapIssueCodes::SpawnOverlap, b,
                             fmt::format("Spawns of seats {} and {} overlap", spawns[i].Seat, spawns[j].Seat));
            }
        }
    }
}

void AddWarnings(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report) {
    for (const MapSpawn& spawn : map.Spawns) {
        int escapes = CountEscapes(map, spawn.Support);
        if (escapes < limits.MinEscapes) {
            report.Warn(MapIssueCodes::FewEscapes, spawn.Support,
                        fmt::format("Seat {} has only {} legal first step(s)", spawn.Seat, escapes));
        }
    }
    // On an empty range minmax_element returns the end iterator twice, and neither could be
    // dereferenced.
    if (!map.Spawns.empty()) {
        auto [lowest, highest] =
            std::minmax_element(map.Spawns.begin(), map.Spawns.end(),
                                [](const MapSpawn& a, const MapSpawn& b) { return a.Support.Layer < b.Support.Layer; });
        int64_t difference = int64_t{highest->Support.Layer} - int64_t{lowest->Support.Layer};
        if (difference >= limits.HeightAdvantageWarnLayers) {
            report.Warn(MapIssueCodes::HeightAdvantage, std::nullopt,
                        fmt::format("Spawn heights differ by {} layers", difference));
        }
    }
}

}  // namespace

MapLoadResult ValidateJson(std::string_view json) {
    return ValidateJson(json, MaterialCatalog::CreateDefault(), MapLimits::CreateDefault());
}

MapLoadResult ValidateJson(std::string_view json, const MaterialCatalog& materials, const MapLimits& limits) {
    MapLoadResult result;
    // Compared in 64 bits so that a limit below 0 refuses every text, the empty one included.
    if (static_cast<int64_t>(json.size()) > int64_t{limits.MaxSourceBytes}) {
        result.Report.Error(MapIssueCodes::SourceTooLarge, std::nullopt,
                            fmt::format("Source is {} bytes; limit {}", json.size(), limits.MaxSourceBytes));
        return result;
    }
    MapParseResult parsed = MapSourceJson::Parse(json);
    for (MapIssue& issue : parsed.Errors) {
        result.Report.Errors.push_back(std::move(issue));
    }
    result.Source = std::move(parsed.Source);
    // A single parse error stops the run even if a source was produced. The source is already
    // stored in the result, so the caller still receives it along with the errors.
    if (!result.Source.has_value() || !result.Report.Errors.empty()) {
        return result;
    }
    MapCompileResult validated = Validate(*result.Source, materials, limits);
    for (MapIssue& issue : validated.Report.Errors) {
        result.Report.Errors.push_back(std::move(issue));
    }
    for (MapIssue& issue : validated.Report.Warnings) {
        result.Report.Warnings.push_back(std::move(issue));
    }
    // The map is handed over even when the report holds errors, so a non-null map does not mean a
    // valid one. It is null when compiling produced none.
    result.Map = std::move(validated.Map);
    return result;
}

MapCompileResult Validate(const MapSource& src) {
    return Validate(src, MaterialCatalog::CreateDefault(), MapLimits::CreateDefault());
}

MapCompileResult Validate(const MapSource& src, const MaterialCatalog& materials, const MapLimits& limits) {
    MapCompileResult result = MapCompiler::Compile(src, materials, limits);
    // Without a map there is nothing to check, and the compiler's report goes back as it is.
    if (result.Map == nullptr) {
        return result;
    }
    // Too many cells does not end the run: the spawn checks still follow, but this error holds
    // back the warnings.
    if (result.Map->Terrain.Count() > limits.MaxCells) {
        result.Report.Error(MapIssueCodes::CellLimit, std::nullopt,
                            fmt::format("Cell count exceeds {}", limits.MaxCells));
    }
    CheckSpawns(*result.Map, limits, result.Report);
    return result;
}

// Errors are gathered first without stopping at the first one, so a bad spawn does not hide
// problems with other seats, objects or the players range.
void CheckSpawns(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report) {
    const bool schema2 = map.SchemaVersion >= 2;
    for (size_t i = 0; i < map.Spawns.size(); ++i) {
        const MapSpawn& spawn = map.Spawns[i];
        CheckSeat(map, i, limits, report);
        CheckSpawnCell(map, spawn, report);
        // CheckSpawnCell has already reported an empty support, so the material checks are left
        // out for it.
        if (schema2 && map.Terrain.IsSolid(spawn.Support)) {
            MapValidatorEnv::CheckSpawn(map, spawn, report);
        }
    }
    if (schema2) {
        MapValidatorEnv::CheckObjects(map, report);
    }
    CheckSeatsPresent(map, limits, report);
    CheckOverlaps(map, report);
    MapSeatChecks::CheckPlayers(map, limits, report);
    // Fairness and danger only matter for a map that can be played at all.
    if (!report.IsValid()) {
        // The report is the one Validate passes in, so errors from compiling or from the cell
        // limit also end the run here, not just those found above.
        return;
    }
    AddWarnings(map, limits, report);
    if (schema2) {
        MapValidatorEnv::AddWarnings(map, limits, report);
    }
    MapSeatChecks::WarnCloseSpawns(map, limits, report);
    MapSeatChecks::WarnSpawnsOverVoid(map, report);
}

// Tries each neighbouring column at one layer down, level and one layer up, and leaves the rules
// of movement to CheckStep.
int CountEscapes(const CompiledMap& map, const CellKey& support) {
    int escapes = 0;
    const HexCoord column(support.Q, support.R);
    for (int d = 0; d < HexCoord::DirectionCount; ++d) {
        const HexCoord next = column.Neighbor(d);
        for (int32_t dy : {-1, 0, 1}) {
            const CellKey target(next.Q, next.R, support.Up(dy).Layer);
            // CheckStep returns the reason a step is refused, so an empty result means that the
            // step is legal.
            if (!MoveGeometry::CheckStep(map.Terrain, map.Bounds, support, target, map.TankHeight(), MaxClimb,
                                         MaxDescend)
                     .has_value()) {
                ++escapes;
                // Counts a direction once, however many of its three heights are legal, which
                // keeps the total within the number of directions.
                break;
            }
        }
    }
    return escapes;
}

}  // namespace tarvik::MapValidator
