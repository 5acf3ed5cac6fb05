#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

/// Opens a web address in the system's browser. Only absolute http and https URLs are opened, each handed to
/// the desktop's opener as one argument, never through a shell. Main thread.
namespace UrlOpener {

/// Whether the URL is one that may be opened: http or https, a host, and no white space or control characters.
[[nodiscard]] bool IsOpenable(std::string_view url);

/// Hands the URL to the opener; false (with a warning in the log) when it is refused or the opener cannot start.
bool Open(std::string_view url);

/// The program and leading arguments the URL is appended to ("xdg-open" on this desktop). Tests set their own.
void SetOpener(std::string program, std::vector<std::string> leadingArgs = {});
/// Back to the desktop's opener.
void ResetOpener();

}  // namespace UrlOpener
}  // namespace tarvik
