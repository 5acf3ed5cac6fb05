#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hex/cell_key.h"

namespace tarvik {

/// The hazard names of a map's environment section, in their fixed order.
namespace HazardNames {
inline constexpr std::string_view Rain = "rain";
inline constexpr std::string_view Lightning = "lightning";
inline constexpr std::string_view Wildfire = "wildfire";
inline constexpr std::string_view Flood = "flood";
inline constexpr std::string_view Windstorm = "windstorm";
inline constexpr std::string_view Quake = "quake";
inline constexpr std::string_view Fog = "fog";
inline constexpr std::array<std::string_view, 7> All{Rain, Lightning, Wildfire, Flood, Windstorm, Quake, Fog};
}  // namespace HazardNames

/// A disc of columns, optionally limited to a layer range, where the environment behaves differently.
struct MapZone {
    static constexpr std::string_view LightningExclude = "lightningExclude";
    static constexpr std::string_view NoFlood = "noFlood";
    static constexpr std::string_view FireBreak = "fireBreak";

    std::optional<std::string> Kind;
    int32_t CenterQ = 0;
    int32_t CenterR = 0;
    int32_t Radius = 0;
    /// The defaults cover every layer of the zone's columns.
    int32_t LayerFrom = std::numeric_limits<int32_t>::min();
    int32_t LayerTo = std::numeric_limits<int32_t>::max();

    [[nodiscard]] MapZone Clone() const { return *this; }
    /// The hex distance from the centre to (q, r) is at most Radius; computed without overflow.
    [[nodiscard]] bool ContainsColumn(int32_t q, int32_t r) const;
    /// ContainsColumn(k.Q, k.R) and LayerFrom <= k.Layer <= LayerTo.
    [[nodiscard]] bool Contains(const CellKey& k) const;
};

/// The environment section of a schema-2 map: sea, allowed hazards, default weather mode and zones.
struct MapEnvironment {
    /// Sea level layer; absent means no sea.
    std::optional<int32_t> SeaBase;
    /// Highest flood level.
    int32_t FloodMax = 0;
    /// Hazard names of HazardNames.
    std::vector<std::string> Allowed;
    /// Name of the default weather mode; absent when the map states none.
    std::optional<std::string> DefaultMode;
    std::vector<MapZone> Zones;

    /// A deep copy.
    [[nodiscard]] MapEnvironment Clone() const { return *this; }
};

}  // namespace tarvik
