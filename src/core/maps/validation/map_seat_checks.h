#pragma once

namespace tarvik {

class MapValidationReport;
struct CompiledMap;
struct MapLimits;

/// The players range and the seat warnings that every schema shares.
namespace MapSeatChecks {

/// The stated range must satisfy 2 <= Min <= Max <= MaxSeats, and the map must have Max spawns.
void CheckPlayers(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report);
/// Spawns nearer than MinSpawnDistance hexes.
void WarnCloseSpawns(const CompiledMap& map, const MapLimits& limits, MapValidationReport& report);
/// Spawns whose support column has nothing solid below the gap under the support.
void WarnSpawnsOverVoid(const CompiledMap& map, MapValidationReport& report);

}  // namespace MapSeatChecks
}  // namespace tarvik
