/*
 * Builds the paths and JSON bodies of the chat endpoints, sends them through the shared ApiClient
 * and reduces the answers to typed values. Each coroutine copies the client pointer before its
 * first co_await and does not touch this object afterwards, so a request survives the ChatApi that
 * began it. Parsing sits in the static Read functions, while the callers decide how strict to be:
 * a missing list fails a history or mute read but is tolerated after a mute update.
 */
#include "client/services/online/chat/chat_api.h"

#include "client/net/api_call.h"
#include "client/net/api_client.h"
#include "client/net/api_path.h"
#include "client/net/json_view.h"
#include "core/contracts/errors.h"
#include "core/json/json_writer.h"

namespace tarvik {

namespace {

constexpr int ReadAttempts = 3;
constexpr const char* MutesPath = "/api/v1/me/mutes";
constexpr const char* MePath = "/api/v1/me";

// Lets the client repeat a call after a transient failure, up to 3 attempts. SendAsync is the one
// request here that goes without it.
ApiCall Retried(ApiCall call) {
    call.RetryTransient = true;
    call.MaxAttempts = ReadAttempts;
    return call;
}

// Carries the complete list, not a change to it: no ids give {"userIds":[]}, which unmutes
// everyone.
std::string MutesBody(const std::vector<std::string>& userIds) {
    JsonWriter body;
    body.BeginObject().Name("userIds").BeginArray();
    for (const std::string& id : userIds) {
        body.Value(id);
    }
    body.EndArray().EndObject();
    return body.ToString();
}

}  // namespace

ChatApi::ChatApi(std::shared_ptr<ApiClient> client) : _client(std::move(client)) {}

std::string ChatApi::ScopePath(ChatScope scope, std::string_view scopeId) {
    std::string path = scope == ChatScope::Room ? "/api/v1/rooms/" : "/api/v1/matches/";
    // Encoding keeps an id within its segment: "a/b" becomes "a%2Fb" and cannot alter the route.
    path += ApiPath::Segment(scopeId);
    path += "/chat";
    return path;
}

std::string ChatApi::SendBody(std::string_view clientMsgId, std::string_view channel,
                              std::optional<std::string_view> text, std::optional<std::string_view> presetId) {
    JsonWriter body;
    body.BeginObject().Prop("clientMsgId", clientMsgId).Prop("channel", channel);
    // A preset wins over text: when both are given, the text is dropped.
    if (presetId) {
        body.Prop("presetId", *presetId);
    } else {
        body.Prop("text", text.value_or(std::string_view()));
    }
    body.EndObject();
    return body.ToString();
}

ChatPage ChatApi::ReadHistory(const JsonView& body) {
    const bool hasList = body.FirstArray({"messages", "items"}).IsArray();
    // The default of -1 makes a missing headSeq fail the same test as a negative one; 0 passes.
    if (!hasList || body["headSeq"].Long(-1) < 0) {
        throw FormatError("Incomplete chat history");
    }
    return ChatPage::From(body);
}

std::optional<std::vector<std::string>> ChatApi::ReadMutes(const JsonView& body) {
    const JsonView list = body.FirstArray({"userIds", "mutes"});
    // No array gives none, while an empty array gives an empty list, so callers can tell "no
    // answer" from "nobody muted".
    if (!list.IsArray()) {
        return std::nullopt;
    }
    return list.StrList();
}

std::optional<std::string> ChatApi::ReadMode(const JsonView& body) {
    JsonView preferences = body["preferences"];
    // Preferences at the top level come first; only when they are not an object is the copy under
    // "user" tried.
    if (!preferences.IsObject()) {
        preferences = body["user"]["preferences"];
    }
    return preferences["chat"]["mode"].Str(std::nullopt);
}

Task<ChatPage> ChatApi::HistoryAsync(ChatScope scope, std::string scopeId, std::optional<std::int64_t> after, int limit,
                                     CancelToken ct) {
    std::shared_ptr<ApiClient> client = _client;
    std::string path = ScopePath(scope, scopeId) + "?limit=" + std::to_string(limit);
    // Tests presence, not value, so a seq of 0 is sent too. A limit of 50 after seq 120 gives
    // "?limit=50&after=120".
    if (after) {
        path += "&after=" + std::to_string(*after);
    }
    ApiCall call = Retried(ApiCall::Get(std::move(path)));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return ReadHistory(answer);
}

Task<ChatReceipt> ChatApi::SendAsync(ChatScope scope, std::string scopeId, std::string body, CancelToken ct) {
    std::shared_ptr<ApiClient> client = _client;
    // The body comes ready-made, so a caller that resends can pass the same string and keep its
    // clientMsgId.
    ApiCall call = ApiCall::Json("POST", ScopePath(scope, scopeId), std::move(body));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return ChatReceipt::From(answer);
}

Task<std::vector<std::string>> ChatApi::GetMutesAsync(CancelToken ct) {
    std::shared_ptr<ApiClient> client = _client;
    ApiCall call = Retried(ApiCall::Get(MutesPath));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    std::optional<std::vector<std::string>> ids = ReadMutes(answer);
    // Failing here keeps a malformed answer from being taken as an empty mute list.
    if (!ids) {
        throw FormatError("Incomplete mute list");
    }
    // The explicit move is needed because the vector sits inside the optional and would otherwise
    // be copied.
    co_return std::move(*ids);
}

Task<std::vector<std::string>> ChatApi::PutMutesAsync(std::vector<std::string> userIds, CancelToken ct) {
    std::shared_ptr<ApiClient> client = _client;
    ApiCall call = Retried(ApiCall::Json("PUT", MutesPath, MutesBody(userIds)));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    // Lenient, unlike the read above: an empty result may mean only that the answer held no list,
    // not that the mutes were cleared.
    co_return ReadMutes(answer).value_or(std::vector<std::string>());
}

Task<std::optional<std::string>> ChatApi::ReportAsync(std::string messageId, std::string reason,
                                                      std::optional<std::string> note, CancelToken ct) {
    std::shared_ptr<ApiClient> client = _client;
    JsonWriter body;
    body.BeginObject().Prop("messageId", messageId).Prop("reason", reason);
    if (note && !note->empty()) {
        body.Prop("note", *note);
    }
    body.EndObject();
    ApiCall call = Retried(ApiCall::Json("POST", "/api/v1/chat/reports", body.ToString()));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    // An answer without an id is not a failure; request errors have already been thrown by the
    // await.
    co_return answer["reportId"].Str(std::nullopt);
}

Task<std::optional<std::string>> ChatApi::GetModeAsync(CancelToken ct) {
    std::shared_ptr<ApiClient> client = _client;
    ApiCall call = Retried(ApiCall::Get(MePath));
    const JsonView answer = co_await client->SendJsonAsync(std::move(call), ct);
    co_return ReadMode(answer);
}

Task<> ChatApi::SetModeAsync(ChatMode mode, CancelToken ct) {
    std::shared_ptr<ApiClient> client = _client;
    JsonWriter body;
    // Gives {"preferences":{"chat":{"mode":...}}}, the same nesting ReadMode looks through, and
    // names no other preference.
    body.BeginObject().Name("preferences").BeginObject().Name("chat").BeginObject();
    body.Prop("mode", ChatClientWire::ModeName(mode));
    body.EndObject().EndObject().EndObject();
    ApiCall call = Retried(ApiCall::Json("PATCH", MePath, body.ToString()));
    // The answer is not read; the await is there to finish the request and pass on its failure.
    co_await client->SendAsync(std::move(call), ct);
}

}  // namespace tarvik
