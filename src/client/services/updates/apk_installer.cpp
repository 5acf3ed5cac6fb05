#include "client/services/updates/apk_installer.h"

#include <stdexcept>

#include "host/system/package_installer.h"

namespace tarvik::ApkInstaller {

namespace {

// The bridge is the phone's own class; without it every call fails as a missing class would.
PackageInstaller& Bridge() {
    PackageInstaller* installer = PackageInstaller::Current();
    if (installer == nullptr) {
        throw std::runtime_error(std::string("no package installer on this platform (") + std::string(JavaClass) + ")");
    }
    return *installer;
}

}  // namespace

std::optional<std::string> UpdatesFolder() {
    std::optional<std::string> folder = Bridge().UpdatesDir();
    if (folder.has_value() && folder->empty()) {
        return std::nullopt;
    }
    return folder;
}

bool CanRequestInstalls() {
    return Bridge().CanRequestInstalls();
}

std::string OpenPermissionSettings() {
    return Bridge().OpenInstallPermissionSettings().value_or("");
}

std::string Install(std::string_view apkPath) {
    return Bridge().Install(apkPath).value_or("");
}

}  // namespace tarvik::ApkInstaller
