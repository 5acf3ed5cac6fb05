#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/services/online/online_fixture.h"
#include "client/services/online/online_session.h"
#include "server/test_server.h"

namespace tarvik::test {

/// A stand-in game server whose room endpoints (and "/me", "/me/matches") answer what each test sets, in front of
/// the normal game routes; one signed-in account session over it; frames run until asynchronous work ends.
class RoomsTest : public OnlineTest {
protected:
    void TearDown() override {
        Session.reset();
        OnlineTest::TearDown();
    }

    [[nodiscard]] std::string DataFolderPrefix() const override { return "tarvik-rooms-"; }

    void AddRoutesFirst() override {
        if (OwnRoutes) {
            for (const char* pattern : {"/api/v1/me", "/api/v1/me/matches", "/api/v1/rooms", "/api/v1/rooms/*"}) {
                Server.Route("*", pattern,
                             [handlers = _handlers](const ServerRequest& r) { return Dispatch(*handlers, r); });
            }
        }
    }

    /// Answers "METHOD /path" (the path as sent, query included) with the handler from now on.
    void On(const std::string& request, RouteHandler handler) {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        (*_handlers)[request] = std::move(handler);
    }
    void On(const std::string& request, int status, const std::string& json) {
        On(request, [status, json](const ServerRequest&) { return ServerResponse::Json(status, json); });
    }

    /// Signs the account session in (bootstrap and map list through the game routes).
    void SignIn() {
        Session = OnlineSession::Create(Config, std::make_shared<FixedTokens>(std::string(Token)));
        Session->SignInWithTokens();
        ASSERT_TRUE(Until([&] { return !Session->Busy && !Session->RankingLoading; }));
        ASSERT_TRUE(Session->SignedIn()) << Session->Status.Text();
    }

    /// Runs frames for that much wall time, so that answers on their way arrive.
    void Settle(double wallSeconds = 0.6) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (std::chrono::steady_clock::now() < end) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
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
