#include "host/net/web_socket_channel.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "host/net/http_client.h"
#include "host/net/unread_budget.h"

namespace tarvik {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Tcp = asio::ip::tcp;

namespace {

constexpr int CodeAbnormal = 1006;
constexpr int CodeTooBig = 1009;
// How often an open connection looks whether it is closing, whether its close has run out of time, and whether the
// peer has been silent for too long.
constexpr auto WatchInterval = std::chrono::milliseconds(50);
// After the close time-out, what a stream still needs to give up reading (a TLS layer waiting for the peer's own
// close) before the connection is cut outright.
constexpr auto CloseDropGrace = std::chrono::milliseconds(500);

/// The network thread all sockets share. Its context lives as long as the process: streams made on it may
/// outlive a shut-down in handles the game still holds.
struct NetworkThread {
    std::mutex Lock;
    std::unique_ptr<asio::io_context> Context = std::make_unique<asio::io_context>();
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> Work;
    std::thread Thread;
    std::atomic<bool> Running{false};

    NetworkThread() = default;
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;
    // A process that ends without a shut-down still joins its thread.
    ~NetworkThread() { Stop(); }

    asio::io_context& Get() {
        std::lock_guard guard(Lock);
        if (!Work) {
            Context->restart();
            Work =
                std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(Context->get_executor());
            Running = true;
            Thread = std::thread([this] {
                Context->run();
                Running = false;
            });
        }
        return *Context;
    }
    /// Lets the work under way drain (the caller has aborted every socket), then joins the thread.
    void Stop() {
        std::lock_guard guard(Lock);
        if (!Work) {
            return;
        }
        Work.reset();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (Running && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Whatever did not drain stays queued in the context until it runs again or the process ends.
        Context->stop();
        Thread.join();
    }
};

NetworkThread& Network() {
    static NetworkThread network;
    return network;
}

/// The tokens of a comma-separated field value, spaces around them trimmed.
std::vector<std::string_view> FieldTokens(std::string_view value) {
    std::vector<std::string_view> tokens;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        std::string_view token = value.substr(0, comma);
        const std::size_t first = token.find_first_not_of(" \t");
        token = first == std::string_view::npos ? std::string_view() : token.substr(first);
        token = token.substr(0, token.find_last_not_of(" \t") + 1);
        tokens.push_back(token);
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    return tokens;
}

/// Why a handshake answer must fail the connection, or none. The answer may choose only from what the request
/// offered: this client offers no extension, and the subprotocols the caller named, of which the answer names one
/// or none.
std::optional<std::string> RefusedAnswer(const websocket::response_type& answer, const HttpHeaders& offered) {
    if (answer.count(beast::http::field::sec_websocket_extensions) > 0) {
        return "the server named an extension that was not offered";
    }
    const std::size_t named = answer.count(beast::http::field::sec_websocket_protocol);
    if (named == 0) {
        return std::nullopt;
    }
    const std::string offer = offered.Get("Sec-WebSocket-Protocol").value_or("");
    const std::vector<std::string_view> offers = FieldTokens(offer);
    const beast::string_view choice = answer[beast::http::field::sec_websocket_protocol];
    const std::vector<std::string_view> chosen = FieldTokens(std::string_view(choice.data(), choice.size()));
    if (named > 1 || chosen.size() != 1 || chosen.front().empty() ||
        std::find(offers.begin(), offers.end(), chosen.front()) == offers.end()) {
        return "the server named a subprotocol that was not offered";
    }
    return std::nullopt;
}

/// The layer between the WebSocket protocol and its transport. While the handshake is under way it hands the
/// protocol the answer's head and nothing past the blank line that ends it. An answer that accepts the upgrade ends
/// there; one that declines it is judged on its head alone, and its body, which can be as large as the server likes,
/// is never read: a parser given the head and the start of the body in one piece goes on into a body of any size
/// announced before its own limit is looked at. Once the handshake is over, everything passes.
template <class Next>
class HandshakeGate {
public:
    using executor_type = typename Next::executor_type;

    template <class... Args>
    explicit HandshakeGate(Args&&... args) : _next(std::forward<Args>(args)...) {}

