#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// The client side of the phone's own installer class: the package folder, the install permission and the system
/// installer, through the host's package installer. A failure of the bridge itself (no installer on this platform,
/// a fault inside it) reaches the caller as an exception. Main thread.
namespace ApkInstaller {

inline constexpr std::string_view JavaClass = "com.tarvik.game.update.ApkInstaller";
inline constexpr bool Supported = true;

/// A folder the app can write and the system installer can read; none when there is none.
[[nodiscard]] std::optional<std::string> UpdatesFolder();
/// The player has allowed this app to install packages.
[[nodiscard]] bool CanRequestInstalls();
/// Opens the system page that grants it; "" on success, else a short error text.
[[nodiscard]] std::string OpenPermissionSettings();
/// Starts the system installer for the package; "" when it started, else a short error text.
[[nodiscard]] std::string Install(std::string_view apkPath);

}  // namespace ApkInstaller
}  // namespace tarvik
