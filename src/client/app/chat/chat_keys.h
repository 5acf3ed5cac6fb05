#pragma once

#include "host/input/key.h"

namespace tarvik {

/// The keys of the chat panel, read from the keyboard and the synthetic source directly (not through the game
/// key layer, so they work while typing).
namespace ChatKeys {
inline constexpr Key OpenTeam = Key::T;
inline constexpr Key Quick = Key::G;
/// The quick slot of the digit 0, which comes after 1 to 9 on the keyboard.
inline constexpr int ZeroKeySlot = 9;
[[nodiscard]] bool Down(Key key);
[[nodiscard]] bool Held(Key key);
/// Return or keypad Enter went down, with no Alt held.
[[nodiscard]] bool Enter();
[[nodiscard]] bool Escape();
/// The slot of a digit that went down (1 to 9 give 0 to 8, 0 gives 9); -1 when none.
[[nodiscard]] int QuickSlot();
}  // namespace ChatKeys

}  // namespace tarvik
