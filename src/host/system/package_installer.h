#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

/// The phone's system installer as the game's own installer class offers it: a folder for downloaded packages, the
/// player's permission to install them, and the installer itself. This desktop has none; a phone build installs
/// its bridge and tests install a fake (`SetCurrent`). A fault inside the bridge is thrown to the caller.
class PackageInstaller {
public:
    virtual ~PackageInstaller() = default;
    /// A folder the game can write and the installer can read; none or "" when there is none.
    [[nodiscard]] virtual std::optional<std::string> UpdatesDir() = 0;
    [[nodiscard]] virtual bool CanRequestInstalls() = 0;
    /// Opens the system page where the player grants the permission; none or "" on success, else a short error.
    virtual std::optional<std::string> OpenInstallPermissionSettings() = 0;
    /// Starts the installer for the package; none or "" when it started, else a short error.
    virtual std::optional<std::string> Install(std::string_view packagePath) = 0;

    /// The installed bridge; none on this desktop.
    [[nodiscard]] static PackageInstaller* Current();
    /// Not owned; the caller keeps it alive while it is set. None removes it.
    static void SetCurrent(PackageInstaller* installer);
};

}  // namespace tarvik
