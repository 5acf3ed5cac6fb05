/*
 * Runs the lobby's actions one at a time and turns their answers into the state the screens read:
 * phase, room, maps, history and status. An action checks its input and hands a routine to Run,
 * which drops it while another is busy; the routine awaits the server and then writes the fields.
 * Rooms come in through EnterRoom or Apply, and both lead to Announce, which raises the match
 * event once for a match until the lobby is entered again. Failures travel up to RunCore, which
 * makes them the status.
 */
#include "client/services/online/rooms/lobby_session.h"

#include <array>
#include <utility>

#include "client/net/api_client.h"
#include "client/net/api_error.h"
#include "client/net/named_failure.h"
#include "client/net/white_space.h"
#include "client/services/online/game_api.h"
#include "client/services/online/online_log.h"
#include "client/services/online/online_session.h"
#include "client/services/online/request_outcome.h"
#include "client/services/online/rooms/lobby_maps.h"
#include "core/text/text_case.h"
#include "core/text/utf16.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr std::int64_t Unauthorized = 401;

struct LobbyCode {
    std::string_view Code;
    std::string_view Key;
};

// The server's codes that the lobby explains in its own words.
constexpr std::array<LobbyCode, 18> LobbyCodes{{
    {.Code = "ROOM_PASSWORD_INVALID", .Key = "online.password_incorrect"},
    {.Code = "MAP_VERSION_NOT_RELEASED", .Key = "error.lobby.map_unpublished"},
    {.Code = "TEAM_EMPTY", .Key = "error.lobby.team_empty"},
    {.Code = "NOT_READY", .Key = "error.lobby.not_ready"},
    {.Code = "INVITE_NOT_FOUND", .Key = "error.lobby.code_invalid"},
    {.Code = "CLIENT_VERSION_REQUIRED", .Key = "error.lobby.version_required"},
    {.Code = "ROOM_VERSION_MISMATCH", .Key = "error.lobby.version_mismatch"},
    {.Code = "ROOM_NOT_WAITING", .Key = "error.lobby.room_started"},
    {.Code = "ALREADY_IN_ROOM", .Key = "error.lobby.in_other_room"},
    {.Code = "MAINTENANCE", .Key = "error.maintenance"},
    {.Code = "ROOM_OPTIONS_INVALID", .Key = "error.lobby.settings_map"},
    {.Code = "UPGRADE_REQUIRED", .Key = "error.client_outdated"},
    {.Code = "ROOM_PLAYING", .Key = "error.lobby.cant_leave"},
    {.Code = "NOT_ENOUGH_PLAYERS", .Key = "error.lobby.not_enough"},
    {.Code = "ROOM_FULL", .Key = "error.lobby.room_full"},
    {.Code = "ROOM_PASSWORD_NOT_ALLOWED", .Key = "online.public_no_password"},
    {.Code = "ROOM_PASSWORD_REQUIRED", .Key = "online.password_requirements"},
    {.Code = "HOST_ONLY", .Key = "error.lobby.host_only"},
}};

// The lobby treats an absent id and an empty one alike, so ids go through this test before they
// are used.
bool HasText(const std::optional<std::string>& text) {
    return text.has_value() && !text->empty();
}

}  // namespace

std::shared_ptr<LobbySession> LobbySession::Create(std::shared_ptr<OnlineSession> session) {
    return std::make_shared<LobbySession>(Passkey{}, std::move(session));
}

// Rooms is built from the Session member, since the parameter has been moved from by then; Session
// must therefore be declared before Rooms. The session and its Api must not be null.
LobbySession::LobbySession(Passkey, std::shared_ptr<OnlineSession> session)
    : Session(std::move(session)), Rooms(Session->Api->Client), _cts(std::make_unique<CancelSource>()) {}

const std::optional<std::string>& LobbySession::MyUserId() const {
    // Static because the function returns a reference, which must outlive the call when there is
    // no profile.
    static const std::optional<std::string> none;
    return Session->Profile.has_value() ? Session->Profile->UserId : none;
}

const RoomSeatView* LobbySession::MySeat() const {
    return Room != nullptr ? Room->SeatOf(MyUserId()) : nullptr;
}

bool LobbySession::IsHost() const {
    return Room != nullptr && RoomView::SameUser(Room->HostUserId, MyUserId());
}

