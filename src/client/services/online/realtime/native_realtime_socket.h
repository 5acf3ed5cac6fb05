#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "client/services/online/realtime/realtime_socket.h"
#include "host/async/cancel.h"
#include "host/async/task.h"
#include "host/net/unread_budget.h"

namespace tarvik {

class WebSocket;

/// The realtime transport over the host's WebSocket client. Each connection is an object of its own, so the
/// routines of an abandoned connection recognise that they are no longer current and touch nothing shared.
/// Made through Create (its routines keep it alive).
class NativeRealtimeSocket final : public IRealtimeSocket, public std::enable_shared_from_this<NativeRealtimeSocket> {
    struct Passkey {};

public:
    /// The largest message accepted, in bytes; a larger one ends the connection (code 1006).
    static constexpr std::size_t MaxFrameBytes = 4096;
    /// Seconds between the transport's own keep-alive pings.
    static constexpr double KeepAliveSeconds = 20.0;
    /// Seconds a connect may take.
    static constexpr double ConnectTimeoutSeconds = 10.0;
    /// Seconds the polite close may take.
    static constexpr double CloseTimeoutSeconds = 2.0;

    [[nodiscard]] static std::shared_ptr<NativeRealtimeSocket> Create();
    explicit NativeRealtimeSocket(Passkey) {}
    ~NativeRealtimeSocket() override;
    NativeRealtimeSocket(const NativeRealtimeSocket&) = delete;
    NativeRealtimeSocket& operator=(const NativeRealtimeSocket&) = delete;

    [[nodiscard]] SocketState State() const override;
    [[nodiscard]] int CloseCode() const override;
    void Connect(std::string url) override;
    void Send(std::string text) override;
    bool TryReceive(std::string& text) override;
    void Abort() override;
    void Close() override;

    /// One connection: its WebSocket once connected and the cancellation of everything it runs.
    struct Connection {
        std::shared_ptr<WebSocket> Ws;
        CancelSource Cancel;
        /// The polite close was sent: the connection is dropped once it ends or its time is up.
        bool Closing = false;
        /// While the inbox is full, what the receive routine waits on: the channel taking enough of it, or the end.
        std::optional<TaskSource<>> Room;
    };

private:
    static Task<> ReceiveLoop(std::shared_ptr<NativeRealtimeSocket> self, std::shared_ptr<Connection> connection,
                              std::string url);
    /// Whether the connection is still the transport's own: an abandoned one changes nothing shared.
    [[nodiscard]] bool IsCurrent(const std::shared_ptr<Connection>& connection) const;
    /// Ends a connection that failed: logged, and code 1006 unless one is known.
    void Failed(const std::exception_ptr& failure);
    /// Keeps a message for the channel; true when the inbox is full and the routine must wait for room.
    [[nodiscard]] bool Push(std::string text);
    /// Waits until the channel has taken enough of a full inbox, or the connection is done with.
    static Task<> RoomInInbox(std::shared_ptr<Connection> connection, CancelToken token);

    // Main thread only; the routines only compare it with the connection they started with.
    std::shared_ptr<Connection> _current;
    // Shared with the routines wherever they resume.
    std::mutex _inboxLock;
    std::deque<std::string> _inbox;
    // What the inbox holds: while it is full the routine takes nothing more from the socket, which then stops
    // reading, so a server that floods a channel that lags is held back by TCP.
    UnreadBudget _unread{MaxFrameBytes};
    std::atomic<int> _state{static_cast<int>(SocketState::Closed)};
    std::atomic<int> _closeCode{0};
};

}  // namespace tarvik
