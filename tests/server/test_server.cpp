#include "server/test_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fmt/format.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tarvik::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using Tcp = asio::ip::tcp;

namespace {

// Gives 0 to 15 for a hexadecimal digit of either case and -1 for other characters, which Decode
// uses to tell a real escape from a stray percent sign.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes percent-encoding in one pass, so decoded text is not decoded again: "%2541" becomes
// "%41", not "A". An incomplete or malformed escape such as "%4" or "%zz" is kept as written. Path
// segments pass false for plusIsSpace because a plus is an ordinary character there; queries and
// forms pass true.
std::string Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (plusIsSpace && text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits before decoding, so an escaped separator stays inside its value. "a=1&b&&c=x%26y" gives
// ("a", "1"), ("b", "") and ("c", "x&y"): a name without "=" gets an empty value, and an empty
// piece between two ampersands is skipped. Order and duplicate names are kept.
std::vector<std::pair<std::string, std::string>> SplitPairs(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        std::size_t eq = pair.find('=');
        std::string name = Decode(pair.substr(0, eq), true);
        std::string value = eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1), true);
        if (!pair.empty()) {
            pairs.emplace_back(std::move(name), std::move(value));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        text.remove_prefix(amp + 1);
    }
    return pairs;
}

// The views point into the caller's text, which must outlive them. There is at least one segment,
// even for "" or "/", and a trailing slash adds an empty one: "/a/" gives "a" and "", so it does
// not match the pattern "/a".
std::vector<std::string_view> Segments(std::string_view path) {
    std::vector<std::string_view> segments;
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    while (true) {
        std::size_t slash = path.find('/');
        segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return segments;
}

struct RouteEntry {
    std::string Method;
    std::string Pattern;
    RouteHandler Handler;
};

struct SocketRouteEntry {
    std::string Path;
    WebSocketHandlers Handlers;
};

bool Match(const RouteEntry& route, const ServerRequest& request, std::map<std::string, std::string>& params) {
    if (route.Method != "*" && route.Method != request.Method) {
        return false;
    }
    std::vector<std::string_view> pattern = Segments(route.Pattern);
    std::vector<std::string_view> path = Segments(request.Path);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == "*" && i + 1 == pattern.size()) {
            std::string rest;
            for (std::size_t k = i; k < path.size(); ++k) {
                rest += (k > i ? "/" : "") + std::string(path[k]);
            }
            params["*"] = Decode(rest, false);
            return true;
        }
        if (i >= path.size()) {
            return false;
        }
        if (pattern[i].size() >= 2 && pattern[i].front() == '{' && pattern[i].back() == '}') {
            // Decoded only after the path was split, so an escaped slash stays within its segment:
            // "a%2Fb" is captured as "a/b".
            params[std::string(pattern[i].substr(1, pattern[i].size() - 2))] = Decode(path[i], false);
        } else if (pattern[i] != path[i]) {
            return false;
        }
    }
    // The loop has only walked the pattern, so a longer path is turned away here: "/a/b" does not
    // match "/a".
    return pattern.size() == path.size();
}

// A self-signed certificate for one host, made fresh for each server.
struct Certificate {
    std::string CertificatePem;
    std::string KeyPem;
};

std::string ToPem(auto write, auto* object) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio, object);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // The data pointer refers to memory owned by the BIO, so the text must be copied before the
    // BIO is freed.
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

// Builds a certificate that is its own issuer and marks it as a CA, so that a client given the PEM
// as a trusted root can verify the server with it. The signature covers the other fields, so
// signing has to come after the last change to them.
Certificate MakeCertificate(const std::string& host) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (key == nullptr) {
        throw std::runtime_error("could not make a key");
    }
    X509* cert = X509_new();
    // X.509 counts versions from zero, so 2 means version 3, the one that has extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::random_device()() & 0x7fffffff));
    // Valid from an hour ago until a day from now; the early start tolerates a client clock that
    // runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    bool isAddress = host.find_first_not_of("0123456789.") == std::string::npos;
    std::string alternative = (isAddress ? "IP:" : "DNS:") + host;
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] :
         {std::pair{NID_subject_alt_name, alternative.c_str()}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        // The certificate takes a copy of the extension, so the loop still owns its own and frees
        // it.
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(cert, key, EVP_sha256());
    Certificate made;
    made.CertificatePem = ToPem([](BIO* bio, X509* object) { PEM_write_bio_X509(bio, object); }, cert);
    made.KeyPem =
        ToPem([](BIO* bio,
                 EVP_PKEY* object) { PEM_write_bio_PrivateKey(bio, object, nullptr, nullptr, 0, nullptr, nullptr); },
              key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return made;
}

// Beast returns a marker text for a status it does not know; a plain word replaces it so that the
// status line stays readable.
std::string Reason(int status) {
    auto written = http::obsolete_reason(static_cast<http::status>(status));
    std::string reason(written.data(), written.size());
    return reason.empty() || reason == "<unknown-status>" ? std::string("Status") : reason;
}

// Writes the head only; Session::Write appends the body. The length is that of the whole body even
// if fewer bytes will be sent, which lets a client notice a cut. A Content-Length set by the
// response itself is kept, so a test can announce a different one.
std::string Serialise(const ServerResponse& response) {
    std::string text = "HTTP/1.1 " + std::to_string(response.Status) + " " + Reason(response.Status) + "\r\n";
    for (const auto& [name, value] : response.Headers) {
        text += fmt::format("{}: {}\r\n", name, value);
    }
    if (!response.Headers.Has("Content-Length")) {
        text += "Content-Length: " + std::to_string(response.Body.size()) + "\r\n";
    }
    text += "Connection: close\r\n\r\n";
    return text;
}

}  // namespace

