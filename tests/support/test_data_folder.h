#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "host/system/folders.h"
#include "host/system/preferences.h"

namespace tarvik::test {

/// An empty folder of the running test under the temporary folder, named `prefix`, the run's random seed and the
/// test's name, with the game's data and cache folders and its preferences in it; the folder.
inline std::filesystem::path UseTestDataFolder(const std::string& prefix) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   (prefix + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Folders::Override(folder / "data", folder / "cache");
    Preferences::Reload();
    return folder;
}

/// Points the game's folders back where they were and removes the test's folder.
inline void DropTestDataFolder(const std::filesystem::path& folder) {
    Folders::Override(std::nullopt, std::nullopt);
    Preferences::Reload();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace tarvik::test
