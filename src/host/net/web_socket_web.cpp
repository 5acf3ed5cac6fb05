// The WebSocket of the web build: the browser's own socket. The page reports the opening, each whole message and
// the end to the socket's state here, on the main thread (the page's event loop is the main thread); waiters are
// resumed by posted continuations, as on the desktop.
//
// What the browser decides for itself: it sends no extra handshake headers (a connect that asks for some is refused),
// it answers the peer's pings but sends none of its own, a close frame may carry only 1000 or 3000-4999 (other codes
// go out as 1000), and a message over the size cap has already arrived whole before it is refused.

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "host/net/close_reason.h"
#include "host/net/http_client.h"
#include "host/net/url_check.h"
#include "host/net/web_socket.h"
#include "host/net/web_socket_inbox.h"
#include "host/net/web_socket_shutdown.h"

namespace tarvik {

namespace {

constexpr int CodeAbnormal = 1006;
constexpr int CodeNoStatus = 1005;
constexpr int CodeTooBig = 1009;

enum class SocketEvent : std::uint8_t { Opened, Message, TooBig, Ended, ConnectFailed, CloseTimedOut };

}  // namespace

}  // namespace tarvik

// The page's half: one browser socket per id, in a table of the module. `forget` drops the socket's handlers, so a
// socket this side has given up reports nothing more.
// clang-format off
EM_JS(void, tarvik_ws_open, (int id, const char* url, double maxBytes, double connectTimeoutMs), {
    const net = Module.tarvikSockets || (Module.tarvikSockets = { live: new Map() });
    const report = (kind, code, text, bytes, binary) => {
        if (!net.live.has(id)) {
            return;
        }
        const textBytes = new TextEncoder().encode(text || "");
        const data = bytes || new Uint8Array(0);
        const textAt = _tarvik_ws_buffer(textBytes.length);
        HEAPU8.set(textBytes, textAt);
        const dataAt = _tarvik_ws_buffer(data.length);
        HEAPU8.set(data, dataAt);
        _tarvik_ws_event(id, kind, code, textAt, textBytes.length, dataAt, data.length, binary ? 1 : 0);
    };
    const entry = { socket: null, connectTimer: 0, closeTimer: 0, opened: false };
    net.live.set(id, entry);
    let socket;
    try {
        socket = new WebSocket(UTF8ToString(url));
    } catch (error) {
        report(4, 0, (error && error.message) || "the address was refused", null, false);
        net.live.delete(id);
        return;
    }
    entry.socket = socket;
    socket.binaryType = "arraybuffer";
    if (connectTimeoutMs > 0) {
        entry.connectTimer = setTimeout(() => {
            if (!entry.opened) {
                report(4, 0, "the connection timed out", null, false);
                net.live.delete(id);
                socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
                socket.close();
            }
        }, connectTimeoutMs);
    }
    socket.onopen = () => {
        entry.opened = true;
        clearTimeout(entry.connectTimer);
        report(0, 0, "", null, false);
    };
    socket.onmessage = (event) => {
        const binary = typeof event.data !== "string";
        const bytes = binary ? new Uint8Array(event.data) : new TextEncoder().encode(event.data);
        if (maxBytes > 0 && bytes.length > maxBytes) {
            report(2, 0, "message too big", null, false);
            net.live.delete(id);
            socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
            socket.close();
            return;
        }
        report(1, 0, "", bytes, binary);
    };
    socket.onclose = (event) => {
        clearTimeout(entry.connectTimer);
        clearTimeout(entry.closeTimer);
        if (!entry.opened) {
            report(4, 0, "could not connect (code " + event.code + ")", null, false);
        } else {
            report(3, event.code, event.reason || "", null, false);
        }
        net.live.delete(id);
    };
});

EM_JS(void, tarvik_ws_send, (int id, const char* text, int length), {
    const entry = Module.tarvikSockets && Module.tarvikSockets.live.get(id);
    if (entry && entry.socket && entry.socket.readyState === 1) {
        entry.socket.send(new TextDecoder().decode(HEAPU8.subarray(text, text + length)));
    }
});

EM_JS(void, tarvik_ws_close, (int id, int code, const char* reason, double timeoutMs), {
    const net = Module.tarvikSockets;
    const entry = net && net.live.get(id);
    if (!entry || !entry.socket) {
        return;
    }
    try {
        entry.socket.close(code, UTF8ToString(reason));
    } catch (error) {
        entry.socket.close();
    }
    entry.closeTimer = setTimeout(() => {
        if (!net.live.has(id)) {
            return;
        }
        const socket = entry.socket;
        socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
        const at = _tarvik_ws_buffer(0);
        net.live.delete(id);
        _tarvik_ws_event(id, 5, 0, at, 0, _tarvik_ws_buffer(0), 0, 0);
    }, timeoutMs);
});

