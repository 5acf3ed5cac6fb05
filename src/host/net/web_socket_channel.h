#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "host/async/cancel.h"
#include "host/async/main_thread.h"
#include "host/async/task.h"
#include "host/net/web_socket.h"
#include "host/net/web_socket_inbox.h"

// The two halves of the desktop's WebSocket, for web_socket.cpp and web_socket_channel.cpp alone: the socket as the
// main thread sees it, and the protocol that runs on the network thread.

namespace tarvik {

/// Where a ws or wss URL leads.
struct WebSocketTarget {
    bool Secure = false;
    std::string Host;
    std::string Port;
    /// The URL's authority as it stands, for the Host header.
    std::string HostHeader;
    /// The path and query, "/" at the least.
    std::string Path;
};

/// The protocol half of one socket, run on the network thread. The main thread only calls it; it reports back by
/// posting to its owner on the main thread.
class WebSocketChannel {
public:
    /// A channel for the target that reports to `owner`; none, with `error` saying why, when it cannot be made (the
    /// trusted certificates of a wss target did not load). Starts the network thread when it is not running.
    [[nodiscard]] static std::shared_ptr<WebSocketChannel> Make(const WebSocketTarget& target,
                                                                std::size_t maxMessageBytes,
                                                                std::weak_ptr<WebSocket::Impl> owner,
                                                                std::string& error);
    /// Lets the work under way drain (the caller has aborted every channel), then joins the network thread.
    static void StopNetwork();

    virtual ~WebSocketChannel() = default;
    virtual void Start(WebSocketTarget target, WebSocket::Options options) = 0;
    virtual void Write(std::string text) = 0;
    virtual void Close(int code, std::string reason) = 0;
    virtual void Abort() = 0;
    /// The reader took a message of `bytes` (main thread): reading that stopped for it may go on.
    virtual void Taken(std::size_t bytes) = 0;
};

/// The socket as the main thread sees it.
struct WebSocket::Impl {
    // Main thread.
    WebSocketState State = WebSocketState::Connecting;
    std::optional<WebSocketClose> Closed;
    WebSocketInbox Inbox;
    std::optional<TaskSource<std::shared_ptr<WebSocket>>> Connecting;
    Subscription ConnectCancel;
    // From the connect to the close: the server at the other end keeps real time, which a fixed-step run must not
    // outrun.
    std::unique_ptr<PendingWork> LiveWork;
    std::weak_ptr<WebSocket> Handle;
    // Shared with the network thread, which only calls it.
    std::shared_ptr<WebSocketChannel> Channel;

    // What the channel reports.
    void Connected(const std::shared_ptr<Impl>& self);
    void ConnectFailed(const std::string& error);
    void Received(WebSocketMessage message);
    void PeerClosing();
    void Ended(WebSocketClose close);
    /// The game shuts its network down: a connect or receive under way ends as cancelled.
    void ShutDown();
};

}  // namespace tarvik
