#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"
#include "core/maps/map_bounds.h"
#include "core/maps/map_environment.h"
#include "core/maps/map_water.h"

namespace tarvik {

/// A disc of columns filled from Bottom to Top (inclusive); hexDisk is the only shape.
struct MapPatch {
    static constexpr std::string_view HexDisk = "hexDisk";

    /// Absent only when read from a document that lacks it; an absent shape is unknown.
    std::optional<std::string> Shape = std::string(HexDisk);
    int32_t CenterQ = 0;
    int32_t CenterR = 0;
    int32_t Radius = 0;
    int32_t Bottom = 0;
    int32_t Top = 0;
    std::optional<std::string> Material = std::string("soil");
    /// Material of the Top layer when present.
    std::optional<std::string> TopMaterial;
};

/// One single-cell edit applied after the patches.
struct MapOverride {
    static constexpr std::string_view OpAdd = "add";
    static constexpr std::string_view OpReplace = "replace";
    static constexpr std::string_view OpRemove = "remove";
    static constexpr std::string_view OpSet = "set";

    CellKey Cell;
    std::optional<std::string> Op = std::string(OpRemove);
    /// Required by every op other than "remove".
    std::optional<std::string> Material;
};

/// The start of one seat: the solid cell the tank stands on; the tank occupies the cells above it.
struct MapSpawn {
    int32_t Seat = 0;
    CellKey Support;
    /// Initial heading in degrees.
    int32_t YawDeg = 0;
};

/// The initial camera.
struct MapCamera {
    CellKey Focus;
    std::string Preset = "overview";
};

/// The player range a map states.
struct MapPlayers {
    int32_t Min = 2;
    int32_t Max = 2;

    MapPlayers() = default;
    MapPlayers(int32_t min, int32_t max) : Min(min), Max(max) {}
};

/// A placed map object: a tree, boulder, bush or rod.
struct MapObjectSpec {
    /// Object type id: "tree.s", "tree.m", "tree.l", "boulder", "bush", "rod".
    std::optional<std::string> Type;
    /// The object's lowest cell.
    CellKey Base;
    /// Look variant, copied to the map object.
    std::optional<std::string> Variant;
    /// 0 takes the type's height; only rods honour a stated height.
    int32_t Height = 0;
};

/// Up to Count objects of the listed sizes, placed by a seeded draw within Radius of a centre.
struct MapScatter {
    /// Descriptive only; the placement does not read it.
    std::string Type = "tree";
    int32_t CenterQ = 0;
    int32_t CenterR = 0;
    int32_t Radius = 0;
    int32_t Count = 0;
    /// Read as an unsigned 32-bit number when seeding.
    int32_t Seed = 0;
    /// Object type ids to draw from; empty means "tree.m".
    std::vector<std::string> Sizes;
    /// Material ids the ground must have; empty means any.
    std::vector<std::string> OnMaterials;
    std::optional<std::string> Variant;
};

/// The authored form of a map. Schema 1 is terrain only; schema 2 adds objects, scatter, water and environment.
struct MapSource {
    int32_t SchemaVersion = 1;
    std::string Slug;
    MapBounds Bounds;
    MapGeometry Geometry;
    /// Applied in order; a later patch replaces the cells of an earlier one.
    std::vector<MapPatch> Patches;
    /// Applied after the patches, in order.
    std::vector<MapOverride> Overrides;
    std::vector<MapSpawn> Spawns;
    MapCamera Camera;
    /// Absent when the map states no player range.
    std::optional<MapPlayers> Players;
    std::vector<MapObjectSpec> Objects;
    std::vector<MapScatter> Scatter;
    std::optional<MapWater> Water;
    std::optional<MapEnvironment> Environment;
};

}  // namespace tarvik
