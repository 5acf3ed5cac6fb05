/*
 * Turns seat and team numbers into palette colours, team letters and hex text. `Build` goes
 * through the tanks in order and lightens each team colour by the number of team-mates already
 * met.
 */
#include "client/ui/kit/seat_colors.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/battle/state/battle_state.h"
#include "core/math/rounding.h"

namespace tarvik {

namespace {

constexpr float TeamMateLightening = 0.18f;

int To8(float channel) {
    return static_cast<int>(RoundHalfEven(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

float TowardWhite(float c, float t) {
    return c + (1.0f - c) * t;
}

}  // namespace

namespace SeatColors {

Color Seat(int seat) {
    // C++ remainders keep the sign of the dividend: seat -1 gives -1, then 7, the last colour.
    return Seats[static_cast<size_t>(((seat % 8) + 8) % 8)];
}

std::string_view TeamName(int team) {
    return team >= 0 && team <= 3 ? TeamNames[static_cast<size_t>(team)] : std::string_view("?");
}

std::vector<Color> Build(const BattleState& s) {
    std::vector<Color> colours(s.Tanks.size());
    std::array<int, 8> counts{};
    for (size_t i = 0; i < colours.size(); ++i) {
        const int seat = static_cast<int>(i);
        if (s.Mode == MatchMode::Teams) {
            const int team = s.TeamOfSeat(seat);
            int k = 0;
            // A team outside the counters keeps k at 0 and so gets its wrapped colour unlightened.
            if (team >= 0 && team < 8) {
                k = counts[static_cast<size_t>(team)]++;
            }
            const Color c = Seat(team);
            // The third tank of a team gets t = 0.36; from the seventh on the clamp yields plain
            // white.
            const float t = std::clamp(static_cast<float>(k) * TeamMateLightening, 0.0f, 1.0f);
            colours[i] = Color{TowardWhite(c.R, t), TowardWhite(c.G, t), TowardWhite(c.B, t), 1.0f};
        } else {
            colours[i] = Seat(seat);
        }
    }
    return colours;
}

std::string Hex(Color colour) {
    return fmt::format("{:02X}{:02X}{:02X}", To8(colour.R), To8(colour.G), To8(colour.B));
}

}  // namespace SeatColors
}  // namespace tarvik
