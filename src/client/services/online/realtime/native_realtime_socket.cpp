#include "client/services/online/realtime/native_realtime_socket.h"

#include <stdexcept>
#include <utility>

#include "client/net/named_failure.h"
#include "client/services/online/online_log.h"
#include "core/text/utf16.h"
#include "host/net/web_socket.h"

namespace tarvik {

namespace {

constexpr int CodeNoStatus = 1005;
constexpr int CodeAbnormal = 1006;
constexpr int CodeNormal = 1000;
// What the host reports when a message went over the size cap.
constexpr int CodeTooBig = 1009;

/// A connection that failed, with what the host said of it.
class SocketFailure final : public std::runtime_error, public NamedFailure {
public:
    using std::runtime_error::runtime_error;
    [[nodiscard]] std::string_view FailureName() const noexcept override { return "WebSocketException"; }
};

}  // namespace

std::shared_ptr<NativeRealtimeSocket> NativeRealtimeSocket::Create() {
    return std::make_shared<NativeRealtimeSocket>(Passkey{});
}

NativeRealtimeSocket::~NativeRealtimeSocket() {
    if (_current != nullptr) {
        _current->Cancel.Cancel();
        if (_current->Ws != nullptr) {
            _current->Ws->Abort();
        }
    }
}

SocketState NativeRealtimeSocket::State() const {
    return static_cast<SocketState>(_state.load());
}

int NativeRealtimeSocket::CloseCode() const {
    return _closeCode.load();
}

bool NativeRealtimeSocket::IsCurrent(const std::shared_ptr<Connection>& connection) const {
    return _current == connection;
}

void NativeRealtimeSocket::Connect(std::string url) {
    Abort();
    auto connection = std::make_shared<Connection>();
    _current = connection;
    _closeCode.store(0);
    _state.store(static_cast<int>(SocketState::Connecting));
    ReceiveLoop(shared_from_this(), std::move(connection), std::move(url)).Detach();
}

Task<> NativeRealtimeSocket::ReceiveLoop(std::shared_ptr<NativeRealtimeSocket> self,
                                         std::shared_ptr<Connection> connection, std::string url) {
    CancelToken token = connection->Cancel.Token();
    std::exception_ptr failure;
    try {
        WebSocket::Options options;
        options.MaxMessageBytes = MaxFrameBytes;
        options.ConnectTimeoutSeconds = ConnectTimeoutSeconds;
        options.KeepAliveSeconds = KeepAliveSeconds;
        // A close the server began, or a fault this end found, ends the connection as soon as our own close would.
        options.CloseTimeoutSeconds = CloseTimeoutSeconds;
        CancelSource connectCancel = CancelSource::LinkedTo(token);
        connectCancel.CancelAfter(ConnectTimeoutSeconds);
        std::shared_ptr<WebSocket> ws;
        try {
            ws = co_await WebSocket::Connect(url, options, connectCancel.Token());
        } catch (const TaskCancelled&) {
            if (!token.Cancelled() && connectCancel.Cancelled()) {
                throw SocketFailure("the connect took longer than " + std::to_string(int(ConnectTimeoutSeconds)) +
                                    " s");
            }
            throw;
        } catch (const std::runtime_error& refused) {
            throw SocketFailure(refused.what());
        }
        if (!self->IsCurrent(connection) || token.Cancelled()) {
            ws->Abort();
            co_return;
        }
        connection->Ws = ws;
        self->_state.store(static_cast<int>(SocketState::Open));
        while (!token.Cancelled()) {
            std::optional<WebSocketMessage> message = co_await ws->Receive(token);
            if (!self->IsCurrent(connection) || token.Cancelled()) {
                break;
            }
            if (message.has_value()) {
                // Text and binary messages alike are taken as UTF-8 text.
                if (self->Push(std::move(message->Data))) {
                    Task<> room = RoomInInbox(connection, token);
                    co_await room.Settled();
                }
                continue;
            }
            std::optional<WebSocketClose> close = ws->CloseStatus();
            if (close.has_value() && close->FromPeer) {
                self->_closeCode.store(close->Code != 0 ? close->Code : CodeNoStatus);
                break;
            }
            if (connection->Closing) {
                // Our own close, which the server did not answer in time: the end we asked for.
                break;
            }
            if (close.has_value() && close->Code == CodeTooBig) {
                throw SocketFailure("frame too big");
            }
            throw SocketFailure("connection lost: " + (close.has_value() ? close->Reason : std::string("no reason")));
        }
    } catch (const TaskCancelled&) {
        // The game shutting its network down, or this transport abandoning the connection: no failure.
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure != nullptr && self->IsCurrent(connection) && !token.Cancelled()) {
        self->Failed(failure);
    }
    if (self->IsCurrent(connection)) {
        int none = 0;
        self->_closeCode.compare_exchange_strong(none, CodeAbnormal);
        self->_state.store(static_cast<int>(SocketState::Closed));
        if (connection->Closing) {
            self->Abort();
        }
    }
    connection->Ws.reset();
}

void NativeRealtimeSocket::Failed(const std::exception_ptr& failure) {
    OnlineLog::Failure("socket.receive", failure);
    int none = 0;
    _closeCode.compare_exchange_strong(none, CodeAbnormal);
}

bool NativeRealtimeSocket::Push(std::string text) {
    // Decoded as UTF-8: a byte that starts no character, or a lone surrogate, becomes U+FFFD, so what the channel
    // hands on is well-formed text.
    if (!Utf16::IsWellFormed(text)) {
        text = Utf16::ToWellFormed(text);
    }
    const bool full = _unread.Add(text.size());
    std::lock_guard<std::mutex> lock(_inboxLock);
    _inbox.push_back(std::move(text));
    return full;
}

Task<> NativeRealtimeSocket::RoomInInbox(std::shared_ptr<Connection> connection, CancelToken token) {
    TaskSource<> room;
    Task<> roomMade = room.GetTask();
    connection->Room.emplace(std::move(room));
    // Unsubscribed when this routine ends; the connection outlives it.
    Connection* waiting = connection.get();
    Subscription cancelled = token.OnCancel([waiting] {
        if (waiting->Room.has_value()) {
            waiting->Room->SetResult();
        }
    });
    co_await roomMade.Settled();
    connection->Room.reset();
}

void NativeRealtimeSocket::Send(std::string text) {
    std::shared_ptr<Connection> connection = _current;
    if (connection == nullptr || connection->Ws == nullptr || connection->Cancel.Cancelled() ||
        State() != SocketState::Open) {
        return;
    }
    // The host's socket writes its queued messages one after the other, so sends never interleave. A socket that
    // has just closed refuses the text; the receive routine reports that end with its own close code.
    (void)connection->Ws->SendText(std::move(text));
}

bool NativeRealtimeSocket::TryReceive(std::string& text) {
    std::lock_guard<std::mutex> lock(_inboxLock);
    if (_inbox.empty()) {
        return false;
    }
    text = std::move(_inbox.front());
    _inbox.pop_front();
    if (_unread.Take(text.size()) && _current != nullptr && _current->Room.has_value()) {
        _current->Room->SetResult();
    }
    return true;
}

void NativeRealtimeSocket::Abort() {
    std::shared_ptr<Connection> connection = std::exchange(_current, nullptr);
    if (connection != nullptr) {
        connection->Cancel.Cancel();
        int none = 0;
        _closeCode.compare_exchange_strong(none, CodeAbnormal);
        if (connection->Ws != nullptr) {
            connection->Ws->Abort();
        }
    }
    _state.store(static_cast<int>(SocketState::Closed));
    std::lock_guard<std::mutex> lock(_inboxLock);
    _inbox.clear();
    _unread.Clear();
}

void NativeRealtimeSocket::Close() {
    std::shared_ptr<Connection> connection = _current;
    if (connection == nullptr) {
        return;
    }
    if (connection->Ws == nullptr || connection->Ws->State() != WebSocketState::Open) {
        Abort();
        return;
    }
    // The close frame goes out after the messages queued before it. The receive routine drops the connection
    // when the server's reply ends it, or when the time-out cancels it first.
    connection->Closing = true;
    connection->Ws->Close(CodeNormal, "bye");
    connection->Cancel.CancelAfter(CloseTimeoutSeconds);
}

}  // namespace tarvik