EM_JS(void, tarvik_ws_forget, (int id), {
    const net = Module.tarvikSockets;
    const entry = net && net.live.get(id);
    if (!entry) {
        return;
    }
    net.live.delete(id);
    clearTimeout(entry.connectTimer);
    clearTimeout(entry.closeTimer);
    const socket = entry.socket;
    if (socket) {
        socket.onopen = socket.onmessage = socket.onclose = socket.onerror = null;
        if (socket.readyState <= 1) {
            socket.close();
        }
    }
});
// clang-format on

namespace tarvik {

struct WebSocket::Impl {
    int Id = 0;
    // A close this end began ends within this time.
    double CloseTimeoutSeconds = 5.0;
    WebSocketState State = WebSocketState::Connecting;
    std::optional<WebSocketClose> Closed;
    WebSocketInbox Inbox;
    std::optional<TaskSource<std::shared_ptr<WebSocket>>> Connecting;
    Subscription ConnectCancel;
    // From the connect to the end: the server keeps real time, which a fixed-step run must not outrun.
    std::unique_ptr<PendingWork> LiveWork;

    void Connected(const std::shared_ptr<Impl>& self);
    void ConnectFailed(const std::string& error);
    void Received(WebSocketMessage message);
    void Ended(WebSocketClose close);
    /// The game shuts its network down: a connect or receive under way ends as cancelled.
    void ShutDown();
    // Gives up the browser's socket: nothing of it is reported after this.
    void Forget();
};

namespace {

// Every socket still connecting or open, by id, for the page's reports and for shut-down. Main thread.
std::map<int, std::weak_ptr<WebSocket::Impl>>& Live() {
    static std::map<int, std::weak_ptr<WebSocket::Impl>> live;
    return live;
}

int NextId() {
    static int next = 1;
    return next++;
}

bool IsSendableCloseCode(int code) {
    return code == 1000 || (code >= 3000 && code <= 4999);
}

}  // namespace

void WebSocket::Impl::Forget() {
    tarvik_ws_forget(Id);
    Live().erase(Id);
}

void WebSocket::Impl::Connected(const std::shared_ptr<Impl>& self) {
    ConnectCancel.Reset();
    if (!Connecting) {
        return;
    }
    State = WebSocketState::Open;
    std::shared_ptr<WebSocket> handle(new WebSocket(self));
    auto source = std::move(*Connecting);
    Connecting.reset();
    source.SetResult(std::move(handle));
}

void WebSocket::Impl::ConnectFailed(const std::string& error) {
    LiveWork.reset();
    ConnectCancel.Reset();
    Forget();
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

void WebSocket::Impl::Ended(WebSocketClose close) {
    if (Connecting) {
        return ConnectFailed(close.Reason);
    }
    Forget();
    State = WebSocketState::Closed;
    LiveWork.reset();
    if (!Closed) {
        Closed = std::move(close);
    }
    Inbox.End();
}

void WebSocket::Impl::ShutDown() {
    Forget();
    EndForShutDown(*this);
}

}  // namespace tarvik

extern "C" {

EMSCRIPTEN_KEEPALIVE void* tarvik_ws_buffer(int size) {
    return std::malloc(static_cast<std::size_t>(size > 0 ? size : 1));
}

EMSCRIPTEN_KEEPALIVE void tarvik_ws_event(int id, int kind, int code, char* text, int textLength, char* bytes,
                                          int byteLength, int binary) {
    using namespace tarvik;
    std::string reason(text, static_cast<std::size_t>(textLength));
    std::string data(bytes, static_cast<std::size_t>(byteLength));
    std::free(text);
    std::free(bytes);
    auto found = Live().find(id);
    std::shared_ptr<WebSocket::Impl> impl = found == Live().end() ? nullptr : found->second.lock();
    if (!impl) {
        return;
    }
    switch (static_cast<SocketEvent>(kind)) {
        case SocketEvent::Opened:
            impl->Connected(impl);
            return;
        case SocketEvent::Message:
            impl->Received(WebSocketMessage{binary != 0, std::move(data)});
            return;
        case SocketEvent::TooBig:
            impl->Ended(WebSocketClose{CodeTooBig, "message too big", false});
            return;
        case SocketEvent::Ended: {
            // The browser reports 1006 (and 1015 for a failed TLS handshake) when no close frame arrived; any
            // other code is the frame's, 1005 standing for a frame without one.
            if (code == CodeAbnormal || code == 1015) {
                impl->Ended(WebSocketClose{CodeAbnormal, reason.empty() ? "the connection was lost" : reason, false});
            } else {
                impl->Ended(WebSocketClose{code == CodeNoStatus ? 0 : code, std::move(reason), true});
            }
            return;
        }
        case SocketEvent::ConnectFailed:
            impl->ConnectFailed(reason);
            return;
        case SocketEvent::CloseTimedOut:
            impl->Ended(WebSocketClose{CodeAbnormal, "the close timed out", false});
            return;
    }
}

}  // extern "C"

namespace tarvik {

Task<std::shared_ptr<WebSocket>> WebSocket::Connect(const std::string& url, Options options,
                                                    const CancelToken& cancel) {
    TaskSource<std::shared_ptr<WebSocket>> source;
    Task<std::shared_ptr<WebSocket>> task = source.GetTask();
    if (cancel.Cancelled()) {
        source.SetCancelled();
        return task;
    }
    if (!NetDetail::IsAbsoluteUrl(url, "ws", "wss")) {
        source.SetError(
            std::make_exception_ptr(std::runtime_error("refused URL: only ws and wss addresses are opened")));
        return task;
    }
    for (const auto& [name, value] : options.Headers) {
        if (!HttpClient::IsSafeHeaderValue(value) || !HttpClient::IsSafeHeaderValue(name) || name.empty()) {
            source.SetError(std::make_exception_ptr(std::runtime_error("refused header: a line break in a header")));
            return task;
        }
    }
    if (!options.Headers.Empty()) {
        source.SetError(std::make_exception_ptr(
            std::runtime_error("refused header: the browser sends no extra headers with a WebSocket handshake")));
        return task;
    }
    auto impl = std::make_shared<Impl>();
    impl->Id = NextId();
    impl->CloseTimeoutSeconds = std::max(0.0, options.CloseTimeoutSeconds);
    impl->Connecting.emplace(std::move(source));
    impl->LiveWork = std::make_unique<PendingWork>();
    Live()[impl->Id] = impl;
    impl->ConnectCancel = cancel.OnCancel([impl] {
        impl->LiveWork.reset();
        impl->Forget();
        if (impl->Connecting) {
            auto pending = std::move(*impl->Connecting);
            impl->Connecting.reset();
            impl->State = WebSocketState::Closed;
            impl->Closed = WebSocketClose{CodeAbnormal, "cancelled"};
            pending.SetCancelled();
        }
    });
    tarvik_ws_open(impl->Id, url.c_str(), static_cast<double>(options.MaxMessageBytes),
                   std::max(1.0, options.ConnectTimeoutSeconds) * 1000.0);
    // Kept alive by the task's continuation below until the connect has ended one way or the other.
    struct Keeper {
        static Task<> Hold(std::shared_ptr<Impl> held, Task<std::shared_ptr<WebSocket>> connecting) {
            try {
                (void)co_await connecting;
            } catch (...) {
            }
            held->ConnectCancel.Reset();
        }
    };
    Keeper::Hold(impl, task).Detach();
    return task;
}

WebSocket::WebSocket(std::shared_ptr<Impl> impl) : _impl(std::move(impl)) {}

WebSocket::~WebSocket() {
    Abort();
}

Task<std::optional<WebSocketMessage>> WebSocket::Receive(const CancelToken& cancel) {
    return _impl->Inbox.Receive(_impl->State == WebSocketState::Closed, cancel);
}

bool WebSocket::SendText(std::string text) {
    if (_impl->State != WebSocketState::Open) {
        return false;
    }
    tarvik_ws_send(_impl->Id, text.data(), static_cast<int>(text.size()));
    return true;
}

void WebSocket::Close(int code, std::string reason) {
    if (_impl->State != WebSocketState::Open) {
        return;
    }
    _impl->State = WebSocketState::Closing;
    if (!IsSendableCloseCode(code)) {
        code = 1000;
    }
    reason = FitCloseReason(std::move(reason));
    // Cut where a NUL stands: the page reads the reason as a C string.
    reason.resize(std::min(reason.size(), reason.find('\0')));
    tarvik_ws_close(_impl->Id, code, reason.c_str(), _impl->CloseTimeoutSeconds * 1000.0);
}

void WebSocket::Abort() {
    if (_impl->State == WebSocketState::Closed) {
        return;
    }
    _impl->Ended(WebSocketClose{CodeAbnormal, "aborted", false});
}

WebSocketState WebSocket::State() const {
    return _impl->State;
}

std::optional<WebSocketClose> WebSocket::CloseStatus() const {
    return _impl->Closed;
}

void WebSocket::Shutdown() {
    std::vector<std::shared_ptr<Impl>> open;
    for (const auto& [id, weak] : Live()) {
        if (std::shared_ptr<Impl> impl = weak.lock()) {
            open.push_back(std::move(impl));
        }
    }
    for (const std::shared_ptr<Impl>& impl : open) {
        impl->ShutDown();
    }
    Live().clear();
}

}  // namespace tarvik
