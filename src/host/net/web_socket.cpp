/*
 * Turns a URL into a target, starts a channel for it and settles the connect task from what the
 * channel reports. Calls on a handle go down to the channel, which does its work on the network
 * thread; its reports come back through the main thread and move the state kept in Impl.
 * Connecting holds the task's source until the connect has an outcome, and whoever settles it here
 * takes it out first, so later reports find it empty. A list of weak references lets Shutdown
 * reach the sockets without keeping them alive.
 */
#include "host/net/web_socket.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/net/close_reason.h"
#include "host/net/http_client.h"
#include "host/net/url_check.h"
#include "host/net/web_socket_channel.h"
#include "host/net/web_socket_shutdown.h"

namespace tarvik {

namespace {

constexpr int CodeAbnormal = 1006;

// The codes a close frame may carry: the defined ones that are not reserved, and those of applications.
bool IsSendableCloseCode(int code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1013) || (code >= 3000 && code <= 4999);
}

std::optional<WebSocketTarget> ParseTarget(std::string_view url) {
    if (!NetDetail::IsAbsoluteUrl(url, "ws", "wss")) {
        return std::nullopt;
    }
    WebSocketTarget target;
    std::size_t colon = url.find("://");
    target.Secure = HttpHeaders::SameName(url.substr(0, colon), "wss");
    std::string_view rest = url.substr(colon + 3);
    std::size_t pathStart = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, pathStart);
    std::string_view path = pathStart == std::string_view::npos ? std::string_view("/") : rest.substr(pathStart);
    if (std::size_t hash = path.find('#'); hash != std::string_view::npos) {
        path = path.substr(0, hash);
    }
    target.Path = path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        // IsAbsoluteUrl has already required the closing bracket, so `close` is a real position
        // here.
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') {
            port = authority.substr(close + 2);
        }
    } else if (std::size_t portColon = authority.rfind(':'); portColon != std::string_view::npos) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
    }
    if (host.empty() || port.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    target.Host = std::string(host);
    target.Port = port.empty() ? (target.Secure ? "443" : "80") : std::string(port);
    target.HostHeader = std::string(authority);
    return target;
}

// Every socket made, so that shut-down can end those still connecting or open. Main thread.
std::vector<std::weak_ptr<WebSocket::Impl>>& Connects() {
    static std::vector<std::weak_ptr<WebSocket::Impl>> connects;
    return connects;
}

}  // namespace

void WebSocket::Impl::Connected(const std::shared_ptr<Impl>& self) {
    ConnectCancel.Reset();
    // A cancel may have settled the connect while this report was on its way; then no handle is
    // made.
    if (!Connecting) {
        return;
    }
    State = WebSocketState::Open;
    std::shared_ptr<WebSocket> handle(new WebSocket(self));
    Handle = handle;
    auto source = std::move(*Connecting);
    // Emptied before the result is set, so whatever the result wakes finds the connect already
    // settled.
    Connecting.reset();
    source.SetResult(std::move(handle));
}

void WebSocket::Impl::ConnectFailed(const std::string& error) {
    LiveWork.reset();
    ConnectCancel.Reset();
    State = WebSocketState::Closed;
    Closed = WebSocketClose{CodeAbnormal, error};
    if (Connecting) {
        auto source = std::move(*Connecting);
        Connecting.reset();
        source.SetError(std::make_exception_ptr(std::runtime_error(error)));
    }
}

void WebSocket::Impl::Received(WebSocketMessage message) {
    Inbox.Deliver(std::move(message));
}

void WebSocket::Impl::PeerClosing() {
    // Only an open socket moves to Closing; a report that comes late must not bring a Closed one
    // back.
    if (State == WebSocketState::Open) {
        State = WebSocketState::Closing;
    }
}

void WebSocket::Impl::Ended(WebSocketClose close) {
    // An end before the connect was settled is a failed connect: the waiting task gets the reason
    // as its error.
    if (Connecting) {
        return ConnectFailed(close.Reason);
    }
    State = WebSocketState::Closed;
    LiveWork.reset();
    // The first status recorded stays, whatever is reported after it.
    if (!Closed) {
        Closed = std::move(close);
    }
    Inbox.End();
}

void WebSocket::Impl::ShutDown() {
    EndForShutDown(*this);
}

