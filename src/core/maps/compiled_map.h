#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/maps/map_bounds.h"
#include "core/maps/map_environment.h"
#include "core/maps/map_source.h"
#include "core/maps/map_water.h"
#include "core/terrain/object_table.h"
#include "core/terrain/overlay_grid.h"
#include "core/terrain/terrain_grid.h"

namespace tarvik {

class HexLayout;

/// A compiled map ready for battle: explicit solid cells, spawns and camera, and for schema 2 the overlay,
/// objects, environment and water sources. Battles never change it; they clone what they change.
struct CompiledMap {
    /// Water, foliage, bush and stream cells of a schema-2 map.
    OverlayGrid Overlay;
    /// Trees, boulders and rods, with ids from 1.
    ObjectTable Objects;
    /// Absent for schema 1.
    std::optional<MapEnvironment> Environment;
    /// Accepted water sources, in source order.
    std::vector<MapWaterSource> WaterSources;
    int32_t SchemaVersion = 1;
    std::string Slug;
    MapBounds Bounds;
    MapGeometry Geometry;
    TerrainGrid Terrain;
    /// Ascending by seat.
    std::vector<MapSpawn> Spawns;
    MapCamera Camera;
    /// Absent when the source states no player range.
    std::optional<MapPlayers> Players;

    [[nodiscard]] bool IsFormat2() const { return SchemaVersion > 1; }
    /// Players.Min, or 2.
    [[nodiscard]] int32_t MinPlayers() const { return Players.has_value() ? Players->Min : 2; }
    /// Players.Max, or the number of spawns.
    [[nodiscard]] int32_t MaxPlayers() const {
        return Players.has_value() ? Players->Max : static_cast<int32_t>(Spawns.size());
    }
    /// Tank height in layers.
    [[nodiscard]] int32_t TankHeight() const { return Geometry.TankHeightLayers; }
    /// A new layout from the geometry on every call.
    [[nodiscard]] HexLayout CreateLayout() const;
    [[nodiscard]] bool InBounds(const CellKey& key) const;
    /// The first spawn of the seat, or nullptr.
    [[nodiscard]] const MapSpawn* SpawnForSeat(int32_t seat) const;
};

}  // namespace tarvik
