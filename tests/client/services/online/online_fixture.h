#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "client/net/api_client.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/services/online/online_log.h"
#include "client/ui/loc/loc.h"
#include "host/async/main_thread.h"
#include "host/net/http_client.h"
#include "host/net/web_socket.h"
#include "host/system/folders.h"
#include "host/system/preferences.h"
#include "server/game_routes.h"
#include "server/test_server.h"
#include "support/host_fixture.h"
#include "support/network_test.h"
#include "support/test_data_folder.h"

namespace tarvik::test {

/// A token source that always hands out the same token, or none.
class FixedTokens : public IAccessTokenSource {
public:
    explicit FixedTokens(std::optional<std::string> token) : Token(std::move(token)) {}
    Task<std::optional<std::string>> GetAccessTokenAsync(bool, CancelToken) override {
        return Tasks::FromResult(Token);
    }
    std::optional<std::string> Token;
};

/// A stand-in game server with one account, a private data folder, and helpers that run frames until
/// asynchronous work ends (bounded in time).
class OnlineTest : public HostTest {
protected:
    static constexpr const char* Token = "token-ann";

    void SetUp() override {
        HostTest::SetUp();
        _data = UseTestDataFolder(DataFolderPrefix());
        OnlineLog::Reset();
        State = std::make_shared<GameServerState>();
        State->AddAccount(Token, "u-ann", "Ann");
        AddRoutesFirst();
        AddGameRoutes(Server, State);
        Config.apiBaseUrl = Server.Origin() + "/";
    }

    void TearDown() override {
        // Requests and sockets still in flight end as cancelled before their waiters run for the last time.
        HttpClient::Shutdown();
        WebSocket::Shutdown();
        MainThread::RunPending();
        DropTestDataFolder(_data);
        HostTest::TearDown();
    }

    /// The start of the name of the test's data folder; the run's random seed and the test's name follow it.
    [[nodiscard]] virtual std::string DataFolderPrefix() const { return "tarvik-online-"; }

    /// Routes that answer in front of the stand-in's game routes; none here.
    virtual void AddRoutesFirst() {}

    [[nodiscard]] std::shared_ptr<ApiClient> Client(const std::optional<std::string>& token = std::string(Token)) {
        return ApiClient::Create(Config.ApiBase(), ApiAuthMode::Bearer, std::make_shared<FixedTokens>(token));
    }

    /// A bearer client of another stand-in server.
    [[nodiscard]] static std::shared_ptr<ApiClient> ClientOf(const TestServer& server) {
        return ApiClient::Create(server.Origin(), ApiAuthMode::Bearer,
                                 std::make_shared<FixedTokens>(std::string(Token)));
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

    /// The task's result once it ended (its failure rethrown).
    template <class T>
    decltype(auto) Await(const Task<T>& task) {
        EXPECT_TRUE(Until([&] { return task.Done(); })) << "the task did not end";
        return task.Result();
    }

    /// The server's complaints about what the client sent, joined.
    [[nodiscard]] std::string Complaints() {
        std::lock_guard<std::mutex> lock(Server.StateMutex());
        std::string all;
        for (const std::string& c : State->Complaints) {
            all += c + "\n";
        }
        return all;
    }

    [[nodiscard]] const std::filesystem::path& Scratch() const { return _data; }

    TestServer Server;
    std::shared_ptr<GameServerState> State;
    ServerConfig Config;

private:
    std::filesystem::path _data;
};

}  // namespace tarvik::test
