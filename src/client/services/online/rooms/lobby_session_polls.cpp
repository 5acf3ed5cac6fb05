/*
 * Drives two background polls from the frame timer: the player's room while seated in one, the
 * public list otherwise. Update picks the poll by phase and starts it detached; the coroutine
 * stores a good answer itself and hands a failure to its handler, which may move the next due
 * time. Each poll has its own in-flight flag and due time, while both share the session's
 * cancellation token and give way to Busy when starting. State can change during a request, so
 * each result is checked against the present state before it is used.
 */
#include <utility>

#include "client/net/api_error.h"
#include "client/services/online/online_log.h"
#include "client/services/online/request_outcome.h"
#include "client/services/online/rooms/lobby_session.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr std::int64_t NotFound = 404;

}  // namespace

void LobbySession::Update() {
    const double now = Time::RealSinceStartup();
    if (Phase == LobbyPhase::Room) {
        if (Room == nullptr || Busy || _polling || now < _pollAt) {
            return;
        }
        // Counted from the start of the request, not its end. A poll begun at 10 s is due again at
        // 12 s; if its answer comes at 13 s, _polling holds the next one back until then.
        _pollAt = now + PollSeconds;
        Poll(shared_from_this()).Detach();
        return;
    }
    if (Busy || _listPolling || now < _listPollAt) {
        return;
    }
    _listPollAt = now + ListPollSeconds;
    StartListPoll();
}

void LobbySession::StartListPoll() {
    PollRooms(shared_from_this()).Detach();
}

Task<> LobbySession::Poll(std::shared_ptr<LobbySession> self) {
    self->_polling = true;
    // Holding the pointer keeps the old view alive across the wait, so no new view can take its
    // address and pass the identity checks below.
    const std::shared_ptr<const RoomView> polled = self->Room;
    const CancelToken t = self->Token();
    RequestFailure failure;
    try {
        RoomView room = co_await self->Rooms.GetAsync(polled->RoomId, t);
        // An answer for a room the player has left, or one racing an operation, would undo what that did.
        if (!t.Cancelled() && self->Room == polled && !self->Busy) {
            ++self->RoomPolls;
            self->Apply(std::make_shared<const RoomView>(std::move(room)));
        }
    } catch (...) {
        failure = RequestFailure(std::current_exception());
    }
    if (failure.Failed()) {
        self->PollFailed(failure, t, polled.get());
    }
    // A failed request gets here too, because the catch keeps the exception. Left set, the flag
    // would stop later room polls.
    self->_polling = false;
}

void LobbySession::PollFailed(const RequestFailure& failure, const CancelToken& t, const RoomView* polled) {
    const bool stale = t.Cancelled() || Room.get() != polled || Busy;
    if (failure.Cancelled() || stale) {
        return;
    }
    OnlineLog::Failure("room.poll", failure.Exception());
    const std::optional<ApiError>& error = failure.Api();
    // Without an API error there is no server message to show, so the general network text stands
    // in, and the due time set by Update stays.
    if (!error.has_value()) {
        Status = LocMessage::Of("net.lobby.poll_failed", LocMessage::Of("error.network"));
        return;
    }
    if (error->Status == NotFound) {
        BackToLobby(LocMessage::Of("error.lobby.room_closed"));
    } else if (error->Status != 0) {
        Status = LocMessage::Of("net.lobby.poll_failed", error->Message());
    }
    // Replaces the due time set by Update: a poll begun at 100 s that fails at 101 s with a delay
    // of 10 s is next due at 111 s, not 102 s.
    if (const std::optional<double> delay = failure.RetryAfter()) {
        _pollAt = Time::RealSinceStartup() + *delay;
    }
}

Task<> LobbySession::PollRooms(std::shared_ptr<LobbySession> self) {
    self->_listPolling = true;
    const CancelToken t = self->Token();
    RequestFailure failure;
    try {
        std::vector<PublicRoomView> rooms = co_await self->Rooms.PublicRoomsAsync(t);
        // Unlike the room poll, Busy is not checked here: a list that arrives during an operation
        // is still stored while the phase is Lobby.
        if (!t.Cancelled() && self->Phase == LobbyPhase::Lobby) {
            self->PublicRooms = std::move(rooms);
            self->PublicRoomsAvailable = true;
        }
    } catch (...) {
        failure = RequestFailure(std::current_exception());
    }
    if (failure.Failed()) {
        self->ListPollFailed(failure, t);
    }
    self->_listPolling = false;
}

void LobbySession::ListPollFailed(const RequestFailure& failure, const CancelToken& t) {
    if (t.Cancelled() || Phase != LobbyPhase::Lobby || failure.Cancelled()) {
        return;
    }
    OnlineLog::Failure("lobby.rooms", failure.Exception());
    // Only the flag drops; the rows of the last good answer stay in PublicRooms.
    PublicRoomsAvailable = false;
    if (const std::optional<double> delay = failure.RetryAfter()) {
        _listPollAt = Time::RealSinceStartup() + *delay;
    }
}

}  // namespace tarvik
