#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "client/services/updates/update_info.h"
#include "host/system/package_installer.h"

namespace tarvik::test {

/// The phone's installer for tests: a folder it names, a permission it grants or not, and every call recorded.
class FakeInstaller final : public PackageInstaller {
public:
    std::optional<std::string> Folder;
    bool Allowed = true;
    /// What "install" answers; none is success.
    std::optional<std::string> InstallAnswer;
    std::optional<std::string> SettingsAnswer;
    /// Thrown by every call when set (the bridge itself failing).
    bool Broken = false;
    std::vector<std::string> Installed;
    int SettingsOpened = 0;

    std::optional<std::string> UpdatesDir() override {
        Check();
        return Folder;
    }
    bool CanRequestInstalls() override {
        Check();
        return Allowed;
    }
    std::optional<std::string> OpenInstallPermissionSettings() override {
        Check();
        ++SettingsOpened;
        return SettingsAnswer;
    }
    std::optional<std::string> Install(std::string_view packagePath) override {
        Check();
        Installed.emplace_back(packagePath);
        return InstallAnswer;
    }

private:
    void Check() const {
        if (Broken) {
            throw std::runtime_error("installer class missing");
        }
    }
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// A package's bytes that differ along their length, so a misplaced range shows.
inline std::string PackageBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    }
    return bytes;
}

}  // namespace tarvik::test
