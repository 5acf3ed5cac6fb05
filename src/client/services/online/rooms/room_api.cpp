/*
 * Carries the room, match history and active-state requests over the account's REST client. Each
 * call builds a path and, where needed, a JSON body, awaits the client, and in most cases turns
 * the answer into a typed value through RoomView or one of the static readers at the end. The
 * object holds no state between calls except the client pointer, so calls need no order here.
 * Failures reach the awaiting caller as exceptions, including the format errors thrown for answers
 * that lack a required part.
 */
#include "client/services/online/rooms/room_api.h"

#include "client/net/api_call.h"
#include "client/net/api_client.h"
#include "client/net/api_path.h"
#include "client/net/json_view.h"
#include "client/services/online/wire/wire_json.h"
#include "core/contracts/errors.h"
#include "core/json/json_writer.h"

namespace tarvik {

namespace {

constexpr const char* RoomsPath = "/api/v1/rooms";
constexpr const char* JoinPath = "/api/v1/rooms/join";

// Marks a call as one to repeat after a transient failure. Creation carries an idempotency key for
// this, and the seat updates send the wanted value rather than a toggle, so a repeat asks for the
// same result. The two join calls are sent without the mark.
ApiCall Retried(ApiCall call) {
    call.RetryTransient = true;
    return call;
}

/// "/api/v1/rooms/<id>" and the tail; the id as one escaped segment.
std::string RoomPath(std::string_view roomId, std::string_view tail = {}) {
    std::string path = RoomsPath;
    path += '/';
    path += ApiPath::Segment(roomId);
    // The tail is added unescaped and must bring its own slash: id "r1" with "/join" gives
    // "/api/v1/rooms/r1/join".
    path += tail;
    return path;
}

std::string CapabilitiesBody() {
    JsonWriter w;
    w.BeginObject();
    // Both ways of joining send the flags from this one list, so an entry added to it reaches the
    // public join and the join by code alike.
    for (const char* flag : RoomApi::JoinCapabilities) {
        w.Prop(flag, true);
    }
    w.EndObject();
    return w.ToString();
}

std::string JoinBody(const std::string& code, const std::optional<std::string>& password) {
    JsonWriter w;
    w.BeginObject();
    w.Prop("code", code);
    for (const char* flag : RoomApi::JoinCapabilities) {
        w.Prop(flag, true);
    }
    // An empty password counts as none: the property is left out instead of being sent as "".
    if (password.has_value() && !password->empty()) {
        w.Prop("password", *password);
    }
    w.EndObject();
    return w.ToString();
}

/// The first non-empty string of the key in the user object, else in the answer itself.
std::optional<std::string> ActiveId(const JsonView& user, const JsonView& answer, std::string_view key) {
    std::optional<std::string> id = user.FirstStr({key});
    if (!id.has_value()) {
        id = answer.FirstStr({key});
    }
    return id;
}

}  // namespace

RoomApi::RoomApi(std::shared_ptr<ApiClient> api) : _api(std::move(api)) {}

Task<RoomEntry> RoomApi::CreateAsync(CreateRoomOptions options, std::string idempotencyKey, CancelToken ct) const {
    // The coroutine keeps its own reference to the client, so after the wait it does not need this
    // object to be alive. The other coroutines here do the same, and they take their strings by
    // value for a like reason.
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = Retried(ApiCall::Json("POST", RoomsPath, options.ToJson()));
    call.Headers.Set("Idempotency-Key", idempotencyKey);
    const JsonView answer = co_await api->SendJsonAsync(std::move(call), ct);
    co_return EntryFrom(answer, true);
}

Task<RoomEntry> RoomApi::JoinAsync(std::string code, std::optional<std::string> password, CancelToken ct) const {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = ApiCall::Json("POST", JoinPath, JoinBody(code, password));
    const JsonView answer = co_await api->SendJsonAsync(std::move(call), ct);
    co_return EntryFrom(answer, false);
}

Task<RoomEntry> RoomApi::JoinAsync(std::string code, CancelToken ct) const {
    // Not a coroutine itself: it hands on the task of the full overload, which owns the moved
    // arguments.
    return JoinAsync(std::move(code), std::nullopt, std::move(ct));
}

Task<RoomEntry> RoomApi::JoinPublicAsync(std::string roomId, CancelToken ct) const {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = ApiCall::Json("POST", RoomPath(roomId, "/join"), CapabilitiesBody());
    const JsonView answer = co_await api->SendJsonAsync(std::move(call), ct);
    co_return EntryFrom(answer, false);
}

Task<std::vector<PublicRoomView>> RoomApi::PublicRoomsAsync(CancelToken ct) const {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = ApiCall::Get(RoomsPath);
    const JsonView answer = co_await api->SendJsonAsync(std::move(call), ct);
    co_return PublicRoomsFrom(answer);
}

Task<RoomView> RoomApi::GetAsync(std::string roomId, CancelToken ct) const {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = ApiCall::Get(RoomPath(roomId));
    const JsonView answer = co_await api->SendJsonAsync(std::move(call), ct);
    co_return RoomView::From(answer);
}

// Also not a coroutine. The path and body are built before it returns, so the view passed as the
// room id need not last until the answer comes.
Task<RoomView> RoomApi::ReadyAsync(std::string_view roomId, bool ready, CancelToken ct) const {
    JsonWriter body;
    body.BeginObject().Prop("ready", ready).EndObject();
    return PutSeatAsync(RoomPath(roomId, "/ready"), body.ToString(), std::move(ct));
}

Task<RoomView> RoomApi::TeamAsync(std::string_view roomId, int team, CancelToken ct) const {
    JsonWriter body;
    body.BeginObject().Prop("team", team).EndObject();
    return PutSeatAsync(RoomPath(roomId, "/team"), body.ToString(), std::move(ct));
}

Task<RoomView> RoomApi::PutSeatAsync(std::string path, std::string body, CancelToken ct) const {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = Retried(ApiCall::Json("PUT", std::move(path), std::move(body)));
    // The answer to a seat change is read as a whole room, so the caller gets the new state
    // without another request.
    const JsonView answer = co_await api->SendJsonAsync(std::move(call), ct);
    co_return RoomView::From(answer);
}

Task<> RoomApi::LeaveAsync(std::string roomId, CancelToken ct) const {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = Retried(ApiCall::Json("POST", RoomPath(roomId, "/leave"), "{}"));
    // Nothing is read from the answer; finishing without an exception is the whole result.
    co_await api->SendAsync(std::move(call), ct);
}

Task<std::string> RoomApi::StartAsync(std::string roomId, CancelToken ct) const {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = Retried(ApiCall::Json("POST", RoomPath(roomId, "/start"), "{}"));
    const JsonView answer = co_await api->SendJsonAsync(std::move(call), ct);
    co_return MatchIdFrom(answer);
}

Task<ActiveState> RoomApi::ActiveAsync(CancelToken ct) const {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = Retried(ApiCall::Get("/api/v1/me"));
    const JsonView answer = co_await api->SendJsonAsync(std::move(call), ct);
    co_return ActiveFrom(answer);
}

Task<std::vector<MatchHistoryRow>> RoomApi::HistoryAsync(int limit, CancelToken ct, bool retryTransient) const {
    std::shared_ptr<ApiClient> api = _api;
    ApiCall call = ApiCall::Get("/api/v1/me/matches?limit=" + std::to_string(limit));
    // Left to the caller, unlike the fixed choice in the other calls.
    call.RetryTransient = retryTransient;
    const JsonView answer = co_await api->SendJsonAsync(std::move(call), ct);
    co_return HistoryFrom(answer);
}

ActiveState RoomApi::ActiveFrom(const JsonView& answer) {
    const JsonView nested = answer["user"];
    // Accepts the profile either wrapped in "user" or as the answer itself; in the second case
    // both lookups below search the same object.
    const JsonView user = nested.IsObject() ? nested : answer;
    ActiveState state;
    // An empty id in the user object does not hide one outside it: with "" inside and "r7" at the
    // top level, the result is "r7".
    state.RoomId = ActiveId(user, answer, "activeRoomId");
    state.MatchId = ActiveId(user, answer, "activeMatchId");
    return state;
}

std::vector<PublicRoomView> RoomApi::PublicRoomsFrom(const JsonView& answer) {
    const JsonView rooms = answer["rooms"];
    // A missing list is an error, not an empty list. The lobby's poll then marks the list
    // unavailable and keeps its earlier rows, instead of showing that there are no rooms.
    if (!rooms.IsArray()) {
        throw FormatError("Incomplete room list");
    }
    std::vector<PublicRoomView> list;
    list.reserve(static_cast<std::size_t>(rooms.Count()));
    for (const JsonView room : rooms.Items()) {
        list.push_back(PublicRoomView::From(room));
    }
    return list;
}

std::vector<MatchHistoryRow> RoomApi::HistoryFrom(const JsonView& answer) {
    const JsonView matches = answer["matches"];
    std::vector<MatchHistoryRow> rows;
    // In contrast to the room list, a missing array raises no error here; the count is taken only
    // from a real array.
    rows.reserve(static_cast<std::size_t>(matches.IsArray() ? matches.Count() : 0));
    for (const JsonView match : matches.Items()) {
        rows.push_back(MatchHistoryRow::From(match));
    }
    return rows;
}

RoomEntry RoomApi::EntryFrom(const JsonView& answer, bool created) {
    RoomEntry entry;
    entry.Room = RoomView::From(answer);
    // Only a creation reads the invite code. For a join it stays unset even if the answer holds
    // one.
    if (created) {
        entry.InviteCode = answer["inviteCode"].Str(std::nullopt);
    }
    entry.Seat = WireJson::Int(answer["seat"], 0);
    return entry;
}

std::string RoomApi::MatchIdFrom(const JsonView& answer) {
    std::optional<std::string> id = answer["matchId"].Str(std::nullopt);
    // Missing and empty are refused alike, so a caller that gets a string has a non-empty id.
    if (!id.has_value() || id->empty()) {
        throw FormatError("Missing match id");
    }
    // The explicit move is needed because the string inside the optional is not itself a local
    // variable and would otherwise be copied.
    return std::move(*id);
}

}  // namespace tarvik
