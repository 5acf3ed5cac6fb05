#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvik {

/// Where tanks start: at the map's spawns, or on random cells.
enum class SpawnMode : int32_t {
    MapSpawns = 0,
    Random = 1,
};

/// The names of the spawn modes in settings and set-ups.
namespace SpawnModes {

inline constexpr std::string_view Random = "random";
inline constexpr std::string_view Map = "map";

/// "random" for Random, "map" otherwise.
[[nodiscard]] std::string_view Name(SpawnMode mode);
/// Exact: "random" or "map"; none for anything else (not an error).
[[nodiscard]] std::optional<SpawnMode> Parse(std::string_view name);

}  // namespace SpawnModes
}  // namespace tarvik