// Makes typed codes comparable: " ab-c 12 " is trimmed and uppercased to "AB-C 12", then loses its
// dash and inner space and becomes "ABC12".
std::string LobbySession::NormalizeCode(std::string_view code) {
    std::string upper = TextCase::UpperInvariant(WhiteSpace::Trim(code));
    std::erase_if(upper, [](char c) { return c == '-' || c == ' '; });
    return upper;
}

std::string LobbySession::Describe(const ApiError& error) {
    return Message(error).Text();
}

// The lobby's own wording wins over the error's general message, which is used when the table does
// not know the code.
LocMessage LobbySession::Message(const ApiError& error) {
    for (const LobbyCode& known : LobbyCodes) {
        if (error.Code == known.Code) {
            return LocMessage::Of(known.Key);
        }
    }
    return error.Message();
}

// --- The busy runner -------------------------------------------------------------------------------------------

void LobbySession::Run(LocMessage label, std::function<Task<>(CancelToken)> work) {
    // An action asked for during another is dropped, not queued.
    if (Busy) {
        return;
    }
    // Label and flag are set before the routine starts. Work that ends without waiting clears Busy
    // inside RunCore, so setting it afterwards would leave the lobby busy for good.
    BusyLabel = label;
    Busy = true;
    // The shared pointer keeps this object alive while the detached routine runs, so the session
    // must be owned by a shared_ptr, as Create arranges.
    RunCore(shared_from_this(), std::move(label), std::move(work)).Detach();
}

Task<> LobbySession::RunCore(std::shared_ptr<LobbySession> self, LocMessage label,
                             std::function<Task<>(CancelToken)> work) {
    // Settle returns the failure as a value, so the line that clears Busy is reached after a
    // failed or cancelled request too. On success the status stays as the work left it; on failure
    // it is overwritten.
    const RequestOutcome<> done = co_await Settle(work(self->Token()));
    if (done.Failure.Failed()) {
        self->Status = FailedStatus(label, done.Failure);
    }
    self->Busy = false;
}

// Cancellation is told apart first and is not logged. A REST error is shown with its message, any
// other failure with the name NamedFailure gives it.
LocMessage LobbySession::FailedStatus(const LocMessage& label, const RequestFailure& failure) {
    if (failure.Cancelled()) {
        return LocMessage::Of("net.status.canceled", label);
    }
    OnlineLog::Failure("lobby.action", failure.Exception());
    if (const std::optional<ApiError>& error = failure.Api()) {
        return LocMessage::Of("net.status.failed", label, Message(*error));
    }
    return LocMessage::Of("net.status.error", label, std::string(NamedFailure::NameOf(failure.Exception())));
}

// --- Opening and history ---------------------------------------------------------------------------------------

void LobbySession::Open(bool autoResume) {
    // The lambda is not a coroutine itself: it passes its captures to OpenCore as by-value
    // parameters, which that routine's own frame keeps. The other actions follow the same pattern.
    std::shared_ptr<LobbySession> self = shared_from_this();
    Run(LocMessage::Of("net.lobby.label.resume"),
        [self, autoResume](CancelToken ct) { return OpenCore(self, autoResume, std::move(ct)); });
}

Task<> LobbySession::OpenCore(std::shared_ptr<LobbySession> self, bool autoResume, CancelToken ct) {
    const ActiveState active = co_await self->Rooms.ActiveAsync(ct);
    self->ActiveMatchId = active.MatchId;
    // With autoResume a running match is announced at once and nothing else is loaded. Without it
    // the player stays in the lobby, and ActiveMatchId still tells of the match.
    if (autoResume && HasText(active.MatchId)) {
        self->Status = LocMessage::Of("net.lobby.rejoining");
        self->Announce(*active.MatchId, true);
        co_return;
    }
    // A room is reopened when no match was reported with it. A match may have begun between the
    // two requests, which is why the fetched room is tested again below.
    if (HasText(active.RoomId) && !HasText(active.MatchId)) {
        RoomView room = co_await self->Rooms.GetAsync(*active.RoomId, ct);
        // Entering a room that already has its match announces that match: the match screen takes over. Judged by
        // the room entered, since whoever takes the match may already have moved the lobby on.
        const bool hasMatch = HasText(room.MatchId);
        self->EnterRoom(std::move(room), std::nullopt);
        if (hasMatch) {
            co_return;
        }
        self->Status = LocMessage::Of("net.lobby.back_in_room");
    } else if (!self->_listPolling) {
        // The first poll falls due a full interval from now; the guard above keeps a second
        // opening from starting another poll.
        self->_listPollAt = Time::RealSinceStartup() + ListPollSeconds;
        self->StartListPoll();
    }
    // Both loads run at once; either's failure ends the opening, after both have ended.
    Task<std::vector<std::shared_ptr<const LobbyMap>>> mapsLoad = LobbyMaps::LoadAsync(self->Session, ct);
    Task<std::vector<MatchHistoryRow>> historyLoad = LoadHistoryAsync(self, ct);
    RequestOutcome<std::vector<std::shared_ptr<const LobbyMap>>> maps = co_await Settle(std::move(mapsLoad));
    RequestOutcome<std::vector<MatchHistoryRow>> history = co_await Settle(std::move(historyLoad));
    // The maps' failure is looked at first and wins when both failed. LoadHistoryAsync passes on
    // cancellation and turns a failed request into an empty list.
    for (const RequestFailure* failure : {&maps.Failure, &history.Failure}) {
        if (failure->Failed()) {
            failure->Rethrow();
        }
    }
    // Cancel may have come after both loads had finished; without this check their results would
    // still be stored.
    ct.ThrowIfCancelled();
    self->Maps = std::move(*maps.Value);
    self->History = std::move(*history.Value);
    // A player who is back in a room keeps the status set above instead of the lobby's summary.
    if (self->Phase == LobbyPhase::Lobby) {
        self->Status = LocMessage::Of("net.lobby.summary", static_cast<std::int64_t>(self->Maps.size()),
                                      static_cast<std::int64_t>(self->History.size()));
    }
}

