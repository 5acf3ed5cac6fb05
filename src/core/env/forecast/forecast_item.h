#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

/// The kinds of announced forecast events.
namespace ForecastKinds {

inline constexpr std::string_view StrikeZone = "strikeZone";
inline constexpr std::string_view Quake = "quake";
inline constexpr std::string_view Aftershock = "aftershock";
inline constexpr std::string_view Ignition = "ignition";
inline constexpr std::string_view SeaLevel = "seaLevel";
inline constexpr std::string_view FloodWarning = "floodWarning";
inline constexpr std::string_view SuddenDeath = "suddenDeath";
inline constexpr std::string_view GullyRisk = "gullyRisk";
inline constexpr std::string_view MudslideRisk = "mudslideRisk";
inline constexpr std::string_view DryWind = "dryWind";

/// Kinds placed at a cell: strike zones, quakes, aftershocks, ignitions, gully and mudslide risks. Items of the
/// other kinds carry no meaningful Center. False for none.
[[nodiscard]] bool HasCenter(std::optional<std::string_view> kind);

}  // namespace ForecastKinds

/// One announced event that the next world phase acts on. A new item has every field 0 or none; the code that
/// announces it sets what it needs. Held by shared pointer in EnvState::Pending, so that an item taken from the
/// list stays valid after the list is cleared.
struct ForecastItem {
    std::optional<std::string> Kind;
    CellKey Center;
    /// Hexes.
    int32_t Radius = 0;
    int32_t Value = 0;

    [[nodiscard]] ForecastItem Clone() const { return *this; }
    /// Kind ":" Q ":" R ":" Layer ":" Radius ":" Value, as "strikeZone:1:-2:3:2:0"; an absent kind writes nothing.
    [[nodiscard]] std::string ToString() const;
    /// Appends the ToString text to out.
    void AppendTo(std::string& out) const;
    /// Reads the six fields of ToString; later fields are ignored. Throws FormatError for fewer fields or a field
    /// that is not a 32-bit decimal integer.
    [[nodiscard]] static ForecastItem Parse(std::string_view text);
};

}  // namespace tarvik