    executor_type get_executor() noexcept { return _next.get_executor(); }
    Next& next_layer() noexcept { return _next; }
    const Next& next_layer() const noexcept { return _next; }

    /// The handshake is over.
    void Open() { _open = true; }
    /// The status of an answer whose head has ended, when it is not 101; else none.
    [[nodiscard]] std::optional<int> DeclinedStatus() const {
        if (!_headEnded || _statusLine.size() < StatusEnd || _statusLine.compare(0, 5, "HTTP/") != 0) {
            return std::nullopt;
        }
        int status = 0;
        for (std::size_t i = StatusStart; i < StatusEnd; ++i) {
            if (_statusLine[i] < '0' || _statusLine[i] > '9') {
                return std::nullopt;
            }
            status = status * 10 + (_statusLine[i] - '0');
        }
        return status == 101 ? std::nullopt : std::optional<int>(status);
    }

    template <class Buffers, class Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler) {
        _next.async_write_some(buffers, std::forward<Handler>(handler));
    }

    template <class Buffers, class Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler) {
        using Base = beast::async_base<std::decay_t<Handler>, executor_type>;
        if (_open) {
            _next.async_read_some(buffers, std::forward<Handler>(handler));
        } else if (_headEnded) {
            // After its head only a declined answer has more: its body.
            Base(std::forward<Handler>(handler), get_executor())
                .complete(false, beast::error_code(websocket::error::upgrade_declined), std::size_t(0));
        } else {
            ReadHead<std::decay_t<Handler>>(std::forward<Handler>(handler), *this, buffers);
        }
    }

private:
    static constexpr std::string_view HeadEnd = "\r\n\r\n";
    // "HTTP/1.1 403": the status's digits.
    static constexpr std::size_t StatusStart = 9;
    static constexpr std::size_t StatusEnd = 12;

    // Reads no more than can still belong to the head: the bytes the blank line needs to be complete, into the
    // first buffer that has room.
    template <class Handler>
    class ReadHead : public beast::async_base<Handler, executor_type> {
    public:
        template <class HandlerArg, class Buffers>
        ReadHead(HandlerArg&& handler, HandshakeGate& gate, const Buffers& buffers)
            : beast::async_base<Handler, executor_type>(std::forward<HandlerArg>(handler), gate.get_executor()),
              _gate(gate) {
            for (auto piece = asio::buffer_sequence_begin(buffers); piece != asio::buffer_sequence_end(buffers);
                 ++piece) {
                if (asio::mutable_buffer room(*piece); room.size() > 0) {
                    _into = asio::buffer(room, HeadEnd.size() - _gate._matched);
                    break;
                }
            }
            _gate._next.async_read_some(_into, std::move(*this));
        }

        void operator()(beast::error_code ec, std::size_t bytes) {
            _gate.Saw(std::string_view(static_cast<const char*>(_into.data()), bytes));
            this->complete_now(ec, bytes);
        }

    private:
        HandshakeGate& _gate;
        asio::mutable_buffer _into;
    };

    void Saw(std::string_view bytes) {
        for (const char c : bytes) {
            if (_statusLine.size() < StatusEnd) {
                _statusLine += c;
            }
            _matched = c == HeadEnd[_matched] ? _matched + 1 : (c == HeadEnd.front() ? 1 : 0);
            _headEnded = _headEnded || _matched == HeadEnd.size();
        }
    }

    Next _next;
    bool _open = false;
    bool _headEnded = false;
    // How much of the blank line that ends the head the last bytes read are.
    std::size_t _matched = 0;
    // The start of the answer's status line, as far as its status.
    std::string _statusLine;
};

// The protocol ends a connection by tearing down what is under it.
template <class Next, class Handler>
void async_teardown(beast::role_type role, HandshakeGate<Next>& gate, Handler&& handler) {
    using websocket::async_teardown;
    async_teardown(role, gate.next_layer(), std::forward<Handler>(handler));
}

using PlainStream = websocket::stream<HandshakeGate<beast::tcp_stream>>;
using SecureStream = websocket::stream<HandshakeGate<beast::ssl_stream<beast::tcp_stream>>>;

template <class Stream>
class ChannelOf final : public WebSocketChannel, public std::enable_shared_from_this<ChannelOf<Stream>> {
public:
    ChannelOf(std::weak_ptr<WebSocket::Impl> owner, std::unique_ptr<Stream> stream,
              std::shared_ptr<asio::ssl::context> tls, std::size_t maxMessageBytes)
        : _owner(std::move(owner)),
          _tls(std::move(tls)),
          _stream(std::move(stream)),
          _resolver(asio::make_strand(Network().Get())),
          _watch(_stream->get_executor()),
          _unread(maxMessageBytes) {}

