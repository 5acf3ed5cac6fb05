/*
 * Adds findings about seats to the caller's report and never changes the map. The players check
 * raises errors and stops at a malformed range, while the two spawn checks only warn. Each
 * function reads the map by itself, so they share no state beyond the report. The void check
 * expects solid supports, which the validator's earlier spawn checks establish before it runs the
 * warnings.
 */
#include "core/maps/validation/map_seat_checks.h"

#include <fmt/format.h>

#include "core/hex/hex_coord.h"
#include "core/maps/compiled_map.h"
#include "core/maps/map_issue.h"
#include "core/maps/map_limits.h"
#include "core/terrain/surface_query.h"

namespace tarvik::MapSeatChecks {

void CheckPlayers(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report) {
    if (!map.Players.has_value()) {
        return;
    }
    const MapPlayers& players = *map.Players;
    if (!(2 <= players.Min && players.Min <= players.Max && players.Max <= limits.MaxSeats)) {
        report.Error(MapIssueCodes::PlayersInvalid, std::nullopt,
                     fmt::format("Players must satisfy 2 <= min <= max <= {} (got {}..{})", limits.MaxSeats,
                                 players.Min, players.Max));
        return;
    }
    // Max is at least 2 here. Spare spawns are accepted: 6 spawns with Max 4 pass, 3 spawns do
    // not.
    if (static_cast<int64_t>(map.Spawns.size()) < players.Max) {
        report.Error(
            MapIssueCodes::SpawnCount, std::nullopt,
            fmt::format("Map recommends up to {} players but has {} spawn(s)", players.Max, map.Spawns.size()));
    }
}

void WarnCloseSpawns(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report) {
    const std::vector<MapSpawn>& spawns = map.Spawns;
    for (size_t i = 0; i < spawns.size(); ++i) {
        for (size_t j = i + 1; j < spawns.size(); ++j) {
            const CellKey& a = spawns[i].Support;
            const CellKey& b = spawns[j].Support;
            // Only Q and R enter the distance, so a difference in layers does not keep two spawns
            // apart.
            int64_t distance = HexCoord::Distance64(a.Q, a.R, b.Q, b.R);
            if (distance < limits.MinSpawnDistance) {
                report.Warn(MapIssueCodes::SpawnsClose, b,
                            fmt::format("Spawns of seats {} and {} are only {} hex(es) apart", spawns[i].Seat,
                                        spawns[j].Seat, distance));
            }
        }
    }
}

void WarnSpawnsOverVoid(const CompiledMap& map, MapValidationReport& report) {
    const int32_t minLayer = map.Bounds.MinLayer;
    for (const MapSpawn& spawn : map.Spawns) {
        const CellKey& support = spawn.Support;
        // Held in 64 bits so that stepping below minLayer cannot overflow, even if minLayer is the
        // lowest int32_t. The cast back inside the loop happens only while layer >= minLayer.
        int64_t layer = support.Layer;
        while (layer >= minLayer && map.Terrain.IsSolid(support.Q, support.R, static_cast<int32_t>(layer))) {
            --layer;
        }
        // Solid all the way down: the column stands on the floor of the map.
        if (layer < minLayer) {
            continue;
        }
        // The first empty layer under the support. With solid layers 5 and 4 and a support at 5,
        // the gap is 3 and the message gives a thickness of 5 - 3 = 2.
        const auto gap = static_cast<int32_t>(layer);
        if (!SurfaceQuery::FirstSolidAtOrBelow(map.Terrain, support.Q, support.R, gap, minLayer).has_value()) {
            report.Warn(MapIssueCodes::SpawnOverVoid, support,
                        fmt::format("Nothing below the spawn of seat {}: losing its {}-layer support is fatal",
                                    spawn.Seat, int64_t{support.Layer} - layer));
        }
    }
}

}  // namespace tarvik::MapSeatChecks
