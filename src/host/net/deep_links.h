#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/app/event.h"

namespace tarvik {

/// Links of the game's own URL scheme. The desktop opens such a link by starting a second copy of the game
/// with the link as its argument; that copy hands the link to the running game over a socket only this user can
/// reach, and exits. Main thread.
namespace DeepLinks {

/// Raised on the main thread with the whole link, for each link handed over while listening.
[[nodiscard]] Event<const std::string&>& Received();

/// Once a run: registers the game for the user as the opener of links of `scheme` (a desktop entry and the
/// default handler of "x-scheme-handler/<scheme>"), and listens for links handed over by later copies.
/// False, with a warning, when the desktop cannot be told or the socket cannot be opened; links then do not reach
/// this run.
bool Enable(std::string_view scheme);
[[nodiscard]] bool Listening();

/// In a copy of the game just started: when an argument is a link of `scheme` and a game of this user listens,
/// hands the link over and is true (the copy then exits at once, opening no window). False otherwise.
[[nodiscard]] bool HandOff(const std::vector<std::string>& args, std::string_view scheme);

/// Raises Received with the link, as if handed over (tests; links that arrive some other way).
void Deliver(const std::string& url);

/// Where the socket lies: "tarvik/links" in $XDG_RUNTIME_DIR, else in a folder of the user's own under the
/// temporary folder. Its folder is private to the user.
[[nodiscard]] std::filesystem::path SocketPath();
/// The desktop entry that Enable writes: "applications/tarvik-links.desktop" under $XDG_DATA_HOME
/// (~/.local/share).
[[nodiscard]] std::filesystem::path DesktopEntryPath();

/// Stops listening and forgets the registration of this run (tests; quitting).
void Reset();

}  // namespace DeepLinks
}  // namespace tarvik