    void Start(WebSocketTarget target, WebSocket::Options options) override {
        auto self = this->shared_from_this();
        asio::post(_stream->get_executor(), [self, target = std::move(target), options = std::move(options)]() mutable {
            self->_target = std::move(target);
            self->_options = std::move(options);
            self->Resolve();
        });
    }

    void Write(std::string text) override {
        auto self = this->shared_from_this();
        asio::post(_stream->get_executor(), [self, text = std::move(text)]() mutable {
            if (self->_closing) {
                return;
            }
            self->_outbox.push_back(std::move(text));
            if (self->_outbox.size() == 1 && self->_open) {
                self->WriteNext();
            }
        });
    }

    void Close(int code, std::string reason) override {
        auto self = this->shared_from_this();
        asio::post(_stream->get_executor(), [self, code, reason = std::move(reason)] {
            if (!self->_open || self->_closing) {
                return;
            }
            self->_closing = true;
            self->_closeWith = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
            // Messages queued before the close go out first; nothing may be written once it has started.
            if (self->_outbox.empty()) {
                self->StartClose();
            }
        });
    }

    void Abort() override {
        auto self = this->shared_from_this();
        asio::post(_stream->get_executor(), [self] {
            self->_aborted = true;
            self->_resolver.cancel();
            self->Drop();
        });
    }

    void Taken(std::size_t bytes) override {
        if (!_unread.Take(bytes)) {
            return;
        }
        auto self = this->shared_from_this();
        asio::post(_stream->get_executor(), [self] { self->ReadOn(); });
    }

private:
    void Resolve() {
        if (_aborted) {
            return Fail("aborted");
        }
        auto self = this->shared_from_this();
        _resolver.async_resolve(
            _target.Host, _target.Port, [self](beast::error_code ec, Tcp::resolver::results_type results) {
                if (ec) {
                    return self->Fail("could not resolve " + self->_target.Host + ": " + ec.message());
                }
                self->Connect(std::move(results));
            });
    }

    void Connect(Tcp::resolver::results_type results) {
        auto self = this->shared_from_this();
        auto& lowest = beast::get_lowest_layer(*_stream);
        lowest.expires_after(
            std::chrono::milliseconds(static_cast<long>(std::max(1.0, _options.ConnectTimeoutSeconds) * 1000.0)));
        lowest.async_connect(results, [self](beast::error_code ec, const Tcp::endpoint&) {
            if (ec) {
                return self->Fail("could not connect: " + ec.message());
            }
            self->SecureThenUpgrade();
        });
    }

    void SecureThenUpgrade() {
        if constexpr (std::is_same_v<Stream, SecureStream>) {
            auto& tls = _stream->next_layer().next_layer();
            if (!SSL_set_tlsext_host_name(tls.native_handle(), _target.Host.c_str())) {
                return Fail("could not set the server name");
            }
            tls.set_verify_mode(asio::ssl::verify_peer);
            tls.set_verify_callback(asio::ssl::host_name_verification(_target.Host));
            auto self = this->shared_from_this();
            tls.async_handshake(asio::ssl::stream_base::client, [self](beast::error_code ec) {
                if (ec) {
                    return self->Fail("TLS handshake failed: " + ec.message());
                }
                self->Upgrade();
            });
        } else {
            Upgrade();
        }
    }

