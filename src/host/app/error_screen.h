#pragma once

#include <string>

#include "host/app/event.h"

namespace tarvik {

/// The one screen that draws with nothing from the resources (the GUI's built-in shader and the system's font): a
/// title, a text and a Close button, for a game that cannot start. Closing it (the button, Escape, Enter) asks the
/// application to quit with exit code 1.
namespace ErrorScreen {

/// Exit code of a game that could not start.
inline constexpr int ExitCode = 1;

/// Draws the screen in every GUI pass while the subscription lives.
[[nodiscard]] Subscription Show(std::string title, std::string text);

}  // namespace ErrorScreen
}  // namespace tarvik
