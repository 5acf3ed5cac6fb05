#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/net/deep_links.h"
#include "support/host_fixture.h"

namespace tarvik::test {

/// Points the runtime, data and configuration folders at a fresh folder named `prefix` and the process, the runtime
/// folder private to the user; the folder.
inline std::filesystem::path UsePrivateDesktopFolders(const std::string& prefix) {
    std::filesystem::path root = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "run");
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    return root;
}

/// Points the runtime, data and configuration folders at a fresh folder of the test's own, named by
/// `FolderPrefix()` and the process.
class DesktopFoldersTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        root = UsePrivateDesktopFolders(FolderPrefix());
    }
    void TearDown() override {
        DeepLinks::Reset();
        std::filesystem::remove_all(root);
        HostTest::TearDown();
    }

    [[nodiscard]] virtual std::string FolderPrefix() const = 0;

    std::filesystem::path root;
};

}  // namespace tarvik::test
