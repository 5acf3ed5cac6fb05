/*
 * Translates between the numbers and the texts of skies, modes and hazards. The two name lookups
 * check the range before they index the header's arrays, so a stray number gives the first name
 * instead of reading past the table. ParseMode and Toggle search in the other direction and need
 * an exact, case-sensitive match.
 */
#include "core/env/state/env_name_tables.h"

#include <cstddef>

namespace tarvik {

std::string_view EnvNames::SkyName(int sky) {
    if (sky < 0 || static_cast<size_t>(sky) >= SkyNames.size()) {
        return SkyNames[0];
    }
    return SkyNames[static_cast<size_t>(sky)];
}

std::string_view EnvNames::ModeName(int mode) {
    if (mode < 0 || static_cast<size_t>(mode) >= ModeNames.size()) {
        return ModeNames[0];
    }
    return ModeNames[static_cast<size_t>(mode)];
}

std::optional<WeatherMode> EnvNames::ParseMode(std::string_view name) {
    // The position found becomes the enum value, so the order of ModeNames must follow
    // WeatherMode: "random" at index 2 gives the mode numbered 2.
    for (size_t i = 0; i < ModeNames.size(); ++i) {
        if (ModeNames[i] == name) {
            return static_cast<WeatherMode>(i);
        }
    }
    return std::nullopt;
}

EnvToggles EnvNames::Toggle(std::string_view hazard) {
    struct Entry {
        std::string_view Name;
        EnvToggles Bit;
    };
    static constexpr Entry Table[] = {
        {.Name = "rain", .Bit = EnvToggles::Rain},
        {.Name = "lightning", .Bit = EnvToggles::Lightning},
        {.Name = "wildfire", .Bit = EnvToggles::Wildfire},
        {.Name = "flood", .Bit = EnvToggles::Flood},
        {.Name = "windstorm", .Bit = EnvToggles::Windstorm},
        {.Name = "quake", .Bit = EnvToggles::Quake},
        {.Name = "fog", .Bit = EnvToggles::Fog},
    };
    for (const Entry& entry : Table) {
        if (entry.Name == hazard) {
            return entry.Bit;
        }
    }
    return EnvToggles::None;
}

}  // namespace tarvik