// Lock and State are not held together by the server's own code: Answer releases Lock before it
// takes State. A handler running under State may therefore call the methods that take Lock, such
// as Route, Misbehave or Requests.
struct TestServer::Impl {
    Options Settings;
    // Before the context: the sessions it destroys last still hold TLS streams made from it.
    std::unique_ptr<asio::ssl::context> Tls;
    // Must be declared before the acceptor, which is constructed from it, and is thereby destroyed
    // after it.
    asio::io_context Context;
    Tcp::acceptor Acceptor{Context};
    std::thread Thread;
    std::uint16_t BoundPort = 0;
    std::string CertificatePath;

    mutable std::mutex Lock;  // routes, faults, the request log
    std::vector<RouteEntry> Routes;
    std::vector<std::string> EchoPaths;
    std::vector<SocketRouteEntry> SocketRoutes;
    std::vector<Misbehaviour> Faults;
    std::vector<ServerRequest> Log;
    std::vector<std::string> Messages;
    // Held while route handlers, socket handlers and periodic tasks run. It is not recursive, so
    // code called in one of them must not lock it again.
    std::mutex State;
    // Raised on the server's thread and read from the test's, hence atomic.
    std::atomic<std::size_t> Connections{0};

    void Accept();
    // What to do with one request: the misbehaviour that applies, if any, and the answer.
    std::optional<Misbehaviour> TakeFault(const std::string& path) {
        std::lock_guard guard(Lock);
        for (auto it = Faults.begin(); it != Faults.end(); ++it) {
            if (path.starts_with(it->PathPrefix)) {
                // Copied first because erasing destroys the entry. The earliest added fault whose
                // prefix fits wins, and a later one for the same path waits until that one is used
                // up or cleared.
                Misbehaviour fault = *it;
                // With Times 2 the first request leaves 1, the second leaves 0 and removes the
                // entry, and the third is answered normally. An entry added with zero or less is
                // not counted down and stays until ClearMisbehaviour.
                if (it->Times > 0 && --it->Times == 0) {
                    Faults.erase(it);
                }
                return fault;
            }
        }
        return std::nullopt;
    }
    // Tries the routes in the order they were added, so a specific pattern must be registered
    // before a general one that also fits. A standard exception from the handler becomes a 500
    // answer with its message, and no match becomes a 404.
    ServerResponse Answer(ServerRequest& request) {
        std::vector<RouteEntry> routes;
        {
            std::lock_guard guard(Lock);
            // Works on a copy so that Lock is free while the handler runs; the handler may then
            // add routes without deadlocking or disturbing the loop.
            routes = Routes;
        }
        for (const RouteEntry& route : routes) {
            std::map<std::string, std::string> params;
            if (Match(route, request, params)) {
                request.Params = std::move(params);
                std::lock_guard guard(State);
                try {
                    return route.Handler(request);
                } catch (const std::exception& error) {
                    return ServerResponse::Text(500, std::string("route failed: ") + error.what());
                }
            }
        }
        return ServerResponse::Error(404, "NOT_FOUND");
    }
    bool IsEcho(const std::string& path) {
        std::lock_guard guard(Lock);
        return std::find(EchoPaths.begin(), EchoPaths.end(), path) != EchoPaths.end();
    }
    // Compares the whole path, without patterns or captures. The handlers are returned as a copy
    // that stays usable after the lock is released.
    std::optional<WebSocketHandlers> SocketRoute(const std::string& path) {
        std::lock_guard guard(Lock);
        for (const SocketRouteEntry& route : SocketRoutes) {
            if (route.Path == path) {
                return route.Handlers;
            }
        }
        return std::nullopt;
    }
};

