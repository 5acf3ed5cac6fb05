#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/shading/color.h"

namespace tarvik {

/// The eight personalities of AI seats and which one each seat plays. Main thread.
namespace AiPersonas {

struct Persona {
    /// The same codes are the archive's persona entries.
    std::string_view Code;
    std::string_view NameKey;
    /// Bubble and name colour.
    tarvik::Color Color;
    /// Scales the chance of routine lines.
    float Chattiness = 1.0f;
    /// Below this health (and above 0) the persona uses its low-health line.
    int LowHp = 0;

    /// The localised display name.
    [[nodiscard]] std::string Name() const;
};

inline constexpr int Count = 8;
inline constexpr int MaxSeats = 64;

[[nodiscard]] const std::array<Persona, Count>& All();

/// Seats with a non-empty code get the persona of that code (-1, the default, for an unknown one); every other
/// seat goes back to its default. Null clears the roster.
void SetRoster(const std::vector<std::string>* codeBySeat);
/// The first persona with the code; -1 for an empty or unknown code.
[[nodiscard]] int IndexOfCode(std::string_view code);
/// The roster's persona of the seat, else Wrap(seat).
[[nodiscard]] int IndexOfSeat(int seat);
/// index modulo 8, made non-negative.
[[nodiscard]] int Wrap(int index);
[[nodiscard]] const Persona& For(int seat);
[[nodiscard]] const Persona& At(int index);
/// The text key of the persona name of a seat; none for a negative seat.
[[nodiscard]] std::optional<std::string_view> TryNameKey(int seat);
/// The localised persona name of a seat; none for a negative seat.
[[nodiscard]] std::optional<std::string> TryName(int seat);

}  // namespace AiPersonas
}  // namespace tarvik
