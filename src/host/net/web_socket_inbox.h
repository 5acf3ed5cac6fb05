#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "host/app/event.h"
#include "host/async/cancel.h"
#include "host/async/task.h"
#include "host/net/web_socket.h"

namespace tarvik {

/// A socket's receiving on the main thread: the messages that came before anyone asked, and the one receive waiting
/// for the next. Whatever carries the messages (a network thread, the browser's socket) hands each one here and says
/// when the socket has ended. Stays where it was made: a waiting receive's cancel refers to it.
class WebSocketInbox {
public:
    WebSocketInbox() = default;
    WebSocketInbox(const WebSocketInbox&) = delete;
    WebSocketInbox& operator=(const WebSocketInbox&) = delete;

    /// The oldest message not yet handed over; once the socket has `ended` and none is left, none; otherwise the
    /// next to arrive. Fails with TaskCancelled when `cancel` fires, and with a std::logic_error while another
    /// receive waits.
    [[nodiscard]] Task<std::optional<WebSocketMessage>> Receive(bool ended, const CancelToken& cancel);
    /// A message arrived: to the waiting receive, or kept for the next.
    void Deliver(WebSocketMessage message);
    /// The socket has ended: a waiting receive gets none. What was kept is still handed over.
    void End();
    /// The socket was dropped by the game's own shut-down: a waiting receive fails with TaskCancelled, as every
    /// other wait does then. Later receives get what was kept, then none.
    void Cancel();
    /// Called with the size of each message as a receive takes it (the socket reads on once its reader catches up).
    void OnTaken(std::function<void(std::size_t bytes)> taken) { _taken = std::move(taken); }

private:
    void Taken(const WebSocketMessage& message) const;

    std::deque<WebSocketMessage> _kept;
    std::function<void(std::size_t bytes)> _taken;
    std::optional<TaskSource<std::optional<WebSocketMessage>>> _waiting;
    Subscription _waitCancel;
};

}  // namespace tarvik
