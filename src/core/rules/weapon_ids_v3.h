#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tarvik {

/// The shells of the third rule generation, which exist only with the environment.
namespace WeaponIdsV3 {

inline constexpr std::string_view Quake = "quakeshell";
inline constexpr std::string_view Bolt = "boltshell";
inline constexpr std::string_view Twister = "twister";
inline constexpr std::string_view Raincloud = "raincloud";
inline constexpr std::string_view Flood = "floodshell";
inline constexpr std::string_view Fog = "fogshell";
inline constexpr std::string_view Warp = "warpshell";
inline constexpr std::string_view Hurl = "hurlshell";
inline constexpr std::string_view Swap = "swapshell";
inline constexpr std::string_view Tether = "tethershell";
inline constexpr std::string_view Lift = "liftshell";
inline constexpr std::string_view Flash = "flashshell";
inline constexpr std::string_view Jam = "jamshell";
inline constexpr std::string_view Smoke = "smokeshell";
inline constexpr std::string_view DirtBurst = "dirtburst";
inline constexpr std::string_view DustCloud = "dustcloud";

/// The sixteen ids in catalogue order.
inline constexpr std::array<std::string_view, 16> All{Quake, Bolt,  Twister,   Raincloud, Flood, Fog,
                                                      Warp,  Hurl,  Swap,      Tether,    Lift,  Flash,
                                                      Jam,   Smoke, DirtBurst, DustCloud};

/// Whether the id is one of All (byte-wise comparison); false for no id.
[[nodiscard]] bool IsV3(std::optional<std::string_view> id);

}  // namespace WeaponIdsV3
}  // namespace tarvik
