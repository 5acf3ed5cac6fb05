#pragma once

#include <optional>
#include <string>

namespace tarvik {

class UpdateInfo;

/// The desktop launcher that updates a Windows build: found beside the game, started before the game quits, or
/// the download page opened in the browser instead. Main thread.
namespace WindowsLauncher {

/// The installed launcher's full path, or none (always none on Android).
[[nodiscard]] std::optional<std::string> Find();
/// The game was started by the launcher.
[[nodiscard]] bool LaunchedByLauncher();
/// Starts the launcher from its own folder, then asks the application to quit: ""; or the error message, and the
/// game keeps running.
[[nodiscard]] std::string StartAndQuit(const std::string& launcherPath);
/// The manifest's download page when it is an http(s) address, else the server's front page.
void OpenDownloadPage(const UpdateInfo* m);

/// The folder Find looks in instead of the program's own (tests); none goes back.
void SetGameFolder(std::optional<std::string> folder);

}  // namespace WindowsLauncher
}  // namespace tarvik
