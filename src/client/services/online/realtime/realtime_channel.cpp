/*
 * Keeps a match's realtime connection going: it fetches a ticket over HTTP, connects a socket,
 * sends the ticket as the Auth frame and raises notice and chat events from the frames that
 * arrive. Update drives the state machine and must be called regularly, since retries, pings and
 * the handshake limit are times it compares with the clock. Failures that may pass go to
 * ScheduleRetry, and a later Update opens again with a new ticket. Stopped is final: Start, Update
 * and ScheduleRetry return at once in that state.
 */
#include "client/services/online/realtime/realtime_channel.h"

#include <stdexcept>
#include <utility>

#include "client/net/api_exception.h"
#include "client/net/backoff.h"
#include "client/net/named_failure.h"
#include "client/services/online/match/match_endpoints.h"
#include "client/services/online/online_log.h"
#include "client/services/online/realtime/realtime_socket.h"
#include "client/services/online/wire/ordinal_text.h"
#include "core/contracts/errors.h"
#include "core/json/json_writer.h"
#include "host/app/time.h"

namespace tarvik {

namespace {

constexpr int CloseNormal = 1000;
// The WebSocket protocol leaves codes 4000 to 4999 to applications; OnClosed chooses the retry by
// them.
constexpr int CloseRetryNow = 4000;
constexpr int CloseRetryNowToo = 4001;
constexpr int CloseSessionEnded = 4002;
constexpr int CloseBusy = 4003;
constexpr int CloseRetryNowAlso = 4004;

constexpr std::string_view FrameSubscribed = "Subscribed";
constexpr std::string_view FrameMatchAdvanced = "MatchAdvanced";
constexpr std::string_view FrameChatMessage = "ChatMessage";
constexpr std::string_view FrameChatPosted = "ChatPosted";

/// A connection that did not subscribe in time.
class HandshakeTimeout final : public std::runtime_error, public NamedFailure {
public:
    HandshakeTimeout() : std::runtime_error("no subscription within the handshake time") {}
    [[nodiscard]] std::string_view FailureName() const noexcept override { return "TimeoutException"; }
};

// With these statuses OpenFailed stops the channel; another one, such as 503, leads to a retry.
bool RefusedForGood(std::int64_t status) {
    return status == 401 || status == 403 || status == 404 || status == 426;
}

}  // namespace

std::shared_ptr<RealtimeChannel> RealtimeChannel::Create(std::shared_ptr<MatchHttp> http,
                                                         std::optional<std::string> apiBase, std::string matchId) {
    return std::make_shared<RealtimeChannel>(Passkey{}, std::move(http), std::move(apiBase), std::move(matchId));
}

RealtimeChannel::RealtimeChannel(Passkey, std::shared_ptr<MatchHttp> http, std::optional<std::string> apiBase,
                                 std::string matchId)
    : _http(std::move(http)), _matchId(std::move(matchId)), _apiBase(std::move(apiBase).value_or("")) {
    while (!_apiBase.empty() && _apiBase.back() == '/') {
        _apiBase.pop_back();
    }
}

RealtimeChannel::~RealtimeChannel() {
    // The transport's routines keep it alive: a channel dropped without Stop must not leave it connected.
    if (_socket != nullptr) {
        _socket->Abort();
    }
    if (_cts.has_value()) {
        _cts->Cancel();
    }
}

double RealtimeChannel::Now() {
    return Time::RealSinceStartup();
}

bool RealtimeChannel::Fresh() const {
    // A connection can stay Live while nothing arrives, so the age of the last frame is tested
    // too.
    return Live() && Now() - _lastFrameAt < FreshSeconds;
}

std::string RealtimeChannel::SocketUrl(const std::optional<std::string>& path) const {
    std::string url;
    if (OrdinalText::StartsWithIgnoreCase(_apiBase, "https://")) {
        url = "wss://" + _apiBase.substr(8);
    } else if (OrdinalText::StartsWithIgnoreCase(_apiBase, "http://")) {
        url = "ws://" + _apiBase.substr(7);
    } else {
        url = _apiBase;
    }
    // Only a path keeps the socket on the API's host: "@elsewhere/x" appended to the base would name another
    // host and hand it the ticket.
    if (path.has_value() && !path->empty() && path->front() == '/') {
        url += *path;
    } else {
        url += MatchHttp::DefaultSocketPath;
    }
    return url;
}

std::string RealtimeChannel::AuthFrame(std::string_view ticket) {
    JsonWriter writer;
    writer.BeginObject().Prop("type", "Auth").Prop("ticket", ticket).EndObject();
    return writer.ToString();
}

void RealtimeChannel::Start() {
    // Idle and Retrying pass this test, so a Start during a retry wait opens at once instead of
    // waiting it out.
    if (_state == ChannelState::Connecting || _state == ChannelState::Live || _state == ChannelState::Stopped ||
        _sessionEnded) {
        return;
    }
    if (!_cts.has_value()) {
        _cts.emplace();
    }
    OpenNow();
}

void RealtimeChannel::Stop() {
    // Set before the cancel, so a ticket request that ends because of it finds the channel stopped
    // and OpenFailed schedules no retry.
    _state = ChannelState::Stopped;
    if (_cts.has_value()) {
        _cts->Cancel();
    }
    _pendingTicket.reset();
    // The member is emptied first: DrainInbox and Update test it for null, which ends their work
    // when a handler calls Stop.
    if (std::shared_ptr<IRealtimeSocket> socket = std::exchange(_socket, nullptr)) {
        socket->Close();
    }
}

void RealtimeChannel::OpenNow() {
    // The detached routine holds its own reference, so the channel outlives the ticket request
    // even if its owner lets go.
    Open(shared_from_this()).Detach();
}

Task<> RealtimeChannel::Open(std::shared_ptr<RealtimeChannel> self) {
    // One ticket request at a time; a second call during the wait does nothing.
    if (self->_ticketBusy) {
        co_return;
    }
    self->_ticketBusy = true;
    self->_state = ChannelState::Connecting;
    if (!self->_cts.has_value()) {
        self->_cts.emplace();
    }
    std::exception_ptr failure;
    try {
        std::shared_ptr<MatchHttp> http = self->_http;
        CancelToken token = self->_cts->Token();
        SocketTicket ticket = co_await http->TicketAsync(self->_matchId, token);
        // Stop may have run while the ticket was awaited; the ticket is then dropped and no
        // connection is made.
        if (self->_state != ChannelState::Stopped) {
            if (self->_socket == nullptr) {
                self->_socket = RealtimeSockets::Create();
            }
            self->_pendingTicket = std::move(ticket.Ticket);
            self->_authSent = false;
            // The limit starts once the ticket is here, so it covers the connect and the wait for
            // Subscribed but not the HTTP request.
            self->_handshakeUntil = Now() + HandshakeTimeoutSeconds;
            self->_socket->Connect(self->SocketUrl(ticket.Path));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure != nullptr) {
        self->OpenFailed(failure);
    }
    self->_ticketBusy = false;
}

void RealtimeChannel::OpenFailed(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TaskCancelled&) {
        if (_state != ChannelState::Stopped) {
            ScheduleRetry(-1.0);
        }
    } catch (const ApiException& error) {
        OnlineLog::Failure("socket.ticket", error);
        std::int64_t status = error.Status();
        if (status == 401) {
            _sessionEnded = true;
        }
        if (RefusedForGood(status)) {
            _refusedStatus = status;
            Stop();
            return;
        }
        std::optional<std::int32_t> retryAfter = error.Error().RetryAfterSeconds;
        // A server wait of 30 gives 30 seconds; a missing, zero or negative one gives -1, which
        // ScheduleRetry takes as a request for the backoff delay.
        ScheduleRetry(retryAfter.has_value() && *retryAfter >= 1 ? static_cast<double>(*retryAfter) : -1.0);
    } catch (const std::exception& error) {
        OnlineLog::Failure("socket.open", error);
        _pendingTicket.reset();
        ScheduleRetry(-1.0);
    } catch (...) {
        OnlineLog::Failure("socket.open", failure);
        _pendingTicket.reset();
        ScheduleRetry(-1.0);
    }
}

void RealtimeChannel::Update() {
    if (_state == ChannelState::Stopped) {
        return;
    }
    if (_state == ChannelState::Retrying) {
        if (Now() >= _retryAt) {
            OpenNow();
        }
        return;
    }
    // During a reopen the state is Connecting while _socket is still the old, closed one. Without
    // the _ticketBusy test that would be taken for a close of the new connection.
    if (_socket == nullptr || _ticketBusy) {
        return;
    }
    // A handler may drop the channel's owner; the channel lives to the end of its update.
    std::shared_ptr<RealtimeChannel> keep = shared_from_this();
    // Read before the inbox is drained: frames queued ahead of a close are handled before
    // OnClosed, and a close that comes during the drain waits for the next update.
    SocketState socketState = _socket->State();
    if (socketState == SocketState::Open && !_authSent && _pendingTicket.has_value()) {
        double now = Now();
        _socket->Send(AuthFrame(*_pendingTicket));
        _pendingTicket.reset();
        _authSent = true;
        _pingSentAt = -1.0;
        _pingAt = now + PingSeconds;
        _lastFrameAt = now;
    }
    DrainInbox();
    // A handler called from the drain may have stopped the channel.
    if (_socket == nullptr || _state == ChannelState::Stopped) {
        return;
    }
    if (socketState == SocketState::Closed && (_state == ChannelState::Connecting || _state == ChannelState::Live)) {
        _lastCloseCode = _socket->CloseCode();
        if (_state == ChannelState::Live) {
            ++_drops;
        }
        OnClosed(_lastCloseCode);
        return;
    }
    CheckTimers();
}

void RealtimeChannel::DrainInbox() {
    std::string text;
    while (_socket != nullptr && _state != ChannelState::Stopped && _socket->TryReceive(text)) {
        JsonView frame = JsonView::Parse(text);
        std::optional<std::string> type = frame.IsObject() ? frame["type"].Str(std::nullopt) : std::nullopt;
        if (!type.has_value() || type->empty()) {
            // Such a frame is skipped before the lines below, so it neither refreshes _lastFrameAt
            // nor answers a ping.
            OnlineLog::Failure("socket.frame", FormatError("Realtime frame without a type"));
            continue;
        }
        // Any typed frame shows that the connection works, even one HandleFrame ignores, so it
        // also ends the wait for a ping's answer.
        _lastFrameAt = Now();
        _pingSentAt = -1.0;
        HandleFrame(*type, frame);
    }
}

void RealtimeChannel::HandleFrame(std::string_view type, const JsonView& frame) {
    if (type == FrameSubscribed) {
        // The state changes before the event is raised, so a handler that calls Stop is not
        // overruled. Resetting _attempt makes the next failure start the backoff afresh.
        _state = ChannelState::Live;
        _attempt = 0;
        ++_connects;
        _notice.Raise(frame["version"].Long(0), true);
    } else if (type == FrameMatchAdvanced) {
        _notice.Raise(frame["version"].Long(0), false);
    } else if (type == FrameChatMessage || type == FrameChatPosted) {
        _chatFrame.Raise(frame);
    }
}

void RealtimeChannel::CheckTimers() {
    double now = Now();
    if (_state == ChannelState::Live) {
        // A negative _pingSentAt means no answer is awaited.
        if (_pingSentAt >= 0.0 && now - _pingSentAt > PongTimeoutSeconds) {
            // The broken connection is handled by a later update, with the transport's code 1006.
            _pingSentAt = -1.0;
            ++_staleDrops;
            _socket->Abort();
        } else if (now >= _pingAt) {
            _pingAt = now + PingSeconds;
            _pingSentAt = now;
            _socket->Send(std::string(PingFrame));
        }
    } else if (_state == ChannelState::Connecting && now >= _handshakeUntil) {
        _pendingTicket.reset();
        ++_staleDrops;
        _socket->Abort();
        OnlineLog::Failure("socket.handshake", HandshakeTimeout());
        // This moves the state to Retrying, so the aborted socket is not handled a second time as
        // a close.
        ScheduleRetry(-1.0);
    }
}

void RealtimeChannel::OnClosed(int code) {
    _pendingTicket.reset();
    // A normal close is merely left out of the log; it still reaches the default case and is
    // retried.
    if (code != CloseNormal) {
        OnlineLog::SocketClosed(code);
    }
    switch (code) {
        case CloseRetryNow:
        case CloseRetryNowToo:
        case CloseRetryNowAlso:
            // The first such close reopens on the next update, since a _retryAt of 0 has already
            // passed. Setting _attempt to 1 sends another one, arriving before any Subscribed
            // frame, through the backoff, so a server that keeps refusing is not hammered.
            if (_attempt == 0) {
                _retryAt = 0.0;
                _attempt = 1;
                _state = ChannelState::Retrying;
            } else {
                ScheduleRetry(-1.0);
            }
            break;
        case CloseBusy:
            ScheduleRetry(BusyRetrySeconds);
            break;
        case CloseSessionEnded:
            _sessionEnded = true;
            _state = ChannelState::Stopped;
            break;
        default:
            ScheduleRetry(-1.0);
            break;
    }
}

void RealtimeChannel::ScheduleRetry(double seconds) {
    if (_state == ChannelState::Stopped) {
        return;
    }
    if (seconds < 0.0) {
        // The delay uses the count before it is raised: the first failure after a subscription
        // asks for DelaySeconds(0), the next for DelaySeconds(1).
        seconds = Backoff::DelaySeconds(_attempt);
    }
    _state = ChannelState::Retrying;
    ++_attempt;
    _retryAt = Now() + seconds;
}

// With reopen set, even a working connection is dropped and replaced; otherwise a Live or
// Connecting channel is left alone and just a retry wait is cut short.
void RealtimeChannel::Nudge(bool reopen) {
    if (reopen && _socket != nullptr && (_state == ChannelState::Connecting || _state == ChannelState::Live) &&
        !_ticketBusy) {
        _socket->Abort();
        // Counted here because the state becomes Retrying below, so Update will not see this
        // close.
        if (_state == ChannelState::Live) {
            ++_drops;
        }
        _attempt = 0;
        _state = ChannelState::Retrying;
        _retryAt = 0.0;
        return;
    }
    if (_state == ChannelState::Idle) {
        Start();
    } else if (_state == ChannelState::Retrying) {
        _attempt = 0;
        _retryAt = 0.0;
    }
}

// The state is left as it is, so the next Update finds the socket closed and takes the same path
// as for a real loss.
void RealtimeChannel::ForceDrop() {
    if (_socket != nullptr) {
        _socket->Abort();
    }
}

}  // namespace tarvik