Task<std::vector<MatchHistoryRow>> LobbySession::LoadHistoryAsync(std::shared_ptr<LobbySession> self, CancelToken ct) {
    RequestOutcome<std::vector<MatchHistoryRow>> rows =
        co_await Settle(self->Rooms.HistoryAsync(HistoryLimit, ct, false));
    // Cancellation must still end the opening, so it is passed on before other failures are logged
    // and swallowed.
    if (rows.Failure.Cancelled()) {
        rows.Failure.Rethrow();
    }
    if (rows.Failure.Failed()) {
        // The history never fails an opening.
        OnlineLog::Failure("lobby.history", rows.Failure.Exception());
    }
    co_return std::move(rows.Value).value_or(std::vector<MatchHistoryRow>());
}

void LobbySession::RefreshHistory() {
    std::shared_ptr<LobbySession> self = shared_from_this();
    Run(LocMessage::Of("net.lobby.label.history"), [self](CancelToken ct) { return HistoryCore(self, std::move(ct)); });
}

Task<> LobbySession::HistoryCore(std::shared_ptr<LobbySession> self, CancelToken ct) {
    // Here a failure goes on to the busy runner and becomes the status. The rows shown before
    // stay, since they are replaced after the wait has succeeded.
    std::vector<MatchHistoryRow> rows = co_await self->Rooms.HistoryAsync(HistoryLimit, ct, true);
    self->History = std::move(rows);
}

// --- Creating and joining --------------------------------------------------------------------------------------

void LobbySession::Create(CreateRoomOptions options) {
    // Run tests this as well, but by then the key and the remembered options would have changed
    // under the creation in flight, and a repeat of it would be sent with another key.
    if (Busy) {
        return;
    }
    if (!HasText(options.RulesetId)) {
        Status = LocMessage::Of("net.lobby.server_update_needed");
        return;
    }
    // A repeated creation with the same body keeps its key, so the server makes one room however often it is sent.
    if (!_createKey.has_value() || !options.SameAs(_lastCreate.has_value() ? &*_lastCreate : nullptr)) {
        // For example, a failed request for 1 round sent again unchanged keeps its key, while
        // changing it to 3 rounds makes a new one.
        _createKey = ApiClient::NewIdempotencyKey();
    }
    // Remembered before the options are moved into the work, so the next attempt has something to
    // compare with.
    _lastCreate = options;
    std::shared_ptr<LobbySession> self = shared_from_this();
    std::string key = *_createKey;
    Run(LocMessage::Of("net.lobby.label.create"), [self, options = std::move(options), key](CancelToken ct) {
        return CreateCore(self, options, key, std::move(ct));
    });
}

Task<> LobbySession::CreateCore(std::shared_ptr<LobbySession> self, CreateRoomOptions options, std::string key,
                                CancelToken ct) {
    RoomEntry entry = co_await self->Rooms.CreateAsync(options, key, ct);
    // Reached on success only, because a failed request throws at the wait and so keeps its key
    // for the repeat. Once the room exists, an equal form must get a new key, or it would name the
    // creation already done.
    self->_createKey.reset();
    self->_lastCreate.reset();
    options.Password.reset();
    // Read now because the next line moves the room away.
    const bool listed = entry.Room.PublicRoom;
    self->EnterRoom(std::move(entry.Room), std::move(entry.InviteCode));
    self->Status = LocMessage::Of(listed ? "net.lobby.created" : "online.private_created");
}

