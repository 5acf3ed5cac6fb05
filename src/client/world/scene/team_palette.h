#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/render/shading/color.h"

namespace tarvik {

/// The seat colours: eight defaults, optionally overridden per seat by the battle.
namespace TeamPalette {

[[nodiscard]] const std::array<Color, 8>& Default();
/// The colours in use, one per seat.
[[nodiscard]] const std::vector<Color>& Active();
/// The colour in use for any seat number, negative ones too (wrapped).
[[nodiscard]] Color Seat(int seat);
/// perSeat[i] where given, else Default[i], over max(8, perSeat.size()) seats; empty restores the defaults.
void Set(std::span<const Color> perSeat);
/// One colour per seat: the default colour at the seat's team index, wrapped like Seat. None gives the defaults.
[[nodiscard]] std::vector<Color> ForTeams(std::optional<std::span<const int>> teamOfSeat);

}  // namespace TeamPalette
}  // namespace tarvik
