#pragma once

#include <array>
#include <span>

namespace tarvik {

/// The fixed choices of the turn timer, in seconds; 0 means no timer.
namespace TurnTimeOptions {

inline constexpr int Off = 0;
inline constexpr int Default = 30;
inline constexpr std::array<int, 6> Online{15, 20, 30, 45, 60, 90};
inline constexpr std::array<int, 7> Local{0, 15, 20, 30, 45, 60, 90};

[[nodiscard]] bool IsValidOnline(int seconds);
[[nodiscard]] bool IsValidLocal(int seconds);

/// The option after current (dir >= 0) or before it (dir < 0), wrapping at both ends; Default when current is not
/// an option.
[[nodiscard]] int Cycle(std::span<const int> options, int current, int dir);

}  // namespace TurnTimeOptions
}  // namespace tarvik
