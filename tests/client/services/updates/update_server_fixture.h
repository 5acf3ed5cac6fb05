#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "client/net/build_info.h"
#include "client/net/server_config.h"
#include "client/services/updates/apk_download.h"
#include "host/system/folders.h"
#include "host/system/package_installer.h"
#include "server/test_server.h"
#include "server/update_routes.h"
#include "support/network_test.h"
#include "update_test_support.h"

namespace tarvik::test {

/// The stand-in server's update routes as the game's server, a data folder of the test's own (named by
/// `FolderPrefix()` and the test) and the phone's installer over its package folder. The build and the server
/// settings come back as they were.
class UpdateServerTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        _root = std::filesystem::temp_directory_path() /
                (FolderPrefix() + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_root);
        Folders::Override(_root / "data", _root / "cache");
        _installer.Folder = (_root / "data" / "updates").string();
        PackageInstaller::SetCurrent(&_installer);
        ApkDownload::ResetFolder();
        _savedBuild = BuildInfo::Current();
        _savedConfig = ServerConfig::Current();
        ServerConfig config = _savedConfig;
        config.apiBaseUrl = _server.Origin();
        ServerConfig::SetCurrent(config);
        AddUpdateRoutes(_server, _state);
    }
    void TearDown() override {
        PackageInstaller::SetCurrent(nullptr);
        ApkDownload::ResetFolder();
        BuildInfo::SetCurrent(_savedBuild);
        ServerConfig::SetCurrent(_savedConfig);
        Folders::Override(std::nullopt, std::nullopt);
        NetworkTest::TearDown();
        std::filesystem::remove_all(_root);
    }

    [[nodiscard]] virtual std::string FolderPrefix() const = 0;

    std::filesystem::path _root;
    FakeInstaller _installer;
    TestServer _server;
    std::shared_ptr<UpdateServerState> _state = std::make_shared<UpdateServerState>();
    BuildInfo _savedBuild;
    ServerConfig _savedConfig;
};

}  // namespace tarvik::test