namespace {

// A longer incoming message makes the read fail, which ends the socket and calls Closed.
constexpr std::size_t MaxSocketMessageBytes = std::size_t{64} * 1024;

// One socket of a WebSocketRoute. It keeps the HTTP session that owns the stream alive; every operation runs on the
// server's thread, and the handlers under the state lock.
template <class Stream>
class SocketPeer final : public WebSocketPeer, public std::enable_shared_from_this<SocketPeer<Stream>> {
public:
    SocketPeer(TestServer::Impl& server, std::shared_ptr<void> owner, Stream& stream, ServerRequest request,
               WebSocketHandlers handlers)
        : _server(server),
          _owner(std::move(owner)),
          _ws(stream),
          _request(std::move(request)),
          _handlers(std::move(handlers)) {
        _ws.read_message_max(MaxSocketMessageBytes);
    }

    void Start(http::request<http::string_body> message) {
        auto self = this->shared_from_this();
        _ws.async_accept(message, [self](beast::error_code ec) {
            // After a failed handshake the handlers are not called at all: marking the peer as
            // ended also keeps Closed from running for a socket that was not opened.
            if (ec) {
                self->_open = false;
                self->_ended = true;
                return;
            }
            // Opened runs before the first read is started, so Received cannot come ahead of it.
            self->Call(self->_handlers.Opened);
            self->ReadNext();
        });
    }

    [[nodiscard]] const ServerRequest& Request() const override { return _request; }

    // Can be called from any thread, since the queue is only touched by the posted work. Messages
    // go out in the order they were posted, and text that arrives after the socket has ended is
    // dropped silently.
    void Send(std::string text) override {
        auto self = this->shared_from_this();
        asio::post(_server.Context, [self, text = std::move(text)]() mutable {
            if (!self->_open) {
                return;
            }
            self->_out.push_back(std::move(text));
            self->WriteNext();
        });
    }

    // Closes politely once the queue is empty: Send("a"), Send("b"), Close(4000, "bye") writes
    // both messages and then the close frame. The first call decides code and reason; later ones
    // are ignored.
    void Close(int code, std::string reason) override {
        auto self = this->shared_from_this();
        asio::post(_server.Context, [self, code, reason = std::move(reason)]() mutable {
            if (!self->_open || self->_closing) {
                return;
            }
            self->_closing = true;
            self->_closeCode = code;
            self->_closeReason = std::move(reason);
            self->WriteNext();
        });
    }

    // Breaks the TCP connection without a close frame and discards queued messages. The work is
    // posted because End calls Closed under the state lock, which a handler calling Drop already
    // holds; running it directly would deadlock.
    void Drop() override {
        auto self = this->shared_from_this();
        asio::post(_server.Context, [self] {
            if (self->_ended) {
                return;
            }
            beast::error_code ignored;
            beast::get_lowest_layer(self->_ws.next_layer()).socket().shutdown(Tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(self->_ws.next_layer()).socket().close(ignored);
            // The read still pending fails as well and calls End again, which then finds _ended
            // set and does nothing.
            self->End();
        });
    }

    [[nodiscard]] bool IsOpen() const override { return _open; }

private:
    void Call(const std::function<void(const std::shared_ptr<WebSocketPeer>&)>& handler) {
        if (!handler) {
            return;
        }
        std::lock_guard guard(_server.State);
        try {
            handler(this->shared_from_this());
        } catch (const std::exception&) {
        }
    }

    void ReadNext() {
        auto self = this->shared_from_this();
        // The buffer appends, so the previous message must be removed or it would be delivered
        // again in front of the next one.
        _in.consume(_in.size());
        _ws.async_read(_in, [self](beast::error_code ec, std::size_t) {
            // The client's close frame also arrives as an error, so this is the usual way a socket
            // ends.
            if (ec) {
                self->End();
                return;
            }
            std::string text = beast::buffers_to_string(self->_in.data());
            if (self->_handlers.Received) {
                std::lock_guard guard(self->_server.State);
                try {
                    self->_handlers.Received(self, text);
                } catch (const std::exception&) {
                }
            }
            // Started only after the handler has returned, which keeps messages in order and the
            // buffer unshared.
            self->ReadNext();
        });
    }

    // Sends one thing at a time, since a WebSocket stream allows only one write in flight. Send
    // and Close call it freely: while _writing is set it returns at once, and the completion of
    // the current write calls it again for the rest of the queue.
    void WriteNext() {
        if (_writing || _ended) {
            return;
        }
        auto self = this->shared_from_this();
        if (_out.empty()) {
            // Reached only with an empty queue, so queued messages go out before the close frame.
            // _writing stays set during the close, which keeps a late Send from starting a write
            // beside it.
            if (_closing && !_closeSent) {
                _closeSent = true;
                _writing = true;
                _ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(_closeCode), _closeReason),
                                [self](beast::error_code) {
                                    self->_writing = false;
                                    self->End();
                                });
            }
            return;
        }
        _writing = true;
        // The message being written leaves the queue first: an end while it is on the wire clears the queue.
        _sending = std::move(_out.front());
        _out.pop_front();
        _ws.text(true);
        _ws.async_write(asio::buffer(_sending), [self](beast::error_code ec, std::size_t) {
            self->_writing = false;
            if (ec) {
                self->End();
                return;
            }
            self->WriteNext();
        });
    }