void LobbySession::Join(const std::string& code, std::optional<std::string> password) {
    std::string normalized = NormalizeCode(code);
    // The length is tested after normalising, so typed dashes and spaces do not count. A code of
    // the wrong length costs no request.
    if (Utf16::Length(normalized) != InviteCodeLength) {
        Notice(LocMessage::Of("net.lobby.enter_code"));
        return;
    }
    std::shared_ptr<LobbySession> self = shared_from_this();
    Run(LocMessage::Of("net.lobby.label.join"),
        [self, normalized = std::move(normalized), password = std::move(password)](CancelToken ct) {
            return JoinCore(self, normalized, password, std::move(ct));
        });
}

Task<> LobbySession::JoinCore(std::shared_ptr<LobbySession> self, std::string code, std::optional<std::string> password,
                              CancelToken ct) {
    RoomEntry entry = co_await self->Rooms.JoinAsync(code, password, ct);
    const std::int64_t seat = entry.Seat;
    self->EnterRoom(std::move(entry.Room), std::nullopt);
    // Seats count from 0, so seat 0 is shown as 1.
    self->Status = LocMessage::Of("net.lobby.seated", seat + 1);
}

void LobbySession::JoinPublic(std::optional<std::string> roomId) {
    if (!HasText(roomId)) {
        return;
    }
    std::shared_ptr<LobbySession> self = shared_from_this();
    Run(LocMessage::Of("net.lobby.label.join"),
        [self, id = *roomId](CancelToken ct) { return JoinPublicCore(self, id, std::move(ct)); });
}

Task<> LobbySession::JoinPublicCore(std::shared_ptr<LobbySession> self, std::string roomId, CancelToken ct) {
    // Differs from JoinCore in the request alone: the room is named by its id, and no password is
    // passed.
    RoomEntry entry = co_await self->Rooms.JoinPublicAsync(roomId, ct);
    const std::int64_t seat = entry.Seat;
    self->EnterRoom(std::move(entry.Room), std::nullopt);
    self->Status = LocMessage::Of("net.lobby.seated", seat + 1);
}

// --- In the room -----------------------------------------------------------------------------------------------

void LobbySession::RoomCall(LocMessage label, RoomCallWork call) {
    if (Room == nullptr) {
        return;
    }
    std::shared_ptr<LobbySession> self = shared_from_this();
    Run(std::move(label),
        [self, call = std::move(call)](CancelToken ct) { return RoomCallCore(self, call, std::move(ct)); });
}

Task<> LobbySession::RoomCallCore(std::shared_ptr<LobbySession> self, RoomCallWork call, CancelToken ct) {
    RoomView room = co_await call(ct);
    // The answer is a whole new room, so the old snapshot is replaced, not edited; holders of the
    // old pointer keep a consistent view.
    self->Apply(std::make_shared<const RoomView>(std::move(room)));
}

void LobbySession::SetReady(bool ready) {
    // Needed although RoomCall tests it too: Room->RoomId is read while the call's arguments are
    // built, before RoomCall runs.
    if (Room == nullptr) {
        return;
    }
    std::shared_ptr<LobbySession> self = shared_from_this();
    // The id is copied now, so the request keeps its room even if Room is replaced or cleared
    // meanwhile.
    RoomCall(LocMessage::Of("net.lobby.label.ready"), [self, id = Room->RoomId, ready](CancelToken t) {
        return self->Rooms.ReadyAsync(id, ready, std::move(t));
    });
}

void LobbySession::SetTeam(int team) {
    if (Room == nullptr) {
        return;
    }
    std::shared_ptr<LobbySession> self = shared_from_this();
    RoomCall(LocMessage::Of("net.lobby.label.team"),
             [self, id = Room->RoomId, team](CancelToken t) { return self->Rooms.TeamAsync(id, team, std::move(t)); });
}

void LobbySession::Start() {
    if (Room == nullptr) {
        return;
    }
    std::shared_ptr<LobbySession> self = shared_from_this();
    Run(LocMessage::Of("net.lobby.label.start"),
        [self, id = Room->RoomId](CancelToken ct) { return StartCore(self, id, std::move(ct)); });
}

