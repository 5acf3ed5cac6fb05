#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/battle/setup/spawn_mode.h"
#include "core/maps/map_source.h"

namespace tarvik {

/// Where the tanks of a battle were placed, and whether random spawns had to fall back to the map's.
struct SpawnPlan {
    /// What the set-up asked for.
    SpawnMode Requested = SpawnMode::MapSpawns;
    /// What the plan holds.
    SpawnMode Used = SpawnMode::MapSpawns;
    /// Why random spawns were not used; none when they were, or were not asked for.
    std::optional<std::string> FallbackReason;
    /// The smallest hex distance between the seats that count.
    int32_t MinDistance = 0;
    /// Index = seat.
    std::vector<MapSpawn> Seats;

    /// Random spawns were asked for and not used.
    [[nodiscard]] bool FellBack() const { return Requested == SpawnMode::Random && Used != SpawnMode::Random; }
    /// The seat's spawn; null outside 0 to count - 1.
    [[nodiscard]] const MapSpawn* ForSeat(int32_t seat) const;
};

}  // namespace tarvik
