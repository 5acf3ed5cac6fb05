#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tarvik {

/// The transport's connection state.
enum class SocketState : int { Connecting = 0, Open = 1, Closed = 2 };

/// The WebSocket under the realtime channel: connects, receives whole text messages into a queue, sends text
/// messages one at a time, and reports its state and close code. It never interprets a message and never throws
/// to its caller. Called from the main thread; one transport serves all reconnects of a channel.
class IRealtimeSocket {
public:
    virtual ~IRealtimeSocket() = default;

    [[nodiscard]] virtual SocketState State() const = 0;
    /// The close code of the last connection: the server's close status, 1005 for a close without one, 1006 for
    /// a broken connection, a failed connect or an abort; 0 while none is known.
    [[nodiscard]] virtual int CloseCode() const = 0;
    /// Abandons any current connection and starts a new one in the background; State is then Connecting.
    virtual void Connect(std::string url) = 0;
    /// Queues one text message; dropped silently unless the connection is open.
    virtual void Send(std::string text) = 0;
    /// Takes the oldest received message; false when there is none.
    virtual bool TryReceive(std::string& text) = 0;
    /// Drops the connection at once, discarding messages not yet taken.
    virtual void Abort() = 0;
    /// Closes the connection politely (1000, "bye") in the background, then drops it.
    virtual void Close() = 0;
};

/// Where the realtime channel gets its transport.
namespace RealtimeSockets {

using Factory = std::function<std::shared_ptr<IRealtimeSocket>()>;

/// A new native transport, or what the factory set for tests makes.
[[nodiscard]] std::shared_ptr<IRealtimeSocket> Create();
/// Replaces the native transport (tests); an empty factory restores it.
void SetFactory(Factory factory);

}  // namespace RealtimeSockets
}  // namespace tarvik
