// The stand-in server on its own, for the web build: it serves the built page folder and plays every part of the
// game server the browser talks to: the cookie sign-in ("/auth/login"), the REST routes, the realtime socket, the
// official maps and the automated opponent, which joins every room a player opens. It runs until interrupted.
//
//     tarvik_web_standin [--page DIR] [--port N] [--origin-out FILE] [--echo PATH]
//
// DIR is the page folder (build/web unless given), N the port on 127.0.0.1 (a free one unless given), FILE receives
// the address once the server listens; PATH adds a WebSocket that sends back what it gets (the browser's transport
// tests). A sign-in signs in the account "smoke" ("?user=smoke-2" picks the other).

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "host/app/log.h"
#include "server/game_routes.h"
#include "server/online_routes.h"
#include "server/standin_people.h"
#include "server/test_server.h"
#include "server/web_routes.h"

namespace {

std::atomic<bool> Stopping{false};

void Stop(int) {
    Stopping = true;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path page = "build/web";
    std::string originOut;
    std::string echo;
    tarvik::test::TestServer::Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        if (flag == "--page") {
            page = argv[i + 1];
        } else if (flag == "--port") {
            options.Port = static_cast<std::uint16_t>(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (flag == "--origin-out") {
            originOut = argv[i + 1];
        } else if (flag == "--echo") {
            echo = argv[i + 1];
        } else {
            std::fprintf(stderr, "unknown switch %s\n", argv[i]);
            return 2;
        }
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(page / "index.html", error)) {
        std::fprintf(stderr, "%s holds no index.html: build the web build first\n", page.string().c_str());
        return 1;
    }

    tarvik::test::TestServer server(options);
    auto game = std::make_shared<tarvik::test::GameServerState>();
    for (const auto& user : tarvik::test::StandInUsers) {
        game->AddAccount(std::string(user.Token), std::string(user.Name), std::string(user.Nickname));
    }
    tarvik::test::OnlineStandIn online(server, game);
    for (const auto& [slug, versionId, title] : tarvik::test::StandInOfficialMaps) {
        if (!online.PublishCatalogMap(slug, std::string(versionId), std::string(title))) {
            tarvik::Log::Warning("[StandIn] no map " + std::string(slug));
        }
    }
    online.JoinEveryRoom();
    if (!echo.empty()) {
        server.WebSocketEcho(echo);
    }
    tarvik::test::AddWebSignInRoutes(server, game, std::string(tarvik::test::StandInUsers[0].Token));
    // No web pointer is published here, which is said with an empty answer: a 404 would be a failed request in the
    // browser's console at every start of the page.
    server.Route("GET", "/web/current.json",
                 [](const tarvik::test::ServerRequest&) { return tarvik::test::ServerResponse::Empty(204); });
    tarvik::test::ServePageFolder(server, std::filesystem::absolute(page));
    if (!originOut.empty()) {
        std::ofstream(originOut) << server.Origin();
    }
    std::printf("[StandIn] serving %s at %s/\n", page.string().c_str(), server.Origin().c_str());
    std::fflush(stdout);

    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    while (!Stopping) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}
