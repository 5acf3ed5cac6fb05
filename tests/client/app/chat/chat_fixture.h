/*
 * Supplies chat tests with a signed-in client and a small chat server whose conversations live in
 * memory. The client's requests reach the routes over HTTP, and these read and change the same
 * data that a test fills from its own thread, so both sides go through the server's state mutex.
 * New lines are not pushed to the client: it learns of them by reading, or when a test hands it a
 * frame or a hint. Frames move a pinned clock, while the waiting helpers also sleep a little so
 * that the server's thread can work in real time.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "client/net/api_client.h"
#include "client/net/i_access_token_source.h"
#include "client/net/json_view.h"
#include "client/services/online/chat/chat_client.h"
#include "client/services/online/online_log.h"
#include "core/json/json_writer.h"
#include "host/net/http_client.h"
#include "host/system/folders.h"
#include "host/system/preferences.h"
#include "server/test_server.h"
#include "support/host_fixture.h"

namespace tarvik::test {

// Answers at once with a fixed token and ignores both arguments, so no test depends on a refresh.
class ChatTokens : public IAccessTokenSource {
public:
    Task<std::optional<std::string>> GetAccessTokenAsync(bool, CancelToken) override {
        return Tasks::FromResult(std::optional<std::string>("token-me"));
    }
};

/// The chat of the stand-in server: one conversation per scope path, mutes and the account's chat mode. Guarded by
/// the server's state mutex.
struct ChatServer {
    // Holds no number of its own: the place in the conversation gives it, index 0 being seq 1 and
    // ID msg-1. Lines may therefore only be appended; removing one would renumber those after it.
    struct Line {
        std::string Sender;
        std::string Kind = "text";
        std::string Text;
        std::string Channel = "all";
        std::optional<std::string> PresetId;
    };
    // Keyed by kind/id, such as "matches/M1" or "rooms/R9".
    std::map<std::string, std::vector<Line>> Scopes;
    std::vector<std::string> Mutes;
    std::string Mode = "all";
    /// Scopes whose reads answer 404.
    std::set<std::string> Gone;

    static std::string MessageJson(const Line& line, size_t index) {
        JsonWriter w;
        w.BeginObject()
            .Prop("id", "msg-" + std::to_string(index + 1))
            .Prop("seq", static_cast<int64_t>(index + 1))
            .Prop("kind", line.Kind)
            .Prop("channel", line.Channel)
            .Prop("senderId", line.Sender)
            .Prop("senderName", line.Sender == "u-me" ? std::string("Me") : "Name of " + line.Sender)
            .Prop("text", line.Text);
        // Left out, not written as null, when the line is no preset.
        if (line.PresetId) {
            w.Prop("presetId", *line.PresetId);
        }
        w.EndObject();
        return w.ToString();
    }
};

/// A chat client signed in as "u-me" against a stand-in server with chat routes, in a private data folder.
class ChatTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The test's name keeps the folders of different tests apart, and clearing first removes
        // what a run that broke off may have left.
        _data = std::filesystem::temp_directory_path() /
                ("tarvik-chat-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(_data);
        Folders::Override(_data / "data", _data / "cache");
        // Has to follow the override, so that preferences are read from the private folder and not
        // from the one used before.
        Preferences::Reload();
        OnlineLog::Reset();
        AddRoutes();
        Api = ApiClient::Create(Server.Origin(), ApiAuthMode::Bearer, std::make_shared<ChatTokens>());
        // The user ID is asked for through the lambda, so a test can switch accounts by assigning
        // UserId. The lambda holds this, which is why TearDown lets go of the client before the
        // fixture ends.
        Chat = ChatClient::Create(
            Api, [this] { return UserId; }, [] { return std::optional<std::string>("Me"); });
    }

    void TearDown() override {
        Chat.reset();
        HttpClient::Shutdown();
        Folders::Override(std::nullopt, std::nullopt);
        Preferences::Reload();
        std::error_code ignored;
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(_data, ignored);
        HostTest::TearDown();
    }

    /// Runs frames until the condition holds; false after about 30 s of frames.
    bool Until(const std::function<bool()>& condition) {
        for (int i = 0; i < 2000; ++i) {
            if (condition()) {
                return true;
            }
            Frames(1);
            // Frames do not wait for real time; without the pause all 2000 could pass before the
            // server's thread has answered.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The last frame may have brought the condition about, so it is checked once more.
        return condition();
    }

    /// Runs frames until no exchange is in flight: every answer sent for has been taken in (false after about 30 s).
    bool Answered() {
        return Until([] { return HttpClient::InFlight() == 0; });
    }

    /// Runs frames for about that many seconds of the pinned clock.
    void Run(double seconds) {
        // Sixty frames make a second and a fraction is cut off: 0.2 gives 12 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Appends a line as if someone had sent it, with the next free seq. The client is not told.
    void Say(const std::string& scope, std::string sender, std::string text, std::string kind = "text") {
        std::lock_guard lock(Server.StateMutex());
        ChatServer::Line line;
        line.Sender = std::move(sender);
        line.Kind = std::move(kind);
        line.Text = std::move(text);
        Talk.Scopes[scope].push_back(std::move(line));
    }

    /// Reads or changes the stand-in's chat under the server's state mutex, as its routes do.
    template <class F>
    auto WithTalk(const F& f) -> decltype(f(std::declval<ChatServer&>())) {
        std::lock_guard lock(Server.StateMutex());
        // A lambda that returns a field by value hands out a copy, which stays valid after the
        // lock is gone; a reference would not be guarded any more.
        return f(Talk);
    }

    /// The requests of one method under a path prefix.
    [[nodiscard]] std::vector<ServerRequest> RequestsOf(std::string_view method, std::string_view prefix) const {
        std::vector<ServerRequest> out;
        for (ServerRequest& r : Server.Requests()) {
            // A prefix match takes in longer paths too: "/api/v1/me" also finds requests to
            // "/api/v1/me/mutes".
            if (r.Method == method && r.Path.starts_with(prefix)) {
                out.push_back(std::move(r));
            }
        }
        return out;
    }

    /// A frame of the scope's message at that seq.
    [[nodiscard]] std::string Frame(const std::string& scopePath, int64_t seq, const char* scope = "match",
                                    const char* scopeId = "M1") {
        std::lock_guard lock(Server.StateMutex());
        const auto& lines = Talk.Scopes[scopePath];
        // Seqs start at 1 and indexes at 0. A seq that has not been said yet makes at() throw. The
        // scope written into the frame is independent of scopePath, so a line of M1 can be
        // addressed to another match.
        const std::string message =
            ChatServer::MessageJson(lines.at(static_cast<size_t>(seq - 1)), static_cast<size_t>(seq - 1));
        return std::string(R"({"type":"ChatMessage","scope":")") + scope + R"(","scopeId":")" + scopeId +
               R"(","message":)" + message + "}";
    }

    // Before the server: its thread runs the routes that read and change the conversation, and it ends first.
    ChatServer Talk;
    TestServer Server;
    std::shared_ptr<ApiClient> Api;
    std::shared_ptr<ChatClient> Chat;
    std::optional<std::string> UserId = std::string("u-me");

private:
    // The handlers take no lock themselves, since the server runs them with its state mutex held.
    void AddRoutes() {
        Server.Route("GET", "/api/v1/{kind}/{id}/chat", [this](const ServerRequest& r) {
            const std::string scope = r.Params.at("kind") + "/" + r.Params.at("id");
            if (Talk.Gone.contains(scope)) {
                return ServerResponse::Error(404,
                                             r.Params.at("kind") == "rooms" ? "ROOM_NOT_FOUND" : "MATCH_NOT_FOUND");
            }
            // An unknown scope becomes an empty conversation here; only those in Gone answer 404.
            const auto& lines = Talk.Scopes[scope];
            const int64_t after = JsonView::Parse(r.QueryParam("after").value_or("-1")).Long(-1);
            const int64_t limit = JsonView::Parse(r.QueryParam("limit").value_or("50")).Long(50);
            const int64_t head = static_cast<int64_t>(lines.size());
            // Seq n sits at index n - 1, so after is already the index of the next line. With 6
            // lines, after=3 gives indexes 3 to 5, which are seqs 4 to 6. Without after, 70 lines
            // and a limit of 50 start at index 20. An after beyond the head leaves the loop empty.
            int64_t from = after >= 0 ? after : std::max<int64_t>(0, head - limit);
            const int64_t to = std::min(head, from + limit);
            std::string items;
            for (int64_t i = from; i < to; ++i) {
                items += (items.empty() ? "" : ",") +
                         ChatServer::MessageJson(lines[static_cast<size_t>(i)], static_cast<size_t>(i));
            }
            return ServerResponse::Json(200, R"({"messages":[)" + items + R"(],"headSeq":)" + std::to_string(head) +
                                                 R"(,"hasMore":)" + (to < head ? "true" : "false") + "}");
        });
        Server.Route("POST", "/api/v1/{kind}/{id}/chat", [this](const ServerRequest& r) {
            const std::string scope = r.Params.at("kind") + "/" + r.Params.at("id");
            const JsonView body = r.Json();
            auto& lines = Talk.Scopes[scope];
            // Takes whatever is sent, under the fixed sender u-me; refusals have to be queued as
            // misbehaviour.
            ChatServer::Line line{.Sender = "u-me",
                                  .Kind = body["presetId"].IsNull() ? "text" : "quick",
                                  .Text = body["text"].Str(""),
                                  .Channel = body["channel"].Str("all"),
                                  .PresetId = body["presetId"].Str(std::nullopt)};
            lines.push_back(line);
            JsonWriter w;
            w.BeginObject()
                .Prop("messageId", "msg-" + std::to_string(lines.size()))
                .Prop("clientMsgId", body["clientMsgId"].Str(""))
                .Prop("seq", static_cast<int64_t>(lines.size()))
                .Prop("channel", line.Channel)
                .Prop("text", line.Text)
                .EndObject();
            return ServerResponse::Json(200, w.ToString());
        });
        Server.Route("GET", "/api/v1/me/mutes", [this](const ServerRequest&) { return MutesAnswer(); });
        Server.Route("PUT", "/api/v1/me/mutes", [this](const ServerRequest& r) {
            // Replaces the whole list, and the answer shows it as it is now stored.
            Talk.Mutes = r.Json()["userIds"].StrList();
            return MutesAnswer();
        });
        Server.Route("GET", "/api/v1/me", [this](const ServerRequest&) {
            return ServerResponse::Json(
                200, R"({"user":{"id":"u-me","preferences":{"chat":{"mode":")" + Talk.Mode + R"("}}}})");
        });
        Server.Route("PATCH", "/api/v1/me", [this](const ServerRequest& r) {
            // A body without a mode stores "?", which no test can mistake for a real one.
            Talk.Mode = r.Json()["preferences"]["chat"]["mode"].Str("?");
            return ServerResponse::Empty(204);
        });
        Server.Route("POST", "/api/v1/chat/reports",
                     [](const ServerRequest&) { return ServerResponse::Json(201, R"({"reportId":"rep-1"})"); });
    }

    ServerResponse MutesAnswer() {
        JsonWriter w;
        w.BeginObject().Name("userIds").BeginArray();
        for (const std::string& id : Talk.Mutes) {
            w.Value(id);
        }
        w.EndArray().EndObject();
        return ServerResponse::Json(200, w.ToString());
    }

    std::filesystem::path _data;
};

}  // namespace tarvik::test
