/*
 * Turns a spawn mode into its name and back; any mode but Random is named "map", and parsing is
 * case-sensitive.
 */
#include "core/battle/setup/spawn_mode.h"

namespace tarvik {

std::string_view SpawnModes::Name(SpawnMode mode) {
    return mode == SpawnMode::Random ? Random : Map;
}

std::optional<SpawnMode> SpawnModes::Parse(std::string_view name) {
    if (name == Random) {
        return SpawnMode::Random;
    }
    if (name == Map) {
        return SpawnMode::MapSpawns;
    }
    return std::nullopt;
}

}  // namespace tarvik