    // Several paths can lead here for one socket: a failed read, a failed write, a finished close
    // or a drop. _ended lets only the first of them through, so Closed is called at most once.
    void End() {
        _open = false;
        if (_ended) {
            return;
        }
        _ended = true;
        _out.clear();
        Call(_handlers.Closed);
    }

    TestServer::Impl& _server;
    // The Session that owns the stream. _ws holds only a reference to that stream, so this must be
    // declared before _ws in order to be released after it.
    std::shared_ptr<void> _owner;
    websocket::stream<Stream&> _ws;
    ServerRequest _request;
    WebSocketHandlers _handlers;
    beast::flat_buffer _in;
    std::deque<std::string> _out;
    // The write refers to this text without copying it, so it must stay unchanged until the write
    // completes.
    std::string _sending;
    // Atomic because IsOpen may be asked from another thread; the plain flags below are used on
    // the server's thread only.
    std::atomic<bool> _open{true};
    bool _ended = false;
    bool _writing = false;
    bool _closing = false;
    bool _closeSent = false;
    int _closeCode = 1000;
    std::string _closeReason;
};

// One connection that serves one request. Nothing but the pending operations owns it: when a
// callback returns without starting another, the last pointer goes and the destructor closes the
// socket. A failed handshake or read ends it that way.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    Session(TestServer::Impl& server, std::unique_ptr<Stream> stream)
        : _server(server), _stream(std::move(stream)), _timer(_server.Context) {}

    void Start() {
        auto self = this->shared_from_this();
        if constexpr (std::is_same_v<Stream, beast::ssl_stream<beast::tcp_stream>>) {
            _stream->async_handshake(asio::ssl::stream_base::server, [self](beast::error_code ec) {
                if (!ec) {
                    self->Read();
                }
            });
        } else {
            Read();
        }
    }

