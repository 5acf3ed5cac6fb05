#pragma once

#include <cstdint>

namespace tarvik {

/// The hazards a battle allows, as a bit set.
enum class EnvToggles : int32_t {
    None = 0,
    Rain = 1,
    Lightning = 2,
    Wildfire = 4,
    Flood = 8,
    Windstorm = 16,
    Quake = 32,
    Fog = 64,
    All = 127,
};

[[nodiscard]] constexpr EnvToggles operator|(EnvToggles a, EnvToggles b) {
    return static_cast<EnvToggles>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
[[nodiscard]] constexpr EnvToggles operator&(EnvToggles a, EnvToggles b) {
    return static_cast<EnvToggles>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
[[nodiscard]] constexpr EnvToggles operator~(EnvToggles a) {
    return static_cast<EnvToggles>(~static_cast<int32_t>(a));
}
constexpr EnvToggles& operator|=(EnvToggles& a, EnvToggles b) {
    return a = a | b;
}
constexpr EnvToggles& operator&=(EnvToggles& a, EnvToggles b) {
    return a = a & b;
}

/// Whether every bit of flag is set in toggles.
[[nodiscard]] constexpr bool HasToggle(EnvToggles toggles, EnvToggles flag) {
    return (toggles & flag) == flag;
}

}  // namespace tarvik
