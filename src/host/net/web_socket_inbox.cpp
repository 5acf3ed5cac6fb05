/*
 * Pairs incoming messages with receives, whichever comes first. A message goes straight to a
 * waiting receive, or else joins a queue that later receives empty from the front. A receive waits
 * only when the queue is empty, so messages and a waiting receive never coexist.
 */
#include "host/net/web_socket_inbox.h"

#include <stdexcept>

namespace tarvik {

Task<std::optional<WebSocketMessage>> WebSocketInbox::Receive(bool ended, const CancelToken& cancel) {
    // Checked before `ended` and `cancel`, so messages that came before the close are still read
    // after it.
    if (!_kept.empty()) {
        WebSocketMessage message = std::move(_kept.front());
        _kept.pop_front();
        Taken(message);
        return Tasks::FromResult(std::optional<WebSocketMessage>(std::move(message)));
    }
    TaskSource<std::optional<WebSocketMessage>> source;
    Task<std::optional<WebSocketMessage>> task = source.GetTask();
    if (ended) {
        source.SetResult(std::optional<WebSocketMessage>());
        return task;
    }
    // The second call fails; the first keeps waiting.
    if (_waiting) {
        source.SetError(std::make_exception_ptr(std::logic_error("a receive is already waiting on this socket")));
        return task;
    }
    if (cancel.Cancelled()) {
        source.SetCancelled();
        return task;
    }
    _waiting.emplace(std::move(source));
    // The subscription goes with the inbox, so the handler never outlives it.
    _waitCancel = cancel.OnCancel([this] {
        if (_waiting) {
            auto pending = std::move(*_waiting);
            _waiting.reset();
            pending.SetCancelled();
        }
    });
    return task;
}

void WebSocketInbox::Deliver(WebSocketMessage message) {
    if (_waiting) {
        // The slot is emptied before the source completes, so a Receive made in response finds it
        // free.
        auto source = std::move(*_waiting);
        _waiting.reset();
        _waitCancel.Reset();
        // Must precede the move below, which may leave `Data` empty and its size wrong.
        Taken(message);
        source.SetResult(std::optional<WebSocketMessage>(std::move(message)));
        return;
    }
    _kept.push_back(std::move(message));
}

void WebSocketInbox::Taken(const WebSocketMessage& message) const {
    if (_taken) {
        _taken(message.Data.size());
    }
}

// A waiting receive gets an empty optional; kept messages stay readable.
void WebSocketInbox::End() {
    if (_waiting) {
        auto source = std::move(*_waiting);
        _waiting.reset();
        _waitCancel.Reset();
        source.SetResult(std::optional<WebSocketMessage>());
    }
}

void WebSocketInbox::Cancel() {
    if (_waiting) {
        auto source = std::move(*_waiting);
        _waiting.reset();
        _waitCancel.Reset();
        source.SetCancelled();
    }
}

}  // namespace tarvik
