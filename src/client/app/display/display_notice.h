#pragma once

#include <string>

namespace tarvik {

/// One line that the display tells the player over whatever screen is up, for a few seconds: full screen that
/// the desktop refused. Main thread.
namespace DisplayNotice {

/// How long a notice stays, in seconds of real time.
inline constexpr double ShowSeconds = 6.0;

/// Shows the text from now on, in place of any notice still showing.
void Show(std::string text);
/// The notice showing now; empty when none is.
[[nodiscard]] const std::string& Current();
/// Draws the notice, if one is showing, as a card centred across the top with its top edge at `top` (UI units).
void Draw(float top);
/// No notice (tests).
void Reset();

}  // namespace DisplayNotice
}  // namespace tarvik
