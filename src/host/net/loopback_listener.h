#pragma once

#include <memory>
#include <stdexcept>

#include "host/async/task.h"

namespace tarvik {

class LoopbackExchange;

/// The listener was stopped while a request was awaited, or could not take its port.
class ListenerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace LoopbackDetail {
struct Server;
}

/// A small HTTP/1.1 listener on 127.0.0.1 only, for the browser's return at the end of a sign-in. Connections are
/// read on a thread of its own; each request is handed to the main thread and answered from there. It holds at most
/// 32 connections whose request has not come in yet (the oldest goes first; each has 10 s to send it), and after a
/// failed accept ("too many open files") it accepts again 50 ms later, so a flood of idle local connections cannot
/// keep the real request out. Main thread.
class LoopbackListener {
public:
    LoopbackListener();
    /// Stops, and waits for its thread.
    ~LoopbackListener();  // NOLINT(bugprone-exception-escape): see the definition
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    /// A TCP port that the system gave a listener on 127.0.0.1 just now, already released again.
    [[nodiscard]] static int FreePort();

    /// Starts listening on 127.0.0.1 at the port (0: any free one). Throws ListenerError when the port is taken or
    /// the listener already started.
    void Start(int port);
    /// The port listened on; 0 before Start.
    [[nodiscard]] int Port() const { return _port; }
    [[nodiscard]] bool Listening() const;

    /// The next request, in the order they arrived. Fails with ListenerError once the listener is stopped (also
    /// for an await already under way), and when it never started.
    [[nodiscard]] Task<std::shared_ptr<LoopbackExchange>> NextAsync();

    /// Closes the port and the connections not yet handed out; requests already handed out can still be answered
    /// (or are dropped when the thread has gone). Safe to call twice.
    void Stop();

private:
    std::shared_ptr<LoopbackDetail::Server> _server;
    int _port = 0;
};

}  // namespace tarvik