private:
    void Read() {
        auto self = this->shared_from_this();
        _parser.emplace();
        // Raises Beast's default request limit of 1 MiB to 64 MiB so that large uploads can be
        // received.
        _parser->body_limit(std::uint64_t{64} * 1024 * 1024);
        http::async_read(*_stream, _buffer, *_parser, [self](beast::error_code ec, std::size_t) {
            if (!ec) {
                self->Handle();
            }
        });
    }

    // The order of the checks matters. The request is logged first, so it counts even if it is
    // then hung or cut. Echo paths come before TakeFault, so they neither suffer a fault nor use
    // one up.
    void Handle() {
        http::request<http::string_body> message = _parser->release();
        ServerRequest request;
        request.Method = std::string(message.method_string());
        request.Target = std::string(message.target());
        std::size_t question = request.Target.find('?');
        // Split at the first question mark: "/a?x=1?2" gives the path "/a" and the query "x=1?2".
        // The path stays encoded, and routes, faults and the log compare it in that form.
        request.Path = request.Target.substr(0, question);
        request.Query = question == std::string::npos ? std::string() : request.Target.substr(question + 1);
        for (const auto& field : message) {
            request.Headers.Append(std::string(field.name_string()), std::string(field.value()));
        }
        request.Body = message.body();
        {
            std::lock_guard guard(_server.Lock);
            _server.Log.push_back(request);
        }
        if (websocket::is_upgrade(message) && _server.IsEcho(request.Path)) {
            return Echo(std::move(message));
        }
        std::optional<Misbehaviour> fault = _server.TakeFault(request.Path);
        // A fault without AfterRoute keeps the upgrade from its socket route, so the client gets
        // plain HTTP behaviour in place of a handshake. With AfterRoute the socket opens as usual,
        // though the fault has been counted as used.
        if (websocket::is_upgrade(message) && (!fault || fault->AfterRoute)) {
            if (std::optional<WebSocketHandlers> handlers = _server.SocketRoute(request.Path)) {
                auto peer = std::make_shared<SocketPeer<Stream>>(_server, this->shared_from_this(), *_stream, request,
                                                                 std::move(*handlers));
                peer->Start(std::move(message));
                return;
            }
        }
        if (fault && fault->Hang && !fault->AfterRoute) {
            // Held open until the client gives up or the server stops.
            _timer.expires_at(asio::steady_timer::time_point::max());
            auto self = this->shared_from_this();
            // The handler does nothing; its captured pointer is what keeps the session, and so the
            // connection, alive.
            _timer.async_wait([self](beast::error_code) {});
            return;
        }
        if (fault && fault->AfterRoute) {
            // The work is done now; only what goes back is changed below.
            ServerResponse done = _server.Answer(request);
            // Storing the answer here also stops respond from running the route a second time. An
            // answer set on the fault takes the place of the route's own, whose work has still
            // been done.
            if (!fault->Answer) {
                fault->Answer = std::move(done);
            }
            // Zero means something else here than in Write: the connection closes before even the
            // head is sent, whereas Write with a cut of zero still sends the head.
            if (fault->CutAfterBodyBytes == std::size_t{0}) {
                return Shut();
            }
            if (fault->Hang) {
                _timer.expires_at(asio::steady_timer::time_point::max());
                auto self = this->shared_from_this();
                _timer.async_wait([self](beast::error_code) {});
                return;
            }
        }
        // Mutable because Answer fills in the captured request's Params. Unless the fault carries
        // an answer, the route runs only when this is called, so a delay also postpones the
        // route's work.
        auto respond = [self = this->shared_from_this(), fault, request]() mutable {
            ServerResponse response = fault && fault->Answer ? *fault->Answer : self->_server.Answer(request);
            std::optional<std::size_t> cut = fault ? fault->CutAfterBodyBytes : std::nullopt;
            self->Write(response, cut);
        };
        if (fault && fault->DelaySeconds > 0.0) {
            // Fractions of a millisecond are cut off: 0.25 becomes 250 ms, and 0.0004 becomes no
            // wait.
            _timer.expires_after(std::chrono::milliseconds(static_cast<long>(fault->DelaySeconds * 1000.0)));
            _timer.async_wait([respond](beast::error_code ec) mutable {
                if (!ec) {
                    respond();
                }
            });
            return;
        }
        respond();
    }

    // With a ten-byte body and a cut of 4, the head announces 10 bytes, 4 follow and the
    // connection closes. A cut beyond the body's end sends all of it.
    void Write(const ServerResponse& response, std::optional<std::size_t> cut) {
        std::string head = Serialise(response);
        // Kept in a member because the asynchronous write only refers to the bytes.
        _out = head + (cut ? response.Body.substr(0, std::min(*cut, response.Body.size())) : response.Body);
        auto self = this->shared_from_this();
        asio::async_write(*_stream, asio::buffer(_out), [self](beast::error_code, std::size_t) { self->Shut(); });
    }

    void Shut() {
        beast::error_code ignored;
        // No TLS close notify: a cut must look like a dropped connection, and a whole answer has its length.
        beast::get_lowest_layer(*_stream).socket().shutdown(Tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(*_stream).socket().close(ignored);
    }

    void Echo(http::request<http::string_body> message) {
        auto socket = std::make_shared<websocket::stream<Stream&>>(*_stream);
        auto self = this->shared_from_this();
        socket->async_accept(message, [self, socket](beast::error_code ec) {
            if (!ec) {
                self->EchoNext(socket);
            }
        });
    }

    // Returns each message, or obeys the command in its prefix. "close:4001" closes with that
    // code, "bin:00ff" returns the two bytes 00 and ff, "big:5" returns "xxxxx", and "frag:200"
    // returns 200 letters in frames of at most 64 bytes. The next read starts only after the reply
    // is written, so one reply buffer is enough.
    void EchoNext(const std::shared_ptr<websocket::stream<Stream&>>& socket) {
        auto self = this->shared_from_this();
        _echoBuffer.consume(_echoBuffer.size());
        socket->async_read(_echoBuffer, [self, socket](beast::error_code ec, std::size_t) {
            if (ec) {
                return;
            }
            std::string text = beast::buffers_to_string(self->_echoBuffer.data());
            {
                std::lock_guard guard(self->_server.Lock);
                // Recorded before the prefix is read, so SocketMessages shows commands as the
                // client sent them.
                self->_server.Messages.push_back(text);
            }
            if (text.starts_with("close:")) {
                auto code = static_cast<std::uint16_t>(std::stoi(text.substr(6)));
                socket->async_close(websocket::close_reason(static_cast<websocket::close_code>(code), "asked to close"),
                                    [self, socket](beast::error_code) {});
                return;
            }
            bool binary = false;
            if (text.starts_with("bin:")) {
                // The bytes written in hexadecimal after the prefix, sent back as one binary message.
                std::string bytes;
                // Takes two digits at a time after the four-character prefix; a single digit left
                // over at the end is ignored.
                for (std::size_t at = 4; at + 1 < text.size(); at += 2) {
                    bytes += static_cast<char>(std::stoi(text.substr(at, 2), nullptr, 16));
                }
                text = std::move(bytes);
                binary = true;
            } else if (text.starts_with("big:")) {
                text = std::string(static_cast<std::size_t>(std::stoul(text.substr(4))), 'x');
            } else if (text.starts_with("frag:")) {
                // Sent as many small frames of one message.
                socket->auto_fragment(true);
                socket->write_buffer_bytes(64);
                text = std::string(static_cast<std::size_t>(std::stoul(text.substr(5))), 'f');
            }
            self->_echoOut = std::move(text);
            socket->text(!binary);
            socket->async_write(asio::buffer(self->_echoOut),
                                [self, socket](beast::error_code writeError, std::size_t) {
                                    if (!writeError) {
                                        self->EchoNext(socket);
                                    }
                                });
        });
    }

    TestServer::Impl& _server;
    std::unique_ptr<Stream> _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    asio::steady_timer _timer;
    std::string _out;
    beast::flat_buffer _echoBuffer;
    std::string _echoOut;
};

}  // namespace

