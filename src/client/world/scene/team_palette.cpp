/*
 * Keeps the colours in use in one list, replaced whole by Set and read by seat number, and maps
 * team numbers to the defaults. The list never gets shorter than eight.
 */
#include "client/world/scene/team_palette.h"

#include <algorithm>

namespace tarvik::TeamPalette {
namespace {

std::vector<Color> DefaultCopy() {
    return {Default().begin(), Default().end()};
}

std::vector<Color>& TheActive() {
    static std::vector<Color> active = DefaultCopy();
    return active;
}

std::size_t Wrap(int seat, std::size_t count) {
    // The remainder keeps the sign of seat, hence the second step: with 8 colours, -1 gives -1 + 8
    // = 7 and 9 gives 1. count must not be 0.
    int n = static_cast<int>(count);
    return static_cast<std::size_t>(((seat % n) + n) % n);
}

}  // namespace

const std::array<Color, 8>& Default() {
    static const std::array<Color, 8> colors{{
        {0.1f, 0.5f, 0.85f, 1.0f},
        {0.95f, 0.62f, 0.05f, 1.0f},
        {0.05f, 0.66f, 0.5f, 1.0f},
        {0.88f, 0.38f, 0.05f, 1.0f},
        {0.4f, 0.76f, 0.96f, 1.0f},
        {0.96f, 0.9f, 0.3f, 1.0f},
        {0.84f, 0.5f, 0.7f, 1.0f},
        {0.86f, 0.86f, 0.86f, 1.0f},
    }};
    return colors;
}

const std::vector<Color>& Active() {
    return TheActive();
}

Color Seat(int seat) {
    const std::vector<Color>& active = TheActive();
    return active[Wrap(seat, active.size())];
}

void Set(std::span<const Color> perSeat) {
    if (perSeat.empty()) {
        TheActive() = DefaultCopy();
        return;
    }
    std::vector<Color> colors(std::max(Default().size(), perSeat.size()));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Default() is read only below index 8: with ten colours given, all ten come from perSeat;
        // with three, seats 3 to 7 take defaults.
        colors[i] = i < perSeat.size() ? perSeat[i] : Default()[i];
    }
    TheActive() = std::move(colors);
}

std::vector<Color> ForTeams(std::optional<std::span<const int>> teamOfSeat) {
    if (!teamOfSeat.has_value()) {
        return DefaultCopy();
    }
    std::vector<Color> colors;
    colors.reserve(teamOfSeat->size());
    for (int team : *teamOfSeat) {
        colors.push_back(Default()[Wrap(team, Default().size())]);
    }
    return colors;
}

}  // namespace tarvik::TeamPalette
