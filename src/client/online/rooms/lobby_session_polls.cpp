/*
 * Drives two timed polls: the current room while the player is in one, and the public room list
 * otherwise. Update picks the poll from Phase, sets the next due time and starts a detached
 * coroutine, with a running flag per poll so that requests of one kind do not overlap. An answer
 * is used only if the session is still in the situation it was requested for. The failure handlers
 * report errors and may move the due time to honour a delay the server asked for.
 */
#include <utility>

#include "client/net/api_error.h"
#include "client/net/api_exception.h"
#include "client/online/online_log.h"
#include "client/online/rooms/lobby_session.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr std::int64_t NotFound = 404;

/// The server's requested delay before the next try, when it asked for one.
std::optional<double> RetryDelay(const ApiException& e) {
    const std::optional<std::int32_t> seconds = e.Error().RetryAfterSeconds;
    // Zero and negative delays count as no request, which leaves the normal poll interval in
    // force.
    if (seconds.has_value() && *seconds > 0) {
        return static_cast<double>(*seconds);
    }
    return std::nullopt;
}

}  // namespace

void LobbySession::Update() {
    const double now = Time::RealSinceStartup();
    if (Phase == LobbyPhase::Room) {
        if (Room == nullptr || Busy || _polling || now < _pollAt) {
            return;
        }
        // The due time is set before the request starts, because PollFailed may replace it with
        // the server's delay. It counts from the start of the request, so a slow answer can be
        // followed by another poll on the next Update.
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
    // Holding this view keeps its address from being reused, so comparing Room with it later
    // reliably shows whether the room was replaced during the wait.
    const std::shared_ptr<const RoomView> polled = self->Room;
    const CancelToken t = self->Token();
    std::exception_ptr failure;
    try {
        RoomView room = co_await self->Rooms.GetAsync(polled->RoomId, t);
        // An answer for a room the player has left, or one racing an operation, would undo what that did.
        if (!t.Cancelled() && self->Room == polled && !self->Busy) {
            ++self->RoomPolls;
            self->Apply(std::make_shared<const RoomView>(std::move(room)));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        self->PollFailed(failure, t, polled.get());
    }
    // Reached after success and handled failure alike; if the flag stayed set, Update would start
    // no more room polls.
    self->_polling = false;
}

void LobbySession::PollFailed(const std::exception_ptr& failure, const CancelToken& t, const RoomView* polled) {
    // Staleness is judged before the error is handled, so a late failure cannot close or relabel a
    // room the player has since changed.
    const bool stale = t.Cancelled() || Room.get() != polled || Busy;
    try {
        std::rethrow_exception(failure);
    } catch (const TaskCancelled&) {
    } catch (const ApiException& e) {
        if (stale) {
            return;
        }
        OnlineLog::Failure("room.poll", e);
        if (e.Status() == NotFound) {
            BackToLobby(Loc::T("error.lobby.room_closed"));
        } else if (e.Status() != 0) {
            Status = Loc::F("net.lobby.poll_failed", e.Error().Describe());
        }
        if (const std::optional<double> delay = RetryDelay(e)) {
            _pollAt = Time::RealSinceStartup() + *delay;
        }
    } catch (...) {
        if (stale) {
            return;
        }
        OnlineLog::Failure("room.poll", failure);
        Status = Loc::F("net.lobby.poll_failed", Loc::T("error.network"));
    }
}

Task<> LobbySession::PollRooms(std::shared_ptr<LobbySession> self) {
    self->_listPolling = true;
    const CancelToken t = self->Token();
    std::exception_ptr failure;
    try {
        std::vector<PublicRoomView> rooms = co_await self->Rooms.PublicRoomsAsync(t);
        // The list is stored only while still in the lobby, so an answer arriving after a room was
        // entered is dropped.
        if (!t.Cancelled() && self->Phase == LobbyPhase::Lobby) {
            self->PublicRooms = std::move(rooms);
            self->PublicRoomsAvailable = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        self->ListPollFailed(failure, t);
    }
    self->_listPolling = false;
}

void LobbySession::ListPollFailed(const std::exception_ptr& failure, const CancelToken& t) {
    if (t.Cancelled() || Phase != LobbyPhase::Lobby) {
        return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const TaskCancelled&) {
        return;
    } catch (const ApiException& e) {
        OnlineLog::Failure("lobby.rooms", e);
        // Only the availability flag changes; PublicRooms keeps the last list received.
        PublicRoomsAvailable = false;
        if (const std::optional<double> delay = RetryDelay(e)) {
            _listPollAt = Time::RealSinceStartup() + *delay;
        }
    } catch (...) {
        OnlineLog::Failure("lobby.rooms", failure);
        PublicRoomsAvailable = false;
    }
}

}  // namespace tarvik