Task<std::shared_ptr<WebSocket>> WebSocket::Connect(const std::string& url, Options options,
                                                    const CancelToken& cancel) {
    TaskSource<std::shared_ptr<WebSocket>> source;
    Task<std::shared_ptr<WebSocket>> task = source.GetTask();
    if (cancel.Cancelled()) {
        source.SetCancelled();
        return task;
    }
    std::optional<WebSocketTarget> target = ParseTarget(url);
    if (!target) {
        source.SetError(
            std::make_exception_ptr(std::runtime_error("refused URL: only ws and wss addresses are opened")));
        return task;
    }
    for (const auto& [name, value] : options.Headers) {
        // Names are checked like values, since a line break in either would begin a header line of
        // its own.
        if (!HttpClient::IsSafeHeaderValue(value) || !HttpClient::IsSafeHeaderValue(name) || name.empty()) {
            source.SetError(std::make_exception_ptr(std::runtime_error("refused header: a line break in a header")));
            return task;
        }
    }
    auto impl = std::make_shared<Impl>();
    std::string error;
    impl->Channel = WebSocketChannel::Make(*target, options.MaxMessageBytes, impl, error);
    if (!impl->Channel) {
        source.SetError(std::make_exception_ptr(std::runtime_error(error)));
        return task;
    }
    // The inbox goes with the impl, and the channel with it.
    impl->Inbox.OnTaken([channel = impl->Channel.get()](std::size_t bytes) { channel->Taken(bytes); });
    // In place before the channel starts, because its reports tell a connect from an open socket
    // by this source.
    impl->Connecting.emplace(std::move(source));
    impl->LiveWork = std::make_unique<PendingWork>();
    // The connect holds the socket until it ends; afterwards only handles do.
    impl->ConnectCancel = cancel.OnCancel([impl] {
        impl->LiveWork.reset();
        impl->Channel->Abort();
        // The task is cancelled here without waiting for the network thread, whose own failure
        // report then only records the close status.
        if (impl->Connecting) {
            auto pending = std::move(*impl->Connecting);
            impl->Connecting.reset();
            impl->State = WebSocketState::Closed;
            pending.SetCancelled();
        }
    });
    impl->Channel->Start(std::move(*target), std::move(options));
    // Sweeping on each connect keeps the list from growing with sockets long gone.
    std::erase_if(Connects(), [](const std::weak_ptr<Impl>& weak) { return weak.expired(); });
    Connects().push_back(impl);
    // Kept alive by the task's continuation below until the connect has ended one way or the other.
    struct Keeper {
        // Both parameters are taken by value, so the coroutine's frame owns them after Connect has
        // returned.
        static Task<> Hold(std::shared_ptr<Impl> held, Task<std::shared_ptr<WebSocket>> connecting) {
            // The caller sees a failure through the same task; here only the end of the connect
            // matters.
            try {
                (void)co_await connecting;
            } catch (...) {
            }
            // The cancel callback holds the impl, which holds the registration; resetting it
            // breaks that ring so the impl can be freed.
            held->ConnectCancel.Reset();
        }
    };
    Keeper::Hold(impl, task).Detach();
    return task;
}

WebSocket::WebSocket(std::shared_ptr<Impl> impl) : _impl(std::move(impl)) {}

WebSocket::~WebSocket() {
    // The channel holds itself in the work it posts, so it outlives this handle until the
    // connection is dropped.
    _impl->Channel->Abort();
}

Task<std::optional<WebSocketMessage>> WebSocket::Receive(const CancelToken& cancel) {
    // Only Closed counts as ended: a Closing socket may still have messages on their way.
    return _impl->Inbox.Receive(_impl->State == WebSocketState::Closed, cancel);
}

// True means queued, not sent: texts still waiting are dropped when a write fails.
bool WebSocket::SendText(std::string text) {
    if (_impl->State != WebSocketState::Open) {
        return false;
    }
    _impl->Channel->Write(std::move(text));
    return true;
}

void WebSocket::Close(int code, std::string reason) {
    if (_impl->State != WebSocketState::Open) {
        return;
    }
    // Set here rather than on the network thread, so that a SendText right after is refused and a
    // second Close does nothing.
    _impl->State = WebSocketState::Closing;
    if (!IsSendableCloseCode(code)) {
        code = 1000;
    }
    _impl->Channel->Close(code, FitCloseReason(std::move(reason)));
}

void WebSocket::Abort() {
    // The state does not change yet; it becomes Closed when the channel's report arrives.
    _impl->Channel->Abort();
}

WebSocketState WebSocket::State() const {
    return _impl->State;
}

std::optional<WebSocketClose> WebSocket::CloseStatus() const {
    return _impl->Closed;
}

void WebSocket::Shutdown() {
    for (const std::weak_ptr<Impl>& weak : Connects()) {
        if (std::shared_ptr<Impl> impl = weak.lock()) {
            // Aborts come before the stop, which waits up to two seconds for the work to drain and
            // would otherwise wait on live connections.
            impl->Channel->Abort();
        }
    }
    WebSocketChannel::StopNetwork();
    // What the stopped thread will never report ends here, so nothing waits on it for ever: as cancelled, like the
    // requests of the HTTP client, since the game itself ended them.
    std::vector<std::weak_ptr<Impl>> connects = std::move(Connects());
    // With the list taken out first, a connect begun while the old sockets end joins a fresh list
    // instead of changing the one being walked.
    Connects().clear();
    for (const std::weak_ptr<Impl>& weak : connects) {
        if (std::shared_ptr<Impl> impl = weak.lock()) {
            impl->ShutDown();
        }
    }
}

}  // namespace tarvik