// Keeps one accept pending by calling itself after each connection. An error ends the chain, and
// no further connections are taken.
void TestServer::Impl::Accept() {
    Acceptor.async_accept([this](beast::error_code ec, Tcp::socket socket) {
        if (ec) {
            return;
        }
        // Counts TCP connections before the TLS handshake, so one whose handshake fails is
        // included.
        ++Connections;
        if (Tls) {
            auto stream =
                std::make_unique<beast::ssl_stream<beast::tcp_stream>>(beast::tcp_stream(std::move(socket)), *Tls);
            std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(*this, std::move(stream))->Start();
        } else {
            auto stream = std::make_unique<beast::tcp_stream>(std::move(socket));
            std::make_shared<Session<beast::tcp_stream>>(*this, std::move(stream))->Start();
        }
        Accept();
    });
}

TestServer::TestServer() : TestServer(Options{}) {}

// Binds and listens before it returns, so a client may connect at once. An exception from a step,
// such as a port already in use, reaches the caller before the thread exists.
TestServer::TestServer(Options options) : _impl(std::make_unique<Impl>()) {
    _impl->Settings = std::move(options);
    Tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), _impl->Settings.Port);
    _impl->Acceptor.open(endpoint.protocol());
    _impl->Acceptor.set_option(asio::socket_base::reuse_address(true));
    _impl->Acceptor.bind(endpoint);
    _impl->Acceptor.listen();
    // Asked of the socket because port 0 lets the system choose a free one; Settings.Port would
    // still say 0.
    _impl->BoundPort = _impl->Acceptor.local_endpoint().port();
    if (_impl->Settings.Tls) {
        Certificate made = MakeCertificate(_impl->Settings.CertificateHost);
        _impl->Tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        _impl->Tls->use_certificate_chain(asio::buffer(made.CertificatePem));
        _impl->Tls->use_private_key(asio::buffer(made.KeyPem), asio::ssl::context::pem);
        // The port in the name keeps servers running at the same time from overwriting each
        // other's file. Only the certificate is written; the key stays in memory.
        std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("tarvik-test-server-" + std::to_string(_impl->BoundPort) + ".pem");
        std::ofstream(file, std::ios::binary) << made.CertificatePem;
        _impl->CertificatePath = file.string();
    }
    // Must come before the thread starts: run returns as soon as there is no work, and the pending
    // accept is the work that keeps it going.
    _impl->Accept();
    _impl->Thread = std::thread([impl = _impl.get()] { impl->Context.run(); });
}

// Stops the loop and waits for the current handler; pending operations are destroyed with the
// context, not completed. The caller must not hold StateMutex, since a handler waiting for it
// would keep join from returning.
TestServer::~TestServer() {
    _impl->Context.stop();
    if (_impl->Thread.joinable()) {
        _impl->Thread.join();
    }
    if (!_impl->CertificatePath.empty()) {
        std::error_code ignored;
        std::filesystem::remove(_impl->CertificatePath, ignored);
    }
}

