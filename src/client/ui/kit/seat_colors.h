#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/shading/color.h"

namespace tarvik {

class BattleState;

/// The eight seat colours shared by the interface, the tanks, the feel effects and the chronicle, and the team letters.
namespace SeatColors {

inline constexpr std::array<Color, 8> Seats{{
    {0.25f, 0.55f, 1.0f, 1.0f},  // blue
    {1.0f, 0.38f, 0.28f, 1.0f},  // red
    {0.35f, 0.85f, 0.4f, 1.0f},  // green
    {0.95f, 0.8f, 0.25f, 1.0f},  // yellow
    {0.7f, 0.45f, 1.0f, 1.0f},   // violet
    {1.0f, 0.6f, 0.15f, 1.0f},   // orange
    {0.3f, 0.9f, 0.9f, 1.0f},    // cyan
    {1.0f, 0.5f, 0.8f, 1.0f},    // pink
}};
inline constexpr std::array<std::string_view, 4> TeamNames{"A", "B", "C", "D"};

/// The palette colour of any seat number, negative ones included (wrapping by 8).
[[nodiscard]] Color Seat(int seat);
/// "A" to "D" for teams 0 to 3, "?" otherwise.
[[nodiscard]] std::string_view TeamName(int team);
/// One colour per tank of the state, in tank order: free for all the seat's colour; in teams the team's colour,
/// 18 % lighter for each earlier team-mate in seat order.
[[nodiscard]] std::vector<Color> Build(const BattleState& s);
/// Six upper-case hexadecimal digits RRGGBB, without '#'.
[[nodiscard]] std::string Hex(Color colour);

}  // namespace SeatColors
}  // namespace tarvik