    void Upgrade() {
        beast::get_lowest_layer(*_stream).expires_never();
        auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
        timeouts.handshake_timeout =
            std::chrono::milliseconds(static_cast<long>(std::max(1.0, _options.ConnectTimeoutSeconds) * 1000.0));
        _stream->set_option(timeouts);
        _stream->read_message_max(_options.MaxMessageBytes);
        // The stream owns this callback and the channel owns the stream: it never outlives `this`.
        _stream->control_callback([this](websocket::frame_type kind, beast::string_view) {
            Heard();
            if (kind == websocket::frame_type::close && !_peerClose) {
                // Kept at once: whatever becomes of the connection afterwards, this is the code the peer sent.
                _peerClose = _stream->reason();
                ArmCloseDeadline();
                Post([](WebSocket::Impl& owner, const std::shared_ptr<WebSocket::Impl>&) { owner.PeerClosing(); });
            }
        });
        HttpHeaders headers = _options.Headers;
        _stream->set_option(websocket::stream_base::decorator([headers](websocket::request_type& request) {
            for (const auto& [name, value] : headers) {
                request.set(name, value);
            }
        }));
        auto self = this->shared_from_this();
        _stream->async_handshake(_response, _target.HostHeader, _target.Path, [self](beast::error_code ec) {
            auto& gate = self->_stream->next_layer();
            if (std::optional<int> status = gate.DeclinedStatus()) {
                // Whatever reading on would have found (the body's size or encoding, or the gate itself), and
                // nothing more of the body is let in.
                beast::error_code ignored;
                beast::get_lowest_layer(*self->_stream).socket().close(ignored);
                return self->Fail("WebSocket handshake failed: declined by the remote peer (status " +
                                  std::to_string(*status) + ")");
            }
            if (ec == beast::http::error::header_limit) {
                // In the words the HTTP client uses for the same fault.
                return self->Fail(
                    "WebSocket handshake failed: the answer's header lines are larger than the client "
                    "allows");
            }
            if (ec) {
                return self->Fail("WebSocket handshake failed: " + ec.message());
            }
            gate.Open();
            // An answer that chose what was not offered speaks a protocol we do not.
            if (std::optional<std::string> refused = RefusedAnswer(self->_response, self->_options.Headers)) {
                beast::error_code ignored;
                beast::get_lowest_layer(*self->_stream).socket().close(ignored);
                return self->Fail("WebSocket handshake failed: " + *refused);
            }
            // From here on the channel's own watch keeps every time: the keep-alive, which must not count a reader
            // that lags as a silent peer, and the close time-out, which must not be cut short by a timer that
            // drops a closing connection under the close it is waiting for.
            websocket::stream_base::timeout open;
            open.handshake_timeout = websocket::stream_base::none();
            open.idle_timeout = websocket::stream_base::none();
            open.keep_alive_pings = false;
            self->_stream->set_option(open);
            self->_open = true;
            self->Heard();
            self->Watch();
            self->Post([](WebSocket::Impl& owner, const std::shared_ptr<WebSocket::Impl>& shared) {
                owner.Connected(shared);
            });
            if (!self->_outbox.empty()) {
                self->WriteNext();
            }
            self->ReadNext();
        });
    }

    // Reads a message a piece at a time, so that the keep-alive hears a long one arriving.
    void ReadNext() {
        auto self = this->shared_from_this();
        _reading = true;
        _stream->async_read_some(_buffer, 0, [self](beast::error_code ec, std::size_t) {
            self->_reading = false;
            if (ec) {
                return self->Ended(ec);
            }
            self->Heard();
            if (!self->_stream->is_message_done()) {
                return self->ReadNext();
            }
            WebSocketMessage message;
            message.Binary = self->_stream->got_binary();
            message.Data = beast::buffers_to_string(self->_buffer.data());
            self->_buffer.consume(self->_buffer.size());
            // Counted before it is posted: the reader may take it before this thread goes on.
            const bool full = self->_unread.Add(message.Data.size());
            self->Post([message = std::move(message)](WebSocket::Impl& owner,
                                                      const std::shared_ptr<WebSocket::Impl>&) mutable {
                owner.Received(std::move(message));
            });
            if (full) {
                // TCP holds the peer back until the reader has caught up (`ReadOn`).
                self->_readPaused = true;
                return;
            }
            self->ReadNext();
        });
    }

