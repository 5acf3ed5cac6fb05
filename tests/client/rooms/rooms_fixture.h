#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/net/server_config.h"
#include "client/online/online_fixture.h"
#include "client/online/online_log.h"
#include "client/online/online_session.h"
#include "host/net/http_client.h"
#include "host/system/folders.h"
#include "host/system/preferences.h"
#include "server/game_routes.h"
#include "server/test_server.h"
#include "support/host_fixture.h"

namespace tarvik::test {

/// A stand-in game server whose room endpoints (and "/me", "/me/matches") answer what each test sets, in front of
/// the normal game routes; one signed-in account session over it; frames run until asynchronous work ends.
class RoomsTest : public HostTest {
protected:
    static constexpr const char* Token = "token-ann";

    void SetUp() override {
        HostTest::SetUp();
        _data = std::filesystem::temp_directory_path() /
                ("tarvik-rooms-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_data);
        std::filesystem::create_directories(_data);
        Folders::Override(_data / "data", _data / "cache");
        Preferences::Reload();
        OnlineLog::Reset();
        State = std::make_shared<GameServerState>();
        State->AddAccount(Token, "u-ann", "Ann");
        if (OwnRoutes) {
            for (const char* pattern : {"/api/v1/me", "/api/v1/me/matches", "/api/v1/rooms", "/api/v1/rooms/*"}) {
                Server.Route("*", pattern,
                             [handlers = _handlers](const ServerRequest& r) { return Dispatch(*handlers, r); });
            }
        }
        AddGameRoutes(Server, State);
        Config.apiBaseUrl = Server.Origin() + "/";
    }

    void TearDown() override {
        Session.reset();
        HttpClient::Shutdown();
        MainThread::RunPending();
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        std::error_code ignored;
        std::filesystem::remove_all(_data, ignored);
        HostTest::TearDown();
    }

    /// Answers "METHOD /path" (the path as sent, query included) with the handler from now on.
    void On(const std::string& request, RouteHandler handler) {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        (*_handlers)[request] = std::move(handler);
    }
    void On(const std::string& request, int status, std::string json) {
        On(request, [status, json](const ServerRequest&) { return ServerResponse::Json(status, json); });
    }

    /// Signs the account session in (bootstrap and map list through the game routes).
    void SignIn() {
        Session = OnlineSession::Create(Config, std::make_shared<FixedTokens>(std::string(Token)));
        Session->SignInWithTokens();
        ASSERT_TRUE(Until([&] { return !Session->Busy && !Session->RankingLoading; }));
        ASSERT_TRUE(Session->SignedIn()) << Session->Status;
    }

    /// Runs frames until the condition holds; false after about 10 s.
    bool Until(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000; ++i) {
            if (condition()) {
                return true;
            }
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }

    /// Runs frames for that much wall time, so that answers on their way arrive.
    void Settle(double wallSeconds = 0.6) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (std::chrono::steady_clock::now() < end) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    template <class T>
    decltype(auto) Await(const Task<T>& task) {
        EXPECT_TRUE(Until([&] { return task.Done(); })) << "the task did not end";
        return task.Result();
    }

    /// The server's complaints about what the client sent, one a line.
    [[nodiscard]] std::string Complaints() {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        std::string all;
        for (const std::string& c : State->Complaints) {
            all += c + "\n";
        }
        return all;
    }

    /// Requests whose target (path and query) is exactly this.
    [[nodiscard]] std::vector<ServerRequest> RequestsTo(const std::string& method, const std::string& target) const {
        std::vector<ServerRequest> found;
        for (ServerRequest& r : Server.Requests()) {
            if (r.Method == method && r.Target == target) {
                found.push_back(std::move(r));
            }
        }
        return found;
    }

    /// The fixture's own room routes answer; a derived fixture that brings the stand-in's clears it before SetUp.
    bool OwnRoutes = true;
    TestServer Server;
    std::shared_ptr<GameServerState> State;
    ServerConfig Config;
    std::shared_ptr<OnlineSession> Session;

private:
    using Handlers = std::map<std::string, RouteHandler>;

    // Routes run on the server's thread, which may outlive the fixture's members by a moment: they share the table.
    static ServerResponse Dispatch(const Handlers& handlers, const ServerRequest& r) {
        const auto found = handlers.find(r.Method + " " + r.Target);
        if (found != handlers.end()) {
            return found->second(r);
        }
        if (r.Method == "GET" && r.Target == "/api/v1/me") {
            return ServerResponse::Json(200, R"({"user":{"id":"u-ann","nickname":"Ann"}})");
        }
        return ServerResponse::Error(404, "NOT_FOUND");
    }

    std::shared_ptr<Handlers> _handlers = std::make_shared<Handlers>();
    std::filesystem::path _data;
};

/// A room answer {"room":{...}}: the room with the given seats (JSON objects) and extra members, then the answer's
/// own extra members (such as "inviteCode" and "seat").
[[nodiscard]] inline std::string RoomJson(const std::string& roomId, const std::string& seats,
                                          const std::string& extra = "", const std::string& top = "") {
    std::string room = R"({"roomId":")" + roomId + R"(","hostUserId":"u-ann","seats":[)" + seats + "]";
    if (!extra.empty()) {
        room += "," + extra;
    }
    std::string answer = R"({"room":)" + room + "}";
    if (!top.empty()) {
        answer += "," + top;
    }
    return answer + "}";
}

}  // namespace tarvik::test