std::uint16_t TestServer::Port() const {
    return _impl->BoundPort;
}

// Uses the loopback address even if the certificate was made for another host, so a client that
// checks names must reach a server made for "localhost" under that name.
std::string TestServer::Origin() const {
    return std::string(_impl->Settings.Tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_impl->BoundPort);
}

std::string TestServer::Url(std::string_view path) const {
    return Origin() + std::string(path);
}

// Empty for a server without TLS. The file is removed by the destructor.
const std::string& TestServer::CertificateFile() const {
    return _impl->CertificatePath;
}

// Can be called while the server runs and takes effect from the next lookup. Earlier routes win,
// so adding the same method and pattern again does not replace the first.
void TestServer::Route(std::string method, std::string pattern, RouteHandler handler) {
    std::lock_guard guard(_impl->Lock);
    _impl->Routes.push_back({std::move(method), std::move(pattern), std::move(handler)});
}

void TestServer::WebSocketEcho(std::string path) {
    std::lock_guard guard(_impl->Lock);
    _impl->EchoPaths.push_back(std::move(path));
}

void TestServer::WebSocketRoute(std::string path, WebSocketHandlers handlers) {
    std::lock_guard guard(_impl->Lock);
    _impl->SocketRoutes.push_back({std::move(path), std::move(handlers)});
}

// Runs the task on the server's thread under the state lock, first after one full period. The
// timer is set again after the task returns, so a 20 ms task with a 100 ms period starts about
// every 120 ms. An exception from the task does not stop the repetition.
void TestServer::Every(double seconds, std::function<void()> task) {
    auto timer = std::make_shared<asio::steady_timer>(_impl->Context);
    // The floor of one millisecond keeps a zero or negative period from spinning the server's
    // thread.
    auto period = std::chrono::microseconds(static_cast<long long>(std::max(0.001, seconds) * 1e6));
    auto shared = std::make_shared<std::function<void()>>(std::move(task));
    auto tick = std::make_shared<std::function<void()>>();
    Impl* impl = _impl.get();
    // The tick holds itself only weakly; the timer's pending wait keeps it alive until the server stops.
    std::weak_ptr<std::function<void()>> weakTick = tick;
    *tick = [impl, timer, period, shared, weakTick] {
        timer->expires_after(period);
        // Locking the weak pointer succeeds because tick is running at this moment, owned either
        // by the posted start or by the previous wait.
        timer->async_wait([impl, shared, again = weakTick.lock()](beast::error_code ec) {
            if (ec) {
                return;
            }
            {
                std::lock_guard guard(impl->State);
                try {
                    (*shared)();
                } catch (const std::exception&) {
                }
            }
            (*again)();
        });
    };
    // Posted so that the timer is armed on the server's thread, where its later waits are set as
    // well.
    asio::post(_impl->Context, [tick] { (*tick)(); });
}

void TestServer::Misbehave(Misbehaviour misbehaviour) {
    std::lock_guard guard(_impl->Lock);
    _impl->Faults.push_back(std::move(misbehaviour));
}

void TestServer::ClearMisbehaviour() {
    std::lock_guard guard(_impl->Lock);
    _impl->Faults.clear();
}

// Returns a copy, so the test can look through it while new requests keep arriving.
std::vector<ServerRequest> TestServer::Requests() const {
    std::lock_guard guard(_impl->Lock);
    return _impl->Log;
}

std::vector<std::string> TestServer::SocketMessages() const {
    std::lock_guard guard(_impl->Lock);
    return _impl->Messages;
}

std::size_t TestServer::RequestCount() const {
    std::lock_guard guard(_impl->Lock);
    return _impl->Log.size();
}

// Compares the path without its query. The prefix is plain text, not whole segments: "/api/me"
// also counts "/api/menu".
std::size_t TestServer::RequestCount(std::string_view pathPrefix) const {
    std::lock_guard guard(_impl->Lock);
    return static_cast<std::size_t>(
        std::count_if(_impl->Log.begin(), _impl->Log.end(),
                      [pathPrefix](const ServerRequest& r) { return r.Path.starts_with(pathPrefix); }));
}

std::optional<ServerRequest> TestServer::LastRequest(std::string_view pathPrefix) const {
    std::lock_guard guard(_impl->Lock);
    for (auto it = _impl->Log.rbegin(); it != _impl->Log.rend(); ++it) {
        if (it->Path.starts_with(pathPrefix)) {
            return *it;
        }
    }
    return std::nullopt;
}