    // The reader caught up with a paused connection. A close under way reads for itself, and an ended one no more.
    void ReadOn() {
        if (!_readPaused) {
            return;
        }
        _readPaused = false;
        Heard();
        if (!_ended && !_closeStarted) {
            ReadNext();
        }
    }

    void Heard() {
        _lastHeard = std::chrono::steady_clock::now();
        _pinged = false;
    }

    void WriteNext() {
        auto self = this->shared_from_this();
        _stream->text(true);
        _stream->async_write(asio::buffer(_outbox.front()), [self](beast::error_code ec, std::size_t) {
            if (ec) {
                self->_outbox.clear();
                return;
            }
            self->_outbox.pop_front();
            if (!self->_outbox.empty()) {
                self->WriteNext();
            } else if (self->_closing) {
                self->StartClose();
            }
        });
    }

    void StartClose() {
        auto self = this->shared_from_this();
        _closeStarted = true;
        _stream->async_close(_closeWith, [self](beast::error_code ec) {
            // A pending read reports the end; while reading is paused the close, which reads for itself, does.
            if (!self->_reading) {
                self->Ended(ec);
            }
        });
    }

    // From the moment a close begins (asked for here, sent by the peer, or started by the protocol after a fault it
    // found), the connection has the close time-out to end; then it is dropped.
    void ArmCloseDeadline() {
        if (!_closeDeadline) {
            _closeDeadline =
                std::chrono::steady_clock::now() +
                std::chrono::milliseconds(static_cast<long>(std::max(0.0, _options.CloseTimeoutSeconds) * 1000.0));
        }
    }

    void Watch() {
        auto self = this->shared_from_this();
        _watch.expires_after(WatchInterval);
        _watch.async_wait([self](beast::error_code ec) {
            if (ec || self->_ended) {
                return;
            }
            const auto now = std::chrono::steady_clock::now();
            if (self->_closing || !self->_stream->is_open()) {
                self->ArmCloseDeadline();
            } else if (!self->KeepAlive(now)) {
                return;
            }
            if (self->_closeDeadline && now >= *self->_closeDeadline) {
                if (self->_closeTimedOut) {
                    return self->Drop();
                }
                // Reading ends as if the peer had ended the connection, so the pending read reports what it was
                // closing for (a message over the cap stays 1009).
                self->_closeTimedOut = true;
                beast::error_code ignored;
                beast::get_lowest_layer(*self->_stream).socket().shutdown(Tcp::socket::shutdown_receive, ignored);
                self->_closeDeadline = now + CloseDropGrace;
            }
            self->Watch();
        });
    }

    // An open connection pings a peer silent for the keep-alive and drops one silent for twice that; false once
    // dropped. While reading is paused the peer is not silent: what it sent waits for our reader, its pongs too.
    bool KeepAlive(std::chrono::steady_clock::time_point now) {
        const double keepAlive = _options.KeepAliveSeconds;
        if (keepAlive <= 0.0) {
            return true;
        }
        if (_readPaused) {
            _lastHeard = now;
            return true;
        }
        const double silent = std::chrono::duration<double>(now - _lastHeard).count();
        if (silent >= 2.0 * keepAlive) {
            _wentSilent = true;
            Drop();
            return false;
        }
        if (silent >= keepAlive && !_pinged && !_pinging) {
            _pinged = true;
            _pinging = true;
            auto self = this->shared_from_this();
            _stream->async_ping({}, [self](beast::error_code) { self->_pinging = false; });
        }
        return true;
    }

    // Cuts the connection. What is pending reports the end; with nothing pending (reading paused), this does.
    void Drop() {
        beast::error_code ignored;
        beast::get_lowest_layer(*_stream).socket().close(ignored);
        if (_open && !_reading && !_closeStarted) {
            Ended(asio::error::operation_aborted);
        }
    }

