/*
 * Keeps one process-wide installer pointer, null until SetCurrent stores one, with no locking
 * around it.
 */
#include "host/system/package_installer.h"

namespace tarvik {

namespace {

PackageInstaller* Installed = nullptr;

}  // namespace

PackageInstaller* PackageInstaller::Current() {
    return Installed;
}

void PackageInstaller::SetCurrent(PackageInstaller* installer) {
    Installed = installer;
}

}  // namespace tarvik
