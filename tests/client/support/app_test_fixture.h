#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "client/ui/loc/app_text.h"
#include "core/maps/compiled_map.h"
#include "host/system/folders.h"
#include "host/system/platform.h"
#include "host/system/preferences.h"
#include "host/system/resources.h"
#include "support/host_fixture.h"

namespace tarvik::test {

/// A host test with its own data folder (so preferences start empty) and the shell's texts as their keys.
class AppTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Root =
            std::filesystem::temp_directory_path() / ("tarvik-app-test-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root);
        Folders::Override(Root / "data", Root / "cache");
        Preferences::Reload();
        AppText::SetLookup({});
        AppText::SetTeamNames({});
    }
    void TearDown() override {
        AppText::SetLookup({});
        AppText::SetTeamNames({});
        Preferences::Reload();
        Folders::Override(std::nullopt, std::nullopt);
        Resources::SetRoots({});
        Platform::Reset();
        std::error_code error;
        std::filesystem::remove_all(Root, error);
        HostTest::TearDown();
    }

    /// A map with a player range (none for `min` < 0), as many spawns as asked, of the format given.
    static std::shared_ptr<CompiledMap> MapWith(int min, int max, int spawns, int schema = 1) {
        auto map = std::make_shared<CompiledMap>();
        map->SchemaVersion = schema;
        if (min >= 0) {
            map->Players = MapPlayers(min, max);
        }
        for (int seat = 0; seat < spawns; ++seat) {
            map->Spawns.push_back({seat, CellKey(seat, 0, 0), 0});
        }
        return map;
    }

    std::filesystem::path Root;
};

}  // namespace tarvik::test
