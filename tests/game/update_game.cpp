/*
 * Runs the game as an Android build against an update server in the same process that offers a
 * build one number higher. The release is published and the installer replaced before App::Run;
 * the startup hooks then set the build's identity and the server address, and the usual boot
 * follows. The server, the release and the installer live in main, so they outlast the run that
 * uses them.
 */
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/boot.h"
#include "client/app/diagnostics/client_diagnostics.h"
#include "client/net/build_info.h"
#include "client/net/server_config.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/updates/client_identity.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "host/app/app.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/system/folders.h"
#include "host/system/package_installer.h"
#include "server/test_server.h"
#include "server/update_routes.h"

namespace {

// The build this copy of the game says it is, and the release the stand-in server offers it.
constexpr std::int32_t ClientBuild = 57;
constexpr std::int32_t ReleaseBuild = 58;

// The phone's installer: a private folder of the game's, permission granted, every package accepted and recorded.
class StandInInstaller final : public tarvik::PackageInstaller {
public:
    std::optional<std::string> UpdatesDir() override { return (tarvik::Folders::Data() / "updates").string(); }
    bool CanRequestInstalls() override { return true; }
    std::optional<std::string> OpenInstallPermissionSettings() override { return std::nullopt; }
    // Nothing is installed: the path goes to the log, where a run can be checked for it, and the
    // empty result stands for an accepted package.
    std::optional<std::string> Install(std::string_view packagePath) override {
        tarvik::Log::Info("[UpdateGame] installer started for " + std::string(packagePath));
        return std::nullopt;
    }
};

void ConnectTexts() {
    tarvik::AppText::SetLookup([](std::string_view key) { return tarvik::Loc::T(key); });
    tarvik::AppText::SetTeamNames([](int team) { return std::string(tarvik::SeatColors::TeamName(team)); });
}

// A release build of the phone's branch, speaking to the stand-in server.
void WireTestPlatform(const tarvik::test::TestServer& server) {
    // Only the three fields below are replaced; the rest of the build info stays as loaded.
    tarvik::BuildInfo build = tarvik::BuildInfo::Load();
    build.Platform = "android";
    build.BuildNumber = ClientBuild;
    build.Version = "0.1.0";
    tarvik::BuildInfo::SetCurrent(build);
    tarvik::ServerConfig config = tarvik::ServerConfig::Load();
    config.apiBaseUrl = server.Origin();
    tarvik::ServerConfig::SetCurrent(config);
}

}  // namespace

int main(int argc, char** argv) {
    tarvik::LaunchOptions options = tarvik::LaunchOptions::FromMain(argc, argv);
    tarvik::test::TestServer server;
    auto releases = std::make_shared<tarvik::test::UpdateServerState>();
    tarvik::test::StandInRelease release;
    release.LatestBuild = ReleaseBuild;
    release.LatestVersion = "0.1.1";
    // 57 - 10 = 47, so this copy is older than the release but still above the oldest supported
    // build.
    release.MinSupportedBuild = ClientBuild - 10;
    release.Notes = "Sturdier bridges, clearer weather forecasts and a calmer tornado.";
    release.Package = std::string(size_t{256} * 1024, 'p');
    release.PackagePath = "/downloads/tarvik-58.apk";
    releases->Publish(release);
    tarvik::test::AddUpdateRoutes(server, releases);
    StandInInstaller installer;
    // The installer is a local of main and is passed by address, so the pointer is cleared again
    // after the run, before the object goes away.
    tarvik::PackageInstaller::SetCurrent(&installer);

    tarvik::AppConfig config;
    // This hook heads the list because the ones after it may read the build info and server
    // address it sets.
    config.StartupHooks.emplace_back([&server] { WireTestPlatform(server); });
    config.StartupHooks.emplace_back(ConnectTexts);
    config.StartupHooks.emplace_back([] { tarvik::ClientDiagnostics::Install(); });
    config.StartupHooks.emplace_back([] { tarvik::ClientIdentity::InstallOnLoad(); });
    // The result is dropped because the boot below is the same with or without a scenario.
    config.StartupHooks.emplace_back([] { static_cast<void>(tarvik::SmokeRunner::Init()); });
    config.Boot = [] { tarvik::Boot::OnAfterSceneLoad(); };
    const int code = tarvik::App::Run(options, config);
    tarvik::PackageInstaller::SetCurrent(nullptr);
    return code;
}
