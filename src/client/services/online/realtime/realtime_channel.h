#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/net/json_view.h"
#include "host/app/event.h"
#include "host/async/cancel.h"
#include "host/async/task.h"

namespace tarvik {

class IRealtimeSocket;
class MatchHttp;

/// The realtime channel's state.
enum class ChannelState : int { Idle = 0, Connecting = 1, Live = 2, Retrying = 3, Stopped = 4 };

/// One WebSocket connection to the game server for one match: fetches a ticket, opens the socket, authorises, and
/// then listens for version notices and chat frames. It never carries match state; a notice only makes the match
/// client sync sooner. Dead connections are found with its own pings and deadlines and reopened with delays chosen
/// by the close code. Ticked once per frame; main thread only; made through Create (its routines keep it alive).
class RealtimeChannel final : public std::enable_shared_from_this<RealtimeChannel> {
    struct Passkey {};

public:
    /// Seconds between client pings while live.
    static constexpr float PingSeconds = 8.0f;
    /// A ping without any frame in reply within this many seconds drops the connection.
    static constexpr float PongTimeoutSeconds = 5.0f;
    /// Seconds from the socket's connect to the subscription.
    static constexpr float HandshakeTimeoutSeconds = 12.0f;
    /// A live channel is fresh while its last frame is younger than this, in seconds.
    static constexpr float FreshSeconds = 13.0f;
    /// Seconds a refused-for-now connection (close code 4003) waits.
    static constexpr float BusyRetrySeconds = 15.0f;

    /// A null or empty base counts as empty text; trailing "/" characters are removed.
    [[nodiscard]] static std::shared_ptr<RealtimeChannel> Create(std::shared_ptr<MatchHttp> http,
                                                                 std::optional<std::string> apiBase,
                                                                 std::string matchId);
    RealtimeChannel(Passkey, std::shared_ptr<MatchHttp> http, std::optional<std::string> apiBase, std::string matchId);
    ~RealtimeChannel();
    RealtimeChannel(const RealtimeChannel&) = delete;
    RealtimeChannel& operator=(const RealtimeChannel&) = delete;

    /// Opens the channel unless it is Connecting, Live or Stopped, or the session ended.
    void Start();
    /// Final: Stopped, the ticket request cancelled, the socket closed politely and dropped.
    void Stop();
    /// Once per frame: opens due retries, authorises, drains received frames, handles a closed connection, pings
    /// and checks the deadlines.
    void Update();
    /// After an app resume or a retry request: with `reopen`, drops a connecting or live connection to open a new
    /// one at once; otherwise starts an idle channel or makes a waiting retry due at once.
    void Nudge(bool reopen);
    /// Aborts the socket, if any; the channel then treats the connection as broken.
    void ForceDrop();
    /// The socket address: the API base with "https://" made "wss://" and "http://" made "ws://", then the path.
    /// A path that does not begin with "/" (none, empty, or one that would name another host) gives "/rt/v1".
    [[nodiscard]] std::string SocketUrl(const std::optional<std::string>& path) const;
    /// The Auth frame for a ticket, with the ticket written as a JSON string.
    [[nodiscard]] static std::string AuthFrame(std::string_view ticket);
    static constexpr std::string_view PingFrame = R"({"type":"Ping"})";

    [[nodiscard]] ChannelState State() const { return _state; }
    [[nodiscard]] bool Live() const { return _state == ChannelState::Live; }
    /// Live, and a frame arrived less than 13 s ago.
    [[nodiscard]] bool Fresh() const;
    /// The close code of the last closed connection.
    [[nodiscard]] int LastCloseCode() const { return _lastCloseCode; }
    /// Subscriptions reached.
    [[nodiscard]] int Connects() const { return _connects; }
    /// Connections lost while live (reopen nudges included).
    [[nodiscard]] int Drops() const { return _drops; }
    /// The server ended the sign-in session (ticket 401 or close code 4002).
    [[nodiscard]] bool SessionEnded() const { return _sessionEnded; }
    /// Connections given up for a missed pong or a missed handshake deadline.
    [[nodiscard]] int StaleDrops() const { return _staleDrops; }
    /// The HTTP status with which the ticket was refused for good; 0 while none.
    [[nodiscard]] std::int64_t RefusedStatus() const { return _refusedStatus; }
    [[nodiscard]] const std::string& MatchId() const { return _matchId; }
    [[nodiscard]] const std::string& ApiBase() const { return _apiBase; }

    /// A match version the server announced, and whether it came with the subscription.
    [[nodiscard]] Event<std::int64_t, bool>& Notice() { return _notice; }
    /// A chat frame ("ChatMessage" or "ChatPosted") as received.
    [[nodiscard]] Event<JsonView>& ChatFrame() { return _chatFrame; }

private:
    static Task<> Open(std::shared_ptr<RealtimeChannel> self);
    void OpenNow();
    void OpenFailed(const std::exception_ptr& failure);
    void DrainInbox();
    void HandleFrame(std::string_view type, const JsonView& frame);
    void CheckTimers();
    void OnClosed(int code);
    void ScheduleRetry(double seconds);
    [[nodiscard]] static double Now();

    std::shared_ptr<MatchHttp> _http;
    std::string _matchId;
    std::string _apiBase;
    std::shared_ptr<IRealtimeSocket> _socket;
    bool _authSent = false;
    double _retryAt = -1.0;
    double _pingAt = 0.0;
    double _pingSentAt = -1.0;
    double _lastFrameAt = 0.0;
    double _handshakeUntil = 0.0;
    int _attempt = 0;
    bool _ticketBusy = false;
    std::optional<CancelSource> _cts;
    std::optional<std::string> _pendingTicket;
    ChannelState _state = ChannelState::Idle;
    int _lastCloseCode = 0;
    int _connects = 0;
    int _drops = 0;
    bool _sessionEnded = false;
    int _staleDrops = 0;
    std::int64_t _refusedStatus = 0;
    Event<std::int64_t, bool> _notice;
    Event<JsonView> _chatFrame;
};

}  // namespace tarvik