    void Ended(beast::error_code ec) {
        if (_ended) {
            return;
        }
        _ended = true;
        _watch.cancel();
        WebSocketClose close;
        // A close handshake this end started reads the peer's close frame itself: it ends without an error, or the
        // frame's code is in, and a pending read ends as aborted. A close frame that arrived counts whatever came
        // after it (a reset, a connection held open past the close time-out).
        bool peerClosed = _peerClose || ec == websocket::error::closed ||
                          (_closeStarted && (!ec || _stream->reason().code != websocket::close_code::none));
        if (peerClosed) {
            const websocket::close_reason& reason = _peerClose ? *_peerClose : _stream->reason();
            close.FromPeer = true;
            close.Code = reason.code;
            close.Reason = std::string(reason.reason.c_str());
        } else if (ec == websocket::error::message_too_big) {
            close.Code = CodeTooBig;
            close.Reason = "message too big";
        } else {
            close.Code = CodeAbnormal;
            close.Reason = _wentSilent ? "the peer was silent for twice the keep-alive" : ec.message();
        }
        if (_closeTimedOut && !peerClosed) {
            close.Reason += " (the close timed out)";
        }
        _open = false;
        beast::error_code ignored;
        beast::get_lowest_layer(*_stream).socket().close(ignored);
        Post([close = std::move(close)](WebSocket::Impl& owner, const std::shared_ptr<WebSocket::Impl>&) mutable {
            owner.Ended(std::move(close));
        });
    }

    void Fail(std::string error) {
        Post([error = std::move(error)](WebSocket::Impl& owner, const std::shared_ptr<WebSocket::Impl>&) {
            owner.ConnectFailed(error);
        });
    }

    template <class F>
    void Post(F work) {
        MainThread::Post([owner = _owner, work = std::move(work)]() mutable {
            if (std::shared_ptr<WebSocket::Impl> shared = owner.lock()) {
                work(*shared, shared);
            }
        });
    }

    std::weak_ptr<WebSocket::Impl> _owner;
    std::shared_ptr<asio::ssl::context> _tls;
    std::unique_ptr<Stream> _stream;
    Tcp::resolver _resolver;
    asio::steady_timer _watch;
    websocket::response_type _response;
    WebSocketTarget _target;
    WebSocket::Options _options;
    beast::flat_buffer _buffer;
    std::deque<std::string> _outbox;
    bool _open = false;
    bool _closing = false;
    websocket::close_reason _closeWith;
    bool _aborted = false;
    std::optional<websocket::close_reason> _peerClose;
    std::optional<std::chrono::steady_clock::time_point> _closeDeadline;
    bool _closeTimedOut = false;
    bool _ended = false;
    // Reading: a read is pending, or reading is paused until the reader takes enough of what was read.
    bool _reading = false;
    bool _readPaused = false;
    UnreadBudget _unread;
    // The close handshake is under way (it reads, and reports the end when no read is pending).
    bool _closeStarted = false;
    // The keep-alive: when the peer was last heard, whether a ping went out since, and whether one is pending.
    std::chrono::steady_clock::time_point _lastHeard;
    bool _pinged = false;
    bool _pinging = false;
    bool _wentSilent = false;
};

}  // namespace

std::shared_ptr<WebSocketChannel> WebSocketChannel::Make(const WebSocketTarget& target, std::size_t maxMessageBytes,
                                                         std::weak_ptr<WebSocket::Impl> owner, std::string& error) {
    asio::io_context& context = Network().Get();
    if (!target.Secure) {
        auto stream = std::make_unique<PlainStream>(asio::make_strand(context));
        return std::make_shared<ChannelOf<PlainStream>>(std::move(owner), std::move(stream), nullptr, maxMessageBytes);
    }
    auto tls = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    beast::error_code ec;
    const std::string& authorities = HttpClient::TrustedAuthorities();
    if (authorities.empty()) {
        tls->set_default_verify_paths(ec);
    } else {
        tls->load_verify_file(authorities, ec);
    }
    if (ec) {
        error = "could not load the trusted certificates: " + ec.message();
        return nullptr;
    }
    auto stream = std::make_unique<SecureStream>(asio::make_strand(context), *tls);
    return std::make_shared<ChannelOf<SecureStream>>(std::move(owner), std::move(stream), std::move(tls),
                                                     maxMessageBytes);
}

void WebSocketChannel::StopNetwork() {
    Network().Stop();
}

}  // namespace tarvik
