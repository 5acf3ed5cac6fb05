// The game with the online stand-in in the same process: its development sign-in trades a user and password for a
// stand-in account, the official maps are the game's own, and the automated opponent joins the room whose invite
// code the scenario writes out. With "-tarvikApi=" the game talks to another copy's stand-in instead of its own, so
// that two copies can play each other; "-tarvik-standin-origin-out=PATH" writes this copy's server address. With
// "-tarvik-online-peer" the opponent is that other copy and the automated opponent stays out of the room.
// "-tarvik-standin-linger=PATH" keeps the stand-in serving after the game has ended until that file appears (the
// other copy is done, at most ten minutes); the stand-in then prints each match's version and state hash.
// Without a scenario, "-tarvik-online-dev-login USER PASSWORD" signs a person in at start and opens the online hub;
// the automated opponent then joins every room that person opens.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "client/app/boot.h"
#include "client/app/diagnostics/client_diagnostics.h"
#include "client/app/game_app.h"
#include "client/net/dev_password_login.h"
#include "client/net/server_config.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/updates/client_identity.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/loc/app_text.h"
#include "client/ui/loc/loc.h"
#include "game/password_sign_in.h"
#include "host/app/app.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/scene/scene.h"
#include "server/game_routes.h"
#include "server/online_routes.h"
#include "server/standin_people.h"
#include "server/test_server.h"

namespace {

std::string ArgAfter(const std::vector<std::string>& args, std::string_view prefix) {
    for (const std::string& arg : args) {
        if (arg.starts_with(prefix)) {
            return arg.substr(prefix.size());
        }
    }
    return {};
}

std::string ArgFollowing(const std::vector<std::string>& args, std::string_view flag) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == flag) {
            return args[i + 1];
        }
    }
    return {};
}

// The user and password after "-tarvik-online-dev-login"; none unless both follow it.
std::optional<std::pair<std::string, std::string>> DevLogin(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i + 2 < args.size(); ++i) {
        if (args[i] == "-tarvik-online-dev-login") {
            return std::pair{args[i + 1], args[i + 2]};
        }
    }
    return std::nullopt;
}

// Signs the person in with the development sign-in, as the hub's own sign-in would, and shows the hub.
void SignInByHand(const std::pair<std::string, std::string>& login) {
    tarvik::GameApp* app = tarvik::Scene::FindFirst<tarvik::GameApp>(true);
    if (app == nullptr || !app->StartDevOnlineLogin(login.first, login.second)) {
        tarvik::Log::Warning("[OnlineGame] the development sign-in did not start");
    }
}

void ConnectTexts() {
    tarvik::AppText::SetLookup([](std::string_view key) { return tarvik::Loc::T(key); });
    tarvik::AppText::SetTeamNames([](int team) { return std::string(tarvik::SeatColors::TeamName(team)); });
}

// Serves the other copy until it is done: the file appears, or the time runs out.
void Linger(const std::string& doneFile) {
    constexpr auto Longest = std::chrono::minutes(10);
    constexpr auto Poll = std::chrono::milliseconds(200);
    const auto until = std::chrono::steady_clock::now() + Longest;
    std::error_code error;
    while (!std::filesystem::exists(doneFile, error) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(Poll);
    }
}

// One line per match, as the clients log their own end: the match id, its head version and state hash.
void PrintMatches(const tarvik::test::OnlineStandIn& online) {
    std::vector<std::string> ids;
    online.With([&ids](tarvik::test::OnlineServerState& state) { ids = state.MatchOrder; });
    for (const std::string& id : ids) {
        std::printf("[StandIn] match %s v%lld state hash %s\n", id.c_str(),
                    static_cast<long long>(online.HeadVersion(id)), online.StateHash(id).c_str());
    }
    std::fflush(stdout);
}

void PublishMaps(tarvik::test::OnlineStandIn& online) {
    for (const auto& [slug, versionId, title] : tarvik::test::StandInOfficialMaps) {
        if (!online.PublishCatalogMap(slug, std::string(versionId), std::string(title))) {
            tarvik::Log::Warning("[OnlineGame] no map " + std::string(slug));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    tarvik::LaunchOptions options = tarvik::LaunchOptions::FromMain(argc, argv);
    const std::vector<std::string>& args = options.Args;
    const bool ownServer = ArgAfter(args, "-tarvikApi=").empty();
    // The password of the stand-in's accounts; the environment may set another.
    const char* password = std::getenv("TARVIK_STANDIN_PASSWORD");
    const std::string devPassword = password != nullptr && *password != '\0' ? password : "tarvik-dev";

    tarvik::test::TestServer server;
    auto game = std::make_shared<tarvik::test::GameServerState>();
    std::map<std::string, std::pair<std::string, std::string>> passwords;
    for (const auto& user : tarvik::test::StandInUsers) {
        game->AddAccount(std::string(user.Token), std::string(user.Name), std::string(user.Nickname));
        passwords[std::string(user.Name)] = {devPassword, std::string(user.Token)};
    }
    tarvik::test::OnlineStandIn online(server, game);
    tarvik::test::AddDevLoginRoute(server, game, passwords);
    const bool peer = std::find(args.begin(), args.end(), "-tarvik-online-peer") != args.end();
    if (const std::string invite = ArgFollowing(args, "-tarvik-online-invite-out");
        ownServer && !peer && !invite.empty()) {
        online.WatchInviteFile(invite);
    }
    if (const std::string out = ArgAfter(args, "-tarvik-standin-origin-out="); !out.empty()) {
        std::ofstream(out) << server.Origin();
    }
    tarvik::DevPasswordLogin::SetTestSignIn(tarvik::test::PasswordSignIn);

    tarvik::AppConfig config;
    config.StartupHooks.emplace_back([&server, ownServer] {
        if (ownServer) {
            tarvik::ServerConfig serverConfig = tarvik::ServerConfig::Load();
            serverConfig.apiBaseUrl = server.Origin();
            tarvik::ServerConfig::SetCurrent(serverConfig);
        }
    });
    config.StartupHooks.emplace_back([&online] { PublishMaps(online); });
    config.StartupHooks.emplace_back(ConnectTexts);
    config.StartupHooks.emplace_back([] { tarvik::ClientDiagnostics::Install(); });
    config.StartupHooks.emplace_back([] { tarvik::ClientIdentity::InstallOnLoad(); });
    bool scripted = false;
    config.StartupHooks.emplace_back([&scripted] { scripted = tarvik::SmokeRunner::Init() != nullptr; });
    const std::optional<std::pair<std::string, std::string>> login = DevLogin(args);
    config.Boot = [&scripted, &login, &online, ownServer, peer] {
        tarvik::Boot::OnAfterSceneLoad();
        if (scripted || !login.has_value()) {
            return;
        }
        if (ownServer && !peer) {
            online.JoinEveryRoom();
        }
        SignInByHand(*login);
    };
    const int code = tarvik::App::Run(options, config);
    tarvik::DevPasswordLogin::SetTestSignIn(nullptr);
    if (const std::string done = ArgAfter(args, "-tarvik-standin-linger="); ownServer && !done.empty()) {
        Linger(done);
        PrintMatches(online);
    }
    return code;
}
