#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/async/cancel.h"
#include "host/async/task.h"
#include "host/net/http_headers.h"

namespace tarvik {

enum class WebSocketState : std::uint8_t { Connecting, Open, Closing, Closed };

/// One whole message (fragments are joined before it is handed over).
struct WebSocketMessage {
    bool Binary = false;
    std::string Data;
};

/// Why the socket ended.
///
/// The close code rule: once a close frame from the peer has arrived, its code is the code, whatever happens to the
/// connection afterwards (the peer resetting it, or holding it open until the close time-out drops it): FromPeer is
/// then true and Code is the frame's (0 for a frame without one). Without a close frame from the peer the code is
/// this end's own: 1009 when a message went over the size cap, 1006 for everything else (a broken or aborted
/// connection, a protocol fault found in what the peer sent, a close that ran out of time), with FromPeer false.
struct WebSocketClose {
    int Code = 1006;
    std::string Reason;
    bool FromPeer = false;
};

/// A WebSocket client for ws and wss URLs (the host name of a wss URL is verified against its certificate).
/// The protocol runs on a network thread of its own; every result comes back on the main thread. Owned
/// through a shared pointer, which pending operations also hold, so dropping the last handle is safe at any
/// moment (it aborts the connection).
///
/// On the desktop a reader that lags holds the server back: while the messages read and not yet taken by `Receive`
/// pass their `UnreadBudget` (four times MaxMessageBytes, at least 64 KiB), the socket reads no more, so TCP stops
/// the sender, and it reads on once the reader has taken half of them (the web build's browser reads regardless).
/// Meanwhile what the peer sends waits in turn behind those messages, its close frame and its pings too: a close from
/// the peer is seen once the reader has caught up with what came before it (one that resets the connection while the
/// frame is still held back in its own buffers throws the frame away: 1006), and a peer that wants its pongs sooner may
/// give up. Our own `Close` and `Abort` work at once (the close handshake reads for itself and, as after any close,
/// drops the messages it reads on its way to the peer's close frame), and the keep-alive does not count a paused
/// connection as silent.
class WebSocket : public std::enable_shared_from_this<WebSocket> {
public:
    struct Options {
        /// Extra handshake headers (a value holding CR or LF fails the connect).
        HttpHeaders Headers;
        /// Messages larger than this end the connection with code 1009.
        std::size_t MaxMessageBytes = 1 << 20;
        /// The handshake, connection included.
        double ConnectTimeoutSeconds = 20.0;
        /// When above 0: a ping goes out after this many seconds without hearing from the peer, and a connection
        /// silent for twice as long is dropped (code 1006). Neither while reading is paused for a reader that lags,
        /// nor once the connection is closing (the close time-out then decides).
        double KeepAliveSeconds = 0.0;
        /// The close time-out: a connection that has begun to close ends within this many seconds, whoever began
        /// it: `Close`, a close frame from the peer (answered, then the peer is given this long to end the
        /// connection), or a protocol fault found in what the peer sent (the right close code goes out, and the
        /// connection is failed). When it runs out the connection is dropped; the close code then follows the rule
        /// above.
        double CloseTimeoutSeconds = 5.0;
    };

    /// Opens a connection. Fails with a std::runtime_error naming the cause (refused URL, connection,
    /// certificate, handshake status, an answer naming an extension, or a subprotocol, that was not offered: the
    /// subprotocols offered are those of a `Sec-WebSocket-Protocol` header in the options), or with TaskCancelled.
    /// On the desktop a declined handshake fails on the answer's head alone ("declined by the remote peer (status
    /// N)"): its body is never read (the browser gives no status).
    [[nodiscard]] static Task<std::shared_ptr<WebSocket>> Connect(const std::string& url, Options options,
                                                                  const CancelToken& cancel = {});

    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    /// The next message; none once the socket has closed (then `CloseStatus` says why). Fails with
    /// TaskCancelled when `cancel` fires (the socket stays open). One receive at a time.
    [[nodiscard]] Task<std::optional<WebSocketMessage>> Receive(const CancelToken& cancel = {});
    /// Queues a text message; false once the socket is no longer open.
    bool SendText(std::string text);
    /// Starts the closing handshake with a code and a reason. A code no close frame may carry (below 1000,
    /// 1004-1006, 1014-2999, above 4999) sends 1000; the reason is cut to the frame's 123 bytes. The socket is
    /// Closed at the latest the close time-out later.
    void Close(int code = 1000, std::string reason = {});
    /// Drops the connection at once, without a close handshake.
    void Abort();

    /// Closing from `Close`, or once the peer's close frame has arrived; Closed when the connection has ended.
    [[nodiscard]] WebSocketState State() const;
    /// Set once the socket has closed.
    [[nodiscard]] std::optional<WebSocketClose> CloseStatus() const;

    /// Drops every connection and stops the network thread (shut-down); it starts again when needed. A connect or
    /// receive under way fails with TaskCancelled; the close status is 1006 "the network was shut down" unless the
    /// peer's close had come.
    static void Shutdown();

    struct Impl;

private:
    explicit WebSocket(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> _impl;
};

}  // namespace tarvik