Task<> LobbySession::StartCore(std::shared_ptr<LobbySession> self, std::string roomId, CancelToken ct) {
    std::string matchId = co_await self->Rooms.StartAsync(roomId, ct);
    // Room itself is not updated here. A later snapshot that names the same match raises nothing,
    // since Announce remembers the id.
    self->Announce(std::move(matchId), false);
}

void LobbySession::Leave() {
    if (Room == nullptr) {
        return;
    }
    std::shared_ptr<LobbySession> self = shared_from_this();
    Run(LocMessage::Of("net.lobby.label.leave"),
        [self, id = Room->RoomId](CancelToken ct) { return LeaveCore(self, id, std::move(ct)); });
}

Task<> LobbySession::LeaveCore(std::shared_ptr<LobbySession> self, std::string roomId, CancelToken ct) {
    // Settled instead of awaited plainly, so the status code can be examined before the failure
    // goes on.
    const RequestOutcome<> left = co_await Settle(self->Rooms.LeaveAsync(roomId, ct));
    if (left.Failure.Failed()) {
        // With the sign-in lost the seat cannot be kept either: the player must not be stuck in a room screen
        // whose every call fails. The busy runner still reports the failure.
        if (left.Failure.Status() == Unauthorized) {
            // This clears the status, and the rethrow below then lets RunCore write the failure
            // over it.
            self->BackToLobby(std::nullopt);
        }
        // After any other failure the room and the phase are unchanged, so leaving can be tried
        // again.
        left.Failure.Rethrow();
    }
    self->BackToLobby(LocMessage::Of("net.lobby.left"));
}

// --- Room state ------------------------------------------------------------------------------------------------

void LobbySession::EnterRoom(RoomView room, std::optional<std::string> code) {
    auto entered = std::make_shared<const RoomView>(std::move(room));
    // Set before Apply, which compares the host before and after: a player entering a room of
    // their own is then not told that they have just become host.
    Room = entered;
    Phase = LobbyPhase::Room;
    // Entering without a code keeps the one already held; BackToLobby is what clears it.
    if (code.has_value()) {
        InviteCode = std::move(code);
    }
    _pollAt = Time::RealSinceStartup() + PollSeconds;
    // Comes last because it may raise the match event, whose listeners should find the room, phase
    // and poll time already in place.
    Apply(std::move(entered));
}

void LobbySession::Apply(std::shared_ptr<const RoomView> room) {
    // Must be read before Room is replaced. If the host leaves and the new snapshot names this
    // player, the status changes once; the next snapshot finds them host already and leaves it
    // alone. The room passed in must not be null.
    const bool wasHost = IsHost();
    Room = std::move(room);
    if (!wasHost && IsHost() && !Room->Seats.empty()) {
        Status = LocMessage::Of("net.lobby.now_host");
    }
    if (HasText(Room->MatchId)) {
        Announce(*Room->MatchId, false);
    }
}

// Takes the id by value, because a listener may replace the room whose string was passed in.
void LobbySession::Announce(std::string matchId, bool resumed) {
    if (_announcedMatch == matchId) {
        return;
    }
    // Recorded before the event is raised, so a listener that leads back here with the same match
    // does not raise it again.
    _announcedMatch = matchId;
    _matchReady.Raise(std::move(matchId), resumed);
}

void LobbySession::BackToLobby(std::optional<LocMessage> status) {
    Phase = LobbyPhase::Lobby;
    Room = nullptr;
    InviteCode.reset();
    // Forgotten so that the same match can be announced again when the player returns to it.
    _announcedMatch.reset();
    Status = std::move(status).value_or(LocMessage());
    // Zero lies in the past, so the room list is due at once instead of after the rest of its
    // interval.
    _listPollAt = 0.0;
}

void LobbySession::Cancel() {
    // Tokens already handed out are cancelled, then a new source takes over; with the old one,
    // later actions would start cancelled. Busy is left to RunCore, which clears it when the
    // cancelled work has ended.
    _cts->Cancel();
    _cts = std::make_unique<CancelSource>();
}

void LobbySession::Notice(std::optional<LocMessage> text) {
    // While an action runs the status belongs to it, so the notice is dropped. With no text, an
    // idle lobby's status is cleared.
    if (!Busy) {
        Status = std::move(text).value_or(LocMessage());
    }
}

void LobbySession::RefreshRooms() {
    // Sends nothing itself; it moves the list's due time into the past.
    _listPollAt = 0.0;
}

}  // namespace tarvik