// Clears only the request log; socket messages and the connection count go on from where they
// were.
void TestServer::ClearRequests() {
    std::lock_guard guard(_impl->Lock);
    _impl->Log.clear();
}

// For tests that touch data their handlers also use. Hold it briefly, since handlers and periodic
// tasks wait for it on the server's only thread.
std::mutex& TestServer::StateMutex() {
    return _impl->State;
}

std::size_t TestServer::ConnectionCount() const {
    return _impl->Connections.load();
}

// Returns the first value of a repeated name. A name that is present without a value gives an
// empty string, which differs from the nullopt of an absent one.
std::optional<std::string> ServerRequest::QueryParam(std::string_view name) const {
    for (auto& [key, value] : SplitPairs(Query)) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

// Parses the body as a URL-encoded form whatever its Content-Type says.
std::vector<std::pair<std::string, std::string>> ServerRequest::Form() const {
    return SplitPairs(Body);
}

std::optional<std::string> ServerRequest::FormField(std::string_view name) const {
    for (auto& [key, value] : Form()) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

// The scheme is matched exactly, with its capital letter and one space: "Bearer abc" gives "abc",
// while "bearer abc" gives nothing.
std::optional<std::string> ServerRequest::Bearer() const {
    std::optional<std::string> header = Header("Authorization");
    if (!header || !header->starts_with("Bearer ")) {
        return std::nullopt;
    }
    return header->substr(7);
}

TestServer::Options TestServer::TlsFor(std::string host) {
    Options options;
    options.Tls = true;
    options.CertificateHost = std::move(host);
    return options;
}

// The times argument of these factories is counted by TakeFault: a positive number is used up
// request by request, while zero or less lasts until it is cleared.
Misbehaviour Misbehaviour::Answering(std::string pathPrefix, ServerResponse answer, int times) {
    Misbehaviour fault;
    fault.PathPrefix = std::move(pathPrefix);
    fault.Answer = std::move(answer);
    fault.Times = times;
    return fault;
}

Misbehaviour Misbehaviour::Hanging(std::string pathPrefix, int times) {
    Misbehaviour fault;
    fault.PathPrefix = std::move(pathPrefix);
    fault.Hang = true;
    fault.Times = times;
    return fault;
}

Misbehaviour Misbehaviour::Slow(std::string pathPrefix, double seconds, int times) {
    Misbehaviour fault;
    fault.PathPrefix = std::move(pathPrefix);
    fault.DelaySeconds = seconds;
    fault.Times = times;
    return fault;
}

// The head still announces the full length, so the client sees an answer that ends too early.
Misbehaviour Misbehaviour::Cutting(std::string pathPrefix, std::size_t bodyBytes, int times) {
    Misbehaviour fault;
    fault.PathPrefix = std::move(pathPrefix);
    fault.CutAfterBodyBytes = bodyBytes;
    fault.Times = times;
    return fault;
}

// The route does its work, then the connection closes without a byte of answer. The client cannot
// tell this from a request that was not carried out, while the server's state has changed.
Misbehaviour Misbehaviour::LosingAnswer(std::string pathPrefix, int times) {
    Misbehaviour fault;
    fault.PathPrefix = std::move(pathPrefix);
    fault.AfterRoute = true;
    fault.CutAfterBodyBytes = 0;
    fault.Times = times;
    return fault;
}

// Takes text that is already JSON; nothing here checks or escapes it.
ServerResponse ServerResponse::Json(int status, std::string body) {
    ServerResponse response;
    response.Status = status;
    response.Headers.Set("Content-Type", "application/json");
    response.Body = std::move(body);
    return response;
}

ServerResponse ServerResponse::Text(int status, std::string body, std::string_view contentType) {
    ServerResponse response;
    response.Status = status;
    response.Headers.Set("Content-Type", contentType);
    response.Body = std::move(body);
    return response;
}

// Sets no content type; Serialise still announces a length of 0, so the client does not wait for a
// body.
ServerResponse ServerResponse::Empty(int status) {
    ServerResponse response;
    response.Status = status;
    return response;
}

// Places the code between quotes unchanged, so it must need no JSON escaping: "NOT_FOUND" gives
// {"code":"NOT_FOUND"}. Retry-After is sent only when given, and as text.
ServerResponse ServerResponse::Error(int status, std::string_view code, std::optional<std::string> retryAfter) {
    ServerResponse response = Json(status, "{\"code\":\"" + std::string(code) + "\"}");
    if (retryAfter) {
        response.Headers.Set("Retry-After", *retryAfter);
    }
    return response;
}

}  // namespace tarvik::test
