#pragma once

#include <utility>

#include "host/net/web_socket.h"

namespace tarvik {

/// What the network's shut-down does to a socket, on either platform: its work and any connect under way end as
/// cancelled, it closes as lost (unless it had already closed) with the shut-down as its reason, and its inbox
/// cancels whoever waits on it, so that neither a connect nor a receive reads the shut-down as a failure.
template <class Socket>
void EndForShutDown(Socket& socket) {
    constexpr int CodeAbnormal = 1006;
    socket.LiveWork.reset();
    socket.ConnectCancel.Reset();
    socket.State = WebSocketState::Closed;
    if (!socket.Closed) {
        socket.Closed = WebSocketClose{CodeAbnormal, "the network was shut down"};
    }
    if (socket.Connecting) {
        auto source = std::move(*socket.Connecting);
        socket.Connecting.reset();
        source.SetCancelled();
    }
    socket.Inbox.Cancel();
}

}  // namespace tarvik
